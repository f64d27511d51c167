#pragma once
// The interface language and the translation of interface texts. Windows
// and messages are designed in Russian; the Ukrainian interface comes from
// the term dictionary (GlobalDictionary, loaded from DopZ/UA/d.dct) at run
// time, and the same dictionary turns Ukrainian texts back into Russian
// when the user switches the interface back.
//
// A look-up key is the trimmed text with its line breaks made single line
// feeds and each line feed written "#10", so a text of several lines is
// one dictionary row; "#10" of a translation becomes a line feed again.

#include <string>
#include <string_view>

#include "core/dict/dictionary.h"

namespace orven {

inline constexpr int kLangRussian = 0;
inline constexpr int kLangUkrainian = 1;
// A language argument that stands for the current interface language.
inline constexpr int kLangCurrent = -1;

// The process-wide interface language: 0 Russian, 1 Ukrainian (the default
// until a login reads the profile).
int InterfaceLanguage();
void SetInterfaceLanguage(int language);

// Every CR LF pair becomes LF, then every remaining CR becomes LF.
void NormalizeLineBreaks(std::string& text);

// The translation of one text through a dictionary. `russian_source`: the
// caller knows the text is Russian (a literal), so the Russian interface
// needs no look-up. `lang`: 0 to Russian, 1 to Ukrainian, negative for
// `interface_language`. Always returns the trimmed text when there is no
// translation (no dictionary, no row, a language other than 0 and 1).
// May re-sort the dictionary by the side it looks up. Never throws.
std::string TranslateUiText(TDictionary& dictionary, int interface_language, std::string_view text,
                            bool russian_source, int lang);
// The same through GlobalDictionary and InterfaceLanguage(); serialised,
// so workers may call it beside the main thread.
std::string TranslateUiText(std::string_view text, bool russian_source = true, int lang = kLangCurrent);

// An organisation category's name in the interface language: the trimmed
// text, and under the Ukrainian interface the six Russian category names
// (compared in upper case) replaced by their Ukrainian form.
std::string CategoryNameText(std::string_view text);

// Month and date texts of printed forms and registers. `lang` 0 is
// Russian, any other value Ukrainian. A date the calendar cannot hold
// gives an empty text.
std::string MonthNameByNumber(int month, int lang, std::string_view fallback);
// "Март  2024 г." / "Березень  2024 р." (two blanks before the year).
std::string MonthNameText(double date, int lang);
// "Март, 24": the year minus 2000 (1999 gives -1).
std::string MonthShortYearText(double date, int lang);
// "Март/2024".
std::string MonthSlashYearText(double date, int lang);
// "March/2024".
std::string EnglishMonthYearText(double date);
// "05 марта" (no year).
std::string DayMonthText(double date, int lang);
// "\"05\" March 2024 " (ends with a blank).
std::string EnglishDateText(double date);

}  // namespace orven
