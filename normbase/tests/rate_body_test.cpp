#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/rate/ib_rascenka.h"

namespace orven {
namespace {

const char* kBilingualName = "<ru value=\"Кладка стен\"/> <ua  value=\"Мурування стін\"/>";

TIBResurs Item(std::string code, std::uint8_t type, double quantity) {
  TIBResurs r;
  r.code = std::move(code);
  r.type = type;
  r.quantity = quantity;
  return r;
}

// A rate with an item of every type, a comment and a fragment.
void Fill(TIBRascenka& r, std::int32_t catalog_id, std::int32_t version) {
  r.SetVersion(version);
  r.catalog_id = catalog_id;
  r.SetCode(catalog_id == 0 ? "15-3-7" : "МОЯ-1");
  r.name = kBilingualName;
  r.unit = "м3";
  r.extra_text = "доп";
  r.work_text = "1. Подача раствора.";
  r.definition = 41;
  r.mass = 1.25;
  r.fragment = std::string("\x78\xDA\x03\x00\x00\x00\x00\x01", 8);
  r.SetCommentText(0, "строка\nвторая");
  r.cargo_class = 3;
  r.transport_group = 2;
  r.status = 105;
  r.edit_time = 46000.5;
  r.editor = "Иванов";
  r.Items().push_back(Item("3", kResBuiltin, 4.5));
  r.Items().push_back(Item("1-100-2", kResFromBase, 0.75));
  TIBResurs own = Item("С999-1", kResOwn, 2);
  own.name = "Своя смесь";
  own.unit = "т";
  own.star = true;
  r.Items().push_back(own);
  TIBResurs text = Item("", kResOwnText, 0);
  text.text = "Примечание к работе";
  r.Items().push_back(text);
}

std::string Body(TIBRascenka& r, bool encipher = false) {
  TMemoryStream s;
  r.SaveToStream(s, encipher);
  return s.ToString();
}

struct RoundTripCase {
  const char* name;
  std::int32_t catalog_id;
  std::int32_t version;
};

class RateBodyRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RateBodyRoundTrip, ReadsBackByteForByte) {
  const auto& c = GetParam();
  TIBRascenka a;
  Fill(a, c.catalog_id, c.version);
  for (bool cipher : {false, true}) {
    const std::string body = Body(a, cipher);
    TIBRascenka b;
    b.SetVersion(c.version);
    b.catalog_id = c.catalog_id;
    b.SetCode(a.GetDisplayCode());
    TMemoryStream in(body);
    b.LoadFromStream(in, {.names_only = false, .decipher = cipher});
    EXPECT_EQ(Body(b, cipher), body) << (cipher ? "enciphered" : "plain");
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.GetCommentText(0), "строка\nвторая");
    EXPECT_EQ(b.fragment, a.fragment);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, RateBodyRoundTrip,
                         ::testing::Values(RoundTripCase{"Normative9", 0, 9}, RoundTripCase{"User9", 401, 9},
                                           RoundTripCase{"Normative4", 0, 4}, RoundTripCase{"User4", 401, 4},
                                           RoundTripCase{"Normative6", 0, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// Readers of the body's parts in the order the layout gives them.
struct Cursor {
  explicit Cursor(const std::string& body) : s(body) {}
  std::int32_t Int() { return s.ReadValue<std::int32_t>(); }
  double Double() { return s.ReadValue<double>(); }
  std::string Str() { return StrFromStream(s); }
  std::uint8_t Byte() { return s.ReadValue<std::uint8_t>(); }
  void SkipHead() {
    Int();
    Str();
    Str();
    Str();
    Int();
    Double();
    Str();
    if (Int() == 1) {
      const std::int32_t n = Int();
      s.SetPosition(s.Position() + n);
    }
    EXPECT_EQ(Int(), 1);
    TMemoryStream block;
    while (ReadTaggedBlock(s, block) != kTaggedEndMark) {
    }
  }
  TMemoryStream s;
};

TEST(RateBody, NormativeAndUserVersion9PlaceTheirItemsApart) {
  TIBRascenka normative;
  Fill(normative, 0, 9);
  Cursor n(Body(normative));
  n.SkipHead();
  EXPECT_EQ(n.Int(), 2);  // built-in and base items in the first list
  EXPECT_EQ(n.Str(), "3");
  n.Byte();
  n.Double();
  EXPECT_EQ(n.Str(), "1-100-2");
  n.Byte();
  n.Double();
  EXPECT_EQ(n.Int(), 3);  // cargo class
  EXPECT_EQ(n.Int(), 2);  // own items in the second list
  EXPECT_EQ(n.Str(), "С999-1*");
  EXPECT_EQ(n.Byte(), kResOwn);
  n.Double();
  EXPECT_EQ(n.Str(), "Своя смесь");
  EXPECT_EQ(n.Str(), "т");
  EXPECT_EQ(n.Str(), "");
  EXPECT_EQ(n.Byte(), kResOwnText);
  EXPECT_EQ(n.Str(), "Примечание к работе");
  n.Str();
  n.Str();
  EXPECT_EQ(n.Int(), 2);  // transport group
  EXPECT_EQ(n.Int(), 0);  // no full forms
  EXPECT_EQ(n.Int(), 0);  // no edit time
  EXPECT_EQ(n.Int(), 105);
  EXPECT_EQ(n.s.Remaining(), 0);

  TIBRascenka user;
  Fill(user, 401, 9);
  Cursor u(Body(user));
  u.SkipHead();
  EXPECT_EQ(u.Int(), 0);
  EXPECT_EQ(u.Int(), 3);
  EXPECT_EQ(u.Int(), 0);
  EXPECT_EQ(u.Int(), 2);
  EXPECT_EQ(u.Int(), 4);  // every item in the full form
  EXPECT_EQ(u.Str(), "######");
  EXPECT_EQ(u.Int(), 2);
}

// Builds a body by hand: the head of version v, the given items, then the
// tail bytes.
std::string HandBody(std::int32_t v, bool comment_flag, const std::string& items_and_tail) {
  TMemoryStream s;
  s.WriteValue<std::int32_t>(v);
  StrToStream(s, "Имя");
  StrToStream(s, "шт");
  StrToStream(s, "");
  s.WriteValue<std::int32_t>(7);
  s.WriteValue<double>(0.5);
  StrToStream(s, "работы");
  s.WriteValue<std::int32_t>(0);
  if (comment_flag) {
    s.WriteValue<std::int32_t>(1);
    TIBCommentNB c{"примечание"};
    c.SaveToStream(s);
  }
  s.WriteBuffer(items_and_tail.data(), items_and_tail.size());
  return s.ToString();
}

std::string ShortItem(const std::string& code, std::uint8_t type, double q) {
  TMemoryStream s;
  StrToStream(s, code);
  s.WriteValue<std::uint8_t>(type);
  s.WriteValue<double>(q);
  return s.ToString();
}

std::string Int32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Dbl(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

TEST(RateBody, ReadsEveryVersionsFields) {
  TIBRascenka r;
  r.cargo_class = r.transport_group = r.status = 99;
  // Version 4 ends after the first list; an item coded "2" is dropped; a
  // starred code loses its star.
  TMemoryStream v4(
      HandBody(4, true, Int32(3) + ShortItem("2", 1, 1) + ShortItem("0001-05*", 1, 2) + ShortItem("", 0, 3)));
  TIBRascenka fresh;
  fresh.LoadFromStream(v4, {.names_only = false, .decipher = false});
  ASSERT_EQ(fresh.Items().size(), 2u);
  EXPECT_EQ(fresh.Items()[0].code, "1-5");
  EXPECT_TRUE(fresh.Items()[0].star);
  EXPECT_FALSE(fresh.Items()[1].star);
  EXPECT_EQ(fresh.cargo_class, 0);
  EXPECT_EQ(fresh.transport_group, 0);
  EXPECT_EQ(fresh.status, 0);
  EXPECT_EQ(fresh.comment.text, "примечание");
  EXPECT_EQ(fresh.definition, 7);

  // No comment flag after the fragment: an empty comment, no error.
  TMemoryStream bare(HandBody(4, false, ""));
  r.LoadFromStream(bare, {.names_only = false, .decipher = false});
  EXPECT_EQ(r.comment.text, "");
  EXPECT_TRUE(r.Items().empty());

  // Version 10 carries three more values, read and ignored.
  const std::string v10tail = Int32(0) + Int32(5) + Int32(0) + Int32(6) + Int32(0) + Int32(0) + Int32(101) +
                              Dbl(1.5) + Int32(7) + std::string("\x02\x00xy", 4);
  TMemoryStream v10(HandBody(10, true, v10tail));
  r.LoadFromStream(v10, {.names_only = false, .decipher = false});
  EXPECT_EQ(r.cargo_class, 5);
  EXPECT_EQ(r.transport_group, 6);
  EXPECT_EQ(r.status, 101);

  // Names only: the texts and nothing more.
  TIBRascenka names;
  TMemoryStream again(HandBody(10, true, v10tail));
  names.LoadFromStream(again, {.names_only = true, .decipher = false});
  EXPECT_EQ(names.name, "Имя");
  EXPECT_EQ(names.definition, 0);
}

TEST(RateBody, DamagedBodyFailsNamingTheCodeAndChangesNothing) {
  TIBRascenka source;
  Fill(source, 0, 9);
  const std::string body = Body(source);
  // Every cut of the body (but those within the 4 bytes after the fragment,
  // where a body may end), and counts far beyond the bytes left.
  const std::size_t fragment_end = body.find(*source.fragment) + source.fragment->size();
  std::vector<std::string> damaged;
  for (std::size_t n = 0; n + 4 < body.size(); ++n)
    if (n < fragment_end || n >= fragment_end + 4) damaged.push_back(body.substr(0, n));
  damaged.push_back(HandBody(9, true, Int32(0x7FFFFFFF)));
  damaged.push_back(HandBody(9, true, Int32(-1)));
  {
    TMemoryStream s;
    s.WriteValue<std::int32_t>(9);
    StrToStream(s, "a");
    StrToStream(s, "b");
    StrToStream(s, "c");
    s.WriteValue<std::int32_t>(0);
    s.WriteValue<double>(0);
    StrToStream(s, "");
    s.WriteValue<std::int32_t>(1);
    s.WriteValue<std::int32_t>(1 << 30);  // a fragment longer than the body
    damaged.push_back(s.ToString());
  }
  for (const auto& bytes : damaged) {
    TIBRascenka r;
    Fill(r, 0, 9);
    const std::string before = Body(r);
    TMemoryStream in(bytes);
    try {
      r.LoadFromStream(in, {.names_only = false, .decipher = false});
      ADD_FAILURE() << "read a damaged body of " << bytes.size() << " bytes";
    } catch (const EInvalid& e) {
      EXPECT_NE(std::string(e.what()).find("15-3-7"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Body(r), before) << bytes.size();
  }
}

TEST(RateBody, EnciphersWithTheDisplayCode) {
  TIBRascenka a;
  Fill(a, 0, 9);
  const std::string plain = Body(a);
  const std::string sealed = Body(a, true);
  EXPECT_EQ(sealed.size() % 8, 0u);
  EXPECT_GT(sealed.size(), plain.size());
  EXPECT_NE(sealed.substr(0, 8), plain.substr(0, 8));
  TIBRascenka nameless;
  TMemoryStream out;
  EXPECT_THROW(nameless.SaveToStream(out, true), EInvalid);
}

std::string OldBody(const std::string& items, std::int16_t count, bool with_fragment) {
  TMemoryStream s;
  s.WriteValue<std::uint8_t>(0);
  for (const char* t : {"t1", "t3", "t2", "t4"}) StrToStream(s, t);
  s.WriteValue<std::uint8_t>(5);
  s.WriteValue<double>(2.5);
  s.WriteValue<std::int16_t>(17);
  s.WriteValue<std::int16_t>(count);
  s.WriteBuffer(items.data(), items.size());
  s.WriteValue<std::int16_t>(with_fragment ? 1 : 0);
  if (with_fragment) {
    s.WriteValue<std::int32_t>(3);
    s.WriteBuffer("abc", 3);
  }
  return s.ToString();
}

TEST(RateBody, OlderLayout) {
  TIBRascenka r;
  TMemoryStream good(OldBody(ShortItem("ТГ3-5-1", 1, 0.5) + ShortItem("С 1-2", 1, 1), 2, true));
  r.LoadOldStream(good, {.decipher = false, .old_layout = true});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.old_texts[0], "t1");
  EXPECT_EQ(r.old_texts[1], "t2");
  EXPECT_EQ(r.old_texts[2], "t3");
  EXPECT_EQ(r.old_number, 17);
  EXPECT_EQ(r.mass, 2.5);
  ASSERT_EQ(r.Items().size(), 2u);
  EXPECT_EQ(r.Items()[0].code, "ТГ3-05-1");
  EXPECT_EQ(r.Items()[1].code, "С1-2");
  EXPECT_EQ(r.fragment, "abc");

  TMemoryStream bad(OldBody(ShortItem("1", 1, 0.5), 30000, false));
  r.LoadOldStream(bad, {.decipher = false, .old_layout = true});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.mass, 0);
  EXPECT_EQ(r.old_texts[0], r.old_texts[1]);
  EXPECT_FALSE(r.old_texts[0].empty());
  EXPECT_TRUE(r.Items().empty());
  EXPECT_FALSE(r.fragment.has_value());
}

TEST(RateRecord, TextsFallBackToTheOtherLanguage) {
  TIBRascenka r;
  r.name = "<ru value=\"Имя\"/><ua value=\"  \"/>";
  EXPECT_EQ(r.GetNameText(1), "Имя");
  EXPECT_TRUE(r.UsedFallback(TIBRascenka::tfName));
  EXPECT_EQ(r.GetNameText(0), "Имя");
  EXPECT_FALSE(r.UsedFallback(TIBRascenka::tfName));
  r.work_text = "<ru value=\"\"/><ua value=\"Роботи\"/>";
  EXPECT_EQ(r.GetWorkTextNoFallback(0, true), "");
  EXPECT_EQ(r.GetWorkText(0), "Роботи");
  r.SetCommentText(1, "a\r\nb");
  EXPECT_NE(r.comment.text.find("a#13#10b"), std::string::npos);
  EXPECT_EQ(r.GetCommentText(1), "a\r\nb");
}

TEST(RateRecord, CodesCopiesAndStatuses) {
  TIBRascenka r;
  r.SetCode(" 1-2-3 ");
  EXPECT_EQ(r.Code(), NormalizeCode("1-2-3"));
  EXPECT_EQ(r.GetDisplayCode(), "1-2-3");
  EXPECT_EQ(r.GetBookCode(), "00000001");
  r.definition = 10000;
  EXPECT_EQ(r.GetCodeKind(), 40);
  r.catalog_id = 450;
  r.SetCode(" моя-01 ");
  EXPECT_EQ(r.GetDisplayCode(), "МОЯ-01");
  EXPECT_TRUE(r.IsUserCatalogRate());

  TIBRascenka a;
  Fill(a, 0, 9);
  a.components[0] = 12.5;
  TIBRascenka b;
  b.Assign(a);
  EXPECT_EQ(b.Code(), a.Code());
  EXPECT_EQ(b.components[0], 12.5);
  EXPECT_EQ(b.Items().size(), a.Items().size());
  EXPECT_EQ(b.status, 0);  // not copied
  EXPECT_EQ(b.cargo_class, 0);
  EXPECT_TRUE(b.comment.text.empty());
  EXPECT_EQ(b.IndexOfResource("1-100-2"), 1);
  EXPECT_EQ(b.FindResource("1-100-20"), nullptr);
  EXPECT_EQ(SafeListItem(b.Items(), 4), nullptr);

  b.Reset();
  EXPECT_EQ(b.Version(), 9);
  EXPECT_EQ(b.fifth_price_value, 4.0);
  EXPECT_TRUE(b.IsActive());

  EXPECT_EQ(GetStatusItem(102).name, "На согласовании");
  EXPECT_EQ(GetStatusItem(105).color, "83,255,83");
  EXPECT_EQ(GetStatusItem(7).id, 0);
}

}  // namespace
}  // namespace orven
