#pragma once
// Texts kept in several languages as a small XML document: the root "root"
// with one child per language, "ru", "ua" or "kz" (language index 0, 1, 2),
// whose attribute "value" holds that language's text. The stored form is
// either the whole document, starting with an XML declaration, or the bare
// child elements. A text that contains "ru" or "ua" anywhere counts as
// multilingual; any other text is plain.
//
// Texts are UTF-8 in memory whatever the declaration says: the declaration
// names the encoding of the stored form, which the storage boundary writes.

#include <string>
#include <string_view>

namespace orven {

// The text of one language: a plain text, an index outside 0 to 2, a text
// that does not parse and a document whose root has no children give the
// text itself; otherwise the "value" of the first element of the language
// below the root, or the empty text when there is none. The flag (the
// stored form was UTF-8) is accepted for the callers; texts are already
// decoded here.
std::string LocalizedXmlText(std::string_view text, int language, bool from_utf8 = false);

// The text with one language's value replaced. An index outside 0 to 2, or
// a multilingual text that does not parse or whose root has no children,
// gives the new value itself. A plain text becomes a new document of "ru"
// and "ua" with the new value in the language's element and "" in the other
// (for index 2 both are "" and a "kz" element holds the value), declared
// UTF-8 with the flag, windows-1251 without. A declared document keeps its
// declaration; bare elements come back as a whole document declared
// windows-1251. A language without an element gets one at the end of the
// root, so the value is never lost.
std::string SetLocalizedXmlText(std::string_view text, std::string_view value, int language,
                                bool to_utf8 = false);

// Every language's value, each preceded by a blank, in document order; the
// text itself for a plain text, a text that does not parse, or when the
// values are all blank.
std::string AllLocalizedXmlText(std::string_view text);

}  // namespace orven
