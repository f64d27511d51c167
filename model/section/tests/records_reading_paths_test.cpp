// The fast reading paths give what the plain ones gave: reset sets made once
// per thread, records made for reading without an id, value texts copied
// from the reset set only where the stream brings none.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/h_properties.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/record_io.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

std::string StreamOf(const THProperties& set) {
  TMemoryStream s;
  set.SaveToStream(s);
  return s.ToString();
}

void ExpectSameSet(const THProperties& a, const THProperties& b) {
  EXPECT_EQ(StreamOf(a), StreamOf(b));
  EXPECT_EQ(a.Mode(), b.Mode());
  for (int n = 0; n < kKoeffCount; ++n) {
    const TParamKoefItem& x = a.Item(n);
    const TParamKoefItem& y = b.Item(n);
    EXPECT_EQ(x.InheritedValue, y.InheritedValue) << n;
    EXPECT_EQ(x.Value, y.Value) << n;
    EXPECT_EQ(x.Changed, y.Changed) << n;
    EXPECT_EQ(x.Group, y.Group) << n;
    EXPECT_EQ(x.Tag, y.Tag) << n;
    EXPECT_EQ(x.ValueText, y.ValueText) << n;
    EXPECT_EQ(x.Marks, y.Marks) << n;
    EXPECT_EQ(x.Note, y.Note) << n;
    EXPECT_EQ(x.OriginText, y.OriginText) << n;
    EXPECT_EQ(x.Hidden, y.Hidden) << n;
  }
}

// A set with every field a reset gives back changed.
void Disturb(THProperties& set) {
  for (int n = 0; n < kKoeffCount; ++n) {
    TParamKoefItem& it = set.Item(n);
    it.InheritedValue = 7;
    it.Value = 8;
    it.Changed = true;
    it.Group = 12;
    it.Tag = 5;
    it.ValueText = "a text long enough to live outside the string";
    it.Marks = {true, true, true, true};
    it.Note = "note";
    it.OriginText = "origin";
    it.Hidden = true;
  }
  set.SetSeasonFlags(3);
  set.ProfitNorm().Pokazatel = 9;
}

// The program's percents are installed only through scopes, so every test
// ends with the built-in ones.
class KoeffResetTemplate : public ::testing::Test {};

TEST_F(KoeffResetTemplate, FollowsTheProgramPercents) {
  const THProperties before;
  {
    TKoeffPercents program{30.5, 1.25, 0.5};
    TKoeffPercentsScope scope(program);
    const THProperties after;
    EXPECT_DOUBLE_EQ(after.Koef(31), 30.5);
    EXPECT_EQ(after.Item(31).ValueText, "30.50");
    EXPECT_DOUBLE_EQ(after.Koef(32), 1.25);
    EXPECT_DOUBLE_EQ(after.Koef(93), 0.5);
    EXPECT_NE(before.Item(31).ValueText, after.Item(31).ValueText);
  }
  ExpectSameSet(THProperties(), before);
}

TEST_F(KoeffResetTemplate, LoadingResetsEveryFieldTheRunLeavesAlone) {
  TMemoryStream run;
  TMemoryStream payload;
  WriteTaggedBlock(payload, run, 42);  // unknown tag only
  WriteTaggedEndMark(run);
  THProperties set;
  Disturb(set);
  run.SetPosition(0);
  set.LoadFromStream(run);
  ExpectSameSet(set, THProperties());

  THProperties fresh{kForReading};
  EXPECT_FALSE(fresh.IsFilled());
  run.SetPosition(0);
  fresh.LoadFromStream(run);
  EXPECT_TRUE(fresh.IsFilled());
  ExpectSameSet(fresh, THProperties());
}

TEST_F(KoeffResetTemplate, TextsCutShortOrMissingAreTheResetTexts) {
  // Coefficient 0 whole, coefficient 1 without its value text: the block ends.
  TMemoryStream payload, run;
  recio::WriteDouble(payload, 1.5);
  recio::WriteBool(payload, true);
  StrToStream(payload, "1.5");
  StrToStream(payload, "n0");
  recio::WriteBool(payload, false);
  recio::WriteDouble(payload, 2.5);
  recio::WriteBool(payload, true);
  payload.WriteValue<std::uint16_t>(40);  // a text announced, not there
  WriteTaggedBlock(payload, run, 1);
  WriteTaggedEndMark(run);
  THProperties set;
  Disturb(set);
  run.SetPosition(0);
  set.LoadFromStream(run);
  const THProperties reset;
  EXPECT_EQ(set.Item(0).ValueText, "1.5");
  EXPECT_EQ(set.Item(0).Note, "n0");
  EXPECT_DOUBLE_EQ(set.Koef(1), 2.5);
  EXPECT_EQ(set.Item(1).ValueText, reset.Item(1).ValueText);
  for (int n = 2; n < kKoeffCount; ++n) EXPECT_EQ(set.Item(n).ValueText, reset.Item(n).ValueText) << n;
  EXPECT_EQ(set.Item(99).ValueText, reset.Item(99).ValueText);
}

TEST_F(KoeffResetTemplate, BrokenRunStillLeavesResetTexts) {
  TMemoryStream run(std::string("\x2A\x00\x10\x00\x00\x00", 6));  // a block longer than the run
  THProperties set;
  Disturb(set);
  EXPECT_THROW(set.LoadFromStream(run), EReadError);
  ExpectSameSet(set, THProperties());
}

TEST(KoeffInheritance, FromItselfKeepsTheOriginOfChangedValues) {
  THProperties set;
  set.SetCoefficient(5, "1.25", {.changed = true}, 1.25);
  set.AssignFrom(set, true);
  EXPECT_EQ(set.Item(5).OriginText, "1.25");
  EXPECT_EQ(set.Item(5).ValueText, "");
  EXPECT_FALSE(set.Item(5).Changed);
}

TEST(RecordFieldReaders, MemoryStreamReadsMatchTheStreamReaders) {
  TMemoryStream m;
  recio::WriteDouble(m, 2.75);
  recio::WriteInt(m, -9);
  recio::WriteInt(m, 1);
  recio::WriteInt(m, 2);
  m.WriteBuffer("\x01\x02", 2);
  m.SetPosition(0);
  EXPECT_EQ(recio::ReadDouble(m), 2.75);
  EXPECT_EQ(recio::ReadInt(m), -9);
  EXPECT_TRUE(recio::ReadBool(m));
  EXPECT_FALSE(recio::ReadBool(m));  // only 1 is true
  EXPECT_THROW(recio::ReadInt(m), EReadError);
  EXPECT_EQ(m.Remaining(), 0);  // as ReadValue: the short read took the bytes
}

// ---- records made for reading ------------------------------------------------------

std::string EndMarkOnly() { return std::string("\xFF\xFF", 2); }

TEST(RecordsForReading, RateItemWithoutIdOrSetGetsBoth) {
  TKvRascenka item{kForReading};
  EXPECT_TRUE(item.FGUIDRASC.empty());
  TMemoryStream s(EndMarkOnly());
  item.LoadFromStream(s);
  EXPECT_EQ(item.FGUIDRASC.size(), 36u);
  ExpectSameSet(item.Coefficients, THProperties());

  TKvRascenka plain;
  TMemoryStream t(EndMarkOnly());
  plain.LoadFromStream(t);
  EXPECT_NE(plain.FGUIDRASC, item.FGUIDRASC);

  // Read again: a new id each time the stream brings none.
  const std::string first = item.FGUIDRASC;
  TMemoryStream u(EndMarkOnly());
  item.LoadFromStream(u);
  EXPECT_EQ(item.FGUIDRASC.size(), 36u);
  EXPECT_NE(item.FGUIDRASC, first);
}

TEST(RecordsForReading, RateItemKeepsItsStoredIdAndSetAndFailsUsable) {
  TKvRascenka source;
  source.Name = "Кладка";
  source.Coefficients.SetCoefficient(2, "1.2", {.changed = true}, 1.2);
  TMemoryStream s;
  source.SaveToStream(s);
  s.SetPosition(0);
  TKvRascenka item{kForReading};
  item.LoadFromStream(s);
  EXPECT_EQ(item.FGUIDRASC, source.FGUIDRASC);
  ExpectSameSet(item.Coefficients, source.Coefficients);
  TMemoryStream again;
  item.SaveToStream(again);
  EXPECT_EQ(again.ToString(), s.ToString());

  // Cut inside the first block's header: no id, no set read.
  TMemoryStream cut(s.ToString().substr(0, 4));
  TKvRascenka broken{kForReading};
  EXPECT_THROW(broken.LoadFromStream(cut), EReadError);
  EXPECT_EQ(broken.FGUIDRASC.size(), 36u);
  ExpectSameSet(broken.Coefficients, THProperties());
}

TEST(RecordsForReading, ResourceIdDrawnOnlyWhenNotStored) {
  TKvResursFull source;
  source.SetCode("С111-1");
  TMemoryStream s;
  source.SaveToStream(s);
  s.SetPosition(0);
  TKvResursFull r{kForReading};
  EXPECT_TRUE(r.Id.empty());
  r.LoadFromStream(s);
  EXPECT_EQ(r.Id, source.Id);
  EXPECT_EQ(r.Obosnov, "С111-1");

  TMemoryStream e(EndMarkOnly());
  TKvResursFull bare{kForReading};
  bare.LoadFromStream(e);
  EXPECT_EQ(bare.Id.size(), 36u);

  TMemoryStream cut(s.ToString().substr(0, 10));
  TKvResursFull broken{kForReading};
  EXPECT_THROW(broken.LoadFromStream(cut), EReadError);
  EXPECT_EQ(broken.Id.size(), 36u);
}

TEST(RecordsForReading, StoredRunFromViewEqualsTheCopy) {
  TKvResursFull source;
  source.SetCode("С111-1");
  TMemoryStream s;
  source.SaveToStream(s);
  s.WriteValue<std::int32_t>(77);
  const std::string bytes = s.ToString();
  s.SetPosition(0);
  const std::string copied = ReadStoredRun(s);
  TMemoryView v(bytes.data(), bytes.size());
  EXPECT_EQ(ReadStoredRun(v), copied);
  EXPECT_EQ(v.Position(), s.Position());
  TMemoryView cut(bytes.data(), copied.size() - 1);
  EXPECT_THROW(ReadStoredRun(cut), EReadError);
}

// ---- a section's main block read in place --------------------------------------------

// A stream that is not a memory stream: the section reader copies its blocks.
class TPlainStream : public TStream {
 public:
  explicit TPlainStream(const std::string& bytes) : inner_(bytes) {}
  std::int64_t Size() const override { return inner_.Size(); }
  std::int64_t Position() const override { return inner_.Position(); }
  void SetPosition(std::int64_t pos) override { inner_.SetPosition(pos); }
  void SetSize(std::int64_t size) override { inner_.SetSize(size); }
  std::size_t Read(void* dst, std::size_t n) override { return inner_.Read(dst, n); }
  std::size_t Write(const void* src, std::size_t n) override { return inner_.Write(src, n); }

 private:
  TMemoryStream inner_;
};

std::unique_ptr<TKvRascenka> Rate(const std::string& code) {
  auto r = std::make_unique<TKvRascenka>();
  r->BookType = 1;
  r->Obosnov = code;
  auto res = std::make_unique<TKvResursFull>();
  res->SetCode("С111-1");
  res->Norma = 2;
  r->AddResource(std::move(res), false);
  return r;
}

std::string SectionBytes() {
  TCollectionRasc root;
  root.mName = "Розділ";
  root.AddItem(Rate("Е1-1"));
  auto nested = std::make_unique<TCollectionRasc>();
  nested->AddItem(Rate("Е2-2"));
  nested->AddItem(Rate("Е2-3"));
  root.AddItem(std::move(nested));
  root.AddItem(Rate("Е4-4"));
  TMemoryStream s;
  root.SaveToStream(s, false);
  return s.ToString();
}

std::string Saved(const TCollectionRasc& c) {
  TMemoryStream s;
  c.SaveToStream(s, false);
  return s.ToString();
}

TEST(SectionReadInPlace, ReadsAsFromACopyAndLeavesTheSourceAsItWas) {
  const std::string run = SectionBytes();
  const std::string bytes = run + "after";
  TMemoryStream memory(bytes);
  TCollectionRasc a;
  a.LoadFromStream(memory);
  EXPECT_EQ(memory.ToString(), bytes);
  EXPECT_EQ(memory.Position(), static_cast<std::int64_t>(run.size()));

  TPlainStream plain(bytes);
  TCollectionRasc b;
  b.LoadFromStream(plain);
  EXPECT_EQ(plain.Position(), static_cast<std::int64_t>(run.size()));
  EXPECT_EQ(Saved(a), run);
  EXPECT_EQ(Saved(b), run);
  ASSERT_EQ(a.Count(), 3);
  ASSERT_NE(a.SectionAt(1), nullptr);
  EXPECT_EQ(a.SectionAt(1)->Count(), 2);
}

TEST(SectionReadInPlace, MainBlockCutInsideAnEntryFailsAsWithACopy) {
  const std::string run = SectionBytes();
  TMemoryStream whole(run);
  TMemoryStream main;
  ASSERT_EQ(ReadTaggedBlock(whole, main), 1);
  const std::string payload = main.ToString();
  // The block ends inside the last item; the item's remaining bytes follow
  // the block, where a reader that overran the block would find them.
  const std::size_t cut = payload.size() - 200;
  TMemoryStream shortPayload(payload.substr(0, cut));
  TMemoryStream damaged;
  WriteTaggedBlock(shortPayload, damaged, 1);
  const std::string bytes = damaged.ToString() + payload.substr(cut) + std::string("\xFF\xFF", 2);

  TMemoryStream memory(bytes);
  TCollectionRasc a;
  EXPECT_THROW(a.LoadFromStream(memory), EReadError);
  EXPECT_EQ(memory.ToString(), bytes);
  EXPECT_EQ(a.Count(), 3);  // what was read stays

  TPlainStream plain(bytes);
  TCollectionRasc b;
  EXPECT_THROW(b.LoadFromStream(plain), EReadError);
  EXPECT_EQ(b.Count(), 3);
}

}  // namespace
}  // namespace orven
