#pragma once
// Edits of a normative book: its name and kind of work, and its code, which
// moves every rate of the book to the new code. The book's chapters text
// (BOOK.CHAPTER) holds one element per language ("ru", "ua") with nested
// SOSTAV elements whose OB attribute is the code where a chapter begins.

#include <string>
#include <string_view>

namespace orven {

class TdmNDI;

// The code with the old book code (leading zeros stripped) taken off its
// start, and the new one (stripped) put in front, also when the old one was
// not there.
std::string ReplaceCodePrefix(std::string_view code, std::string_view old_code, std::string_view new_code);

// The chapters text (windows-1251 bytes) with every OB moved to the new
// code; every language is kept. An empty or unreadable text gives "".
std::string RewriteChapterCodes(std::string_view chapters, std::string_view old_code,
                                std::string_view new_code);

// Stores the book's name in one language (0 Russian, 1 Ukrainian; the other
// is kept) and its kind of work, in one transaction. Throws EFbError /
// EInvalid.
void UpdateBookName(TdmNDI& base, int kind_of_work, int language, std::string_view book_code,
                    std::string_view new_name);

// Moves the book and all its rates to the new code: each body re-keyed
// under its new display code, the name's and chapters' codes moved in both
// languages. One transaction: when a rate cannot be moved (its new code is
// taken, its body damaged) the error names it and nothing is changed.
void ChangeBookCode(TdmNDI& base, std::string_view old_code, std::string_view new_code);

}  // namespace orven
