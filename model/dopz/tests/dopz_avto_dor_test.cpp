#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/dopz/avto_dor.h"

namespace orven {
namespace {

TEST(AvtoDor, KindsAndTheirRows) {
  struct Case {
    int kind;
    std::size_t rows;
    TAvtoDorRow last;
  };
  const Case cases[] = {
      {0, 13, {363, 0.054, 0.2, 0.38918, 0.19, 0.4}},
      {3, 13, {1000, 0.094, 1.66, 0.40024, 0.91, 0.49}},
      {5, 13, {10000, 0.094, 1.66, 0.40024, 0.91, 0.49}},
      {7, 6, {10000, 0.377, 2.9, 0.40024, 1.79, 4.0}},
      {9, 1, {100000, 0.132, 8.9, 0.22, 4.92, 16.1}},
      {-1, 1, {100000, 0.132, 8.9, 0.22, 1.79, 4.0}},  // kind 8's rows
  };
  for (const Case& c : cases) {
    TAvtoDor t;
    t.SetKind(c.kind);
    EXPECT_EQ(t.VidVbn, c.kind);
    ASSERT_EQ(t.Rows.size(), c.rows) << c.kind;
    EXPECT_EQ(t.Rows.back(), c.last) << c.kind;
  }
  TAvtoDor heavy;
  heavy.SetKind(2);
  EXPECT_EQ(heavy.Rows[0], (TAvtoDorRow{17.5, 0.377, 2.9, 0.38985, 1.79, 4.0}));
}

TEST(AvtoDor, RowByRatio) {
  TAvtoDor t;
  t.SetKind(0);
  struct Case {
    double ratio;
    double lowPr;
  };
  for (const Case& c : {Case{17.5, 17.5}, Case{17.6, 22.5}, Case{17, 17.5}, Case{400, 363}})
    EXPECT_EQ(t.FindRow(c.ratio)->LowPr, c.lowPr) << c.ratio;
  t.Rows.clear();
  EXPECT_EQ(t.FindRow(1), nullptr);
}

TEST(AvtoDor, StoredRunRoundTripsAndAnEmptyRunIsTheReset) {
  TAvtoDor t;
  t.SetKind(7);
  t.Rows[2].NormaPrib = 9.5;
  TAvtoDor back;
  back.LoadFromRun(t.ToRun());
  EXPECT_EQ(back, t);
  EXPECT_EQ(back.ToRun(), t.ToRun());
  back.LoadFromRun(TOpaqueRun());
  EXPECT_EQ(back, TAvtoDor());
}

TEST(AvtoDor, DamagedRunsFailAndLeaveTheResetTable) {
  const auto run = [](std::int32_t count, std::size_t doubles) {
    TMemoryStream s;
    TTaggedRunWriter p(s);
    p.WriteValue<std::int32_t>(count);
    for (std::size_t i = 0; i < doubles; ++i) p.WriteValue<double>(1.0);
    WriteTaggedBlock(p, s, 1);
    WriteTaggedEndMark(s);
    return TOpaqueRun(
        std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size())));
  };
  struct Case {
    const char* name;
    TOpaqueRun bytes;
  };
  const Case cases[] = {
      {"negative count", run(-1, 0)},
      {"count beyond its block", run(3, 12)},
      {"count above the limit", run(TAvtoDor::kMaxRows + 1, 0)},
      {"run without its end mark", TOpaqueRun(std::string("\x01\x00\x04\x00\x00\x00", 6))},
  };
  for (const Case& c : cases) {
    TAvtoDor t;
    t.SetKind(0);
    EXPECT_THROW(t.LoadFromRun(c.bytes), EReadError) << c.name;
    EXPECT_EQ(t, TAvtoDor()) << c.name;
  }
}

TEST(AvtoDor, XmlRowsOfTheKind) {
  pugi::xml_document doc;
  doc.load_string(
      "<avtodorC><AVTO VidVbn=\"3\">"
      "<R NUM=\"0\" LowPr=\"1\" K1D=\"2\" K2D=\"3\" ScP=\"4\" NormaAdmin=\"5\" NormaPrib=\"6\"/>"
      "<R NUM=\"20\" LowPr=\"99\"/><R LowPr=\"98\"/>"
      "<R NUM=\"12\" LowPr=\"7\"/></AVTO></avtodorC>");
  TAvtoDor t;
  t.ReadXml(doc.child("avtodorC"));
  EXPECT_EQ(t.VidVbn, 3);
  ASSERT_EQ(t.Rows.size(), 13u);
  EXPECT_EQ(t.Rows[0], (TAvtoDorRow{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(t.Rows[12], (TAvtoDorRow{7, 0, 0, 0, 0, 0}));  // a missing value gives 0
  EXPECT_EQ(t.Rows[1].LowPr, 22.5);

  TAvtoDor none;
  none.SetKind(0);
  none.ReadXml(doc.child("nothing"));
  EXPECT_EQ(none, TAvtoDor());
}

}  // namespace
}  // namespace orven
