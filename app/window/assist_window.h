#pragma once
// The decisions of the program's one message window (TfmAssist): which
// buttons a style word shows with which captions and results, which one is
// the default and how the arrow keys move it, what Enter and Esc do, the
// HTML the text is shown as, and which links may be opened. The widget
// (app/ui/fm_assist.h) only draws and forwards.
//
// Style flags, as the message box takes them; other bits are ignored:
//   bits 0-3 button set: 0 OK; 1 OK Cancel; 2 Abort Retry Ignore;
//            3 Yes No Cancel; 4 Yes No; 5 Retry Cancel; 6-15 none
//   bits 4-7 icon: 0x10 error, 0x20 question, 0x30 warning, 0x40 information
//   bits 8-11 default button: 0x000 first, 0x100 second, 0x200 third
// Results: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No; closing
// the window without a button gives 2.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orven {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

inline constexpr int kMbOkCancel = 1;
inline constexpr int kMbYesNoCancel = 3;
inline constexpr int kMbYesNo = 4;
inline constexpr int kMbIconQuestion = 0x20;
inline constexpr int kMbIconWarning = 0x30;
inline constexpr int kMbIconInformation = 0x40;
inline constexpr int kMbDefButton2 = 0x100;
inline constexpr int kMbDefButton3 = 0x200;

enum class TAssistIcon { None, Error, Question, Warning, Information };

// What a caller hands ShowAssistMessage besides the check box.
struct TAssistRequest {
  std::string Text;
  std::string Caption;
  int Flags = 0;
  // Replace the standard caption when not empty (which button takes each
  // depends on the button set).
  std::string FirstCaption;
  std::string CancelCaption;
  std::string NoCaption;
};

struct TAssistButton {
  bool Visible = false;
  int Result = 0;
  std::string Caption;
};

class TAssistWindow {
 public:
  // `language`: 1 Ukrainian captions, any other value Russian.
  TAssistWindow(const TAssistRequest& request, int language);

  int ButtonSet() const { return flags_ & 0xF; }
  TAssistIcon Icon() const;
  // The icon field itself (the kind of beep), 0 for none.
  int IconField() const { return flags_ & 0xF0; }
  // Btn1..Btn3 as indexes 1..3.
  const TAssistButton& Button(int index) const { return buttons_.at(static_cast<std::size_t>(index - 1)); }
  // 0 none, else 1..3 (may point at a hidden button, which then is no
  // default at all: nothing bold, Enter does nothing).
  int DefaultIndex() const { return default_; }
  // The default button when it is visible (the bold one), else 0.
  int BoldButton() const;

  // The text as the HTML pane shows it.
  const std::string& Html() const { return html_; }

  // Left and right arrows: the default moves to the previous or next
  // visible button, cyclically. False when nothing changed.
  bool MoveDefaultLeft();
  bool MoveDefaultRight();
  // Enter is ignored until the window has been shown for a second.
  void ArmEnter() { enter_armed_ = true; }
  bool EnterArmed() const { return enter_armed_; }
  // Enter: the result of the visible default button once armed, else none.
  std::optional<int> Enter() const;
  // A click on a button: its result (none for a hidden one).
  std::optional<int> Click(int index) const;

 private:
  int flags_;
  std::array<TAssistButton, 3> buttons_;
  int default_ = 0;
  bool enter_armed_ = false;
  std::string html_;
};

// The HTML shown for a message text: a text holding "<html>" (any case)
// unchanged; any other text HTML-escaped, its line feeds made "<BR>", in
// the line-height wrapper.
std::string AssistHtml(std::string_view text);

// Only web and mail links leave the program: http://, https://, mailto:
// (the scheme in any letter case).
bool IsAssistLinkAllowed(std::string_view target);

}  // namespace orven
