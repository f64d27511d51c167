#pragma once
// Small HTML routines for the program's HTML panes: safe texts, the table
// fragments, the composition table of a rate item, tag stripping and
// addresses in texts.

#include <string>
#include <string_view>

namespace orven {

// Characters 0..25 become blanks, double quotes apostrophes, "<" "(" and ">" ")".
std::string HtmlSafeText(std::string_view text);
// The text, or "&nbsp;" when it is empty.
std::string TextOrNbsp(std::string_view text);
// & < > " replaced by their entities, for text put into HTML as data.
std::string HtmlEscapeText(std::string_view text);
// The same and the apostrophe as "&#39;", for values inside '...' in attributes.
std::string HtmlEscapeAttribute(std::string_view text);

std::string HtmlTableStart();
std::string HtmlTableEnd();

// A numbered composition text with percentages ("1. Цемент 30%; 2. ...") as
// an HTML document with a three-column table (number, name, percentage).
// The first "??%" reads as "30%". A trailing name with neither number nor
// percentage is no row, so a text without them shows no table. The cell
// texts are HTML-escaped.
std::string CompositionToHtml(std::string_view text);

// Removes each piece from a "<" to the next ">" while the first "<" comes
// before the first ">".
std::string StripTags(std::string_view text);
// A blank `inner` strips the tags; otherwise the characters between a "<"
// that comes before the first ">" and that ">" become `inner`; a text with no
// such tag gets "<" inner "> " in front.
std::string SetTagText(std::string_view text, std::string_view inner);
// "<" without ">" gets ">" appended; ">" without "<" gets "<" in front.
std::string BalanceAngleBrackets(std::string_view text);

// The first address beginning "http://" (else "https://") up to the next
// blank, CR or LF; "" when there is none.
std::string ExtractUrl(std::string_view text);
// The address without its path: up to the first "/" after the host.
std::string UrlWithoutPath(std::string_view url);

}  // namespace orven
