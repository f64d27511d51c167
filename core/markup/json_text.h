#pragma once
// The JSON text helpers of the online services: the escape they write string
// values with, and readers of the flat answers they get ({"CNT": n,
// "RES": [{...}, ...]} for lists). Answers are read with nlohmann-json; an
// answer that is not well-formed JSON is searched as text instead, so a
// damaged answer still yields what it holds.

#include <cstdint>
#include <string>
#include <string_view>

namespace orven {

// A text of characters 0..32 only gives ""; otherwise ґ/Ґ become г/Г, then backspace, tab, LF,
// FF and CR become \b \t \n \f \r, a double quote \", "/" \/, a backslash \\,
// "[" "{" "(" and "]" "}" ")", any other character below 32 \u and four
// upper-case hex digits; the result is trimmed.
std::string EscapeJsonString(std::string_view text);

// Undoes the escapes \" \/ \\ \b \f \n \r \t and \uXXXX (a surrogate pair
// gives its character, a lone surrogate "?"). "\u" with four characters that
// are no hex number stays with them; with fewer than four left it stays and
// the rest is read on; any other escaped character, and a final backslash,
// stay as written.
std::string UnescapeJsonString(std::string_view text);

// The value of the first member `name` (in document order, at any depth):
// a string unescaped, a number, true, false or null as written; "" when the
// member is missing or its value is an object or array.
std::string JsonValueOf(std::string_view json, std::string_view name);

// The member "CNT" as an integer. Throws EInvalid when it is missing or no
// integer.
std::int32_t JsonCount(std::string_view json);

// The value of member `name` of the index-th object (from 0) of the array
// "RES", read as JsonValueOf reads; "" when index is negative or not below
// JsonCount, or the member is missing. Throws EInvalid as JsonCount.
std::string JsonResultItemValue(std::string_view json, int index, std::string_view name);

// The names the services' callers know these by.
inline std::string GetJsonField(std::string_view json, std::string_view name) {
  return JsonValueOf(json, name);
}
inline std::int32_t GetJsonCount(std::string_view json) { return JsonCount(json); }
inline std::string GetJsonArrayField(std::string_view json, int index, std::string_view name) {
  return JsonResultItemValue(json, index, name);
}
inline std::int32_t JsonResourceCount(std::string_view json) { return JsonCount(json); }
inline std::string JsonResourceValue(std::string_view json, int index, std::string_view name) {
  return JsonResultItemValue(json, index, name);
}

}  // namespace orven
