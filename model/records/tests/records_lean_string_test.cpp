// Lean text fields read and write as std::string does, cost a pointer while
// empty, and keep the resource line at the size it was made lean to.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/stream/stream.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/lean_string.h"
#include "model/records/record_io.h"

namespace orven {
namespace {

TEST(LeanString, EmptyCostsOnePointerAndReadsAsAnEmptyString) {
  static_assert(sizeof(TLeanString) == sizeof(void*));
  TLeanString s;
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.size(), 0u);
  EXPECT_STREQ(s.c_str(), "");
  EXPECT_EQ(s, "");
  s = std::string();
  EXPECT_TRUE(s.empty());
}

// Each edit done on a lean string and on a std::string gives the same text.
struct TEditCase {
  const char* name;
  std::function<void(TLeanString&)> lean;
  std::function<void(std::string&)> plain;
};

TEST(LeanString, EditsGiveWhatStdStringGives) {
  const std::vector<TEditCase> cases = {
      {"assign", [](TLeanString& s) { s = "Цемент М400"; }, [](std::string& s) { s = "Цемент М400"; }},
      {"append", [](TLeanString& s) { s += " м3"; }, [](std::string& s) { s += " м3"; }},
      {"push_back", [](TLeanString& s) { s.push_back('!'); }, [](std::string& s) { s.push_back('!'); }},
      {"erase", [](TLeanString& s) { s.erase(0, 6); }, [](std::string& s) { s.erase(0, 6); }},
      {"insert", [](TLeanString& s) { s.insert(1, "ab"); }, [](std::string& s) { s.insert(1, "ab"); }},
      {"resize", [](TLeanString& s) { s.resize(4, 'x'); }, [](std::string& s) { s.resize(4, 'x'); }},
      {"grow", [](TLeanString& s) { s.resize(40, 'y'); }, [](std::string& s) { s.resize(40, 'y'); }},
      {"pop_back", [](TLeanString& s) { s.pop_back(); }, [](std::string& s) { s.pop_back(); }},
      {"self", [](TLeanString& s) { s = s.view().substr(2); }, [](std::string& s) { s = s.substr(2); }},
      {"clear", [](TLeanString& s) { s.clear(); }, [](std::string& s) { s.clear(); }},
      {"char", [](TLeanString& s) { s = 'Z'; }, [](std::string& s) { s = 'Z'; }},
  };
  TLeanString lean;
  std::string plain;
  for (const TEditCase& c : cases) {
    c.lean(lean);
    c.plain(plain);
    EXPECT_EQ(lean.str(), plain) << c.name;
    EXPECT_EQ(lean.size(), plain.size()) << c.name;
    EXPECT_EQ(lean.c_str()[lean.size()], '\0') << c.name;
    EXPECT_EQ(lean.empty(), plain.empty()) << c.name;
  }
}

TEST(LeanString, ReadsComparesAndJoinsAsStdString) {
  TLeanString s("C111-5#2");
  const std::string plain = "C111-5#2";
  EXPECT_EQ(s.find('#'), plain.find('#'));
  EXPECT_EQ(s.find("zz"), TLeanString::npos);
  EXPECT_EQ(s.substr(0, 4), "C111");
  EXPECT_TRUE(s.starts_with("C1"));
  EXPECT_EQ(s, plain);
  EXPECT_EQ(plain, s);
  EXPECT_LT(s, TLeanString("D"));
  EXPECT_EQ(s + "x", plain + "x");
  EXPECT_EQ("x" + s, "x" + plain);
  EXPECT_EQ(plain + s, plain + plain);
  std::string assigned;
  assigned = s;
  EXPECT_EQ(assigned, plain);
  std::ostringstream out;
  out << s;
  EXPECT_EQ(out.str(), plain);
  // A copy is a text of its own.
  TLeanString copy = s;
  copy += "!";
  EXPECT_EQ(s, plain);
  std::map<std::string, int> keyed{{plain, 1}};
  EXPECT_EQ(keyed.count(s), 1u);
}

TEST(LeanString, StreamTextsReadIntoLeanFields) {
  TMemoryStream stream;
  StrToStream(stream, "Пісок");
  StrToStream(stream, "");
  stream.SetPosition(0);
  TLeanString a("old"), b("old");
  StrFromStream(stream, a);
  StrFromStream(stream, b);
  EXPECT_EQ(a, "Пісок");
  EXPECT_TRUE(b.empty());
}

// A loaded project holds millions of resource lines: one that grows back
// past this size has taken a full string or a padded field again.
TEST(LeanString, ResourceLineKeepsItsLeanSize) { EXPECT_LE(sizeof(TKvResursFull), 464u); }

}  // namespace
}  // namespace orven
