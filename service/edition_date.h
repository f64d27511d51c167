#pragma once
// Edition dates as the log-in of the main program names the service
// edition it needs: "10 червня 2022 р." (day, the month's genitive in
// Ukrainian or Russian, year, the year mark).

#include <compare>
#include <optional>
#include <string_view>

namespace orven {

struct TEditionDate {
  int year = 0;
  int month = 0;
  int day = 0;
  auto operator<=>(const TEditionDate&) const = default;
};

// Nothing when the text is not such a date (the mark may be missing; the
// letter case and the blanks do not matter).
std::optional<TEditionDate> ParseEditionDate(std::string_view text);

// This service's edition.
TEditionDate ServiceEdition();

// True only when the needed edition reads as a date later than ours: a
// client is never turned away over a text the service cannot read.
bool NeedsLaterEdition(std::string_view needed);

}  // namespace orven
