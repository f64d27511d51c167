#include "app/window/assist_window.h"

#include <gtest/gtest.h>

#include <optional>

namespace orven {
namespace {

TAssistWindow Make(int flags, int language = 0, TAssistRequest request = {}) {
  request.Flags = flags;
  return TAssistWindow(request, language);
}

struct TButtonsCase {
  const char* name;
  int flags;
  int language;
  // Caption|result of Btn1..Btn3, "" for a hidden button.
  const char* buttons[3];
};

std::string Describe(const TAssistButton& b) {
  return b.Visible ? b.Caption + "|" + std::to_string(b.Result) : std::string();
}

TEST(AssistWindowButtons, ByButtonSet) {
  const TButtonsCase cases[] = {
      {"ok", 0, 0, {"OK|1", "", ""}},
      {"ok_cancel", 1, 0, {"OK|1", "Отмена|2", ""}},
      {"abort_retry_ignore_uk", 2, 1, {"Перервати|3", "Повтор|4", "Ігнорувати|5"}},
      {"yes_no_cancel", 3, 0, {"Да|6", "Нет|7", "Отмена|2"}},
      {"yes_no_uk", 4, 1, {"Так|6", "Ні|7", ""}},
      {"retry_cancel", 5, 0, {"Повторить|4", "Отмена|2", ""}},
      {"set_6_no_button", 6, 0, {"", "", ""}},
      {"set_15_no_button", 15, 1, {"", "", ""}},
      {"other_language_is_russian", 4, 7, {"Да|6", "Нет|7", ""}},
      {"top_most_bit_ignored", 0x40004, 0, {"Да|6", "Нет|7", ""}},
  };
  for (const TButtonsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TAssistWindow w = Make(c.flags, c.language);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Describe(w.Button(i)), c.buttons[i - 1]) << "Btn" << i;
  }
}

TEST(AssistWindowButtons, CallerCaptionsOnlyWhereTheSetTakesThem) {
  TAssistRequest r;
  r.FirstCaption = "Заменить";
  r.CancelCaption = "Не надо";
  r.NoCaption = "Оставить";
  EXPECT_EQ(Describe(Make(3, 0, r).Button(1)), "Заменить|6");
  EXPECT_EQ(Describe(Make(3, 0, r).Button(2)), "Оставить|7");
  EXPECT_EQ(Describe(Make(3, 0, r).Button(3)), "Не надо|2");
  // Yes/No keeps its standard captions.
  EXPECT_EQ(Describe(Make(4, 0, r).Button(1)), "Да|6");
  EXPECT_EQ(Describe(Make(4, 0, r).Button(2)), "Нет|7");
  EXPECT_EQ(Describe(Make(1, 0, r).Button(1)), "Заменить|1");
  EXPECT_EQ(Describe(Make(1, 0, r).Button(2)), "Не надо|2");
  // An empty caller caption keeps the standard one.
  EXPECT_EQ(Describe(Make(3, 1).Button(1)), "Так|6");
}

TEST(AssistWindowIcon, ByIconField) {
  EXPECT_EQ(Make(0).Icon(), TAssistIcon::None);
  EXPECT_EQ(Make(0x10).Icon(), TAssistIcon::Error);
  EXPECT_EQ(Make(36).Icon(), TAssistIcon::Question);
  EXPECT_EQ(Make(0x30).Icon(), TAssistIcon::Warning);
  EXPECT_EQ(Make(0x40).Icon(), TAssistIcon::Information);
  EXPECT_EQ(Make(0x50).Icon(), TAssistIcon::None);
  EXPECT_EQ(Make(0x50).IconField(), 0x50);
}

TEST(AssistWindowKeys, EnterOnlyOnceArmed) {
  TAssistWindow w = Make(0);
  EXPECT_EQ(w.BoldButton(), 1);
  EXPECT_EQ(w.Enter(), std::nullopt);
  w.ArmEnter();
  EXPECT_EQ(w.Enter(), std::optional<int>(kIdOk));
  EXPECT_EQ(w.Click(1), std::optional<int>(kIdOk));
  EXPECT_EQ(w.Click(2), std::nullopt);
}

TEST(AssistWindowKeys, Flags292MakeNoTheDefault) {
  TAssistWindow w = Make(292);
  w.ArmEnter();
  EXPECT_EQ(w.BoldButton(), 2);
  EXPECT_EQ(w.Enter(), std::optional<int>(kIdNo));
}

TEST(AssistWindowKeys, DefaultOnAHiddenButtonIsNoDefault) {
  TAssistWindow w = Make(0x100);
  w.ArmEnter();
  EXPECT_EQ(w.DefaultIndex(), 2);
  EXPECT_EQ(w.BoldButton(), 0);
  EXPECT_EQ(w.Enter(), std::nullopt);
  EXPECT_TRUE(w.MoveDefaultRight());
  EXPECT_EQ(w.BoldButton(), 1);
  EXPECT_EQ(w.Enter(), std::optional<int>(kIdOk));
  // A default field outside the table: no default, arrows do nothing.
  TAssistWindow none = Make(0x300 | 3);
  EXPECT_EQ(none.DefaultIndex(), 0);
  EXPECT_FALSE(none.MoveDefaultLeft());
}

TEST(AssistWindowKeys, ArrowsCycleOverVisibleButtons) {
  struct {
    const char* name;
    int flags;
    const char* moves;  // L or R
    int expected;
  } cases[] = {
      {"three_right_wraps", 3, "RRR", 1},     {"three_left_wraps", 3, "L", 3},
      {"two_right_skips_hidden", 4, "RR", 1}, {"two_left_skips_hidden", 4, "L", 2},
      {"one_button_stays", 0, "LR", 1},       {"three_left_twice", 0x203, "LL", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAssistWindow w = Make(c.flags);
    for (const char* m = c.moves; *m != '\0'; ++m) *m == 'L' ? w.MoveDefaultLeft() : w.MoveDefaultRight();
    EXPECT_EQ(w.BoldButton(), c.expected);
  }
}

TEST(AssistHtml, PlainTextIsEscapedAndWrapped) {
  EXPECT_EQ(AssistHtml("Объект <Школа №1> & \"сад\"\nдва"),
            "<html><div style=\xE2\x80\x9Dline-height:1.5;\xE2\x80\x9D><p>Объект &lt;Школа №1&gt; &amp; "
            "&quot;сад&quot;<BR>два</p></div></html>");
  // A carriage return stays in the text.
  EXPECT_NE(AssistHtml("a\r\nb").find("a\r<BR>b"), std::string::npos);
  // HTML in any letter case is shown unchanged.
  EXPECT_EQ(AssistHtml("<Html><b>x</b>\n</html>"), "<Html><b>x</b>\n</html>");
  EXPECT_EQ(AssistHtml("текст <hTmL> тут"), "текст <hTmL> тут");
}

TEST(AssistLinks, OnlyWebAndMail) {
  EXPECT_TRUE(IsAssistLinkAllowed("http://example.org"));
  EXPECT_TRUE(IsAssistLinkAllowed("HTTPS://example.org/a"));
  EXPECT_TRUE(IsAssistLinkAllowed("mailto:office@example.org"));
  EXPECT_FALSE(IsAssistLinkAllowed("ftp://example.org"));
  EXPECT_FALSE(IsAssistLinkAllowed("file:///etc/passwd"));
  EXPECT_FALSE(IsAssistLinkAllowed("javascript:alert(1)"));
  EXPECT_FALSE(IsAssistLinkAllowed("http:"));
}

}  // namespace
}  // namespace orven
