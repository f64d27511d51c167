#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/records/price_protocol.h"
#include "model/records/sbornik_indexov.h"

namespace orven {
namespace {

template <typename T>
std::string Saved(const T& record) {
  TMemoryStream s;
  record.SaveToStream(s);
  return s.ToString();
}

template <typename T>
T Loaded(const std::string& bytes) {
  T record;
  TMemoryStream s(bytes);
  record.LoadFromStream(s);
  return record;
}

TEST(ProtokolCenMt, KeepsItsThirteenTextsButNotTheModifiedMark) {
  TProtokolCenMt p;
  std::string* texts[] = {&p.Number,          &p.ProtocolDate,      &p.CustomerParty,   &p.CustomerPerson,
                          &p.ContractorParty, &p.ContractorPerson,  &p.CustomerSigner1, &p.ContractorSigner1,
                          &p.CustomerSigner2, &p.ContractorSigner2, &p.CustomerDate,    &p.ContractorDate,
                          &p.Contract};
  int n = 0;
  for (std::string* t : texts) *t = "текст " + std::to_string(++n);
  p.Modified = true;
  const std::string bytes = Saved(p);
  const TProtokolCenMt back = Loaded<TProtokolCenMt>(bytes);
  EXPECT_EQ(Saved(back), bytes);
  EXPECT_EQ(back.ProtocolDate, "текст 2");
  EXPECT_EQ(back.Contract, "текст 13");
  EXPECT_FALSE(back.Modified);
  // The number stands first, the protocol date tenth.
  TMemoryStream in(bytes);
  TMemoryStream block;
  ASSERT_EQ(ReadTaggedBlock(in, block), 1);
  std::string first;
  StrFromStream(block, first);
  EXPECT_EQ(first, "текст 1");
}

TEST(TmcItem, KeepsItsIdStockIdWaybillAndValuesButNotItsName) {
  TTMCItem item;
  item.UID = "stock-17";
  item.Name = "Цемент";
  item.EdIzm = "т";
  item.Vol = 2.5;
  item.Massa = 2.5;
  item.PriceNDS = 1200;
  item.PriceNetto = 1000;
  item.PriceBrutto = 1010;
  item.NakladKind = "ТТН";
  item.NakladNum = "45";
  item.NakladDate = "01.02.2025";
  item.NakladPost = "Постачальник";
  const std::string bytes = Saved(item);
  const TTMCItem back = Loaded<TTMCItem>(bytes);
  EXPECT_EQ(Saved(back), bytes);
  EXPECT_EQ(back.GUID, item.GUID);
  EXPECT_EQ(back.Name, "");
  EXPECT_EQ(back.NakladPost, "Постачальник");
  EXPECT_EQ(back.PriceBrutto, 1010);
  EXPECT_NE(TTMCItem().GUID, TTMCItem().GUID);
}

// The waybill kind stands at five places of the stored form; the last one
// read decides.
TEST(TmcItem, TheLastOfTheFiveWaybillKindsDecides) {
  TMemoryStream p, run;
  const char* texts[] = {"G", "U", "т", "А", "45", "Б", "01.02.2025", "П", "В", "Г", "Д"};
  for (const char* t : texts) StrToStream(p, t);
  for (int i = 0; i < 5; ++i) p.WriteValue<double>(i);
  WriteTaggedBlock(p, run, 1);
  WriteTaggedEndMark(run);
  const TTMCItem item = Loaded<TTMCItem>(run.ToString());
  EXPECT_EQ(item.NakladKind, "Д");
  EXPECT_EQ(item.NakladNum, "45");
  EXPECT_EQ(item.PriceBrutto, 4);
}

TEST(RunokPriceRes, SwitchesFollowTheFirstValue) {
  const TRunokPriceRes zeros(0, 0, 0, 0, 0);
  EXPECT_TRUE(zeros.Switch1);
  EXPECT_TRUE(zeros.Switch2);
  const TRunokPriceRes priced(5, 1, 6, 3, 4);
  EXPECT_FALSE(priced.Switch1);
  EXPECT_EQ(priced.Values, (std::array<double, 6>{5, 1, 3, 4, 0, 6}));
}

TEST(SbornikIndexov, ClearedNamesSortedItemsAndRoundTrip) {
  _TSbornikIndexov s;
  EXPECT_EQ(s.FirstName, "Сборник индексов изменения сметной стоимости не установлен");
  EXPECT_EQ(s.SecondName, s.FirstName);
  EXPECT_EQ(s.Mode, 0);
  for (const char* text2 : {"b", "A", "c"}) s.Items.push_back({"1", text2, "3", "4"});
  s.Mode = 2;
  s.FirstCode = 17;
  s.Region = 12;
  s.Block2Number = 9;
  s.FirstComment = "коментар";
  s.FirstIndexText = R"(<Index Caption="Індекси" TER="3" ONLYSMR="1"><R N="1" V="1.05"/></Index>)";
  s.SecondIndexText = "<не xml";
  s.SecondCode = 18;
  const std::string bytes = Saved(s);
  const _TSbornikIndexov back = Loaded<_TSbornikIndexov>(bytes);
  ASSERT_EQ(back.Items.size(), 3u);
  EXPECT_EQ(back.Items[0].Text2, "A");
  EXPECT_EQ(back.Items[1].Text2, "b");
  EXPECT_EQ(back.Items[2].Text2, "c");
  EXPECT_EQ(back.FirstSet.Caption, "Індекси");
  EXPECT_EQ(back.FirstSet.TER, 3);
  EXPECT_EQ(back.FirstSet.ONLYSMR, 1);
  EXPECT_TRUE(back.FirstSet.Document);
  // A malformed text leaves its set cleared and the collection read.
  EXPECT_FALSE(back.SecondSet.Document);
  EXPECT_EQ(back.SecondCode, 18);
  EXPECT_EQ(back.Block2Number, 9);
  EXPECT_EQ(Saved(Loaded<_TSbornikIndexov>(Saved(back))), Saved(back));

  // A text without a root element parses and leaves the header as it is.
  _TIndexPoRegionam empty;
  EXPECT_TRUE(empty.LoadFromText(""));
  EXPECT_EQ(empty.TER, 0);
  EXPECT_EQ(empty.Caption, "");
}

TEST(SbornikIndexov, OnlyTheFirstBlockAndDamagedForms) {
  _TSbornikIndexov s;
  s.FirstCode = 5;
  s.FirstComment = "x";
  std::string bytes = Saved(s);
  // Block 1 alone: the comments stay empty, the second set unset.
  TMemoryStream in(bytes), only;
  TMemoryStream block;
  ASSERT_EQ(ReadTaggedBlock(in, block), 1);
  WriteTaggedBlock(block, only, 1);
  WriteTaggedEndMark(only);
  const _TSbornikIndexov first = Loaded<_TSbornikIndexov>(only.ToString());
  EXPECT_EQ(first.FirstCode, 5);
  EXPECT_EQ(first.FirstComment, "");
  EXPECT_EQ(first.SecondCode, 0);

  // Cut short, or an item count beyond the bytes: refused, nothing changed.
  _TSbornikIndexov kept;
  kept.FirstCode = 77;
  TMemoryStream cut(bytes.substr(0, bytes.size() - 5));
  EXPECT_THROW(kept.LoadFromStream(cut), EReadError);
  std::string huge = bytes;
  huge[6] = '\x7F';  // the count's low byte, right after the block header
  huge[9] = '\x7F';
  TMemoryStream counted(huge);
  EXPECT_THROW(kept.LoadFromStream(counted), EReadError);
  EXPECT_EQ(kept.FirstCode, 77);
}

}  // namespace
}  // namespace orven
