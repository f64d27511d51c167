#pragma once
// Look-ups in the region base and the default base that price windows and
// new projects need: the newest regions of catalog 899 by kind, the display
// colours of regions, the reference notes of the valid-norms list and the
// conversion of old rate codes. Values always travel as parameters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class TdmNDI;

// The answer of the region look-ups when there is no region base or no
// region qualifies.
inline constexpr std::int32_t kFallbackRegion = 89900189;

// The newest current-prices quarter (last digit 1..4 below 89910000).
// Database errors propagate.
std::int32_t GetLastOwnRegionCode(TdmNDI* region_base);
// The newest region above 89910000 or with last digit 5..8.
std::int32_t GetTopRegionCode(TdmNDI* region_base);
// The newest averaged-indicators region (last digit 9 below 89910000) and
// its trimmed name; nullopt when there is none.
struct TAveragedRegion {
  std::int32_t code = 0;
  std::string name;
};
std::optional<TAveragedRegion> FindAveragedIndicatorsRegion(TdmNDI* region_base);

// The display colours of the regions with TIPREGION above 10, sorted by
// code, one per code; a colour stored as 0 or NULL is none.
struct TRegionStyle {
  std::int32_t code = 0;
  std::optional<std::int32_t> text_colour;        // RGFOR
  std::optional<std::int32_t> background_colour;  // RGFON
  std::string name;
};
std::vector<TRegionStyle> LoadRegionStyles(TdmNDI& region_base);
// The style of a code, or nullptr.
const TRegionStyle* FindRegionStyle(const std::vector<TRegionStyle>& styles, std::int32_t code);

// True when the norm is not in the valid-norms list (nor its book, by its
// book code without leading zeros), for every base or the one named; false
// with the note of `language` (1 Ukrainian, else Russian; an empty note is
// one blank) when it is. True without a region base; a failed look-up
// counts as not listed.
bool GetRateNote(TdmNDI* region_base, std::string_view code, int language, std::string_view base_code,
                 std::string& note);

// The newer code of an old rate code from CODECNV of the base: true with
// the code before the first "." and the suffix after it. Database errors
// propagate.
bool ConvertOldCode(TdmNDI& base, std::string_view code, std::string& suffix, std::string& new_code);

}  // namespace orven
