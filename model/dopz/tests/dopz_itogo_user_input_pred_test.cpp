#include <cryptopp/base64.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "core/errors.h"
#include "core/markup/xml_document.h"
#include "core/stream/tagged.h"
#include "model/dopz/itogo_user_input_pred.h"
#include "model/records/tests/dopz_test_bytes.h"

namespace orven {
namespace {

using dopz_test::Bytes;

TItogoUserInputPred Filled() {
  TItogoUserInputPred p;
  p.Flags = 3;
  p.UserPeriod = "за 2025 год";
  for (int i = 0; i < TItogoUserInputPred::kRows; ++i)
    for (int j = 0; j < TItogoUserInputPred::kColumns; ++j) {
      p.Entered[i][j] = i * 100 + j + 0.25;
      p.Results[i][j] = -(i * 100 + j) - 0.5;
    }
  p.Coefficients[3] = {1.15, "1,15"};
  p.Coefficients[10] = {0.9, "0.9*1"};
  return p;
}

std::string Stream(const TItogoUserInputPred& p) {
  TMemoryStream s;
  p.SaveToStream(s);
  return s.ToString();
}

TEST(PrevPeriodStream, LayoutInterleavesEnteredAndResultValues) {
  const TItogoUserInputPred p = Filled();
  Bytes b1;
  b1.I32(3);
  for (int i = 0; i < 11; ++i)
    for (int j = 0; j < 12; ++j) b1.F64(p.Entered[i][j]).F64(p.Results[i][j]);
  for (int i = 0; i < 11; ++i) b1.F64(p.Coefficients[i].Value).Str(p.Coefficients[i].Text);
  Bytes expected;
  expected.Block(1, b1).Block(2, Bytes().Str("за 2025 год")).End();
  EXPECT_EQ(Stream(p), expected.str());
}

TEST(PrevPeriodStream, FreshObjectIs2242Bytes) {
  // Block 1: flags, 132 pairs of doubles, 11 coefficients of 1.0 with empty texts.
  const std::string bytes = Stream(TItogoUserInputPred{});
  ASSERT_EQ(bytes.size(), 6u + 4 + 11 * 12 * 16 + 11 * 10 + 8 + 2);
  EXPECT_EQ(bytes.size(), 2242u);
  double firstCoefficient = 0;
  std::memcpy(&firstCoefficient, bytes.data() + 6 + 4 + 2112, 8);
  EXPECT_EQ(firstCoefficient, 1.0);
}

TEST(PrevPeriodStream, RoundTripIsByteForByteAndAssignCopiesEverything) {
  const TItogoUserInputPred p = Filled();
  TMemoryStream s;
  p.SaveToStream(s);
  s.SetPosition(0);
  TItogoUserInputPred q;
  q.LoadFromStream(s);
  EXPECT_EQ(Stream(q), s.ToString());
  EXPECT_EQ(q.UserPeriod, "за 2025 год");
  EXPECT_EQ(q.Coefficients[3].Text, "1,15");
  TItogoUserInputPred r;
  r.Assign(p);
  EXPECT_EQ(Stream(r), s.ToString());
}

TEST(PrevPeriodStream, ReaderStartsFromClearAndSkipsUnknownBlocks) {
  Bytes stream;
  stream.Block(9, Bytes().I32(77)).Block(2, Bytes().Str("период")).End();
  TMemoryStream s(stream.str());
  TItogoUserInputPred p = Filled();
  p.LoadFromStream(s);
  EXPECT_EQ(p.UserPeriod, "период");
  EXPECT_EQ(p.Flags, 0);
  EXPECT_EQ(p.Entered[5][5], 0);
  EXPECT_EQ(p.Coefficients[3].Value, 1.0);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(PrevPeriodStream, EveryCutOfTheStreamIsAReadError) {
  const std::string full = Stream(Filled());
  for (std::size_t n = 0; n < full.size(); n += (n < 40 || n > full.size() - 60) ? 1 : 97) {
    TMemoryStream s(full.substr(0, n));
    TItogoUserInputPred p;
    EXPECT_THROW(p.LoadFromStream(s), EReadError) << n;
  }
  // A block 1 whose payload ends inside the coefficients.
  Bytes shortBlock;
  shortBlock.Block(1, Bytes().I32(1).F64(1)).End();
  TMemoryStream s(shortBlock.str());
  TItogoUserInputPred p;
  EXPECT_THROW(p.LoadFromStream(s), EReadError);
}

TEST(PrevPeriodValues, FlagsKeepTheOtherBit) {
  TItogoUserInputPred p;
  p.SetPeriodOption(true);
  p.SetExplicit(true);
  EXPECT_EQ(p.Flags, 3);
  p.SetPeriodOption(false);
  EXPECT_TRUE(p.IsExplicit());
  EXPECT_FALSE(p.IsPeriodOptionSet());
  EXPECT_EQ(p.Flags, 1);
}

TEST(PrevPeriodValues, MiningRowsAndTheEightValues) {
  TItogoUserInputPred p;
  p.Results[8][0] = 100;
  p.Results[9][0] = 50;
  EXPECT_EQ(p.GetPrevValue(4), 150);
  EXPECT_EQ(p.Results[4][0], 150);

  p.SetPrevValue(4, 200);
  EXPECT_EQ(p.Results[4][0], 200);
  EXPECT_EQ(p.Results[8][0], 200);
  EXPECT_EQ(p.Results[9][0], 0);

  p.SetPrevValue(7, 30);
  EXPECT_EQ(p.Results[0][10], 30);
  p.Results[4][10] = 1000;  // row 4 never counts for returnables
  p.Results[6][10] = 5;
  EXPECT_EQ(p.GetPrevValue(7), 35);
  EXPECT_EQ(p.SumReturnable(), 35);

  const std::pair<int, int> rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 5}, {6, 7}};
  for (const auto& [k, row] : rows) {
    p.SetPrevValue(k, 10 + k);
    EXPECT_EQ(p.Results[row][0], 10 + k) << k;
    EXPECT_EQ(p.GetPrevValue(k), 10 + k) << k;
  }
  for (int other : {-1, 8, 100}) {
    EXPECT_EQ(p.GetPrevValue(other), 0);
    const TItogoUserInputPred before = p;
    p.SetPrevValue(other, 9);
    EXPECT_EQ(Stream(p), Stream(before)) << other;
  }
}

TEST(PrevPeriodValues, TotalsAndHasValues) {
  TItogoUserInputPred p;
  EXPECT_EQ(p.GetPrevTotal(), 0);
  EXPECT_FALSE(p.HasPrevValues());
  p.Results[6][0] = 1000;  // row 6 is not used
  p.Results[10][0] = 1000;
  EXPECT_EQ(p.GetPrevTotal(), 0);
  EXPECT_TRUE(p.HasPrevValues());
  for (int i : {0, 1, 2, 3, 5, 7}) p.Results[i][0] = 1;
  p.Results[8][0] = 2;
  p.Results[9][0] = 3;
  EXPECT_EQ(p.GetPrevTotal(), 11);
  p.Entered[8][1] = 4;
  p.Entered[9][1] = 5;
  p.Entered[0][0] = 7;
  EXPECT_EQ(p.GetEnteredTotal(), 7);
  EXPECT_EQ(p.Entered[4][1], 9);

  TItogoUserInputPred q;
  q.Results[3][0] = 0.0001;
  EXPECT_FALSE(q.HasPrevValues());
  q.Results[3][0] = -0.00011;
  EXPECT_TRUE(q.HasPrevValues());
  q.Entered[1][1] = 5;
  q.ClearResults();
  EXPECT_EQ(q.Results[3][0], 0);
  EXPECT_EQ(q.Entered[1][1], 5);
}

std::string XmlOf(const TItogoUserInputPred& p) {
  pugi::xml_document doc;
  p.SaveToXml(doc.append_child("Opt"));
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

TEST(PrevPeriodXml, EmptyObjectWritesNothing) {
  TItogoUserInputPred p;
  p.Coefficients[2] = {1.0, ""};
  EXPECT_EQ(XmlOf(p), "<Opt/>");
  p.UserPeriod = "2025\nгод";
  EXPECT_EQ(XmlOf(p), "<Opt><IPred UserPeriod=\"2025 год\"/></Opt>");
  TItogoUserInputPred f;
  f.SetExplicit(true);
  EXPECT_EQ(XmlOf(f), "<Opt><IPred FYavno=\"1\"/></Opt>");
}

TEST(PrevPeriodXml, NonZeroValuesAndCoefficientsInRowMajorOrder) {
  TItogoUserInputPred p;
  p.Entered[0][0] = 1000;
  p.Entered[8][10] = 2.5;
  p.Results[0][0] = 1150;
  p.Coefficients[0] = {1.15, "1,15"};
  p.Coefficients[7] = {1.0, "1"};
  EXPECT_EQ(
      XmlOf(p),
      "<Opt><IPred>"
      "<Itemo><item NUMI=\"0\" NUMJ=\"0\" Val=\"1000.0\"/><item NUMI=\"8\" NUMJ=\"10\" Val=\"2.5\"/></Itemo>"
      "<Itemr><item NUMI=\"0\" NUMJ=\"0\" Val=\"1150.0\"/></Itemr>"
      "<Itemk><item NUM=\"0\" Vals=\"1,15\" Val=\"1.15\"/><item NUM=\"7\" Vals=\"1\" Val=\"1.0\"/></Itemk>"
      "</IPred></Opt>");
}

TEST(PrevPeriodXml, RoundTripRestoresEveryRowAndColumn) {
  const TItogoUserInputPred p = Filled();
  pugi::xml_document doc;
  pugi::xml_node deep = doc.append_child("A").append_child("B");
  p.SaveToXml(deep);
  TItogoUserInputPred q;
  q.LoadFromXml(doc);  // found below the node, depth first
  EXPECT_EQ(Stream(q), Stream(p));
  TItogoUserInputPred r;
  r.LoadFromXml(deep.child("IPred"));  // or at the node itself
  EXPECT_EQ(Stream(r), Stream(p));
}

TEST(PrevPeriodXml, OutOfRangeIndexesAreIgnoredAndMissingValuesReadZero) {
  pugi::xml_document doc;
  doc.load_string(
      "<X><IPred FYavno=\"2\">"
      "<Itemo><item NUMI=\"11\" NUMJ=\"0\" Val=\"5\"/><item NUMI=\"0\" NUMJ=\"12\" Val=\"6\"/>"
      "<item NUMI=\"-1\" NUMJ=\"0\" Val=\"7\"/><row NUMI=\"1\" NUMJ=\"1\" Val=\"8\"/>"
      "<item NUMI=\"10\" NUMJ=\"11\" Val=\"3,5\"/></Itemo>"
      "<Itemk><item NUM=\"11\" Vals=\"x\" Val=\"2\"/><item NUM=\"4\" Vals=\"k\"/></Itemk>"
      "</IPred></X>");
  TItogoUserInputPred p = Filled();
  p.LoadFromXml(doc);
  EXPECT_EQ(p.Flags, 2);
  EXPECT_EQ(p.UserPeriod, "");
  EXPECT_EQ(p.Entered[10][11], 3.5);
  EXPECT_EQ(p.Entered[1][1], 0) << "only children named item count";
  EXPECT_EQ(p.GetEnteredTotal(), 0);
  EXPECT_EQ(p.Coefficients[4].Text, "k");
  EXPECT_EQ(p.Coefficients[4].Value, 0) << "a missing Val reads 0";
  EXPECT_EQ(p.Coefficients[10].Value, 1.0);

  pugi::xml_document none;
  none.load_string("<X><Other/></X>");
  p.LoadFromXml(none);
  EXPECT_EQ(Stream(p), Stream(TItogoUserInputPred{}));
}

TEST(PrevPeriodXml, UnreadableNumberIsEInvalid) {
  pugi::xml_document doc;
  doc.load_string("<IPred><Itemr><item NUMI=\"1\" NUMJ=\"1\" Val=\"abc\"/></Itemr></IPred>");
  TItogoUserInputPred p;
  EXPECT_THROW(p.LoadFromXml(doc), EInvalid);
}

std::string Base64Decode(const std::string& text) {
  CryptoPP::Base64Decoder decoder;
  decoder.Put(reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
  decoder.MessageEnd();
  std::string out(static_cast<std::size_t>(decoder.MaxRetrievable()), '\0');
  decoder.Get(reinterpret_cast<CryptoPP::byte*>(out.data()), out.size());
  return out;
}

TEST(PrevPeriodU810, OneLineWithoutPaddingCharactersThatDecodesToTheXml) {
  TItogoUserInputPred p = Filled();
  // Long enough for line breaks, and lengths with one and two padding characters.
  bool sawPadding = false;
  for (const char* period : {"", "а", "аб", "абв"}) {
    p.UserPeriod = period;
    const std::string text = p.ToU810Text();
    sawPadding = sawPadding || text.find("Ф") != std::string::npos;
    EXPECT_EQ(text.find('='), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    std::string restored = text;
    for (std::size_t at; (at = restored.find("Ф")) != std::string::npos;) restored.replace(at, 2, "=");
    pugi::xml_document doc;
    LoadXmlFromBytes(doc, Base64Decode(restored));
    EXPECT_STREQ(doc.first_child().name(), "U810");
    TItogoUserInputPred q;
    q.LoadFromXml(doc);
    EXPECT_EQ(Stream(q), Stream(p)) << period;
  }
  EXPECT_TRUE(sawPadding);
}

}  // namespace
}  // namespace orven
