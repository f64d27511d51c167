// Look-ups in the region base and the default base.

#include "normbase/catalog/region_lookups.h"

#include <algorithm>

#include "core/text/text_util.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

bool Usable(TdmNDI* base) { return base != nullptr && base->Connected(); }

std::optional<std::int32_t> MaxCode(TdmNDI& base, std::string_view condition) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT MAX(RCODE) FROM REGION WHERE " + std::string(condition));
  st.Execute();
  if (!st.Fetch() || st.Column(0).IsNull()) return std::nullopt;
  return st.Column(0).AsInt32();
}

constexpr std::string_view kOwnQuarter = "RCODE < 89910000 AND MOD(RCODE, 10) BETWEEN 1 AND 4";
constexpr std::string_view kTop = "RCODE > 89910000 OR MOD(RCODE, 10) BETWEEN 5 AND 8";
constexpr std::string_view kAveraged = "RCODE < 89910000 AND MOD(RCODE, 10) = 9";

// The note of the first row, or nullopt.
std::optional<std::string> NoteOf(TdmNDI& base, std::string_view code, int language,
                                  std::string_view base_code) {
  FbTransaction tr(base.Database(), base.TxParams());
  const std::string base_trim = TrimText(base_code);
  FbStatement st(tr,
                 base_trim.empty()
                     ? "SELECT POSULANNYA, POSULUA FROM VALRASC WHERE OBOSNOV = :CODE"
                     : "SELECT POSULANNYA, POSULUA FROM VALRASC WHERE OBOSNOV = :CODE AND IDBASE = :BASE");
  st.Param("CODE").SetString(code);
  if (!base_trim.empty()) st.Param("BASE").SetString(base_trim);
  st.Execute();
  if (!st.Fetch()) return std::nullopt;
  std::string note = TrimText(st.Column(language == 1 ? 1 : 0).AsString());
  return note.empty() ? std::string(" ") : note;
}

}  // namespace

std::int32_t GetLastOwnRegionCode(TdmNDI* region_base) {
  if (!Usable(region_base)) return kFallbackRegion;
  return MaxCode(*region_base, kOwnQuarter).value_or(kFallbackRegion);
}

std::int32_t GetTopRegionCode(TdmNDI* region_base) {
  if (!Usable(region_base)) return kFallbackRegion;
  return MaxCode(*region_base, kTop).value_or(kFallbackRegion);
}

std::optional<TAveragedRegion> FindAveragedIndicatorsRegion(TdmNDI* region_base) {
  if (!Usable(region_base)) return std::nullopt;
  const auto code = MaxCode(*region_base, kAveraged);
  if (!code) return std::nullopt;
  FbTransaction tr(region_base->Database(), region_base->TxParams());
  FbStatement st(tr, "SELECT NAME FROM REGION WHERE RCODE = :CODE");
  st.Param("CODE").SetInt32(*code);
  st.Execute();
  TAveragedRegion r{*code, {}};
  if (st.Fetch()) r.name = TrimText(st.Column(0).AsString());
  return r;
}

std::vector<TRegionStyle> LoadRegionStyles(TdmNDI& region_base) {
  std::vector<TRegionStyle> styles;
  FbTransaction tr(region_base.Database(), region_base.TxParams());
  FbStatement st(tr, "SELECT RCODE, RGFON, RGFOR, NAME FROM REGION WHERE TIPREGION > 10 ORDER BY RCODE");
  st.Execute();
  while (st.Fetch()) {
    TRegionStyle s;
    s.code = st.Column(0).AsInt32();
    if (!styles.empty() && styles.back().code == s.code) continue;
    if (!st.Column(1).IsNull() && st.Column(1).AsInt32() != 0) s.background_colour = st.Column(1).AsInt32();
    if (!st.Column(2).IsNull() && st.Column(2).AsInt32() != 0) s.text_colour = st.Column(2).AsInt32();
    s.name = TrimText(st.Column(3).AsString());
    styles.push_back(std::move(s));
  }
  return styles;
}

const TRegionStyle* FindRegionStyle(const std::vector<TRegionStyle>& styles, std::int32_t code) {
  const auto it = std::lower_bound(styles.begin(), styles.end(), code,
                                   [](const TRegionStyle& s, std::int32_t c) { return s.code < c; });
  return it != styles.end() && it->code == code ? &*it : nullptr;
}

bool GetRateNote(TdmNDI* region_base, std::string_view code, int language, std::string_view base_code,
                 std::string& note) {
  note.clear();
  if (!Usable(region_base)) return true;
  std::optional<std::string> found;
  try {
    found = NoteOf(*region_base, code, language, base_code);
  } catch (const std::exception&) {
    // A list that cannot be read lists nothing.
    return true;
  }
  if (!found) {
    try {
      found = NoteOf(*region_base, StripLeadingZeros(TrimText(NormalizeBookCode(code))), language, base_code);
    } catch (const std::exception&) {
      // The same: the book is taken as not listed.
      found.reset();
    }
  }
  if (!found) return true;
  note = *found;
  return false;
}

bool ConvertOldCode(TdmNDI& base, std::string_view code, std::string& suffix, std::string& new_code) {
  new_code = std::string(code);
  suffix.clear();
  if (code.empty()) return false;
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT CODE20 FROM CODECNV WHERE CODE84 = :CODE");
  st.Param("CODE").SetString(code);
  st.Execute();
  if (!st.Fetch()) return false;
  std::string to = TrimText(st.Column(0).AsString());
  if (const std::size_t dot = to.find('.'); dot != std::string::npos) {
    suffix = to.substr(dot + 1);
    to.resize(dot);
  }
  new_code = to;
  return true;
}

}  // namespace orven
