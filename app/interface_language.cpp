#include "app/interface_language.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "core/text/text_util.h"
#include "platform/text/cp1251.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

namespace {

std::atomic<int> g_language{kLangUkrainian};

using TMonthNames = std::array<const char*, 12>;
constexpr TMonthNames kRussianMonths = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                        "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
constexpr TMonthNames kUkrainianMonths = {"Січень", "Лютий",   "Березень", "Квітень", "Травень",  "Червень",
                                          "Липень", "Серпень", "Вересень", "Жовтень", "Листопад", "Грудень"};
constexpr TMonthNames kRussianGenitive = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                          "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
constexpr TMonthNames kUkrainianGenitive = {"січня", "лютого", "березня", "квітня", "травня",    "червня",
                                            "липня", "серпня", "вересня", "жовтня", "листопада", "грудня"};
constexpr TMonthNames kEnglishMonths = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};

bool Decode(double date, DateTimeParts& parts) {
  return std::isfinite(date) && TryDecodeDateTime(date, parts);
}

const TMonthNames& Nominative(int lang) { return lang == kLangRussian ? kRussianMonths : kUkrainianMonths; }

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

int InterfaceLanguage() { return g_language.load(std::memory_order_relaxed); }
void SetInterfaceLanguage(int language) { g_language.store(language, std::memory_order_relaxed); }

void NormalizeLineBreaks(std::string& text) {
  ReplaceAll(text, "\r\n", "\n");
  ReplaceAll(text, "\r", "\n");
}

std::string TranslateUiText(TDictionary& dictionary, int interface_language, std::string_view text,
                            bool russian_source, int lang) {
  std::string result = TrimText(text);
  const int target = lang >= 0 ? lang : interface_language;
  if (dictionary.Count() == 0 || target < 0) return result;
  if (russian_source && lang < 0 && interface_language == kLangRussian) return result;
  if (target != kLangRussian && target != kLangUkrainian) return result;
  std::string key = result;
  NormalizeLineBreaks(key);
  ReplaceAll(key, "\n", "#10");
  std::string answer = DictionaryTranslate(dictionary, key, target == kLangUkrainian);
  if (answer.empty()) return result;
  ReplaceAll(answer, "#10", "\n");
  return answer;
}

std::string TranslateUiText(std::string_view text, bool russian_source, int lang) {
  // A look-up may re-sort the dictionary, and the engine's T() runs on job
  // threads too.
  static std::mutex lock;
  const std::lock_guard guard(lock);
  return TranslateUiText(GlobalDictionary(), InterfaceLanguage(), text, russian_source, lang);
}

std::string CategoryNameText(std::string_view text) {
  std::string result = TrimText(text);
  if (InterfaceLanguage() <= 0) return result;
  struct TPair {
    const char* russian;
    const char* ukrainian;
  };
  static constexpr TPair kCategories[] = {
      {"ИНВЕСТОР", "Інвестор"},   {"ПРОЕКТИРОВЩИК", "Проектувальник"}, {"ЗАКАЗЧИК", "Замовник"},
      {"ПОДРЯДЧИК", "Підрядник"}, {"ПОСТАВЩИК", "Постачальник"},       {"НЕ УСТАНОВЛЕНА", "Не встановлена"}};
  const std::string upper = AnsiUpperCase(result);
  for (const TPair& p : kCategories)
    if (upper == p.russian) return p.ukrainian;
  return result;
}

std::string MonthNameByNumber(int month, int lang, std::string_view fallback) {
  if (month < 1 || month > 12) return std::string(fallback);
  return Nominative(lang)[month - 1];
}

std::string MonthNameText(double date, int lang) {
  DateTimeParts p;
  if (!Decode(date, p)) return {};
  return std::string(Nominative(lang)[p.month - 1]) + "  " + std::to_string(p.year) +
         (lang == kLangRussian ? " г." : " р.");
}

std::string MonthShortYearText(double date, int lang) {
  DateTimeParts p;
  if (!Decode(date, p)) return {};
  return std::string(Nominative(lang)[p.month - 1]) + ", " + std::to_string(p.year - 2000);
}

std::string MonthSlashYearText(double date, int lang) {
  DateTimeParts p;
  if (!Decode(date, p)) return {};
  return std::string(Nominative(lang)[p.month - 1]) + "/" + std::to_string(p.year);
}

std::string EnglishMonthYearText(double date) {
  DateTimeParts p;
  if (!Decode(date, p)) return {};
  return std::string(kEnglishMonths[p.month - 1]) + "/" + std::to_string(p.year);
}

std::string DayMonthText(double date, int lang) {
  DateTimeParts p;
  if (!Decode(date, p)) return {};
  return TwoDigits(p.day) + " " + (lang == kLangRussian ? kRussianGenitive : kUkrainianGenitive)[p.month - 1];
}

std::string EnglishDateText(double date) {
  DateTimeParts p;
  if (!Decode(date, p)) return {};
  return "\"" + TwoDigits(p.day) + "\" " + kEnglishMonths[p.month - 1] + " " + std::to_string(p.year) + " ";
}

}  // namespace orven
