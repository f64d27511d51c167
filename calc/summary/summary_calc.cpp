#include "calc/summary/summary_calc.h"

#include <cmath>
#include <cstdlib>

#include "calc/dopz/dop_evaluate.h"
#include "calc/summary/chapter_items.h"
#include "calc/summary/chapter_variables.h"
#include "calc/summary/expert_design_items.h"
#include "calc/summary/named_totals.h"
#include "calc/summary/table_variables.h"
#include "calc/summary/vat_formula_texts.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/document/document_calc_hook.h"
#include "model/document/project_options.h"
#include "model/dopz/dop_columns.h"

namespace orven {

namespace {

using summary_vars::Get;
using summary_vars::Var;

// How a row of the supply breakdown is published.
enum class TRounding { None, Cost, Customer };
struct TSupplyRowSpec {
  const char* Name;
  TRounding Rounding;
  bool Equipment;          // 0 when equipment is left out
  bool WorkKindParts;      // through SetWorkKindPartVariables
  const char* AlsoColumn;  // the same amount in this column of the total
};
constexpr TSupplyRowSpec kSupplyRows[kSupplyRowCount] = {
    {"ВОЗВРАТНЫЕБЕЗНДС", TRounding::None, false, false, nullptr},
    {"МТ_О_БЕЗНДС", TRounding::None, false, false, nullptr},
    {"МТ_Т_БЕЗНДС", TRounding::None, false, false, nullptr},
    {"МТ_З_БЕЗНДС", TRounding::None, false, false, nullptr},
    {"МТ_БЕЗНДС", TRounding::Cost, false, false, "СР"},
    {"МТ_БЕЗНДС_ЗАК", TRounding::Customer, false, false, nullptr},
    {"МТ_О_БЕЗНДС_ПОДР", TRounding::None, false, false, nullptr},
    {"МТ_Т_БЕЗНДС_ПОДР", TRounding::None, false, false, nullptr},
    {"МТ_З_БЕЗНДС_ПОДР", TRounding::None, false, false, nullptr},
    {"МТ_БЕЗНДС_ПОДР", TRounding::Cost, false, false, nullptr},
    {"ОБ_О_БЕЗНДС", TRounding::None, true, false, nullptr},
    {"ОБ_Т_БЕЗНДС", TRounding::None, true, false, nullptr},
    {"ОБ_З_БЕЗНДС", TRounding::None, true, false, nullptr},
    {"ОБ_БЕЗНДС", TRounding::None, true, false, "ОБ"},
    {"ОБ_О_7НДС", TRounding::None, true, false, nullptr},
    {"ОБ_Т_7НДС", TRounding::None, true, false, nullptr},
    {"ОБ_З_7НДС", TRounding::None, true, false, nullptr},
    {"ОБ_7НДС", TRounding::Cost, true, false, "ОБ"},
    {"ОБ_ТЕХ", TRounding::Cost, true, false, "ОБ"},
    {"ОБ_НЕМ", TRounding::Cost, true, false, "ОБ"},
    {"ОБ_НЕМ_ЗБОР", TRounding::None, true, false, nullptr},
    {"ОБ_7_ЗАК", TRounding::Customer, true, false, nullptr},
    {"ОБ__БЕЗНДС_ЗАК", TRounding::None, true, false, nullptr},
    {"ОБ_ЗАКАЗЧИКА", TRounding::None, true, false, nullptr},
    {"ОБ_ПОДРЯДЧИКА", TRounding::None, true, false, nullptr},
    {"МАШ_ЗАКАЗЧИКА", TRounding::None, false, true, nullptr},
    {"МАШ_ЗАКАЗЧИКА_МТ", TRounding::None, false, true, nullptr},
    {"МТ_ЗАКАЗЧИКА", TRounding::None, false, true, nullptr},
    {"МАШ_АРЕНДА", TRounding::None, false, true, nullptr},
    {"МТ_ЗАКАЗЧИКА.ОТП", TRounding::None, false, false, nullptr},
    {"МТ_ЗАКАЗЧИКА.ТР", TRounding::None, false, false, nullptr},
    {"МТ_ЗАКАЗЧИКА.ЗГ", TRounding::None, false, false, nullptr},
    {"МАШ_АМОРТИЗАЦИЯ", TRounding::None, false, true, nullptr},
    {"ПОДР_ЭЛЕКТРО", TRounding::None, false, false, nullptr},
    {"ПОДР_ВОЗДУХ", TRounding::None, false, false, nullptr},
    {"МАШ_АРЕНДА_ТРУД", TRounding::None, false, false, nullptr},
    {"МАШ_ЗАКАЗЧИКА_ТРУД", TRounding::None, false, false, nullptr},
    {"МАШ_ЗАКАЗЧИКА_ЗП", TRounding::None, false, false, nullptr},
    {"МАШ_ЗАКАЗЧИКА_АМОР", TRounding::None, false, false, nullptr},
    {"МТ_ПОДРЯДЧИКА.ОТП", TRounding::None, false, true, nullptr},
    {"МТ_ПОДРЯДЧИКА.ТР", TRounding::None, false, true, nullptr},
    {"МТ_ПОДРЯДЧИКА.ЗГ", TRounding::None, false, true, nullptr},
    {"МТ_ПОДРЯДЧИКА", TRounding::None, false, true, nullptr},
    {"МАШ_ПОДРЯДЧИКА", TRounding::None, false, false, nullptr},
    {"МАШ_ПОДРЯДЧИКА_ЗП", TRounding::None, false, false, nullptr},
    {"МАШ_ПОДРЯДЧИКА_АМОР", TRounding::None, false, false, nullptr},
};

constexpr const char* kZeroedAtStart[] = {"ОБОРУДОТДЕЛНО", "ВСЕГОДОГЦЕНА2", "ВСЕГОДОГЦЕНАОБ", "ВСЕГОДОГЦЕНА",
                                          "МОНТОБДОГ",     "НЕМОНТОБДОГ",   "ОБДОГЕН",        "ОБДОГНДС",
                                          "ОБДОГСЕН",      "ОБДОГСНДС",     "ВЕДРЕСМТ",       "ВЕДРЕСМАШ",
                                          "ВЕДРЕСОБ",      "НЕОБЛАГНДСПР",  "НЕОБЛАГНДСОБ",   "НЕОБЛАГНДС"};

double ColumnOf(const TOptions& o, std::string_view code) {
  return o.ColumnTotals[static_cast<std::size_t>(DopColumnIndex(code))];
}

void PublishSupplyBreakdown(const TSummaryRun& run, const TProjectOptions* project, Parametr& table) {
  TSupplyBreakdown amounts =
      run.PriceSet != nullptr ? run.PriceSet->GetSupplyBreakdown(*run.Params) : TSupplyBreakdown{};
  amounts[kSupObNotInstalledFromTotals] = {run.Document->Totals().ALLNOV, {}};
  const int r = run.Params->RounderVartistVsego;
  int r2 = r;
  if (project != nullptr && HasAnyCustomerSupply(*project)) r2 = project->TipResVed > 1 ? 2 : 0;
  for (int i = 0; i < kSupplyRowCount; ++i) {
    const TSupplyRowSpec& spec = kSupplyRows[i];
    TSupplyAmount& a = amounts[static_cast<std::size_t>(i)];
    double v = a.Total;
    if (spec.Rounding == TRounding::Cost) v = RoundToDecimals(r, v);
    if (spec.Rounding == TRounding::Customer) v = RoundToDecimals(r2, v);
    if (spec.Equipment && !run.IncludeEquipment) v = 0;
    table.SetValue(spec.Name, v);
    if (spec.AlsoColumn != nullptr) table.SetValue(Var(spec.Name, spec.AlsoColumn), v);
    if (spec.WorkKindParts) SetWorkKindPartVariables(spec.Name, v, a.Parts, &table);
    if (i == kSupCustomerObWithoutVat) {
      if (run.IncludeEquipment) {
        const double e = Get(table, "ОБ_БЕЗНДС");
        for (const char* n : {"НЕОБЛАГНДС", "НЕОБЛАГНДС.ОБ", "НЕОБЛАГНДСОБ", "НЕОБЛАГНДСОБ.ОБ"})
          table.AddValue(n, e);
      }
      const double m = Get(table, "МТ_БЕЗНДС");
      table.SetValue("НЕОБЛАГНДСПР", m);
      table.SetValue("НЕОБЛАГНДСПР.СР", m);
      table.AddValue("НЕОБЛАГНДС", m);
      table.AddValue("НЕОБЛАГНДС.СР", m);
    }
  }
}

// For a document and each below it: the underground and temporary-building
// totals and the document's own variable.
void AddDocumentCodeVariables(const TKvDocument& d, Parametr& table, int costDigits, int labourDigits) {
  const TOptions& o = d.Options();
  if ((d.Kind == 10 || d.Kind == 11) && (o.Priznak == 1 || o.Priznak == 2)) {
    const std::string p = o.Priznak == 1 ? "ПОДЗЕМНЫЕ" : "ВРЕМЕННЫЕ";
    table.AddValue(Var(p, "ГОР"), ColumnOf(o, "ГОР"));
    table.AddValue(Var(p, "ЗПГ"), ColumnOf(o, "ЗПГ"));
    table.AddValue(Var(p, "ТРУДГ"), ColumnOf(o, "ТРУДГ"));
    table.AddValue(p, RoundToDecimals(costDigits, ColumnOf(o, "ГОР")));
  }
  if (!IsEmptyOrSpaces(o.VarName)) {
    for (int c = 0; c < kSvodColumnCount; ++c)
      table.AddValue(Var(o.VarName, kDopColumnCodes[static_cast<std::size_t>(c)]),
                     o.ColumnTotals[static_cast<std::size_t>(c)]);
    double labour = 0;
    for (std::string_view c : {"ТРУДС", "ТРУДМ", "ТРУДГ", "ТРУДПНР", "ТРУДПИР", "ТРУДМАШ", "ТРУДНР"})
      labour += ColumnOf(o, c);
    table.AddValue(Var(o.VarName, "ТРУД"), RoundToDecimals(labourDigits, labour));
    double money = 0;
    for (std::string_view c : {"СР", "МР", "ОБ", "ПР", "ГОР", "ПНР", "ПИР"}) money += ColumnOf(o, c);
    table.AddValue(o.VarName, RoundToDecimals(costDigits, money));
  }
  for (int i = 0; i < d.Count(); ++i)
    AddDocumentCodeVariables(*d.GetChild(i), table, costDigits, labourDigits);
}

bool PreviousPeriodExplicit(const TKvDocument& d) { return d.Options().PreviousPeriod.IsExplicit(); }

// The documents whose totals go to a chapter, in order, with the explicit
// previous periods of the parents passed over.
void ChapterDocuments(const TKvDocument& document, bool topLevelUnits, const TTipSvCom& kind, Parametr* table,
                      int chapter, const std::function<void(const TKvDocument&)>& each) {
  const auto previous = [&](const TKvDocument& d) {
    if (table != nullptr && PreviousPeriodExplicit(d))
      AddExplicitPreviousPeriodValues(d, kind, *table, chapter);
  };
  if (document.Kind >= kDocProject && document.Kind <= kDocAct) {
    for (int i = 0; i < document.Count(); ++i) {
      const TKvDocument& child = *document.GetChild(i);
      if (topLevelUnits || child.Count() == 0) {
        each(child);
        continue;
      }
      previous(child);
      for (int k = 0; k < child.Count(); ++k) each(*child.GetChild(k));
    }
    return;
  }
  if (document.Count() == 0) {
    each(document);
    return;
  }
  previous(document);
  for (int i = 0; i < document.Count(); ++i) each(*document.GetChild(i));
}

bool HasTemporaryBuildingsEstimate(const TKvDocument& d) {
  if ((d.Kind == 10 || d.Kind == 11) && d.Options().Priznak == 2) return true;
  for (int i = 0; i < d.Count(); ++i)
    if (HasTemporaryBuildingsEstimate(*d.GetChild(i))) return true;
  return false;
}

bool NearZero(double v) { return std::fabs(v) < 0.0001; }

void FillActFigures(VipolRecN1& act, const Parametr* table, bool vatFixed) {
  const auto get = [table](std::string_view name) { return table != nullptr ? Get(*table, name) : 0.0; };
  auto& w = act.curmonth;
  auto& e = act.Obcurmonth;
  const auto at = [](VipolRecN1::TLines& lines, int n) -> double& {
    return lines[static_cast<std::size_t>(n - 1)];
  };
  at(e, 21) = get("НЕОБЛАГНДСОБ");
  at(w, 21) = get("НЕОБЛАГНДСПР");
  at(e, 23) = get("ОБ_7НДС");
  at(e, 25) = get("ОБ__БЕЗНДС_ЗАК");
  at(w, 25) = get("МТ_БЕЗНДС_ЗАК");
  at(e, 26) = get("ОБ_7_ЗАК");
  at(e, 29) = 0;
  at(w, 29) = get("ВОЗВРАТНЫЕБЕЗНДС");

  for (int n : {8, 6, 7}) at(e, n) = -std::fabs(at(e, n));
  at(e, 12) = at(e, 3) + at(e, 6) + at(e, 9);
  for (int n : {25, 26}) at(e, n) = -std::fabs(at(e, n));
  if (!NearZero(at(e, 4)) && !vatFixed) {
    at(e, 13) = RoundToDecimals(act.RounderNDS, (at(e, 12) - (std::fabs(at(e, 21)) - std::fabs(at(e, 25))) -
                                                 (std::fabs(at(e, 23)) - std::fabs(at(e, 26)))) *
                                                        act.PokazNDS20 +
                                                    (at(e, 23) - at(e, 26)) * act.PokazDNS7);
  } else {
    at(e, 13) = at(e, 4) + at(e, 7) + at(e, 10);
  }
  at(e, 14) = at(e, 13) + at(e, 12);
  at(e, 32) = at(e, 30) + at(e, 31);

  // Works lines change sign here; the equipment's are made negative.
  for (int n : {8, 6, 7}) at(w, n) = -at(w, n);
  at(w, 12) = at(w, 3) + at(w, 6) + at(w, 9);
  for (int n : {25, 26}) at(w, n) = -std::fabs(at(w, n));
  if (!NearZero(at(w, 4)) && !vatFixed) {
    at(w, 13) = RoundToDecimals(act.RounderNDS,
                                (at(w, 12) - (std::fabs(at(w, 21)) - std::fabs(at(w, 25)))) * act.PokazNDS20);
  } else {
    at(w, 13) = at(w, 4) + at(w, 7) + at(w, 10);
  }
  at(w, 14) = at(w, 13) + at(w, 12);
  at(w, 32) = at(w, 30) + at(w, 31);
  act.CalcTotals(act.RounderNDS);
}

void SetActDigits(VipolRecN1& act, const TProjectOptions* project) {
  const int money = project != nullptr ? project->GetTotalRounding() : 0;
  act.RounderSMR = money;
  act.RounderNDS = project != nullptr && project->RND ? 2 : money;
}

}  // namespace

const char* SupplyRowName(TSupplyRow row) { return kSupplyRows[row].Name; }

void GetRoadWorksNorms(const std::vector<TRoadNormRow>& table, double directCost, double labour,
                       TRoadNorms& norms) {
  LookupAvtoDorNorms(table, labour, directCost, norms.Admin, norms.Profit);
}

void BalanceWorkKindParts(double total, std::array<double, 9>& parts) {
  double sum = 0;
  std::size_t largest = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    sum += parts[i];
    if (std::fabs(parts[i]) > std::fabs(parts[largest])) largest = i;
  }
  if (total - sum != 0) parts[largest] += total - sum;
}

void SetWorkKindPartVariables(const std::string& name, double total, std::array<double, 9>& parts,
                              Parametr* table) {
  BalanceWorkKindParts(total, parts);
  if (table == nullptr) return;
  table->SetValue(Var(name, "СР"), parts[0]);
  table->SetValue(Var(name, "МР"), parts[1]);
  // The equipment column has no single part: the slots 4, 7 and 8 are
  // written in turn and the last stays.
  for (std::size_t k : {4u, 7u, 8u}) table->SetValue(Var(name, "ОБ"), parts[k]);
  table->SetValue(Var(name, "ПР"), parts[5]);
  table->SetValue(Var(name, "ГОР"), parts[6]);
  table->SetValue(Var(name, "ПНР"), parts[2]);
  table->SetValue(Var(name, "ПИР"), parts[3]);
}

void AddExplicitPreviousPeriodValues(const TKvDocument& document, const TTipSvCom& kind, Parametr& table,
                                     int chapter) {
  const TOptions& o = document.Options();
  if (o.GLAVA != chapter) return;
  const std::string total = kind.GetChapterTotalName(chapter);
  const TSummaryChapters chapters = SummaryChaptersOf(kind);
  TItogoUserInputPred previous = o.PreviousPeriod;
  for (std::size_t i = 0; i < kDopPrevPeriodCodes.size(); ++i) {
    const double v = previous.GetPrevValue(static_cast<int>(i));
    table.AddValue(Var(total, kDopPrevPeriodCodes[i]), v);
    if (o.TipSmetu == 0 && chapter > chapters.AdditionalTotal + 1)
      table.AddValue(Var("ДОПЗТСМТ", kDopPrevPeriodCodes[i]), v);
  }
}

int CalculateSummary(TSummaryRun& run) {
  TKvDocument& document = *run.Document;
  TKvDocument& optionsDocument = run.OptionsDocument != nullptr ? *run.OptionsDocument : document;
  TProjectOptions* project = optionsDocument.GetRoot().ProjectOptions();
  TCurParam& params = *run.Params;
  DopZatratList* list = run.List;
  Parametr* table = run.Table;
  const auto kind = NewSummaryKind(project != nullptr ? project->TipSvodChN : 0);
  TChapterRateTables noTables;
  TChapterRateTables& rateTables = run.RateTables != nullptr ? *run.RateTables : noTables;

  bool vatFixed = false;
  if (list != nullptr) {
    if (!run.VatTextsReady) BuildVatFormulaTexts(optionsDocument, *list);
    const TDopZatrat* vat = list->FindByCode("НДС");
    vatFixed = vat != nullptr && vat->Calculate && vat->Params.LParamBase > 0;
  }

  VipolRecN1& act = params.ActFigures;
  act.Clear();
  if (project != nullptr) act.NameValutu = project->Currency.empty() ? act.NameValutu : project->Currency;
  SetActDigits(act, project);
  act.GUID = optionsDocument.Id;
  act.Calculated = true;
  const int defaultDigits = params.RounderVartistVsego;

  if (table != nullptr) {
    table->ZeroValues();
    if (project != nullptr && project->ConsequenceClass >= 1 && project->ConsequenceClass <= 3)
      table->SetValue("NASLIDKY" + std::to_string(project->ConsequenceClass), 1);
    table->SetValue("НормаТрудаВМесяц", run.MonthlyWorkingHours);
    for (const char* name : kZeroedAtStart) table->SetValue(name, 0);
    for (const char* name : {"КДОГРБ", "КДОГМТ", "КДОГОБ"}) table->SetValue(name, 1);
  }
  if (run.CalculateDocuments) run.CalculateDocuments(document);

  const bool projectDocument = optionsDocument.Kind == kDocProject;
  if (table != nullptr) {
    if (project != nullptr && project->IsOkruglVol && !projectDocument) {
      const TStatementAmounts s = run.PriceSet != nullptr
                                      ? run.PriceSet->GetStatementTotals(params, project->RounderVartistVsego)
                                      : TStatementAmounts{};
      table->SetValue("ВЕДРЕСМТ", s.Materials);
      table->SetValue("ВЕДРЕСМАШ", s.Machines);
      table->SetValue("ВЕДРЕСОБ", s.Equipment);
    }
    PublishSupplyBreakdown(run, project, *table);
    AddDocumentCodeVariables(document, *table, project != nullptr ? project->RounderVartistVsego : 0,
                             params.RounderTrudVsegoR);
    if (params.RoadRepair || run.RoadWorksOn) {
      const TZatratNakop& totals = document.Totals();
      TRoadNorms norms;
      GetRoadWorksNorms(run.RoadNormTable, totals.GetDirectCostTotal(),
                        totals.GetLabourTotal() + totals.GetDriversLabourTotalFull(), norms);
      if (run.Values != nullptr) {
        if (!run.WithCollection)
          run.Values->try_emplace("ADMIN", norms);  // an entry already there keeps its values
        else if (auto it = run.Values->find("ADMIN"); it != run.Values->end())
          norms = it->second;
      }
      table->SetValue("АВТОДОР_АДМИН", norms.Admin);
      table->SetValue("АВТОДОР_ПРИБ", norms.Profit);
    }
  }

  const TSummaryChapters chapters = SummaryChaptersOf(*kind);
  const bool topLevelUnits = false;  // the options keep no such switch yet
  const bool temporaryEstimate = HasTemporaryBuildingsEstimate(document);
  TSummaryStatementTotals statement;
  for (int chapter = kind->FirstTitleIndex; chapter <= kind->LastTitleIndex; ++chapter) {
    if (table != nullptr) {
      const std::string t = kind->GetChapterTotalName(chapter);
      if (!IsEmptyOrSpaces(t)) {
        table->SetValue(t, 0);
        for (std::string_view c : kDopColumnCodes) table->AddValue(Var(t, c), 0);
        table->AddValue(Var(t, "ТРУД"), 0);
      }
      if (chapter == kind->OtherWorksPosition + 1) {
        if (run.ExpertAndDesignItems) {
          run.ExpertAndDesignItems(*table);
        } else {
          CalculateExpertReviewItems(run.List, optionsDocument, *table, nullptr);
          CalculateDesignWorkItems(run.List, optionsDocument, *table, nullptr,
                                   run.Params->RounderVartistVsego);
        }
      }
    }
    if (table != nullptr) {
      TChapterVariablesContext cv;
      cv.Kind = kind.get();
      cv.Chapter = chapter;
      cv.ExpertBaseChapter = kind->OtherWorksPosition;
      cv.CostDigits = params.RounderVartistVsego;
      cv.LabourDigits = params.RounderTrudVsegoR;
      cv.TotalLabourDigits = params.RounderTrudTotals;
      cv.SummerOn = params.FRaschetLetnih;
      if (project != nullptr) {
        cv.ReturnableInEstimates = project->Recv(kRecvMtVozvratSmr) || project->Recv(kRecvFVozvratSMRIn);
        cv.ReturnableInTemporaryChapter =
            project->Recv(kRecvMtVozvrat8) || project->Recv(kRecvFVozvratVremIn);
      }
      ChapterDocuments(document, topLevelUnits, *kind, table, chapter,
                       [&](const TKvDocument& d) { AddDocumentChapterVariables(d, *table, cv); });
      if (chapter == chapters.AdditionalTotal) {
        statement = ApplyResourceStatementTotals(optionsDocument, *table, run.IncludeEquipment);
        SumDirectAndOverheadTotals(*table);
      }
    }
    Parametr scratch;
    Parametr& variables = table != nullptr ? *table : scratch;
    TRateTablesStep step;
    step.Chapter = chapter;
    step.DefaultDigits = defaultDigits;
    step.HasTemporaryBuildingsEstimate = temporaryEstimate;
    const TRateTablesDigits digits =
        PrepareChapterRateTables(step, *kind, params, list, variables, rateTables);
    if (list != nullptr) {
      TChapterItemsContext ci;
      ci.Kind = kind.get();
      ci.Chapter = chapter;
      ci.DefaultDigits = defaultDigits;
      ci.LabourDigits = params.RounderTrudTotals;
      ci.RestrictToMarked = run.RestrictToMarked;
      ci.PreviousPeriodMode = run.PreviousPeriodMode;
      if (project != nullptr) {
        ci.LabourRoundedAsCost = project->LabourRoundedAsCost;
        ci.ReturnableInTemporaryChapter =
            project->Recv(kRecvMtVozvrat8) || project->Recv(kRecvFVozvratVremIn);
        ci.VatToKopecks = project->RND;
      }
      (void)digits;
      CalculateChapterItems(*list, variables, ci);
    }
    SumChaptersIntoRunningTotal(*kind, variables, chapter);
    if (table != nullptr && chapter == chapters.LastNumbered && project != nullptr && project->IsOkruglVol &&
        !projectDocument) {
      table->SetValue("ПР_МТ", statement.Materials);
      table->SetValue("ПР_МАШ", statement.Machines);
      table->SetValue("ПР_ОБ", statement.Equipment);
      AddToLargeColumn(*table, "ПР_МТ", statement.Column, statement.MaterialsDifference);
      AddToLargeColumn(*table, "ПР_МАШ", statement.Column, statement.MachinesDifference);
      AddToLargeColumn(*table, "ПР_ОБ", "ОБ", statement.EquipmentDifference);
    }
  }

  act.PokazNDS20 = table != nullptr ? Get(*table, "СтавкаНДС") : 0.2;
  act.PokazDNS7 = table != nullptr ? Get(*table, "СтавкаНДС7") : 0.07;
  SetActDigits(act, project);
  FillActFigures(act, table, vatFixed);

  const int result = project != nullptr ? project->GetTotalRounding() : 0;
  if (project != nullptr) {
    if (project->OptionsVersion < 2) {
      project->SetModified();
      optionsDocument.SetChangeState(kDocChanged);
      project->OptionsVersion = 2;
    }
    params.CostRulesLevelSet = project->OptionsVersion > 0;
  }
  return result;
}

int AddItemsPreviousPeriodValues(int defaultDigits, int chapter, const TTipSvCom& kind, Parametr* table,
                                 DopZatratList* list) {
  int itemDigits = defaultDigits;
  if (list == nullptr) return itemDigits;
  const std::string total = kind.GetChapterTotalName(chapter);
  Parametr scratch;
  for (int i = 0; i < list->Count(); ++i) {
    TDopZatrat& item = *list->GetItem(i);
    if (item.Chapter != chapter) continue;
    itemDigits = ItemMoneyDigits(&item, defaultDigits);
    std::string error;
    // A formula fault is the item's own, as in the full pass.
    EvaluateDopItem(item, table != nullptr ? *table : scratch, error, {.moneyDigits = defaultDigits});
    if (IsEmptyOrSpaces(item.Def) || table == nullptr || !item.Include) continue;
    for (std::size_t k = 0; k < kDopPrevPeriodCodes.size(); ++k)
      table->AddValue(Var(total, kDopPrevPeriodCodes[k]), item.IPRD.GetPrevValue(static_cast<int>(k)));
  }
  return itemDigits;
}

void CalculatePreviousPeriodSummary(TKvDocument& document, DopZatratList* list, Parametr* table,
                                    const TCurParam& params) {
  RecalcUserTotals(document, params);
  Parametr scratch;
  Parametr& variables = table != nullptr ? *table : scratch;
  AddDocumentTotalsToVariables(document, variables, params);
  const TProjectOptions* project = document.GetRoot().ProjectOptions();
  const auto kind = NewSummaryKind(project != nullptr ? project->TipSvodChN : 0);
  const bool topLevelUnits = false;  // the options keep no such switch yet
  for (int chapter = kind->FirstTitleIndex; chapter <= kind->LastTitleIndex; ++chapter) {
    if (table != nullptr) {
      const std::string t = kind->GetChapterTotalName(chapter);
      if (!IsEmptyOrSpaces(t)) table->SetValue(t, 0);
    }
    const auto explicitValues = [&](const TKvDocument& d) {
      if (table != nullptr) AddExplicitPreviousPeriodValues(d, *kind, *table, chapter);
    };
    if (document.Kind >= kDocProject && document.Kind <= kDocAct && !topLevelUnits) {
      // A unit with children counts by its own input when that is explicit.
      for (int i = 0; i < document.Count(); ++i) {
        const TKvDocument& child = *document.GetChild(i);
        if (child.Count() == 0 || PreviousPeriodExplicit(child)) {
          explicitValues(child);
          continue;
        }
        for (int k = 0; k < child.Count(); ++k) explicitValues(*child.GetChild(k));
      }
    } else {
      ChapterDocuments(document, topLevelUnits, *kind, table, chapter, explicitValues);
    }
    AddItemsPreviousPeriodValues(
        project != nullptr ? project->RounderVartistVsego : params.RounderVartistVsego, chapter, *kind, table,
        list);
    SumChaptersIntoRunningTotal(*kind, variables, chapter);
  }
}

std::vector<TSummaryLine> SummaryTotalLines(const DopZatratList& list) {
  std::vector<TSummaryLine> lines;
  for (int i = 0; i < list.Count(); ++i) {
    const TDopZatrat& item = *list.GetItem(i);
    if (!item.Calculate) continue;
    if ((item.TipZt >= 1 && item.TipZt <= 3) || (item.TipZt >= 10 && item.TipZt <= 12))
      lines.push_back({item.Def, item.GetSumOfColumns()});
  }
  return lines;
}

}  // namespace orven
