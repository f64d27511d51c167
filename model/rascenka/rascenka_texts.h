#pragma once
// The short texts shown beside a rate item in the grid, the printed forms
// and the exports: which corrections and coefficients apply to it, whether
// material is returned, how a material price was obtained, and the volume
// formula. Built fresh on each call from the item's fields; the one thing
// kept is AuxBool1, set when a coefficient list looked at a coefficient.
//
// The material calculation (TCalckMaterial, kept in the item as its stored
// run) gives: the price text (ExplicitPriceText), the formula text
// (RefPriceText) with the switch that puts it in force (HasRefPrice), and
// the release-price text (PriceStr). A stored run that cannot be read counts
// as no material calculation.
//
// Language 0 is Russian, 1 Ukrainian. Numbers use the locale's decimal
// separator. Nothing here throws.

#include <optional>
#include <string>
#include <string_view>

#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"

namespace orven {

// The item's material calculation read from its stored run; none when it
// has none or the run is damaged.
std::optional<TCalckMaterial> ReadMaterialCalc(const TKvRascenka& item);

struct TCorrectionsTextQuery {
  bool withRecalculationMark = false;  // "(И)" in front for change mark 16
  int language = 0;
  // Handed to the coefficient selection (TItemCoeffQuery::dropX).
  bool dropX = false;
  // The general-production-cost method of the root's project options, for
  // the coefficient selection's project mode step; none skips it.
  std::optional<int> overheadMethod{};
};

// "#"-separated: correction justifications, then "K<n>=..." entries, then
// the returned-material mark.
std::string GetCorrectionsText(TKvRascenka& item, const TCorrectionsTextQuery& query);
// The same with the plain rules: justifications kept as they are, every
// coefficient with a non-neutral normative value listed.
std::string GetCorrectionsTextPlain(TKvRascenka& item, const TCorrectionsTextQuery& query);
// Correction justifications and the returned-material mark only.
std::string GetCorrectionNamesText(const TKvRascenka& item, int language);
std::string GetPriceFormulaText(const TKvRascenka& item, int language);
// Multi-line: correction names, note, price basis (repair works) and
// material price, each line after a line feed.
std::string GetCorrectionFormulaText(const TKvRascenka& item, int language);
std::string GetCorrectionFormulaTextShort(const TKvRascenka& item);
std::string GetMaterialPriceText(const TKvRascenka& item, int language);
std::string GetMaterialPriceFormula(const TKvRascenka& item);
// Captions 0 "Объём = ", 1 "Обсяг = ", 3 "в т. ч. выполненных работ ",
// 4 "в т. ч. виконаних робіт "; other indexes give no caption.
std::string GetVolumeFormulaText(const TKvRascenka& item, bool performed, int captionIndex);

// The text without "K = number" assignments (Latin or Cyrillic K, either
// case), pairs of blanks made one, trimmed.
std::string RemoveKoeffAssignments(std::string_view text);
// The material-return mark of an item: kind 1 with bit 0 of
// FVozvratMateriala or the returned-material switch.
bool ShowsReturnedMaterial(const TKvRascenka& item);

}  // namespace orven
