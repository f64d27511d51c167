#pragma once
// Small shared texts: the program's caption texts, the HTML mode banners of
// the project window, contract-price kinds, the read-only caption suffix,
// HTML entity decoding, the names of road-works norm documents and of the
// kinds of the norm search.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

// The translation of an interface text (the application's TranslateUiText);
// an empty function leaves texts as they are.
using TTranslateFn = std::function<std::string(const std::string&)>;

// The program's name, a blank and the edition mark (all three also serve as
// the caption of message windows and the program's title).
std::string ProgramNameText();
std::string MessageCaption();
// The flag is accepted for the callers; it does not change the text.
std::string ProgramTitleText(bool flag = false);
// ProgramNameText and a blank; the number does not change it.
std::string ProgramTitleForReports(int number = 0);
// The program's name, a blank, the report mark and a blank.
std::string ReportTitleText();
// The program's name in its stored, scrambled form (bytes, not UTF-8).
std::string RawProgramNameText();

// Language 0 "твердая"/"динамичная", 1 "тверда"/"динамічна" for kinds 0/1,
// in double quotation marks; any other value gives the empty text.
std::string ContractPriceKindText(int language, int kind);
// 0 gives 1, 1 gives 0, every other value itself.
int SwapZeroAndOne(int value);
// " (только чтение) " for interface language 0 or below, " (тільки читання) "
// otherwise.
std::string ReadOnlyCaptionSuffix(int interface_language);

// The HTML banners shown while a mode of the project window is on; their
// links lead to "CLOSEEXPERT" and "PRINTEXPERT".
std::string ContractPriceCompareBanner(int interface_language);
std::string ContractPriceCompareBannerWithPrint(int interface_language);
// Passes its Russian sentence and close word, and its Ukrainian close word,
// through the translation.
std::string ExpertiseBanner(int interface_language, const TTranslateFn& translate = {});
std::string ExpertiseBannerWithPrint(int interface_language);

// Replaces, in this order and each everywhere, &amp; &lt; &gt; &quot;
// &raquo; &laquo; by the characters they stand for.
std::string HtmlEntitiesToText(std::string_view text);

// The name of the road-works norm document 0 to 10; any other index gives
// the name of index 4.
std::string NormDocumentName(int index);

// Kind 0 "Роботи" (code "1000"), kind 1 "Ресурси" (code "802"); other kinds
// are passed over. Names are joined by ", ", codes by ",".
std::string SearchKindNames(const std::vector<int>& kinds);
std::string SearchKindCodes(const std::vector<int>& kinds);

}  // namespace orven
