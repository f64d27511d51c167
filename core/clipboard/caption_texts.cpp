#include "core/clipboard/caption_texts.h"

#include <array>

#include "core/ids/scramble.h"
#include "core/ids/scrambled_texts.h"
#include "core/text/text_util.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

std::string Unscrambled(std::string_view stored) { return Cp1251ToUtf8(ValidateFileNameString(stored)); }

std::string Translated(const TTranslateFn& translate, const std::string& text) {
  return translate ? translate(text) : text;
}

std::string BannerLink(std::string_view href, const std::string& word) {
  return "<a style=\" color: #0000FF; text-align: left;\" href=\"" + std::string(href) + "\">&lt;" + word +
         "&gt;</a>";
}

std::string Banner(const std::string& sentence, const std::string& close_word,
                   const std::string* print_word) {
  std::string html =
      "<html><head><style>.menu {background: #ffe; }</style></head><body lang=RU><div class=\"menu\">";
  html += sentence;
  html += ".&nbsp;&nbsp;&nbsp;";
  html += BannerLink("CLOSEEXPERT", close_word);
  if (print_word != nullptr) {
    html += "&nbsp;&nbsp;&nbsp;";
    html += BannerLink("PRINTEXPERT", *print_word);
  }
  html += "</div></body></html>";
  return html;
}

std::string ModeSentence(bool ukrainian, std::string_view mode) {
  return std::string(ukrainian ? "Встановлено режим " : "Установлен режим ") + "\"" + std::string(mode) +
         "\"";
}

std::string PrintWord(bool ukrainian) { return ukrainian ? "Друк" : "Печать"; }

std::string ContractBanner(int interface_language, bool with_print) {
  const bool ua = interface_language > 0;
  const std::string sentence =
      ModeSentence(ua, ua ? "Порівняння з Договірною ціною" : "Сравнение с Договорной ценой");
  const std::string print = PrintWord(ua);
  return Banner(sentence, ua ? "Відключити" : "Отключить", with_print ? &print : nullptr);
}

constexpr std::array<std::string_view, 11> kNormDocuments = {
    "ВБН Д.1.1-218-1-2001",
    "ВБН В.3.2-218-180-2003",
    "ВБН Д.1.1-218-1-2001 (Зміна №5)",
    "ВБН В.3.2-218-180-2003 (Зміна №2)",
    "СОУ 42.1-37641918-050:2012",
    "СОУ 42.1-37641918-085:2012",
    "СОУ 42.1-37641918-050:2012 (Зміна №1)",
    "СОУ 42.1-37641918-085:2012 (Зміна №2)",
    "СОУ 42.1-37641918-050:2018",
    "СОУ 42.1-37641918-085:2018",
    "СОУ 42.1-37641918-085:2018",
};

std::string JoinKinds(const std::vector<int>& kinds, std::string_view k0, std::string_view k1,
                      std::string_view separator) {
  std::string out;
  for (const int kind : kinds) {
    if (kind != 0 && kind != 1) continue;
    if (!out.empty()) out += separator;
    out += kind == 0 ? k0 : k1;
  }
  return out;
}

}  // namespace

std::string ProgramNameText() {
  return Unscrambled(ScrambledProgramName()) + " " + Unscrambled(ScrambledEditionMark());
}

std::string MessageCaption() { return ProgramNameText(); }

std::string ProgramTitleText(bool /*flag*/) { return ProgramNameText(); }

std::string ProgramTitleForReports(int /*number*/) { return ProgramNameText() + " "; }

std::string ReportTitleText() {
  return Unscrambled(ScrambledProgramName()) + " " + Unscrambled(ScrambledReportMark()) + " ";
}

std::string RawProgramNameText() { return std::string(ScrambledProgramName()); }

std::string ContractPriceKindText(int language, int kind) {
  static constexpr std::string_view kWords[2][2] = {{"твердая", "динамичная"}, {"тверда", "динамічна"}};
  if (language < 0 || language > 1 || kind < 0 || kind > 1) return {};
  std::string text = "\"";
  text += kWords[language][kind];
  text += '"';
  return text;
}

int SwapZeroAndOne(int value) {
  if (value == 0) return 1;
  if (value == 1) return 0;
  return value;
}

std::string ReadOnlyCaptionSuffix(int interface_language) {
  return interface_language <= 0 ? " (только чтение) " : " (тільки читання) ";
}

std::string ContractPriceCompareBanner(int interface_language) {
  return ContractBanner(interface_language, false);
}

std::string ContractPriceCompareBannerWithPrint(int interface_language) {
  return ContractBanner(interface_language, true);
}

std::string ExpertiseBanner(int interface_language, const TTranslateFn& translate) {
  if (interface_language <= 0) {
    const std::string sentence = Translated(translate, ModeSentence(false, "Экспертиза смет"));
    return Banner(sentence, Translated(translate, "Отключить"), nullptr);
  }
  return Banner(ModeSentence(true, "Експертиза кошторисів"), Translated(translate, "Вимкнути"), nullptr);
}

std::string ExpertiseBannerWithPrint(int interface_language) {
  const bool ua = interface_language > 0;
  const std::string print = PrintWord(ua);
  return Banner(ModeSentence(ua, ua ? "Експертиза кошторисів" : "Экспертиза смет"),
                ua ? "Вимкнути" : "Отключить", &print);
}

std::string HtmlEntitiesToText(std::string_view text) {
  std::string s(text);
  ReplaceAll(s, "&amp;", "&");
  ReplaceAll(s, "&lt;", "<");
  ReplaceAll(s, "&gt;", ">");
  ReplaceAll(s, "&quot;", "\"");
  ReplaceAll(s, "&raquo;", "»");
  ReplaceAll(s, "&laquo;", "«");
  return s;
}

std::string NormDocumentName(int index) {
  if (index < 0 || index >= static_cast<int>(kNormDocuments.size())) index = 4;
  return std::string(kNormDocuments[static_cast<std::size_t>(index)]);
}

std::string SearchKindNames(const std::vector<int>& kinds) {
  return JoinKinds(kinds, "Роботи", "Ресурси", ", ");
}

std::string SearchKindCodes(const std::vector<int>& kinds) { return JoinKinds(kinds, "1000", "802", ","); }

}  // namespace orven
