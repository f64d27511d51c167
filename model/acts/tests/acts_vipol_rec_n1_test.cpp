#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/acts/vipol_rec_n1.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

using TLines = VipolRecN1::TLines;

// Little-endian field writer for the expected bytes.
struct Bytes {
  std::string b;
  Bytes& i16(std::int16_t v) { return raw(&v, 2); }
  Bytes& i32(std::int32_t v) { return raw(&v, 4); }
  Bytes& f64(double v) { return raw(&v, 8); }
  Bytes& text(const std::string& utf8) {
    const std::string w = Utf8ToCp1251(utf8);
    i16(static_cast<std::int16_t>(w.size()));
    b += w;
    return *this;
  }
  Bytes& lines(const TLines& a, int first, int count) {
    for (int i = first; i < first + count; ++i) f64(a[static_cast<std::size_t>(i)]);
    return *this;
  }
  Bytes& block(std::int16_t tag, const Bytes& payload) {
    i16(tag).i32(static_cast<std::int32_t>(payload.b.size()));
    b += payload.b;
    return *this;
  }
  Bytes& raw(const void* p, std::size_t n) {
    b.append(static_cast<const char*>(p), n);
    return *this;
  }
};

TDateTime At(int y, int m, int d, int hh = 0, int nn = 0, int ss = 0) {
  return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(hh, nn, ss, 0));
}

// Every field set to a value of its own.
VipolRecN1 Filled(bool preliminary) {
  VipolRecN1 r;
  r.Haspredvar = preliminary;
  r.ActNum = "12/3";
  r.ActName = "Акт робіт <покрівля> & \"фасад\"";
  r.GUID = "0A1B2C3D-0000-4000-8000-00000000ABCD";
  r.Calculated = true;
  for (int g = 0; g < 2; ++g)
    for (int k = 0; k < 5; ++k)
      for (int n = 0; n < VipolRecN1::kLines; ++n)
        r.Block(g, k)[static_cast<std::size_t>(n)] = (g + 1) * 10000 + (k + 1) * 100 + n + 0.25;
  r.AvansValue = 11.5;
  r.AvansOb = 12.5;
  r.AvansNDS = 1.25;
  r.AvansOBNDS = 2.125;
  r.KOplateWithAvansW = 100.75;
  r.KOplateWithAvansOb = 200.75;
  r.PokazNDS20 = 0.2;
  r.PokazDNS7 = 0.14;
  r.KOplateNDSC = 3.5;
  r.KOplateNDSM = 4.5;
  r.KOplateNDSY = 5.5;
  r.KOplateNDSPM = 6.5;
  r.KOplateNDSPY = 7.5;
  r.AvansName = "Аванс за травень";
  r.NameValutu = "тис. грн.";
  r.RounderSMR = 2;
  r.RounderNDS = 3;
  r.DATUS = At(2024, 5, 31, 10, 20, 30);
  r.DataOplatu = At(2024, 6, 15);
  r.flOplacheno = true;
  return r;
}

std::string Stream(const VipolRecN1& r) {
  TMemoryStream s;
  r.WriteToStream(s);
  return s.ToString();
}

VipolRecN1 FromStream(const std::string& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), bytes.size());
  s.SetPosition(0);
  VipolRecN1 r;
  r.ReadFromStream(s);
  return r;
}

void ExpectLinesEq(const TLines& a, const TLines& b, const char* what) {
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << what << " line " << i + 1;
}

// The expected stream of a record, field by field as the layout lists them.
std::string ExpectedStream(const VipolRecN1& r) {
  Bytes b1, b2, b3, b4, all;
  b1.text(r.ActNum).text(r.ActName).text(r.GUID).i32(r.Calculated ? 1 : 0).lines(r.curmonth, 0, 22);
  for (double v : {r.AvansValue, r.KOplateWithAvansW, r.PokazNDS20, r.KOplateNDSC, r.KOplateNDSM,
                   r.KOplateNDSY, r.KOplateNDSPM, r.KOplateNDSPY})
    b1.f64(v);
  b1.text(r.AvansName).text(r.NameValutu).lines(r.Obcurmonth, 0, 22).i32(r.RounderSMR);
  b2.lines(r.curmonth, 22, 10).lines(r.Obcurmonth, 22, 10);
  for (double v : {r.AvansOb, r.AvansNDS, r.AvansOBNDS, r.PokazDNS7, r.KOplateWithAvansOb}) b2.f64(v);
  b3.i32(r.Haspredvar ? 1 : 0);
  if (r.Haspredvar) {
    for (const TLines* a : {&r.predYear, &r.predmonth, &r.Obpredyear, &r.Obpredmonth}) b3.lines(*a, 0, 32);
    b3.f64(r.DataOplatu).i32(r.flOplacheno ? 1 : 0);
  }
  b4.i32(r.RounderNDS);
  all.block(1, b1).block(2, b2).block(3, b3).block(4, b4).i16(-1);
  return all.b;
}

// ---------------------------------------------------------------------------

TEST(ActFiguresRecord, CreateAndClear) {
  VipolRecN1 r = Filled(true);
  r.Clear();
  EXPECT_EQ(r.NameValutu, "грн.");
  EXPECT_FALSE(r.Haspredvar);
  EXPECT_FALSE(r.Calculated);
  EXPECT_FALSE(r.flOplacheno);
  EXPECT_EQ(r.RounderSMR, 0);
  EXPECT_EQ(r.RounderNDS, 0);
  EXPECT_EQ(r.DataOplatu, -657434.0);
  EXPECT_EQ(r.PokazNDS20, 0.2);
  EXPECT_EQ(r.PokazDNS7, 0.07);
  EXPECT_TRUE(r.AvansName.empty());
  for (int g = 0; g < 2; ++g)
    for (int k = 0; k < 5; ++k) ExpectLinesEq(r.Block(g, k), TLines{}, "cleared");
  for (double v :
       {r.AvansValue, r.AvansOb, r.AvansNDS, r.AvansOBNDS, r.KOplateWithAvansW, r.KOplateWithAvansOb,
        r.KOplateNDSC, r.KOplateNDSM, r.KOplateNDSY, r.KOplateNDSPM, r.KOplateNDSPY})
    EXPECT_EQ(v, 0);
  // Identity and date stay.
  EXPECT_EQ(r.ActNum, "12/3");
  EXPECT_EQ(r.GUID, "0A1B2C3D-0000-4000-8000-00000000ABCD");
  EXPECT_EQ(r.DATUS, At(2024, 5, 31, 10, 20, 30));

  const TDateTime before = Now();
  const VipolRecN1 fresh;
  EXPECT_GE(fresh.DATUS, before - 1.0 / 86400);
  EXPECT_TRUE(fresh.ActNum.empty() && fresh.ActName.empty() && fresh.GUID.empty());
  EXPECT_EQ(fresh.NameValutu, "грн.");
}

TEST(ActFiguresRecord, BlocksArePeriodArraysInDeclarationOrder) {
  VipolRecN1 r;
  const TLines* works[] = {&r.predYear, &r.predmonth, &r.curmonth, &r.fullYear, &r.FullMonth};
  const TLines* equipment[] = {&r.Obpredyear, &r.Obpredmonth, &r.Obcurmonth, &r.ObfullYear, &r.ObFullMonth};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(&r.Block(0, k), works[k]);
    EXPECT_EQ(&r.Block(1, k), equipment[k]);
  }
}

TEST(ActFiguresRecord, LineDigitClasses) {
  for (int n = 1; n <= 32; ++n) {
    const bool vat = n == 4 || n == 5 || n == 10 || n == 11 || n == 13 || n == 14 || n == 31 || n == 32;
    const int expected = vat ? 7 : (n >= 6 && n <= 8 ? 4 : 9);
    EXPECT_EQ(Forma3LineDigits(n, 7, 9), expected) << n;
  }
}

// ---- CalcTotals / CalcPayable ------------------------------------------------

TEST(ActFiguresTotals, WorkedLines) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> lines;  // curmonth input
    int digits;
    std::vector<std::pair<int, double>> expected;
  };
  const Case cases[] = {
      {"no exclusions: 12 = 3, 13 = 4, 14 = R(3 + 4)",
       {{3, 1000.004}, {4, 200.0049}},
       2,
       {{5, 1200.01}, {12, 1000.004}, {13, 200.0049}, {14, 1200.01}}},
      {"one exclusion disables the copy",
       {{3, 1000}, {4, 200}, {9, 50}},
       2,
       {{5, 1200}, {11, 50}, {12, 0}, {13, 0}, {14, 0}}},
      {"line 8 is four decimals whatever the digits",
       {{6, -10.123456}, {7, -2.000049}},
       0,
       {{8, -12.1235}, {12, 0}}},
      {"line 32 is the sum of 30 and 31", {{30, 10.555}, {31, 2.111}}, 2, {{32, 12.67}, {12, 0}, {5, 0}}},
      {"line 14 of a set line 12/13",
       {{3, 100}, {9, 1}, {12, 99.005}, {13, 19.801}},
       2,
       {{14, 118.81}, {11, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int part = 0; part < 2; ++part) {
      VipolRecN1 r;
      TLines& a = part == 0 ? r.curmonth : r.Obcurmonth;
      for (const auto& [n, v] : c.lines) a[static_cast<std::size_t>(n - 1)] = v;
      r.CalcTotals(c.digits);
      for (const auto& [n, v] : c.expected)
        EXPECT_DOUBLE_EQ(a[static_cast<std::size_t>(n - 1)], v) << "line " << n;
    }
  }
}

TEST(ActFiguresTotals, DigitsFromDamagedInputStayHarmless) {
  for (int digits : {-2147483647 - 1, -400, -1, 10, 2147483647}) {
    VipolRecN1 r;
    r.curmonth[2] = 1234.5678;
    r.curmonth[3] = 0.5;
    r.CalcTotals(digits);
    EXPECT_FALSE(std::isnan(r.curmonth[4])) << digits;
  }
}

TEST(ActFiguresTotals, PayableAmounts) {
  VipolRecN1 r;
  r.curmonth[2] = 1000;  // line 3
  r.curmonth[3] = 200;   // line 4
  r.Obcurmonth[2] = 500;
  r.Obcurmonth[3] = 100;
  r.AvansValue = 300;
  r.AvansOb = 120;
  r.AvansNDS = 50;
  r.AvansOBNDS = 20;
  r.KOplateNDSPM = 7;
  r.KOplateNDSPY = 11;
  r.fullYear[0] = 5;
  r.ObFullMonth[31] = 6;
  r.CalcTotals(2);
  EXPECT_DOUBLE_EQ(r.KOplateWithAvansW, 1200 - 300);
  EXPECT_DOUBLE_EQ(r.KOplateWithAvansOb, 600 - 120);
  EXPECT_DOUBLE_EQ(r.KOplateNDSC, 200 + 100 - 50 - 20);
  EXPECT_DOUBLE_EQ(r.KOplateNDSM, 7 + 230);
  EXPECT_DOUBLE_EQ(r.KOplateNDSY, 11 + 7 + 230);
  EXPECT_EQ(r.fullYear[0], 0);  // cumulative arrays are the certificate's
  EXPECT_EQ(r.ObFullMonth[31], 0);
}

TEST(ActFiguresTotals, PreliminaryFiguresOnlyLoseCumulativeValues) {
  VipolRecN1 r = Filled(true);
  VipolRecN1 expected = r;
  r.CalcTotals(2);
  for (TLines* a : {&expected.fullYear, &expected.FullMonth, &expected.ObfullYear, &expected.ObFullMonth})
    a->fill(0);
  expected.KOplateNDSM = 0;
  expected.KOplateNDSY = 0;
  EXPECT_EQ(Stream(r), Stream(expected));
  for (int g = 0; g < 2; ++g)
    for (int k = 0; k < 5; ++k) ExpectLinesEq(r.Block(g, k), expected.Block(g, k), "preliminary");
  EXPECT_EQ(r.KOplateWithAvansW, expected.KOplateWithAvansW);
  EXPECT_EQ(r.KOplateNDSC, expected.KOplateNDSC);
}

TEST(ActFiguresTotals, HasFiguresLooksAtLine14OfTheCumulativeArrays) {
  struct Case {
    double works, equipment;
    bool expected;
  };
  for (const Case& c :
       {Case{0, 0, false}, Case{0.001, -0.001, false}, Case{0.0011, 0, true}, Case{0, -0.002, true}}) {
    VipolRecN1 r;
    r.fullYear[13] = c.works;
    r.ObfullYear[13] = c.equipment;
    r.curmonth[13] = 100;  // the current lines do not count
    EXPECT_EQ(r.HasFigures(), c.expected) << c.works << " " << c.equipment;
  }
}

// ---- Stream form --------------------------------------------------------------

TEST(ActFiguresStream, LayoutFieldByField) {
  for (bool preliminary : {false, true}) {
    const VipolRecN1 r = Filled(preliminary);
    EXPECT_EQ(Stream(r), ExpectedStream(r)) << preliminary;
  }
}

TEST(ActFiguresStream, ClearedRecordBytes) {
  VipolRecN1 r;
  r.Clear();
  const std::string s = Stream(r);
  ASSERT_EQ(s.size(), 672u);
  // Block 1 of 438 bytes opening with three empty texts and Calculated 0.
  EXPECT_EQ(s.substr(0, 16),
            std::string("\x01\x00\xB6\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16));
  // The currency "грн." in windows-1251 after the empty advance caption.
  EXPECT_EQ(s.substr(6 + 6 + 4 + 176 + 64, 8), std::string("\x00\x00\x04\x00\xE3\xF0\xED\x2E", 8));
  // Block 3 holds only the integer 0 without preliminary figures; block 4
  // the VAT digits; then the end mark.
  EXPECT_EQ(s.substr(s.size() - 22), std::string("\x03\x00\x04\x00\x00\x00\x00\x00\x00\x00"
                                                 "\x04\x00\x04\x00\x00\x00\x00\x00\x00\x00\xFF\xFF",
                                                 22));
}

TEST(ActFiguresStream, RoundTripKeepsAllButIdentityAndCumulativeArrays) {
  for (bool preliminary : {false, true}) {
    SCOPED_TRACE(preliminary);
    const VipolRecN1 r = Filled(preliminary);
    VipolRecN1 back = FromStream(Stream(r));
    EXPECT_TRUE(back.ActNum.empty() && back.ActName.empty() && back.GUID.empty());
    EXPECT_NE(back.DATUS, r.DATUS);
    for (const TLines* a : {&back.fullYear, &back.FullMonth, &back.ObfullYear, &back.ObFullMonth})
      ExpectLinesEq(*a, TLines{}, "cumulative");
    ExpectLinesEq(back.curmonth, r.curmonth, "curmonth");
    ExpectLinesEq(back.Obcurmonth, r.Obcurmonth, "Obcurmonth");
    if (preliminary) {
      ExpectLinesEq(back.predYear, r.predYear, "predYear");
      ExpectLinesEq(back.Obpredmonth, r.Obpredmonth, "Obpredmonth");
      EXPECT_EQ(back.DataOplatu, r.DataOplatu);
      EXPECT_TRUE(back.flOplacheno);
    } else {
      ExpectLinesEq(back.predYear, TLines{}, "predYear");
      EXPECT_EQ(back.DataOplatu, VipolRecN1::kMinDate);
      EXPECT_FALSE(back.flOplacheno);
    }
    EXPECT_EQ(back.RounderSMR, 2);
    EXPECT_EQ(back.RounderNDS, 3);
    EXPECT_EQ(back.AvansName, r.AvansName);
    EXPECT_EQ(back.NameValutu, r.NameValutu);
    EXPECT_EQ(back.PokazDNS7, 0.14);
    EXPECT_EQ(back.KOplateNDSPY, 7.5);
    // Byte for byte once identity is put back.
    back.ActNum = r.ActNum;
    back.ActName = r.ActName;
    back.GUID = r.GUID;
    EXPECT_EQ(Stream(back), Stream(r));
  }
}

TEST(ActFiguresStream, AssignAlsoCopiesIdentity) {
  const VipolRecN1 r = Filled(true);
  VipolRecN1 copy;
  copy.Assign(r);
  EXPECT_EQ(Stream(copy), Stream(r));
  EXPECT_EQ(copy.DATUS, r.DATUS);
  EXPECT_EQ(copy.ActName, r.ActName);
  ExpectLinesEq(copy.fullYear, TLines{}, "fullYear");
  copy.Assign(copy);
  EXPECT_EQ(Stream(copy), Stream(r));
}

TEST(ActFiguresStream, ShortBlocksAndUnknownTags) {
  // Block 1 ending after Calculated; block 1 without block 4: RounderNDS
  // follows RounderSMR; an unknown block is skipped; block 4 overrides.
  Bytes b1;
  b1.text("1").text("").text("").i32(1);
  Bytes rounding;
  rounding.text("").text("").text("").i32(0);
  for (int i = 0; i < 30; ++i) rounding.f64(i + 1);
  rounding.text("").text("$").lines(TLines{}, 0, 22).i32(5);
  Bytes b4;
  b4.i32(1);
  Bytes unknown;
  unknown.i32(77).f64(1.5);
  Bytes preliminaryOnly;
  preliminaryOnly.i32(1);
  for (int i = 0; i < 40; ++i) preliminaryOnly.f64(2);

  {
    Bytes s;
    s.block(1, b1).i16(-1);
    const VipolRecN1 r = FromStream(s.b);
    EXPECT_TRUE(r.Calculated);
    EXPECT_EQ(r.NameValutu, "грн.");
    EXPECT_EQ(r.PokazNDS20, 0.2);
  }
  {
    Bytes s;
    s.block(9, unknown).block(1, rounding).i16(-1);
    const VipolRecN1 r = FromStream(s.b);
    EXPECT_EQ(r.RounderSMR, 5);
    EXPECT_EQ(r.RounderNDS, 5);
    EXPECT_EQ(r.curmonth[21], 22);
    EXPECT_EQ(r.AvansValue, 23);
    EXPECT_EQ(r.PokazNDS20, 25);
    EXPECT_EQ(r.KOplateNDSPY, 30);
    EXPECT_EQ(r.NameValutu, "$");
  }
  {
    Bytes s;
    s.block(1, rounding).block(4, b4).i16(-1);
    EXPECT_EQ(FromStream(s.b).RounderNDS, 1);
  }
  {
    // Preliminary block cut after 40 amounts: predYear full, predmonth partly.
    Bytes s;
    s.block(3, preliminaryOnly).i16(-1);
    const VipolRecN1 r = FromStream(s.b);
    EXPECT_TRUE(r.Haspredvar);
    EXPECT_EQ(r.predYear[31], 2);
    EXPECT_EQ(r.predmonth[7], 2);
    EXPECT_EQ(r.predmonth[8], 0);
    EXPECT_EQ(r.DataOplatu, VipolRecN1::kMinDate);
  }
  {
    // Haspredvar other than 1 reads nothing more.
    Bytes b3;
    b3.i32(2).f64(9);
    Bytes s;
    s.block(3, b3).i16(-1);
    const VipolRecN1 r = FromStream(s.b);
    EXPECT_FALSE(r.Haspredvar);
    EXPECT_EQ(r.predYear[0], 0);
  }
}

TEST(ActFiguresStream, DamagedStreamsThrowReadError) {
  const std::string good = Stream(Filled(true));
  // Every cut of the stream either reads or fails with EReadError, never more.
  for (std::size_t n = 0; n < good.size(); ++n) {
    try {
      FromStream(good.substr(0, n));
      ADD_FAILURE() << "a stream cut at " << n << " read without error";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), "Повреждены данные выполненных работ акта (форма КБ-3)");
    }
  }
  struct Case {
    const char* what;
    std::string bytes;
  };
  Bytes inflated;
  inflated.i16(1).i32(0x7FFFFFF0).i32(0);
  Bytes textBeyond;
  Bytes longText;
  longText.i16(500).raw("abc", 3);
  textBeyond.block(1, longText).i16(-1);
  Bytes halfDouble;
  Bytes b2;
  b2.f64(1).i32(7);
  halfDouble.block(2, b2).i16(-1);
  Bytes negative;
  negative.i16(4).i32(-5).i16(-1);
  const Case cases[] = {
      {"block length beyond the stream", inflated.b},
      {"text length beyond its block", textBeyond.b},
      {"a double cut in the middle", halfDouble.b},
  };
  for (const Case& c : cases) EXPECT_THROW(FromStream(c.bytes), EReadError) << c.what;
  // A negative length is an empty block, as the tagged streams read it.
  EXPECT_EQ(FromStream(negative.b).RounderNDS, 0);
}

TEST(ActFiguresStream, HexFormOfTfm3) {
  const VipolRecN1 r = Filled(false);
  const std::string hex = r.ToHexText();
  const std::string bytes = Stream(r);
  ASSERT_EQ(hex.size(), bytes.size() * 2);
  static const char kDigits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    ASSERT_EQ(hex[2 * i], kDigits[b >> 4]) << i;
    ASSERT_EQ(hex[2 * i + 1], kDigits[b & 15]) << i;
  }

  VipolRecN1 loaded;
  loaded.LoadFromTfm3(4, hex);
  EXPECT_EQ(Stream(loaded), Stream(FromStream(bytes)));
  EXPECT_EQ(loaded.RounderSMR, 2);  // the stream's own digits win over ROUNDER
  std::string lower = hex;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  VipolRecN1 fromLower;
  fromLower.LoadFromTfm3(4, lower);
  EXPECT_EQ(Stream(fromLower), Stream(loaded));

  VipolRecN1 emptyIncl = Filled(true);
  emptyIncl.LoadFromTfm3(4, "");
  EXPECT_EQ(emptyIncl.RounderSMR, 4);
  EXPECT_FALSE(emptyIncl.Haspredvar);
  EXPECT_EQ(emptyIncl.curmonth[0], 0);

  VipolRecN1 tenBytes = Filled(true);
  tenBytes.LoadFromTfm3(4, "00000000000000000000");
  EXPECT_EQ(tenBytes.RounderSMR, 0);
  EXPECT_EQ(tenBytes.curmonth[0], 0);

  VipolRecN1 bad;
  EXPECT_THROW(bad.LoadFromTfm3(4, hex.substr(1)), EInvalid);
  EXPECT_THROW(bad.LoadFromTfm3(4, "0100ZZ00000000000000000000"), EInvalid);
  EXPECT_THROW(bad.LoadFromTfm3(4, hex.substr(0, 40)), EReadError);
}

// ---- Standalone XML form --------------------------------------------------------

TEST(ActFiguresXml, PinnedText) {
  VipolRecN1 r;
  r.ActNum = "7";
  r.ActName = "Акт\tтравня";
  r.GUID = "G-1";
  r.Calculated = true;
  r.DATUS = At(2024, 5, 31, 10, 20, 30);
  r.curmonth[2] = 1000.5;
  r.curmonth[3] = 0.0001;  // too small to be written
  r.Obcurmonth[31] = -2.25;
  r.RounderSMR = 2;
  r.RounderNDS = 3;
  const std::string manus =
      "<MANUS DATUS=\"2024.05.31  10:20:30\" ActNum=\"7\" ActName=\"Акт травня\" GUID=\"G-1\" "
      "Calculated=\"1\" "
      "AvansValue=\"0.0\" KOplateWithAvansW=\"0.0\" PokazNDS20=\"0.2\" KOplateNDSC=\"0.0\" "
      "KOplateNDSM=\"0.0\" "
      "KOplateNDSY=\"0.0\" KOplateNDSPM=\"0.0\" KOplateNDSPY=\"0.0\" AvansOb=\"0.0\" AvansNDS=\"0.0\" "
      "AvansOBNDS=\"0.0\" PokazDNS7=\"0.07\" KOplateWithAvansOb=\"0.0\" RounderSMR=\"2\" RounderNDS=\"3\" "
      "AvansName=\"\" NameValutu=\"грн.\" CRM3=\"1000.5\" CRMO32=\"-2.25\"";
  const std::string declaration =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<VipolRecN1>\n\t<SOSTAV LV=\"1\">\n\t\t";
  EXPECT_EQ(r.SaveToXmlText(), Utf8ToCp1251(declaration + manus + " />\n\t</SOSTAV>\n</VipolRecN1>\n"));
  r.Haspredvar = true;
  r.predmonth[0] = 5;
  r.Obpredmonth[1] = 6;
  r.DataOplatu = At(2024, 6, 1);
  EXPECT_EQ(r.SaveToXmlText(),
            Utf8ToCp1251(
                declaration + manus +
                " Haspredvar=\"1\" DataOplatu=\"2024.06.01  00:00:00\">\n\t\t\t<predYear />\n"
                "\t\t\t<predmonth CRM1=\"5.0\" />\n\t\t\t<Obpredyear />\n\t\t\t<Obpredmonth CRM2=\"6.0\" />\n"
                "\t\t</MANUS>\n\t</SOSTAV>\n</VipolRecN1>\n"));
}

TEST(ActFiguresXml, RoundTripByteForByte) {
  for (bool preliminary : {false, true}) {
    SCOPED_TRACE(preliminary);
    const VipolRecN1 r = Filled(preliminary);
    const std::string text = r.SaveToXmlText();
    VipolRecN1 back = Filled(!preliminary);
    back.LoadFromXmlText(text);
    EXPECT_EQ(back.SaveToXmlText(), text);
    EXPECT_EQ(back.ActName, r.ActName);
    EXPECT_EQ(back.GUID, r.GUID);
    EXPECT_EQ(back.DATUS, r.DATUS);
    EXPECT_EQ(back.Haspredvar, preliminary);
    ExpectLinesEq(back.curmonth, r.curmonth, "curmonth");
    ExpectLinesEq(back.Obcurmonth, r.Obcurmonth, "Obcurmonth");
    // The cumulative arrays are not part of this form.
    ExpectLinesEq(back.fullYear, TLines{}, "fullYear");
    if (preliminary) {
      ExpectLinesEq(back.predYear, r.predYear, "predYear");
      ExpectLinesEq(back.Obpredyear, r.Obpredyear, "Obpredyear");
      EXPECT_EQ(back.DataOplatu, r.DataOplatu);
      EXPECT_TRUE(back.flOplacheno);
    } else {
      ExpectLinesEq(back.predYear, TLines{}, "predYear");
      EXPECT_FALSE(back.flOplacheno);
    }
  }
}

TEST(ActFiguresXml, ReadingRules) {
  struct Case {
    const char* what;
    const char* manus;  // attributes and children of MANUS
    void (*check)(const VipolRecN1&);
  };
  const Case cases[] = {
      {"RounderNDS defaults to RounderSMR", R"(RounderSMR="3")",
       [](const VipolRecN1& r) {
         EXPECT_EQ(r.RounderSMR, 3);
         EXPECT_EQ(r.RounderNDS, 3);
       }},
      {"malformed integers read as their defaults", R"(RounderSMR="x" RounderNDS="2.5")",
       [](const VipolRecN1& r) {
         EXPECT_EQ(r.RounderSMR, 0);
         EXPECT_EQ(r.RounderNDS, 0);
       }},
      {"a comma is a decimal mark; missing money is 0", R"(AvansValue="12,5" CRM3="1,25" CRMO32="-3")",
       [](const VipolRecN1& r) {
         EXPECT_EQ(r.AvansValue, 12.5);
         EXPECT_EQ(r.PokazNDS20, 0);
         EXPECT_EQ(r.curmonth[2], 1.25);
         EXPECT_EQ(r.Obcurmonth[31], -3);
         EXPECT_TRUE(r.NameValutu.empty());
       }},
      {"dates before 1991 are today; unreadable ones now", R"(DATUS="1990.12.31  23:59:59")",
       [](const VipolRecN1& r) { EXPECT_EQ(r.DATUS, Today()); }},
      {"an unreadable date is the current moment", R"(DATUS="2024.02.30  00:00:00")",
       [](const VipolRecN1& r) { EXPECT_NEAR(r.DATUS, Now(), 1.0 / 24); }},
      {"preliminary attributes only with Haspredvar",
       R"(flOplacheno="1" DataOplatu="2024.01.01  00:00:00"><predYear CRM1="5"/></MANUS><X)",
       [](const VipolRecN1& r) {
         EXPECT_FALSE(r.Haspredvar);
         EXPECT_FALSE(r.flOplacheno);
         EXPECT_EQ(r.DataOplatu, VipolRecN1::kMinDate);
         EXPECT_EQ(r.predYear[0], 0);
       }},
      {"a payment date before 1991 is none",
       R"(Haspredvar="1" flOplacheno="1" DataOplatu="1985.01.01  00:00:00"><Obpredmonth CRM2="7"/></MANUS><X)",
       [](const VipolRecN1& r) {
         EXPECT_TRUE(r.Haspredvar);
         EXPECT_TRUE(r.flOplacheno);
         EXPECT_EQ(r.DataOplatu, VipolRecN1::kMinDate);
         EXPECT_EQ(r.Obpredmonth[1], 7);
         EXPECT_EQ(r.predYear[1], 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string("<?xml version=\"1.0\"?><VipolRecN1><SOSTAV LV=\"1\"><MANUS ") +
                             c.manus + "/></SOSTAV></VipolRecN1>";
    VipolRecN1 r = Filled(true);
    r.LoadFromXmlText(text);
    c.check(r);
  }
}

TEST(ActFiguresXml, BlankOrIncompleteTextsLeaveTheRecordCleared) {
  for (const char* text : {"", "   ", "<VipolRecN1/>", "<VipolRecN1><SOSTAV/></VipolRecN1>",
                           "<VipolRecN1><MANUS ActNum=\"1\"/></VipolRecN1>"}) {
    VipolRecN1 r = Filled(true);
    r.LoadFromXmlText(text);
    EXPECT_FALSE(r.Haspredvar) << text;
    EXPECT_EQ(r.curmonth[0], 0) << text;
    EXPECT_EQ(r.NameValutu, "грн.") << text;
    EXPECT_EQ(r.ActNum, "12/3") << text;  // Clear keeps the identity
  }
}

TEST(ActFiguresXml, DamagedTextsThrowInvalid) {
  for (const char* text : {"<VipolRecN1><SOSTAV>", "not xml at all",
                           "<VipolRecN1><SOSTAV><MANUS CRM1=\"1..2\"/></SOSTAV></VipolRecN1>",
                           "<VipolRecN1><SOSTAV><MANUS AvansOb=\"abc\"/></SOSTAV></VipolRecN1>"}) {
    VipolRecN1 r;
    EXPECT_THROW(r.LoadFromXmlText(text), EInvalid) << text;
  }
}

}  // namespace
}  // namespace orven
