#include "core/text/text_util.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/text/chars.h"
#include "core/text/int_text.h"

namespace orven {
namespace {

struct Case3 {
  const char* text;
  const char* a;
  const char* b;
  const char* want;
};

TEST(TextChars, RoundTripKeepsCharactersWindows1251Lacks) {
  const std::string texts[] = {"", "abc", "Київ ґанок Єва", "中文 😀", "№5 «лапки» €", std::string(1, '\0')};
  for (const std::string& t : texts) EXPECT_EQ(FromChars(ToChars(t)), t) << t;
  // one character each, windows-1251 bytes where they exist
  const TChars c = ToChars("Ї中a");
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], 0xAFu);
  EXPECT_GE(c[1], 0x100u);
  EXPECT_EQ(c[2], U'a');
  EXPECT_EQ(UpperChar(ToChars("ґ")[0]), ToChars("Ґ")[0]);
  EXPECT_EQ(UpperChar(c[1]), c[1]);
}

TEST(TextChars, MalformedUtf8NeverBecomesAsciiMarkup) {
  // an overlong '<' (C0 BC), a surrogate (ED A0 80), a truncated sequence
  for (const char* bad : {"\xC0\xBC", "\xED\xA0\x80", "\xD0"}) {
    const std::string round = FromChars(ToChars(bad));
    EXPECT_EQ(round.find('<'), std::string::npos);
    EXPECT_NE(round.find("\xEF\xBF\xBD"), std::string::npos) << bad;
  }
}

TEST(TextMapChars, MapsDropsAndKeeps) {
  const Case3 cases[] = {
      // a shorter to set drops: apostrophes to backquotes, blanks removed
      {"it's a 'test'", "' ", "`", "it`sa`test`"},
      {"abc", "", "", "abc"},
      {"aXbX", "X", "", "ab"},
      {"Ґрунт ґрунт", "ґҐ", "гГ", "Грунт грунт"},
      {"a'b'c", "''", "`!", "a`b`c"},  // the first occurrence in the from set decides
      {"中a", "a", "б", "中б"},
  };
  for (const auto& c : cases) EXPECT_EQ(MapChars(c.text, c.a, c.b), c.want) << c.text;
}

TEST(TextReplaceNoCase, EveryOccurrenceUnlessTheNewTextHoldsTheOld) {
  const Case3 cases[] = {
      {"Aba", "a", "aa", "aaba"},  // new contains old: only the first one
      {"Aba", "a", "b", "bbb"},     {"Київ КИЇВ", "київ", "Львів", "Львів Львів"},
      {"a    b", "  ", " ", "a b"},  // the search starts again at the front
      {"abc", "", "x", "abc"},      {"abc", "x", "y", "abc"},
      {"aabb", "ab", "", ""},  // removing "ab" recreates it
      {"aab", "ab", "ba", "baa"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceNoCase(c.text, c.a, c.b), c.want) << c.text;
}

TEST(TextReplaceNoCase, ReplacementThatKeepsRecreatingTheOldTextEnds) {
  // "ab" -> "bbaa" makes a new "ab" with the "a" before it every time.
  const std::string r = ReplaceNoCase("aab", "ab", "bbaa");
  EXPECT_FALSE(r.empty());
  EXPECT_LT(r.size(), 50000u);
}

TEST(TextReplaceNoCase, FromContinuesAfterTheInsertedText) {
  EXPECT_EQ(ReplaceNoCaseFrom("Aba", "a", "aa"), "aabaa");
  EXPECT_EQ(ReplaceNoCaseFrom("aabb", "ab", ""), "ab");
  EXPECT_EQ(ReplaceNoCaseFrom("Єва єва", "Є", "Е"), "Ева Ева");
  EXPECT_EQ(ReplaceNoCaseFrom("abc", "", "x"), "abc");
}

TEST(TextReplace, SmallReplacements) {
  EXPECT_EQ(ReplaceCharByText("a#b#", "#", "<>"), "a<>b<>");
  EXPECT_EQ(ReplaceCharByText("Київ", "ї", "i"), "Киiв");
  EXPECT_EQ(DoubleApostrophes("it's ''"), "it''s ''''");
  EXPECT_EQ(UndoubleApostrophes("it''s ''''"), "it's ''");
  EXPECT_EQ(UndoubleApostrophes("'''"), "''");
  EXPECT_EQ(ReplaceApostrophes("О'Ніл's"), "О`Ніл`s");
  EXPECT_EQ(ReplaceApostrophesOrEmpty(""), "");
  EXPECT_EQ(BracesToParens("{a b}\u00A0{c}"), "(ab)(c)");
  EXPECT_EQ(SpaceAfterPoint("a.b. c.5 d."), "a. b. c.5 d.");
  EXPECT_EQ(SpaceAroundChars("a+b +c+", "+"), "a + b + c +");
  EXPECT_EQ(SpaceAroundChars("+a", "+"), "+ a");
}

TEST(TextCleaning, ControlCharacters) {
  std::string all;
  for (int c = 0; c < 34; ++c) all.push_back(static_cast<char>(c));
  std::string want(26, ' ');
  for (int c = 26; c < 34; ++c) want.push_back(static_cast<char>(c));
  EXPECT_EQ(ReplaceControlChars(all), want);

  std::string t =
      "a\tb\r\nc\x1F"
      "d ";
  DeleteControlChars(t);
  EXPECT_EQ(t, "abcd ");
}

TEST(TextCleaning, CleanTextMakesFileNames) {
  EXPECT_EQ(CleanText("Кошторис / розділ: 1"), "Кошторис розділ 1");
  EXPECT_EQ(CleanText("  \"a\"*?<b>|\\c\r\n "), "a b c");
  EXPECT_EQ(CleanText("a%%b"), "a b");
  EXPECT_EQ(CleanText(""), "");
}

TEST(TextCleaning, SanitizeText) {
  EXPECT_EQ(SanitizeText("  a!b(c)d;e  ", 100), "a b c d e");
  EXPECT_EQ(SanitizeText("a+b,c=d_e", 100), "a+b,c=d_e");
  EXPECT_EQ(SanitizeText("a\u2019b\u00A0c`d", 100), "a b c d");
  EXPECT_EQ(SanitizeText("Київ-Львів", 4), "Київ");
  EXPECT_EQ(SanitizeText("abc", 10), "abc");
  EXPECT_EQ(SanitizeText("abc", 0), "");
}

TEST(TextCleaning, WhitespaceAndLines) {
  const std::pair<const char*, const char*> collapse[] = {
      {"  a \t\r b\n\nc  ", "a bc "}, {"", ""}, {"   ", ""}, {"a \n b", "a b"}, {"\n", ""},
  };
  for (const auto& [in, want] : collapse) EXPECT_EQ(CollapseWhitespace(in), want) << in;
  EXPECT_EQ(FlattenLines("a'b\r\nc"), "a`b c");
  EXPECT_EQ(FlattenLines("   "), "");
  EXPECT_EQ(FlattenLinesComma("1,5\r\n2,5"), "1.5 2.5");
  EXPECT_EQ(RemoveBlanks("1 000\u00A0000"), "1000000");
  EXPECT_EQ(KeepCodeChars("Е10-1-1 (а)!#%&*"), "Е10-1-1а!#%");
  EXPECT_EQ(KeepCodeChars("ЁёЄєІіЇїҐґ"), "");  // outside 192..255
}

// The blank tests and trims side by side: the `Spaces` and `Blanks` ones take
// the blank (32) alone, the `Control` one and TrimText every character 0..32.
// Bytes of UTF-8 characters (the non-breaking blank, Cyrillic) and DEL are
// never cut.
TEST(TextTrim, BlankTestsAndTrimsTable) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    bool emptyOrSpaces;
    bool emptyOrControl;
    std::string trimmed;
    std::string blanksTrimmed;
  };
  const Case cases[] = {
      {"", true, true, "", ""},
      {"   ", true, true, "", ""},
      {"\t", false, true, "", "\t"},
      {" \r\n ", false, true, "", "\r\n"},
      {"\0 \x1F"s, false, true, "", "\0 \x1F"s},
      {" a ", false, false, "a", "a"},
      {"\ta b\n", false, false, "a b", "\ta b\n"},
      {" \xC2\xA0 ", false, false, "\xC2\xA0", "\xC2\xA0"},
      {"Київ \r", false, false, "Київ", "Київ \r"},
      {"\x7F", false, false, "\x7F", "\x7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(IsEmptyOrSpaces(c.text), c.emptyOrSpaces);
    EXPECT_EQ(IsEmptyOrControl(c.text), c.emptyOrControl);
    EXPECT_EQ(TrimText(c.text), c.trimmed);
    EXPECT_EQ(TrimBlanks(c.text), c.blanksTrimmed);
    // The view is that part of the text itself, not a copy.
    const std::string_view view = TrimTextView(c.text);
    EXPECT_EQ(view, c.trimmed);
    if (!view.empty()) {
      EXPECT_GE(view.data(), c.text.data());
      EXPECT_LE(view.data() + view.size(), c.text.data() + c.text.size());
    }
  }
}

TEST(TextTrim, CharacterTestsAndTrimOfCharacters) {
  for (char32_t c = 0; c < 300; ++c) {
    EXPECT_EQ(IsDigitChar(c), c >= '0' && c <= '9') << static_cast<unsigned>(c);
    EXPECT_EQ(IsListSpaceChar(c), c >= 1 && c <= 32) << static_cast<unsigned>(c);
  }
  const std::pair<TChars, TChars> trims[] = {
      {U"", U""},
      {U" \t ", U""},
      {TChars(1, 0) + U"a b" + TChars(1, 31), U"a b"},
      {U"\xA0a\xA0", U"\xA0a\xA0"},
  };
  for (const auto& [in, want] : trims) EXPECT_EQ(TrimCharsView(in), want) << FromChars(in);
}

TEST(TextReplace, ReplaceAllIsByteExactAndGoesOn) {
  const Case3 cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},
      {"aaa", "a", "aa", "aaaaaa"},  // each search goes on after the inserted text
      {"aab", "ab", "b", "ab"},      // nor does it look again at what it made
      {"abab", "ab", "", ""},
      {"Abc", "a", "x", "Abc"},  // case counts
      {"Київ київ", "Київ", "Kyiv", "Kyiv київ"},
      {"abc", "", "x", "abc"},  // an empty text to find changes nothing
      {"", "a", "b", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    ReplaceAll(text, c.a, c.b);
    EXPECT_EQ(text, c.want) << c.text << " / " << c.a;
  }
}

TEST(TextTrim, TrimmingAndPadding) {
  EXPECT_EQ(TrimBlanks("  a b \t "), "a b \t");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimText("\t a b \r\n"), "a b");
  EXPECT_EQ(TrimOrDefault("  ", "_______"), "_______");
  EXPECT_EQ(TrimOrDefault(" 12 ", "_______"), "12");

  EXPECT_EQ(PadLeftSpaces("  ", 3), "   ");
  EXPECT_EQ(PadLeftSpaces(" ab ", 4), "  ab");
  EXPECT_EQ(PadLeftSpaces("Київ", 5), " Київ");  // widths count characters
  EXPECT_EQ(PadLeftSpaces("abcdef", 3), "abcdef");
  EXPECT_EQ(PadLeftZeros(" 15 ", 3), "015");
  EXPECT_EQ(PadLeftZeros("1234", 3), "1234");
}

TEST(TextTrim, ZerosAndOperators) {
  const std::pair<const char*, const char*> strip[] = {
      {"  0012 ", "12"}, {"0 0 7", "7"}, {"000", ""}, {"  ", ""}, {"0.50", ".50"}, {"A01 ", "A01"},
  };
  for (const auto& [in, want] : strip) EXPECT_EQ(StripLeadingZeros(in), want) << in;
  EXPECT_EQ(TrimTrailingZeros("1.500"), "1.5");
  EXPECT_EQ(TrimTrailingZeros("000"), "");
  EXPECT_EQ(SkipLeadingOperators("  +-/<=>\\12+3 "), "12+3");
  EXPECT_EQ(SkipLeadingOperators(" +- "), "");
}

TEST(TextTrim, CutAtWordEnd) {
  EXPECT_EQ(CutAtWordEnd("Бетон важкий, клас В15", 3), "Бетон");
  EXPECT_EQ(CutAtWordEnd("Бетон важкий, клас В15", 8), "Бетон важкий");
  EXPECT_EQ(CutAtWordEnd("ab:cd", 1), "ab");
  EXPECT_EQ(CutAtWordEnd("abc", 10), "abc");
  EXPECT_EQ(CutAtWordEnd("abc def", 0), "abc");
}

TEST(TextTrim, DatabaseLocations) {
  EXPECT_EQ(StripLocationHost("server:C:\\db\\a.gdb"), "C:\\db\\a.gdb");
  EXPECT_EQ(StripLocationHost("C:\\db\\a.gdb"), "C:\\db\\a.gdb");
  EXPECT_EQ(StripLocationHost("/var/db/a.fdb"), "/var/db/a.fdb");
  EXPECT_EQ(PrefixLocation("/var/db/a.fdb", "", "", ""), "/var/db/a.fdb");
  EXPECT_EQ(PrefixLocation("/var/db/a.fdb", "", "srv", ""), "srv:/var/db/a.fdb");
  EXPECT_EQ(PrefixLocation("/var/db/a.fdb", "x", "srv", "3050"), "srv/3050:/var/db/a.fdb");
  EXPECT_EQ(PrefixLocation("srv:C:\\a.gdb", "", "other", ""), "srv:C:\\a.gdb");

  std::string l, r;
  SplitAtSeparator(" a = b = c ", "=", l, r);
  EXPECT_EQ(l, "a");
  EXPECT_EQ(r, "b = c");
  SplitAtSeparator(" a ", "=", l, r);
  EXPECT_EQ(l, " a ");
  EXPECT_EQ(r, "");
}

TEST(TextSplit, SplitToList) {
  struct Case {
    const char* text;
    TStringList want;
  } cases[] = {
      {"a;;b", {"a", "", "b"}}, {"a;b;", {"a", "b"}}, {" a ; b ", {"a", "b"}}, {";a", {"", "a"}}, {"", {}},
      {"abc", {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitToList(c.text, ";"), c.want) << c.text;
  TStringList list{"old"};
  SplitToList(list, "Н1-15-2", '-');
  EXPECT_EQ(list, (TStringList{"Н1", "15", "2"}));
}

TEST(TextSplit, SplitWords) {
  TStringList w{"old"};
  SplitWords("бетон Бетон  а 5 \"важкий клас\" x", w);
  EXPECT_EQ(w, (TStringList{"БЕТОН", "5", "ВАЖКИЙ КЛАС"}));
  SplitWords("а", w);
  EXPECT_EQ(w, (TStringList{"А"}));  // a single word stays
  SplitWords("   ", w);
  EXPECT_TRUE(w.empty());
  SplitWords("\"a \"\"b\"\"\" c\td", w);
  EXPECT_EQ(w, (TStringList{"A \"B\""}));
  SplitWords("\"open quote", w);
  EXPECT_EQ(w, (TStringList{"OPEN QUOTE"}));
}

TEST(TextCount, Substrings) {
  EXPECT_EQ(CountSubstr("aaaa", "aa"), 2);
  EXPECT_EQ(CountSubstrOverlapping("aaaa", "aa"), 3);
  EXPECT_EQ(CountSubstr("", "a"), 0);
  EXPECT_EQ(CountSubstr("a", ""), 0);
  EXPECT_EQ(CountSubstrOverlapping("a", ""), 0);
  EXPECT_EQ(CountSubstrNoCase("ЇЇїї", "її"), 3);
  EXPECT_EQ(CountChar("a#b#c#", "#"), 3);
  EXPECT_EQ(CountChar("їжак їжачок", "ї"), 2);
}

TEST(TextSearch, FindSortedText) {
  EXPECT_EQ(FindSortedText({}, "a"), -1);
  const TStringList list{"Alpha", "beta", "Gamma", "Київ"};
  EXPECT_EQ(FindSortedText(list, "BETA"), 1);
  EXPECT_EQ(FindSortedText(list, "alpha"), 0);
  EXPECT_EQ(FindSortedText(list, "Київ"), 3);
  EXPECT_EQ(FindSortedText(list, "aaa"), -1);
  EXPECT_EQ(FindSortedText(list, "delta"), -3);  // would go at index 2
  EXPECT_EQ(FindSortedText(list, "zzz"), -4);    // Latin before Cyrillic
  EXPECT_EQ(FindSortedText(list, "КИЇВ"), -4);   // Cyrillic is not folded: before "Київ"
}

TEST(TextSearch, AppendAllowedAndChoose) {
  EXPECT_EQ(AppendAllowedChars("ab", "bcxdd", "abcd"), "abcdd");
  EXPECT_EQ(ChooseText(1, "first", "second"), "second");
  EXPECT_EQ(ChooseText(0, "first", "second"), "first");
  EXPECT_EQ(ChooseText(2, "first", "second"), "first");
}

TEST(TextTests, CharacterClasses) {
  EXPECT_TRUE(IsDigitsOnly(""));
  EXPECT_TRUE(IsDigitsOnly("0123"));
  EXPECT_FALSE(IsDigitsOnly("12a"));
  EXPECT_TRUE(IsHexIdText("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
  EXPECT_TRUE(IsIdText(""));
  EXPECT_FALSE(IsHexIdText("3f2504e0"));
  EXPECT_FALSE(IsHexIdText("Бетон"));

  EXPECT_FALSE(HasNonFormulaChar("(1+2)*3,5/4-#$[]^| "));
  EXPECT_TRUE(HasNonFormulaChar("2*x"));
  EXPECT_TRUE(HasNonFormulaChar("2:3"));
  EXPECT_TRUE(HasPlusOrMinus("2-1"));
  EXPECT_FALSE(HasPlusOrMinus("2*1"));
  EXPECT_TRUE(HasOperatorChar("a^2"));
  EXPECT_TRUE(HasOperatorChars("a|b"));
  EXPECT_FALSE(HasOperatorChar("1,5.3 = x"));

  TCharSet set;
  set.set(0xB3);  // і
  EXPECT_TRUE(HasCharOfSet("ірис", set));
  EXPECT_FALSE(HasCharOfSet("ирис", set));
  EXPECT_TRUE(HasCharOfSet("x", CharSetOf("xyz")));

  std::string bad;
  EXPECT_TRUE(AllCharsAllowed("Бетон B-15_@ 2", bad));
  EXPECT_FALSE(AllCharsAllowed("Бетон, клас", bad));
  EXPECT_EQ(bad, ",");
  EXPECT_FALSE(AllCharsAllowed("Київ", bad));  // ї is outside 192..255
  EXPECT_EQ(bad, "ї");

  EXPECT_TRUE(HasRussianOnlyLetters("подъезд"));
  EXPECT_TRUE(HasRussianOnlyLetters("ёлка"));
  EXPECT_TRUE(HasRussianOnlyLetters("мы"));
  EXPECT_TRUE(HasRussianOnlyLetters("это"));
  EXPECT_FALSE(HasRussianOnlyLetters("під'їзд єнот"));
}

TEST(TextTests, CheckEmailAddress) {
  struct Case {
    std::string address;
    bool ok;
    const char* bad;
  } cases[] = {
      {"user.name+tag@mail.example.com", true, ""},
      {"a@b.ua", true, ""},
      {"a@@b.ua", false, ""},
      {"a@b@c.ua", false, ""},
      {"@b.ua", false, ""},
      {"a@b.ua.", false, ""},
      {"a@.ua", false, ""},
      {"a@bua", false, ""},
      {"a@", false, ""},
      {"ab(c@b.ua", false, "("},
      {"Київ@b.ua", false, "К"},
      {"a@b_c.ua", false, "_"},
      {"a@-b.ua", false, ""},
      {"a@b.ua-", false, ""},
      {std::string(63, 'a') + "@b.ua", true, ""},
      {std::string(64, 'a') + "@b.ua", false, ""},
      {"a@" + std::string(252, 'b') + ".ua", true, ""},  // 255 characters after the at sign
      {"a@" + std::string(253, 'b') + ".ua", false, ""},
  };
  for (const auto& c : cases) {
    std::string bad = "junk";
    EXPECT_EQ(CheckEmailAddress(c.address, bad), c.ok) << c.address;
    EXPECT_EQ(bad, c.bad) << c.address;
  }
}

TEST(TextInt, StrictIntegerTexts) {
  std::int32_t v = 7;
  EXPECT_TRUE(TryTextToInt(" -12", v));
  EXPECT_EQ(v, -12);
  EXPECT_TRUE(TryTextToInt("$1F", v));
  EXPECT_EQ(v, 31);
  EXPECT_TRUE(TryTextToInt("2147483647", v));
  EXPECT_FALSE(TryTextToInt("2147483648", v));
  EXPECT_FALSE(TryTextToInt("12 ", v));
  EXPECT_FALSE(TryTextToInt("", v));
  EXPECT_FALSE(TryTextToInt("-", v));
  EXPECT_FALSE(TryTextToInt("1.5", v));
  EXPECT_EQ(TextToIntDef("x", 5), 5);
  EXPECT_THROW(TextToIntStrict("12a"), EInvalid);
}

}  // namespace
}  // namespace orven
