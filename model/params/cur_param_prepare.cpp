#include "model/params/cur_param_prepare.h"

#include "model/document/kv_document.h"
#include "model/document/project_options.h"

namespace orven {

namespace {

// The summary kind object's number: the kinds with a class of their own,
// capital construction (0) for every other number.
int SummaryKindNumberOf(int tipSvodChN) {
  switch (tipSvodChN) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
      return tipSvodChN;
    default:
      return 0;
  }
}

}  // namespace

int SummaryKindChapterLimit(int tipSvodChN) { return SummaryKindNumberOf(tipSvodChN) == 1 ? 9 : 7; }

double VatRateOfTaxSystem(int systemNalog) {
  switch (systemNalog) {
    case 1:
    case 2:
    case 5:
    case 8:
    case 9:
      return 20.0;
    default:
      return 0.0;
  }
}

void PrepareCurParam(TCurParam& p, const TProjectOptions& o, const TKvDocument* document) {
  const TCurParamServices& services = CurParamServices();
  p.PricingMethod = o.PricingMethod;
  p.UsesGuidelineOption = o.UsesGuidelineOption();
  p.CostRulesLevelSet = o.IsCostRulesLevelSet();
  p.FRaschetLetnih = o.FRaschetLetnih;
  p.FRaschetZimnih = o.FRaschetZimnih;
  p.FShowIndividual = o.FShowIndividual;
  const int roadKind = services.RoadNormsKind ? services.RoadNormsKind(o) : -1;
  p.RoadRepair = o.IsRoadRepairOrMaintenance() && roadKind > 0;
  p.Dist = o.Distance;
  p.Zagot = o.ZagotDef;
  p.ZagotMet = o.ZagotMetDef;
  p.StateNumber = o.StateNumber;
  p.FollowsKNU = o.FollowsKNU;
  for (int i = 0; i < 3; ++i) p.InvertedSwitches[static_cast<std::size_t>(i)] = o.InvertedSwitch(i);
  p.ModeByte = static_cast<std::uint8_t>(o.ModeByte);
  p.PriceVariant = o.PriceVariant;
  p.TipZatratSv = o.TipZatratSv;
  p.Block1Extra = o.Block1Int6;
  p.TipSvodChN = o.TipSvodChN;
  p.PairSwitch = o.ParamInvertedInt == 0;
  p.PairSecond = o.ParamInt;
  p.AutoNumbering = o.AutoNumbering != 0;
  p.ActVatMode = o.ActNdsMode;
  p.KindOfConstruction = o.ConstructionKind;
  p.KindOfObject = o.ObjectKind;
  p.SummaryKindNumber = SummaryKindNumberOf(o.TipSvodChN);
  p.SummaryChapterLimit = SummaryKindChapterLimit(o.TipSvodChN);
  p.SupplierRegion = o.BaseRegions[0];
  p.SecondRegion = o.BaseRegions[1];
  p.RounderVartistEdinica = o.RounderVartistEdinica;
  p.RounderVartistVsego = o.RounderVartistVsego;
  p.RounderTrudEdinica = o.RounderTrudEdinica;
  p.RounderTrudVsegoR = o.RounderTrudVsegoR;
  p.RounderTrudTotals = o.LabourRoundedAsCost ? o.RounderVartistVsego : o.RounderTrudVsegoR;
  p.RounderPrice = o.RounderVartistEdinica;
  p.DocumentLanguage = o.FLanguage;
  p.CalcVariant1Or2 = o.IsCalcVariant1Or2();
  p.CommercialIndex = o.CommercialIndex;
  p.Version7Compatible = o.Version7Compatible;
  p.Block33Switch = o.Block33Switch;
  for (int i = 0; i < kCalcRegionCount; ++i) {
    p.SalesRegions[static_cast<std::size_t>(i)] = o.CalcRegions[static_cast<std::size_t>(i)];
  }
  p.KSalesMt1 = o.KSalesMt1;
  p.KSalesMT2 = o.KSalesMT2;
  p.KSalesOB1 = o.KSalesOB1;
  p.KSalesOB2 = o.KSalesOB2;
  p.RounderTransport = o.RounderTransport;
  p.ElectricityWithMobileStations = o.ElectroWithMobileStations;
  p.DefMashinGora26 = o.DefMashinGora26;
  p.DefMashinGora27 = o.DefMashinGora27;
  p.HozSposobP = static_cast<std::uint32_t>(o.HozSposobP);
  p.HozSposobA = static_cast<std::uint32_t>(o.HozSposobA);
  p.PreviousZatrat = o.PreviousZatrat;
  p.PreviousTrud = o.PreviousTrud;
  p.PreviousZp = o.PreviousZp;
  p.KSocStrah = o.KSocStrah;
  p.Calck = o.Calck;
  p.PreviousZatratPom = o.PreviousZatratPom;
  p.Uranium = o.ObjectKind == 4;
  p.Mining = o.ObjectKind == 3 || o.ObjectKind == 4;
  p.KMtTransport = o.KMtTransport;
  p.DefaultRazriadPerevozki = o.DefaultRazriadPerevozki;
  p.OprMethod = o.OverheadMethod;
  p.FRounderTrudVsegoDopZt = o.FRounderTrudVsegoDopZt;
  p.TemporaryDisability = (o.Block35Bits >> 1) & 1;
  p.chAutoCalckMashin = o.FRecalculateMashinaEnergy;
  p.ContractPriceSwitches = o.ContractPriceSwitches;
  p.RoundVolMt = o.RoundVolMt;
  p.RoundVolOb = o.RoundVolOb;
  p.RoundVolMash = o.RoundVolMash;
  p.VatRate = VatRateOfTaxSystem(o.FSystemNalog);
  p.PrintTaxText = services.TaxationPrintText ? services.TaxationPrintText(o) : std::string();
  // Aggregated indicators by items or by sections group the calculation.
  p.GroupedMode = o.UsesGuidelineOption() && (o.AggregateMode == 2 || o.AggregateMode == 3);
  p.MoneyFormat = o.GetMoneyFormat(true);
  p.RoadNormsStored = o.AvtoDor.Bytes();
  p.RegionItemsText = o.RegionItems.SaveToText();
  // Energy: both machine tables from the first, the third from the second.
  p.Prices.EnergosI = o.MachineEnergyPrices;
  p.Prices.EnergosM = o.MachineEnergyPrices;
  p.Prices.EnergosGM = o.MachineEnergyPrices2;
  p.Prices.Energos = o.EnergyPrices;
  p.Prices.PLenta = o.PLenta;

  p.ProfitRate = 0;
  p.AdminRate = 0;
  if (o.PricingMethod == 2) {
    p.ProfitRate = 0.15;
    p.AdminRate = 0.05;
  } else if (document != nullptr && services.DocumentProfitAdminRates) {
    double profit = 0;
    double admin = 0;
    services.DocumentProfitAdminRates(*document, profit, admin);
    if (o.GetAdditionalCostMode("ПРИБ") == 2) p.ProfitRate = profit;
    if (o.GetAdditionalCostMode("АДМИН") == 2) p.AdminRate = admin;
  }

  p.IsProjectDocument = false;
  p.IsContractOrAct = false;
  p.IsContractOrActWithState = false;
  p.ActMode = false;
  p.ActualConsumption = false;
  p.PrintNumber.clear();
  p.PrintDocumentText.clear();
  p.DocumentText.clear();
  if (document != nullptr) {
    const int kind = document->Kind;
    p.IsProjectDocument = kind == kDocProject;
    p.IsContractOrAct = kind == kDocContractPrice || kind == kDocAct;
    p.IsContractOrActWithState = p.IsContractOrAct && o.StateNumber > 0;
    p.ActMode = kind == kDocAct;
    p.ActualConsumption = document->IsStatusBit1Set();
    p.PrintNumber = document->GetNumber();
    p.PrintDocumentText = document->Name;
    p.DocumentText = document->GetRoot().Name;
  }
}

bool PrepareCurParam(TCurParam& params, const TKvDocument& document) {
  const TKvDocument& root = document.GetRoot();
  if (root.ProjectOptions() == nullptr) return false;
  PrepareCurParam(params, *root.ProjectOptions(), &document);
  return true;
}

}  // namespace orven
