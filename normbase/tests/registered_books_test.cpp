#include "normbase/catalog/registered_books.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

std::string Entries(const _TRegistredBook& map) {
  std::string out;
  for (int i = 0; i < map.Count(); ++i) out += map.Item(i).book_code + "=" + map.Item(i).base_code + ";";
  return out;
}

TEST(RegisteredBooksTest, OneEntryPerCodeInOrder) {
  _TRegistredBook map;
  map.SetEntry("00000012", "802000");
  map.SetEntry("00000012", "806000");
  map.SetEntry("0000000a", "801000");
  map.SetEntry("0000000A", "803000");
  EXPECT_EQ(Entries(map), "0000000A=803000;0000000a=801000;00000012=806000;");
  EXPECT_EQ(map.LookupCode("0000000a"), "801000");
  EXPECT_EQ(map.LookupCode("00000013"), "");
  EXPECT_EQ(map.IndexOf("00000013"), -4);
}

TEST(RegisteredBooksTest, XmlEntriesReplaceTheMapOnlyWhenThereAreAny) {
  _TRegistredBook map;
  map.SetEntry("1", "802000");
  TMemoryStream none(Utf8ToCp1251("<?xml version=\"1.0\" encoding=\"windows-1251\"?><R><X/></R>"));
  map.LoadFromXml(none);
  TMemoryStream broken("<R><ITMS BAA=");
  map.LoadFromXml(broken);
  EXPECT_EQ(Entries(map), "1=802000;");
  TMemoryStream xml(
      Utf8ToCp1251("<?xml version=\"1.0\" encoding=\"windows-1251\"?><R><G><ITMS BAA=\"0000000Е\" "
                   "BBB=\"806000\"/></G><ITMS BAA=\"00000002\" BBB=\"802000\"/></R>"));
  map.LoadFromXml(xml);
  EXPECT_EQ(Entries(map), "00000002=802000;0000000Е=806000;");
}

TMemoryStream Tagged(std::int32_t count, const std::vector<std::string>& texts) {
  TMemoryStream payload;
  payload.WriteValue<std::int32_t>(count);
  for (const std::string& t : texts) StrToStream(payload, t);
  TMemoryStream out;
  WriteTaggedBlock(payload, out, 1);
  WriteTaggedEndMark(out);
  out.SetPosition(0);
  return out;
}

// A count beyond the bytes left is refused before anything is read.
TEST(RegisteredBooksTest, TaggedStreamReadsWholeOrNot) {
  _TRegistredBook map;
  TMemoryStream good = Tagged(2, {"00000002", "802000", "00000001", "801000"});
  map.LoadFromTaggedStream(good);
  EXPECT_EQ(Entries(map), "00000001=801000;00000002=802000;");
  for (std::int32_t count : {3, 1 << 30, -1}) {
    TMemoryStream bad = Tagged(count, {"00000009", "809000"});
    EXPECT_THROW(map.LoadFromTaggedStream(bad), EReadError) << count;
    EXPECT_EQ(Entries(map), "00000001=801000;00000002=802000;");
  }
}

TEST(NormFileTest, NormsAreReadKeyByKey) {
  std::vector<TNormRec> list;
  ReadNormText(R"({"x": 1, "norms" : [ {"tp_base": 802, "tp_book": 15, "norm_code": "1-1-1",
      "name_ru": "Скобка } \"А\"", "name_ua": "Дужка", "unit_ru": "м"},
      {"tp_base": "ні", "norm_code": "2-2"}, 7, {"tp_book": 1e}])",
               list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].base, 802);
  EXPECT_EQ(list[0].book_type, 15);
  EXPECT_EQ(list[0].name_ru, "Скобка } \"А\"");
  EXPECT_EQ(list[0].unit_ua, "");
  EXPECT_EQ(list[1].base, 0);
  EXPECT_EQ(list[1].book_type, 0);
  EXPECT_EQ(list[1].code, "2-2");
  EXPECT_EQ(list[2].book_type, 0);
}

}  // namespace
}  // namespace orven
