#pragma once
// Byte-level text steps shared by the formula parser and the formula
// wrappers. They touch only ASCII characters and the blanks given to them, so
// they work alike on UTF-8 and on windows-1251 texts.

#include <string>
#include <string_view>

namespace orven::expr_detail {

// A text of blanks only becomes empty; otherwise every comma becomes a point,
// every carriage return a blank, every apostrophe a backquote, and line
// feeds are dropped.
std::string FlattenFormula(std::string_view text);

// "{" to "(", "}" to ")", and the blanks (code 32 and the non-breaking blank
// given as `nbsp`) removed.
void BracesAndBlanks(std::string& text, std::string_view nbsp);

}  // namespace orven::expr_detail
