#pragma once
// Filling in the references of a memo's text. In the template's text every
// "[Name]" or "[dataset.Field]" (blanks around the name allowed) is replaced
// by its value; a name nobody knows gives the empty text. Inside a value
// that came in so, "[Name]" expands again only when the resolver knows the
// name, at most 3 levels deep, so a value holding its own "[Name]" stops;
// any other bracketed text ("[1]", "[a b]") prints as it is. The result is
// cut at 65,536 characters.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/report/report_expression.h"

namespace orven::report {

inline constexpr int kMaxValueExpansionDepth = 3;
inline constexpr std::size_t kMaxExpandedChars = 65536;

std::string ExpandReportText(std::string_view text, const TNameResolver& resolve);

// Whether the text is a name a reference may hold: a letter or '_', then
// letters, digits and '_', with at most one '.' between two such parts.
bool IsReferenceName(std::string_view name);

}  // namespace orven::report
