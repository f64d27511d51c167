// The replacement table: order, look-ups, its stored form and damaged runs.

#include "model/document/list_zamen.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/stream/tagged.h"

namespace orven {
namespace {

std::string Keys(const TListZamen& t) {
  std::string s;
  for (const TZamena& z : t.Pairs()) s += z.OldText + "=" + z.NewText + ";";
  return s;
}

TEST(ListZamen, AddKeepsTheFirstAndTheOrder) {
  TListZamen t;
  t.Add("B", "2");
  t.Add("A", "1");
  t.Add("B", "9");
  EXPECT_EQ(Keys(t), "A=1;B=2;");
  EXPECT_EQ(t.Lookup("B", "-"), "2");
  EXPECT_EQ(t.Lookup("Z", "-"), "-");
  EXPECT_EQ(t.IndexOf("C"), -3);
  EXPECT_EQ(t.IndexOf("0"), -1);
  EXPECT_EQ(TListZamen().IndexOf("A"), -1);
}

TEST(ListZamen, KeyAsValueAndLetterCase) {
  TListZamen t;
  t.KeyAsValue = true;
  t.Add("X", "Y");
  t.Add("x", "y");
  t.Add("а", "");
  t.Add("А", "");
  t.Add("ё", "");
  // windows-1251 byte order: "X" 58, "x" 78, "ё" B8, "А" C0, "а" E0.
  EXPECT_EQ(Keys(t), "X=X;x=x;ё=ё;А=А;а=а;");
}

TEST(ListZamen, StreamRoundTrip) {
  TListZamen t;
  t.Note = "примечание";
  t.Add("{B}", "{2}");
  t.Add("{A}", "{1}");
  t.Stamp = 45000.25;
  TMemoryStream m;
  t.SaveToStream(m);
  m.SetPosition(0);
  TListZamen back;
  back.LoadFromStream(m);
  EXPECT_EQ(Keys(back), Keys(t));
  EXPECT_EQ(back.Note, t.Note);
  EXPECT_EQ(back.Stamp, t.Stamp);
  EXPECT_EQ(back.ClearCount, 1);
  EXPECT_EQ(m.Position(), m.Size());

  TListZamen copy;
  copy.AssignTable(t);
  EXPECT_EQ(Keys(copy), Keys(t));
}

// A run written by hand: entries out of order, a repeated old text, an
// unknown tag in an entry and in the table.
TEST(ListZamen, ReadSortsSkipsAndKeepsOldTextsUnique) {
  TMemoryStream m;
  {
    TTaggedRunWriter w(m);
    w.WriteValue<double>(1.5);
    StrToStream(w, "");
    w.WriteValue<std::int32_t>(3);
    for (const char* k : {"C", "A", "C"}) {
      TTaggedRunWriter e(static_cast<TStream&>(w));
      e.WriteValue<std::int32_t>(7);
      e.Flush(9);
      StrToStream(e, k);
      StrToStream(e, std::string(k) + "1");
      e.Flush(1);
      WriteTaggedEndMark(w);
    }
    w.Flush(1);
    w.WriteValue<std::int32_t>(5);
    w.Flush(4);
    WriteTaggedEndMark(m);
  }
  m.SetPosition(0);
  TListZamen t;
  t.LoadFromStream(m);
  EXPECT_EQ(Keys(t), "A=A1;C=C1;");
}

TEST(ListZamen, DamagedRunsFail) {
  TListZamen t;
  t.Add("A", "1");
  t.Add("B", "2");
  TMemoryStream m;
  t.SaveToStream(m);
  const std::string bytes(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
  for (std::size_t cut = 0; cut + 1 < bytes.size(); ++cut) {
    TMemoryStream part;
    part.WriteBuffer(bytes.data(), cut);
    part.SetPosition(0);
    TListZamen back;
    EXPECT_THROW(back.LoadFromStream(part), EReadError) << cut;
  }
  // A count far beyond its block.
  std::string big = bytes;
  const std::size_t countAt = 6 + 8 + 2;
  big[countAt + 3] = 0x7f;
  TMemoryStream bad;
  bad.WriteBuffer(big.data(), big.size());
  bad.SetPosition(0);
  TListZamen back;
  EXPECT_THROW(back.LoadFromStream(bad), EReadError);
}

TEST(ListZamen, GlobalTable) {
  ClearGlobalReplacements();
  EXPECT_EQ(FirstGlobalReplacementKey(), "");
  AddGlobalReplacementKey("K2");
  AddGlobalReplacementKey("K1");
  EXPECT_TRUE(GlobalReplacementExists("K2"));
  EXPECT_FALSE(GlobalReplacementExists("K3"));
  EXPECT_EQ(FirstGlobalReplacementKey(), "K1");
  ClearGlobalReplacements();
  EXPECT_FALSE(GlobalReplacementExists("K1"));
}

}  // namespace
}  // namespace orven
