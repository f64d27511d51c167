#include "app/window/assist_window.h"

#include "platform/text/cp1251.h"

namespace orven {

namespace {

struct TStandardButton {
  int Result;
  const char* Russian;
  const char* Ukrainian;
};

constexpr TStandardButton kOk{kIdOk, "OK", "OK"};
constexpr TStandardButton kCancel{kIdCancel, "Отмена", "Скасувати"};
constexpr TStandardButton kAbort{kIdAbort, "Прервать", "Перервати"};
constexpr TStandardButton kRetry{kIdRetry, "Повторить", "Повтор"};
constexpr TStandardButton kIgnore{kIdIgnore, "Игнорировать", "Ігнорувати"};
constexpr TStandardButton kYes{kIdYes, "Да", "Так"};
constexpr TStandardButton kNo{kIdNo, "Нет", "Ні"};

// Which caller caption a button takes.
enum class TCallerCaption { None, First, Cancel, No };

struct TSlot {
  const TStandardButton* Button;
  TCallerCaption Caller;
};

struct TButtonSet {
  TSlot Slots[3];
};

// One row per button set; a null button is hidden. Only Yes, No, Cancel
// takes all three caller captions; the other sets keep some standard.
constexpr TButtonSet kButtonSets[] = {
    {{{&kOk, TCallerCaption::First}, {nullptr, TCallerCaption::None}, {nullptr, TCallerCaption::None}}},
    {{{&kOk, TCallerCaption::First}, {&kCancel, TCallerCaption::Cancel}, {nullptr, TCallerCaption::None}}},
    {{{&kAbort, TCallerCaption::None}, {&kRetry, TCallerCaption::None}, {&kIgnore, TCallerCaption::None}}},
    {{{&kYes, TCallerCaption::First}, {&kNo, TCallerCaption::No}, {&kCancel, TCallerCaption::Cancel}}},
    {{{&kYes, TCallerCaption::None}, {&kNo, TCallerCaption::None}, {nullptr, TCallerCaption::None}}},
    {{{&kRetry, TCallerCaption::None}, {&kCancel, TCallerCaption::None}, {nullptr, TCallerCaption::None}}},
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

TAssistWindow::TAssistWindow(const TAssistRequest& request, int language) : flags_(request.Flags) {
  const int set = ButtonSet();
  if (set < static_cast<int>(std::size(kButtonSets))) {
    for (int i = 0; i < 3; ++i) {
      const TSlot& slot = kButtonSets[set].Slots[i];
      if (slot.Button == nullptr) continue;
      TAssistButton& b = buttons_[static_cast<std::size_t>(i)];
      b.Visible = true;
      b.Result = slot.Button->Result;
      b.Caption = language == 1 ? slot.Button->Ukrainian : slot.Button->Russian;
      const std::string* caller = slot.Caller == TCallerCaption::First    ? &request.FirstCaption
                                  : slot.Caller == TCallerCaption::Cancel ? &request.CancelCaption
                                  : slot.Caller == TCallerCaption::No     ? &request.NoCaption
                                                                          : nullptr;
      if (caller != nullptr && !caller->empty()) b.Caption = *caller;
    }
  }
  switch (flags_ & 0xF00) {
    case 0x000:
      default_ = 1;
      break;
    case kMbDefButton2:
      default_ = 2;
      break;
    case kMbDefButton3:
      default_ = 3;
      break;
    default:
      default_ = 0;
  }
  html_ = AssistHtml(request.Text);
}

TAssistIcon TAssistWindow::Icon() const {
  switch (IconField()) {
    case 0x10:
      return TAssistIcon::Error;
    case kMbIconQuestion:
      return TAssistIcon::Question;
    case kMbIconWarning:
      return TAssistIcon::Warning;
    case kMbIconInformation:
      return TAssistIcon::Information;
    default:
      return TAssistIcon::None;
  }
}

int TAssistWindow::BoldButton() const { return default_ != 0 && Button(default_).Visible ? default_ : 0; }

bool TAssistWindow::MoveDefaultLeft() {
  // From each button: the previous one, else the one before it.
  static constexpr int kPrev[4][2] = {{0, 0}, {3, 2}, {1, 3}, {2, 1}};
  if (default_ == 0) return false;
  for (int candidate : kPrev[default_]) {
    if (Button(candidate).Visible) {
      default_ = candidate;
      return true;
    }
  }
  return false;
}

bool TAssistWindow::MoveDefaultRight() {
  static constexpr int kNext[4][2] = {{0, 0}, {2, 3}, {3, 1}, {1, 2}};
  if (default_ == 0) return false;
  for (int candidate : kNext[default_]) {
    if (Button(candidate).Visible) {
      default_ = candidate;
      return true;
    }
  }
  return false;
}

std::optional<int> TAssistWindow::Enter() const {
  if (!enter_armed_ || BoldButton() == 0) return std::nullopt;
  return Button(default_).Result;
}

std::optional<int> TAssistWindow::Click(int index) const {
  if (index < 1 || index > 3 || !Button(index).Visible) return std::nullopt;
  return Button(index).Result;
}

std::string AssistHtml(std::string_view text) {
  if (AnsiUpperCase(text).find("<HTML>") != std::string::npos) return std::string(text);
  // A plain text is data (a name may hold "<" or "&"): escaped, so it shows
  // as typed.
  std::string body;
  body.reserve(text.size() + 16);
  for (char c : text) {
    switch (c) {
      case '&':
        body += "&amp;";
        break;
      case '<':
        body += "&lt;";
        break;
      case '>':
        body += "&gt;";
        break;
      case '"':
        body += "&quot;";
        break;
      case '\n':
        body += "<BR>";
        break;
      default:
        body += c;
    }
  }
  // The style's quotes are typographic closing quotes, as the window has
  // always written them.
  return "<html><div style=\xE2\x80\x9Dline-height:1.5;\xE2\x80\x9D><p>" + body + "</p></div></html>";
}

bool IsAssistLinkAllowed(std::string_view target) {
  return StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://") ||
         StartsWithNoCase(target, "mailto:");
}

}  // namespace orven
