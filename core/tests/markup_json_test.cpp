#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/markup/json_text.h"

namespace orven {
namespace {

TEST(JsonEscape, EscapesAsTheServicesExpect) {
  const std::pair<std::string, std::string> cases[] = {
      {"ґанок \"Ґ\"\nx", "ганок \\\"Г\\\"\\nx"},
      {"[a]{b}", "(a)(b)"},
      {"a/b\\c", "a\\/b\\\\c"},
      {"x\b\t\f\ry", "x\\b\\t\\f\\ry"},
      {std::string("a\x01\x1F", 3), "a\\u0001\\u001F"},
      {"  x  ", "x"},
      {" \t\r\n ", ""},
      {"", ""},
      {"中", "中"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(EscapeJsonString(in), want) << in;
}

TEST(JsonEscape, UnescapeUndoesEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"\\u0456", "і"},
      {"\\u0406\\u0432\\u0430\\u043D", "Іван"},
      {"a\\\"b\\/c\\\\d", "a\"b/c\\d"},
      {"\\b\\f\\n\\r\\t", "\b\f\n\r\t"},
      {"x\\", "x\\"},            // a final backslash stays
      {"\\q", "\\q"},            // an unknown escape stays
      {"\\u12G4z", "\\u12G4z"},  // four characters that are no hex number stay
      {"\\u12", "\\u12"},        // fewer than four stay
      {"\\u1\\n", "\\u1\n"},     // fewer than four: the rest is read on
      {"\\u4e2d", "中"},
      {"\\uD83D\\uDE00", "😀"},
      {"\\uD83Dx", "?x"},
      {"\\u00e9", "é"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(UnescapeJsonString(in), want) << in;
  for (const char* t : {"Київ \"x\"", "a/b\\c", "a\tb\nc", "\x01z"})
    EXPECT_EQ(UnescapeJsonString(EscapeJsonString(t)), t) << t;
}

TEST(JsonValue, MembersOfAFlatAnswer) {
  const std::string json =
      R"({"TOKEN":"ab\"c", "CNT" : 12, "SUM":-1.50e2, "OK":true, "NONE":null, "NAME":"\u0406\u0432\u0430\u043d",
          "PATH":"C:\\", "AFTER":"x", "OBJ":{"IN":1}})";
  const std::pair<const char*, const char*> cases[] = {
      {"TOKEN", "ab\"c"}, {"CNT", "12"},    {"SUM", "-1.50e2"}, {"OK", "true"},
      {"NONE", "null"},   {"NAME", "Іван"}, {"PATH", "C:\\"},   {"AFTER", "x"},
      {"OBJ", ""},        {"IN", "1"},      {"MISSING", ""},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(JsonValueOf(json, name), want) << name;
  EXPECT_EQ(JsonCount(json), 12);
}

TEST(JsonValue, AValueEqualToTheNameIsNotTakenForIt) {
  EXPECT_EQ(JsonValueOf(R"({"A":"CNT","CNT":3})", "CNT"), "3");
}

TEST(JsonValue, DamagedAnswersAreSearchedAsText) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"A":"x", "B": 7)", "7"},           // cut off before the closing brace
      {R"(junk {"B":"q\"r" "B":2)", "q\"r"},  // not JSON at all around the member
      {R"({"B":"unterminated)", ""},         {R"({"B")", ""}, {"", ""},
  };
  for (const auto& [json, want] : cases) EXPECT_EQ(JsonValueOf(json, "B"), want) << json;
  EXPECT_EQ(JsonValueOf("{\"B\":\"\xFF\"}", "B"), "\xEF\xBF\xBD");  // invalid UTF-8 inside
}

TEST(JsonCount, MissingOrBadCountIsAnError) {
  EXPECT_THROW(JsonCount(R"({"RES":[]})"), EInvalid);
  EXPECT_THROW(JsonCount(R"({"CNT":"two"})"), EInvalid);
  EXPECT_THROW(JsonCount("not json"), EInvalid);
  EXPECT_EQ(JsonCount(R"({"CNT":"2"})"), 2);
}

TEST(JsonResult, ItemsOfTheResultArray) {
  const std::string json =
      R"({"CNT":3,"RES":[{"CDE":"С1-1","NUA":"Бетон \"М200\"","N":5},)"
      R"({"CDE":"С1-2","NUA":"\u0406\u0432"},{"CDE":"С1-3","SUB":{"CDE":"inner"}}],"CDE":"top"})";
  EXPECT_EQ(JsonResultItemValue(json, 0, "CDE"), "С1-1");
  EXPECT_EQ(JsonResultItemValue(json, 0, "NUA"), "Бетон \"М200\"");
  EXPECT_EQ(JsonResultItemValue(json, 0, "N"), "5");
  EXPECT_EQ(JsonResultItemValue(json, 1, "NUA"), "Ів");
  EXPECT_EQ(JsonResultItemValue(json, 1, "N"), "");
  EXPECT_EQ(JsonResultItemValue(json, 2, "CDE"), "С1-3");
  EXPECT_EQ(JsonResultItemValue(json, 3, "CDE"), "");  // index equal to the count
  EXPECT_EQ(JsonResultItemValue(json, -1, "CDE"), "");
  EXPECT_EQ(GetJsonArrayField(json, 1, "CDE"), "С1-2");
  EXPECT_EQ(JsonResourceValue(json, 2, "CDE"), "С1-3");
  // a count larger than the array
  EXPECT_EQ(JsonResultItemValue(R"({"CNT":5,"RES":[{"A":1}]})", 3, "A"), "");
}

TEST(JsonResult, DamagedAnswersAreWalkedAsText) {
  const std::string json = R"({"CNT":2,"RES":[{"A":"x}","B":1},{"A":"y\"z","B":2}] trailing junk)";
  EXPECT_EQ(JsonResultItemValue(json, 0, "B"), "1");
  EXPECT_EQ(JsonResultItemValue(json, 1, "A"), "y\"z");
  EXPECT_EQ(JsonResultItemValue(R"({"CNT":1,"RES": broken)", 0, "A"), "");
}

TEST(JsonValue, DeepNestingDoesNotExhaustTheStack) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(JsonValueOf(deep, "A"), "");
  const std::string open = "{\"A\":" + std::string(100000, '[');
  EXPECT_EQ(JsonValueOf(open, "B"), "");
}

}  // namespace
}  // namespace orven
