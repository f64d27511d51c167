#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/section/collection_rasc.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string F64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string Str(const std::string& ascii) {
  const auto n = static_cast<std::uint16_t>(ascii.size());
  return std::string(reinterpret_cast<const char*>(&n), 2) + ascii;
}
const std::string kEnd("\xFF\xFF", 2);

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

std::string Save(const TCollectionRasc& s, bool drop = false, int days = 30, double now = 0) {
  TMemoryStream m;
  s.SaveToStream(m, drop, days, now == 0 ? Now() : now);
  return m.ToString();
}

void Load(TCollectionRasc& s, const std::string& bytes) {
  TMemoryStream m(bytes);
  s.LoadFromStream(m);
}

// The payload of the first block of a run.
std::string FirstBlock(const std::string& run) {
  std::int32_t len = 0;
  std::memcpy(&len, run.data() + 2, 4);
  return run.substr(6, static_cast<std::size_t>(len));
}

std::string CoefficientRun(const THProperties& p) {
  TMemoryStream m;
  p.SaveToStream(m);
  return m.ToString();
}

std::unique_ptr<TKvRascenka> Rate(const std::string& code) {
  auto r = std::make_unique<TKvRascenka>();
  r->Obosnov = code;
  r->Name = "Работа";
  r->BookType = 1;
  r->VolumeT = "2";
  r->Volume = 2;
  return r;
}

// A section with nested sections, items with corrections, a deleted item and
// every stored field set.
std::unique_ptr<TCollectionRasc> Filled() {
  auto root = std::make_unique<TCollectionRasc>();
  root->Num = 3;
  root->FNadzem = 4;
  root->VolumeUser = 1.5;
  root->PrintNum = "3";
  root->mName = "Розділ";
  root->mSize = "м2";
  root->Coefficients.SetCoefficient(4, "1.2", {.changed = true}, 1.2);
  root->Expanded = true;
  root->FUnicode = 9;
  root->NUMADA = 2;
  root->StdFragment = std::string("\x01\x00\x01\x00\x00\x00\x07\xFF\xFF", 9);
  root->Zakladka = true;
  root->State = 0;
  root->ShowAttrib.SostavRabot = "склад";
  TParamPNRASU commissioning;
  commissioning.KaiM = {4, 2, 2};
  commissioning.Calculate();
  root->Commissioning = commissioning;
  root->AuxText1 = "a1";
  root->NumFixedMark = "3";
  root->AuxText2 = "a2";
  root->AuxText3 = "a3";
  root->AuxText4 = "a4";
  root->EnlargedUnitCost = 1;
  root->EnlargedTotal = 2;
  root->PerformedFactor = 3;
  root->VipUser = 4;
  root->Ostatok = 5;
  root->EnteredUnitPrice = 6.5;
  root->EnteredPriceInForce = 1;
  auto item = Rate("Е1-1");
  item->Corrections = std::make_unique<_TPoprCollect>();
  _TPoprItem c;
  c.Obosnov = "ТЧ1";
  c.PoprK = "2=1.15";
  c.PoprName = "Поправка";
  item->Corrections->Add(c);
  item->Corrections->Recalc(false);
  root->AddItem(std::move(item));
  auto nested = std::make_unique<TCollectionRasc>();
  nested->mName = "Вкладений";
  nested->AddItem(Rate("Е2-2"));
  auto gone = Rate("Е3-3");
  gone->SetDeleted(true);
  nested->AddItem(std::move(gone));
  root->AddItem(std::move(nested));
  return root;
}

TEST(SectionStreamWriter, EmptySectionLayout) {
  TCollectionRasc s;
  s.FGUIDCOLLECT = "G";
  const std::string run = Save(s);
  const std::string expected1 = I32(0) + I32(0) + F64(0) + Str("") + Str("") + Str("") +
                                CoefficientRun(s.Coefficients) + I32(0) + std::string(1, '\x01') + I32(0) +
                                I32(0) + I32(0);
  EXPECT_EQ(FirstBlock(run), expected1);
  // Tags 1 to 14 in order, then the end mark.
  TMemoryStream m(run);
  TMemoryStream block;
  std::vector<int> tags;
  for (std::int16_t t; (t = ReadTaggedBlock(m, block)) != kTaggedEndMark;) tags.push_back(t);
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(m.Remaining(), 0);
}

TEST(SectionStreamRoundTrip, ByteForByte) {
  auto source = Filled();
  const std::string first = Save(*source);
  TCollectionRasc read;
  Load(read, first);
  EXPECT_EQ(Save(read), first);
  EXPECT_EQ(read.mName, "Розділ");
  EXPECT_EQ(read.FGUIDCOLLECT, source->FGUIDCOLLECT);
  ASSERT_EQ(read.Count(), 2);
  ASSERT_NE(read.ItemAt(0), nullptr);
  ASSERT_TRUE(read.ItemAt(0)->Corrections);
  EXPECT_EQ(read.ItemAt(0)->Corrections->Count(), 1);
  ASSERT_NE(read.SectionAt(1), nullptr);
  EXPECT_EQ(read.SectionAt(1)->Count(), 2);
  EXPECT_TRUE(read.SectionAt(1)->ItemAt(1)->IsDeleted());
  EXPECT_EQ(read.StdFragment, source->StdFragment);
  ASSERT_TRUE(read.Commissioning.has_value());
  EXPECT_EQ(read.Commissioning->ToStoredRun(), source->Commissioning->ToStoredRun());
  EXPECT_NEAR(read.Commissioning->M, 1.167, 1e-12);  // calculated as read
  EXPECT_DOUBLE_EQ(read.Ostatok, 5);
  EXPECT_EQ(read.ItemAt(0)->Owner, nullptr);  // owners come from the loader
}

TEST(SectionStreamWriter, LeftOutEntriesKeepTheirMarker) {
  const double now = Now();
  struct Case {
    bool drop;
    int days;
    double deletedDaysAgo;
    bool written;
  };
  for (const Case& c : std::vector<Case>{{true, 30, 0, false},
                                         {false, 0, 1000, true},  // 0 days: kept whatever the age
                                         {false, -1, 1000, true},
                                         {false, 30, 29, true},
                                         {false, 30, 31, false}}) {
    TCollectionRasc s;
    auto r = Rate("Е1");
    r->SetDeleted(true);
    r->ShowAttrib.DateOfDeleted = now - c.deletedDaysAgo;
    s.AddItem(std::move(r));
    auto sec = std::make_unique<TCollectionRasc>();
    sec->SetDeleted(true);
    sec->ShowAttrib.DateOfDeleted = now - c.deletedDaysAgo;
    s.AddItem(std::move(sec));
    const std::string run = Save(s, c.drop, c.days, now);
    const std::string block = FirstBlock(run);
    const std::size_t countAt = 4 + 4 + 8 + 2 * 3 + CoefficientRun(s.Coefficients).size();
    EXPECT_EQ(block.substr(countAt, 4), I32(2));
    TCollectionRasc read;
    Load(read, run);
    EXPECT_EQ(read.Count(), c.written ? 2 : 0) << c.drop << c.days << " " << c.deletedDaysAgo;
    if (!c.written) {
      EXPECT_EQ(block.substr(countAt + 4, 8), I32(200) + I32(200));
    }
  }
}

TEST(SectionStreamWriter, ItemWithoutNormSourceIsNeverWritten) {
  TCollectionRasc s;
  auto r = Rate("Е1");
  r->BookType = 0;
  s.AddItem(std::move(r));
  TCollectionRasc read;
  Load(read, Save(s));
  EXPECT_EQ(read.Count(), 0);
}

TEST(SectionStreamRoundTrip, FormWithAnItemLeftOutSettlesAfterOneRewrite) {
  // Found by the section stream fuzz target: a section holding one rate item
  // of an end mark alone, which reads as an item without a norm source.
  const std::string found = FromHex(
      "01002f00000000000000000000000000000000000000000000000000ffff0100000064000000ffff00000000000000000000"
      "000000ffff");
  TCollectionRasc read;
  Load(read, found);
  ASSERT_EQ(read.Count(), 1);
  // Written, the item keeps its place in the count behind a left-out
  // marker, which reads as nothing: the next form has neither.
  const std::string first = Save(read, false, -1);
  TCollectionRasc again;
  Load(again, first);
  EXPECT_EQ(again.Count(), 0);
  const std::string second = Save(again, false, -1);
  EXPECT_NE(second, first);
  // From there on the form repeats.
  TCollectionRasc third;
  Load(third, second);
  EXPECT_EQ(Save(third, false, -1), second);
}

// A run with the given main-record payload and nothing else.
std::string RunWithMain(const std::string& main) {
  TMemoryStream payload(main);
  TMemoryStream out;
  WriteTaggedBlock(payload, out, 1);
  WriteTaggedEndMark(out);
  return out.ToString();
}

std::string MainRecord(const std::string& head, std::int32_t count, const std::string& entries) {
  THProperties p;
  return head + I32(0) + F64(0) + Str("") + Str("") + Str("") + CoefficientRun(p) + I32(count) + entries +
         std::string(1, '\x00') + I32(0) + I32(0) + I32(0);
}

TEST(SectionStreamReader, EscapedNumberAndLeftOutMarkers) {
  TCollectionRasc s;
  Load(s, RunWithMain(MainRecord(I32(-150000) + I32(42), 2, I32(200) + I32(200))));
  EXPECT_EQ(s.Num, 42);
  EXPECT_EQ(s.Count(), 0);
  EXPECT_FALSE(s.Expanded);
  EXPECT_EQ(s.NumFixedMark, "*");
}

TEST(SectionStreamReader, UnknownTagsAreSkipped) {
  TCollectionRasc s;
  TMemoryStream payload(I32(77));
  TMemoryStream out;
  WriteTaggedBlock(payload, out, 40);
  WriteTaggedEndMark(out);
  Load(s, out.ToString());
  EXPECT_EQ(s.Count(), 0);
}

TEST(SectionStreamReader, CountLargerThanTheBytesLeftIsRefused) {
  TCollectionRasc s;
  EXPECT_THROW(Load(s, RunWithMain(MainRecord(I32(1), 0x7FFFFFFF, ""))), EReadError);
}

TEST(SectionStreamReader, NestingIsBounded) {
  std::string run = Save(TCollectionRasc());
  for (int i = 0; i <= kMaxSectionDepth + 1; ++i) {
    run = RunWithMain(MainRecord(I32(i), 1, I32(0) + run));
  }
  TCollectionRasc s;
  try {
    Load(s, run);
    FAIL() << "deep nesting accepted";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("вложенность разделов"), std::string::npos);
  }
  // Just inside the bound reads.
  std::string ok = Save(TCollectionRasc());
  for (int i = 0; i < kMaxSectionDepth; ++i) ok = RunWithMain(MainRecord(I32(i), 1, I32(0) + ok));
  EXPECT_NO_THROW(Load(s, ok));
}

TEST(SectionStreamReader, DamagedStreamsFailCleanly) {
  const std::string good = Save(*Filled());
  auto tryLoad = [](const std::string& bytes) {
    TCollectionRasc s;
    try {
      Load(s, bytes);
    } catch (const EReadError&) {
    } catch (const EInvalid&) {
    }
  };
  // Every cut inside the section's own fields, then a spread over the items.
  for (std::size_t n = 0; n < good.size(); n += (n < 400 ? 1 : 61)) {
    TCollectionRasc s;
    EXPECT_THROW(Load(s, good.substr(0, n)), EReadError) << n;
  }
  for (std::size_t i = 0; i < good.size(); i += (i < 400 ? 1 : 29)) {
    for (int bit : {0, 7}) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ (1 << bit));
      tryLoad(bad);
    }
  }
}

}  // namespace
}  // namespace orven
