#include "calc/summary/expert_design_items.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "calc/dopz/summary_kind.h"
#include "calc/summary/design_work_cost.h"
#include "calc/summary/expert_review.h"
#include "model/document/project_options.h"
#include "model/dopz/projects_vart_param.h"

namespace orven {

namespace {

struct TBase {
  double Works = 0;
  double Equipment = 0;
  double Total = 0;
  double WorksChapterEquipment = 0;
};

double Value(const Parametr& table, const std::string& name) {
  double v = 0;
  table.GetValue(name, v);
  return v;
}

TBase ReadBase(const TTipSvCom& kind, const Parametr& table) {
  const std::string r = kind.GetRunningTotalName(kind.OtherWorksPosition);
  const std::string r3 = kind.GetRunningTotalName(kind.OtherWorksPosition - 3);
  TBase b;
  for (const char* c : {".СР", ".МР", ".ГОР", ".ПНР"}) b.Works += Value(table, r + c);
  b.Equipment = Value(table, r + ".ОБ");
  b.Total = Value(table, r + ".ПР") + b.Works + b.Equipment;
  b.WorksChapterEquipment = Value(table, r3 + ".ОБ");
  return b;
}

// The texts sought, in order: the guideline's, Change No 3's, Change No 2's.
constexpr std::array<int, 13> kExpertCodes{231, 232, 233, 234, 131, 132, 133, 134, 111, 112, 113, 114, 115};

}  // namespace

void CalculateExpertReviewItems(DopZatratList* list, const TKvDocument& optionsDocument, Parametr& table,
                                TDopZatrat* expertItem) {
  if (expertItem != nullptr) expertItem->Calculate = false;
  if (list == nullptr) return;
  const TProjectOptions* o = optionsDocument.GetRoot().ProjectOptions();
  const auto kind = NewSummaryKind(o != nullptr ? o->TipSvodChN : 0);
  for (int i = 0; i < list->Count(); ++i) {
    TDopZatrat& item = *list->GetItem(i);
    if (!item.Calculate || item.SostavSvod.CodSelect != 3) continue;
    for (int code : kExpertCodes) {
      const std::string variable = "ЭКСПЕРТ" + std::to_string(code);
      if (item.Expr.find(variable) == std::string::npos) continue;
      const TBase base = ReadBase(*kind, table);
      TExpertReviewInput in;
      in.Edition = code > 200   ? TExpertEdition::Guideline
                   : code > 120 ? TExpertEdition::Change3
                                : TExpertEdition::Change2;
      in.Code = code;
      in.TotalsChapter = kind->GetTotalsChapter();
      in.Digits = o != nullptr ? o->RounderVartistVsego : 2;
      in.Works = base.Works;
      in.Equipment = base.Equipment;
      in.Total = base.Total;
      in.Language = o != nullptr ? o->FLanguage : 1;
      in.StageFactor = item.Params.Val;
      in.RepeatFactor = item.Params.SwitchC > 0 ? item.Params.ValueD : 1;
      in.IncreasePercent = item.Params.HozSposob > 0 ? item.Params.ValueC : 0;
      // The item's increase block, or none (which leaves the cost alone).
      _TProjectsVartParam block = ReadProjectsVartParam(item.paramproj).value_or(_TProjectsVartParam{});
      in.Increase = [&block](double works, double equipmentPart) {
        const TIncreaseCoefficient k = CalcDesignIncreaseCoefficient(block, equipmentPart, works);
        return TDesignIncrease{k.K, k.Text};
      };
      table.SetValue(variable, CalcExpertReviewCost(in, expertItem));
      break;
    }
    if (expertItem != nullptr) expertItem->Calculate = true;
  }
}

void CalculateDesignWorkItems(DopZatratList* list, const TKvDocument& optionsDocument, Parametr& table,
                              TDopZatrat* designItem, int costDigits) {
  const TProjectOptions* o = optionsDocument.GetRoot().ProjectOptions();
  const auto kind = NewSummaryKind(o != nullptr ? o->TipSvodChN : 0);
  const TBase base = ReadBase(*kind, table);
  TDopZatrat* item = list != nullptr ? list->FindByCode("ПРОЕКТР") : nullptr;
  if (item == nullptr) {
    if (designItem != nullptr) designItem->Calculate = false;
    return;
  }
  if (designItem != nullptr) designItem->Calculate = item->Calculate;
  if (!item->Calculate) return;
  const bool guideline = item->Expr.find("ПРОЕКТНЫЕ7") != std::string::npos;
  if (!guideline && item->Expr.find("ПРОЕКТНЫЕ6") == std::string::npos) return;
  std::optional<_TProjectsVartParam> params = ReadProjectsVartParam(item->paramproj);
  if (params.has_value()) {
    params->SummaryWorks = base.Works;
    params->SummaryEquipment = base.WorksChapterEquipment;
    params->SummaryTotal = base.Total;
  }
  const TDesignWorkArgs args{kind->GetTotalsChapter(), costDigits, o != nullptr ? o->FLanguage : 1};
  _TProjectsVartParam* p = params.has_value() ? &*params : nullptr;
  const double cost =
      guideline ? CalcDesignWorkCostGuideline(designItem, p, args) : CalcDesignWorkCost(designItem, p, args);
  // The guideline keeps its working parts of the base with the item.
  if (guideline && params.has_value()) item->paramproj = ProjectsVartParamRun(*params);
  table.SetValue(guideline ? "ПРОЕКТНЫЕ7" : "ПРОЕКТНЫЕ6", cost);
}

}  // namespace orven
