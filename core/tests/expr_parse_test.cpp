#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/expr/calculator.h"
#include "core/expr/formula_settings.h"
#include "core/number/locale_state.h"

namespace orven {
namespace {

const std::string kOperator = kMsgMissingOperator;
const std::string kOperand = kMsgMissingOperand;
const std::string kClosing = kMsgMissingClosingBracket;
const std::string kOpening = kMsgMissingOpeningBracket;
std::string Undefined(const std::string& text) {
  return std::string(kMsgUndefinedIdentifier) + "\"" + text + "\"";
}
std::string BadChar(const std::string& c) { return std::string(kMsgUndefinedCharacter) + "\" " + c + " \""; }

std::string Trimmed(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

TEST(FormulaParse, MessagesAsTheUserSeesThem) {
  EXPECT_EQ(Undefined("X"), "Неопределенный идентификатор :\"X\"");
  EXPECT_EQ(kOperator, "Невозможно рассчитать выражение! Пропущен знак операции.");
  EXPECT_EQ(kOperand, "Невозможно рассчитать выражение! Пропущен операнд.");
  EXPECT_EQ(BadChar("!"), "Неопределенный символ :\" ! \"");
  EXPECT_EQ(kClosing, "Невозможно рассчитать выражение! Пропущен символ \" ) \"");
  EXPECT_EQ(kOpening, "Невозможно рассчитать выражение! Пропущен символ \" ( \"");
}

struct ParseCase {
  const char* text;
  bool undefinedIsError;
  std::string error;   // empty: accepted
  std::string tokens;  // LeksemaToText, trimmed, when accepted
};

TEST(FormulaParse, AcceptsAndRefusesAsSpecified) {
  const std::vector<ParseCase> cases = {
      {"2*-(3+4)", false, "", "2 * -1.0 * ( 3 + 4 )"},
      {"5-(3)", false, "", "5 - 1.0 * ( 3 )"},
      {"-[2]", false, "", "-1.0 * [ 2 ]"},
      {"1 000,5", false, "", "1000.5"},
      {"1,000.5", false, Undefined("1.000.5"), ""},
      {"+5", false, kOperand, ""},
      {"5*+3", false, kOperand, ""},
      {"--5", false, Undefined(""), ""},
      {"5-", false, kOperand, ""},
      {"5*-", false, Undefined(""), ""},
      {"5*-*2", false, Undefined(""), ""},
      {"2(3)", false, kOperator, ""},
      {"(1)(2)", false, kOperator, ""},
      {"A(1)", false, kOperator, ""},
      {"2 A", false, kOperator, ""},
      {"2e3", false, kOperator, ""},
      {"(1+2", false, kClosing, ""},
      {"1+2)", false, kOpening, ""},
      {"()", false, kOperand, ""},
      {"5+", false, kOperand, ""},
      {"5^", false, kOperand, ""},
      // Only the final bracket count is checked, as long as operands and
      // operators alternate.
      {")1(", false, kOperand, ""},
      {"1)*(2", false, "", "1 ) * ( 2"},
      // An operator whose right operand never comes.
      {"1)+(", false, kOperand, ""},
      {"ІВАН", false, BadChar("І"), ""},
      {"іван", false, BadChar("І"), ""},
      {"ЄВА", false, BadChar("Є"), ""},
      {"ЗІМА+жЁ", false, "", "ЗІМА + ЖЁ"},
      {"Ёж", false, BadChar("Ё"), ""},
      {"A B", false, "", "AB"},
      {"итог1_8.мт*2", false, "", "ИТОГ1_8.МТ * 2"},
      {"A%=\"B`'", false, "", "A%=\"B``"},
      {"-итог+1", false, "", "-ИТОГ + 1"},
      {"X+1", false, "", "X + 1"},
      {"X+1", true, Undefined("X"), ""},
      {"1!2", false, BadChar("!"), ""},
      {"1\t+2", false, BadChar("\t"), ""},
      {"{1+2}*3", false, "", "( 1 + 2 ) * 3"},
      {"1\r\n+\xC2\xA0"
       "2",
       false, "", "1 + 2"},
      {"5.", false, "", "5."},
      {".5", false, "", ".5"},
      {".", false, Undefined("."), ""},
      {"-1..2", false, Undefined("-1..2"), ""},
      {"2#-3", false, "", "2 # -3"},
      {"Ω", false, BadChar("?"), ""},
      {"€", false, BadChar("€"), ""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    Leksema tokens;
    tokens.AddNumber(0, "junk", 1);
    std::string error = "junk";
    const bool ok = ParseLeksema(tokens, c.text, Parametr(), error, c.undefinedIsError);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ok, c.error.empty());
    if (c.error.empty())
      EXPECT_EQ(Trimmed(LeksemaToText(tokens)), c.tokens);
    else
      EXPECT_EQ(tokens.Count(), 0);
  }
}

TEST(FormulaParse, EmptyAndBlankTextsGiveNoTokensAndNoError) {
  for (const char* text : {"", " ", "   ", "\xC2\xA0", "\r\n"}) {
    Leksema tokens;
    std::string error = "junk";
    EXPECT_TRUE(ParseLeksema(tokens, text, Parametr(), error, true));
    EXPECT_EQ(error, "");
    EXPECT_EQ(tokens.Count(), 0);
  }
}

TEST(FormulaParse, TokensCarryKindValueCharacterAndText) {
  Leksema tokens;
  std::string error;
  ASSERT_TRUE(ParseLeksema(tokens, "2*-(3+4)", Parametr(), error, false));
  struct Expected {
    std::uint8_t kind;
    double value;
    char character;
    const char* text;
  };
  const std::vector<Expected> expected = {
      {kTokenNumber, 2, ' ', "2"},   {kTokenOperator, 2, '*', ""}, {kTokenNumber, -1, ' ', "-1.0"},
      {kTokenOperator, 2, '*', ""},  {kTokenBracket, 0, '(', ""},  {kTokenNumber, 3, ' ', "3"},
      {kTokenOperator, 11, '+', ""}, {kTokenNumber, 4, ' ', "4"},  {kTokenBracket, 0, ')', ""},
  };
  ASSERT_EQ(tokens.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < tokens.Count(); ++i) {
    SCOPED_TRACE(i);
    const TLeksPtr& t = tokens.Token(i);
    EXPECT_EQ(t.kind, expected[i].kind);
    EXPECT_EQ(t.value, expected[i].value);
    EXPECT_EQ(t.character, expected[i].character);
    EXPECT_EQ(t.text, expected[i].text);
  }

  ASSERT_TRUE(ParseLeksema(tokens, "[a^2]|-итог", Parametr(), error, false));
  ASSERT_EQ(tokens.Count(), 7);
  EXPECT_EQ(tokens.Token(2).value, 13);  // "^" inside one bracket
  EXPECT_EQ(tokens.Token(5).value, 3);   // "|" outside
  EXPECT_EQ(tokens.Token(6).kind, kTokenName);
  EXPECT_EQ(tokens.Token(6).character, '-');
  EXPECT_EQ(tokens.Token(6).text, "ИТОГ");
  EXPECT_EQ(tokens.Token(6).value, 0);
  EXPECT_EQ(tokens.Token(1).character, '+');
}

TEST(FormulaParse, NamesMustExistOnlyWhenAsked) {
  Parametr vars;
  vars.SetValue("ИТОГ1_8.МТ", 1);
  Leksema tokens;
  std::string error;
  EXPECT_TRUE(ParseLeksema(tokens, "итог1_8.мт+-Итог1_8.МТ", vars, error, true));
  EXPECT_FALSE(ParseLeksema(tokens, "ИТОГ1_8.МТ+ИТОГ1_8", vars, error, true));
  EXPECT_EQ(error, Undefined("ИТОГ1_8"));
  EXPECT_FALSE(ParseLeksema(tokens, "1-ИТОГ", vars, error, true));
  EXPECT_EQ(error, Undefined("ИТОГ"));
}

TEST(FormulaParse, NumbersTooLargeForADoubleAreRefused) {
  const std::string huge(400, '9');
  Leksema tokens;
  std::string error;
  EXPECT_FALSE(ParseLeksema(tokens, huge + "+1", Parametr(), error, false));
  EXPECT_EQ(error, Undefined(huge));
  EXPECT_FALSE(ParseLeksema(tokens, "1-" + huge, Parametr(), error, false));
  EXPECT_EQ(error, Undefined(huge));
  // Too small reads as 0; a long but representable run reads normally.
  ASSERT_TRUE(ParseLeksema(tokens, "0." + std::string(400, '0') + "1", Parametr(), error, false));
  EXPECT_EQ(tokens.Token(0).value, 0);
  ASSERT_TRUE(ParseLeksema(tokens, std::string(300, '0') + "12.5", Parametr(), error, false));
  EXPECT_EQ(tokens.Token(0).value, 12.5);
}

TEST(FormulaParse, DeepNestingNeedsNoRecursion) {
  const int depth = 200000;
  Leksema tokens;
  std::string error;
  EXPECT_TRUE(ParseLeksema(tokens, std::string(depth, '(') + "1" + std::string(depth, ')'), Parametr(), error,
                           false));
  EXPECT_EQ(tokens.Count(), 2 * depth + 1);
  EXPECT_FALSE(ParseLeksema(tokens, std::string(depth, '(') + "1", Parametr(), error, false));
  EXPECT_EQ(error, kClosing);
}

TEST(FormulaParse, FixedTextsGoThroughTheTranslator) {
  TFormulaSettings ukrainian{.Translator = [](const std::string& text) {
    return text == kMsgUndefinedIdentifier ? std::string("Невизначений ідентифікатор :") : text;
  }};
  Leksema tokens;
  std::string error;
  {
    TFormulaSettingsScope scope(ukrainian);
    ParseLeksema(tokens, "X", Parametr(), error, true);
  }
  EXPECT_EQ(error, "Невизначений ідентифікатор :\"X\"");
}

struct CheckCase {
  const char* text;
  std::string error;
};

TEST(FormulaSyntaxCheck, SameWalkWithItsOwnPreparation) {
  Parametr vars;
  vars.SetValue("A", 1);
  vars.SetValue("ИТОГ.МТ", 1);
  const std::vector<CheckCase> cases = {
      {"A+1", ""},
      {" a * итог.мт ", ""},
      {"1 234,5+A", ""},
      {"1\xC2\xA0"
       "234,5",
       ""},
      {"-(A)", ""},
      {"{A+1}", ""},
      {"X+1", Undefined("X")},
      // The check does not rewrite a minus before a square bracket.
      {"-[A]", Undefined("")},
      {"(A+1", kClosing},
      {"A+1)", kOpening},
      {"A+", kOperand},
      {"1)+(", kOperand},
      {"", kOperand},
      {"A A", Undefined("AA")},
      {"2(A)", kOperator},
      {"ІА", BadChar("І")},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error = "junk";
    EXPECT_EQ(CheckFormulaSyntax(c.text, vars, error), c.error.empty());
    EXPECT_EQ(error, c.error);
  }
}

TEST(FormulaSyntaxCheck, TakesTheLocaleSeparators) {
  SetLocaleSeparators(";", "_", ".");
  std::string error;
  EXPECT_TRUE(CheckFormulaSyntax("1_234;5*2", Parametr(), error)) << error;
  ResetLocaleSeparators();
}

}  // namespace
}  // namespace orven
