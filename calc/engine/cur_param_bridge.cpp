#include "calc/engine/cur_param_bridge.h"

namespace orven {

void FillCalcParams(TCalcParams& t, const TCurParam& s, const TWageGrades* grades) {
  t.Grades = grades;
  t.PrintLanguage = s.DocumentLanguage;
  t.UnitCostDigits = s.RounderVartistEdinica;
  t.TotalDigits = s.RounderVartistVsego;
  t.UnitLabourDigits = s.RounderTrudEdinica;
  t.TotalLabourDigits = s.RounderTrudVsegoR;
  t.TransportDigits = s.RounderTransport;
  t.OverheadMethod = s.OprMethod;
  t.MiningSwitch = s.Mining;
  t.ByPerformedVolumes = s.PerformedVolumes;
  t.UseAlternativeVolume = s.PerformedVolumes;
  t.CommercialIndex = s.CommercialIndex;
  t.CountElectricity = s.ElectricityWithMobileStations;
  t.PricingMethod = s.PricingMethod;
  t.GuidelineOption = s.UsesGuidelineOption;
  // The previous year's figures replace the percents of temporary
  // disability under calculation variants 1 (by labour) and 2 (by wages).
  t.FiveDaySwitch = s.CalcVariant1Or2;
  t.FiveDay.AmountA = s.PreviousZatrat;
  t.FiveDay.LabourBase = s.PreviousTrud;
  t.FiveDay.WageBase = s.PreviousZp;
  t.FiveDay.T = s.KSocStrah;
  t.FiveDay.Basis = s.Calck;
  t.FiveDay.AmountB = s.PreviousZatratPom;
  t.MoneyMask = s.MoneyFormat;
}

TCalcParams MakeCalcParams(const TCurParam& source, const TWageGrades* grades) {
  TCalcParams p;
  FillCalcParams(p, source, grades);
  return p;
}

}  // namespace orven
