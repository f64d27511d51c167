#include "calc/dopz/chapter_data_init.h"

#include <array>

#include "calc/dopz/summary_kind.h"
#include "core/names/name_normalize.h"
#include "core/text/text_util.h"
#include "model/document/project_options.h"

namespace orven {

std::string CalcTemplateName(int codRaschet, int pricingMethod, std::string_view ibd) {
  if (codRaschet == 8) {
    if (pricingMethod == 2) return "8M2";
    return ibd == "Z9.3802" ? "8T" : "8";
  }
  if (codRaschet == 9) {
    if (ibd == "Z9.4104") return "9A";
    return ibd == "Z9.3902" ? "9B" : "9";
  }
  static constexpr std::array<int, 13> kPlain{10, 13, 19, 20, 21, 23, 24, 25, 27, 28, 29, 31, 36};
  for (const int n : kPlain)
    if (n == codRaschet) return std::to_string(n);
  return {};
}

TServiceSlot<TCalcTemplateServices>& CalcTemplateSlot() {
  static TServiceSlot<TCalcTemplateServices> slot;
  return slot;
}

void InitFromChapterData(TDopZatrat& item, const TKvDocument& document) {
  const TProjectOptions* project = document.GetRoot().ProjectOptions();
  const int language = project != nullptr ? project->FLanguage : 1;
  const int pricingMethod = project != nullptr ? project->PricingMethod : 0;
  const TItemOfSostavSvod& data = item.SostavSvod;
  item.Name = language != 0 ? data.NAMEUA : data.NAME;
  item.Obosnov = language != 0 ? data.OBOSNOVUA : data.OBOSNOV;
  if (!IsEmptyOrSpaces(item.Params.Justification))
    item.Params.Justification = TranslateNormTitle(item.Params.Justification, language);
  if (!IsEmptyOrSpaces(item.Params.NormPosition))
    item.Params.NormPosition = TranslateNormTitle(item.Params.NormPosition, language);
  item.NamePrimA.clear();
  const auto kind = NewSummaryKind(project != nullptr ? project->TipSvodChN : 0);
  item.Chapter = static_cast<std::uint8_t>(ChapterIndexToSummaryChapter(data.chaper, *kind));
  if (data.tSelect != 3) return;
  const std::string name = CalcTemplateName(data.CodRaschet, pricingMethod, data.IBD);
  if (const TCalcTemplateBuilder& build = CalcTemplateSlot().Get().Build; build && !name.empty())
    build(name, item, document);
}

}  // namespace orven
