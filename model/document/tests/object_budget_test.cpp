// Memory budgets of the readers of stored sections and rate items: forms of
// tiny entries that would make gigabytes of objects are refused within their
// budget (the document named, its blob kept, the junk let go), output cut
// at the inflation cap is not read, and real estimates read untouched.

#include "model/rascenka/object_budget.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/errors.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/rascenka/tests/test_records.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_services.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVEN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEN_TEST_ASAN 1
#endif
#endif

namespace orven {
namespace {

constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;
const char* const kBudgetText = "слишком много разделов и позиций для объёма данных";

// ---- stored forms built by hand ------------------------------------------------

std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
const std::string kEnd("\xFF\xFF", 2);
const std::string kNoText("\x00\x00", 2);

std::string Block(std::int16_t tag, const std::string& payload) {
  return std::string(reinterpret_cast<const char*>(&tag), 2) +
         I32(static_cast<std::int32_t>(payload.size())) + payload;
}

std::string Repeat(const std::string& part, int n) {
  std::string out;
  out.reserve(part.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += part;
  return out;
}

// The smallest entries a section can hold: a marker and an empty run.
const std::string kTinySection = I32(kEntrySection) + kEnd;
const std::string kTinyItem = I32(kEntryItem) + kEnd;

// A section's run whose main block holds `count` entries; `after` stands
// between the main block and the end mark.
std::string SectionRun(const std::string& entries, int count, const std::string& after = {}) {
  const std::string head = I32(0) + I32(0) + std::string(8, '\0') + kNoText + kNoText + kNoText + kEnd;
  const std::string tail = std::string(1, '\0') + I32(0) + I32(0) + I32(0);
  return Block(1, head + I32(count) + entries + tail) + after + kEnd;
}

// Sections nested as deep as allowed, each followed by a block of an unknown
// tag too long to read its main block in place: every level holds a copy of
// everything inside it, 3 MB of left-out entries. Put together once
// from the outside in, as the levels' prefixes, the innermost run and their
// suffixes.
std::string NestedBlockCopies() {
  const std::string head = I32(0) + I32(0) + std::string(8, '\0') + kNoText + kNoText + kNoText + kEnd;
  const std::string mainTail = std::string(1, '\0') + I32(0) + I32(0) + I32(0);
  const std::string suffix = mainTail + Block(99, std::string(80 << 10, '\0')) + kEnd;
  const std::string inner = SectionRun(Repeat(I32(kEntryLeftOut), 750000), 750000);
  std::vector<std::string> prefixes;
  std::size_t runBytes = inner.size();
  for (int depth = 0; depth < kMaxSectionDepth; ++depth) {
    const std::string open = head + I32(1) + I32(kEntrySection);
    const auto mainBytes = static_cast<std::int32_t>(open.size() + runBytes + mainTail.size());
    prefixes.push_back(std::string("\x01\x00", 2) + I32(mainBytes) + open);
    runBytes = prefixes.back().size() + runBytes + suffix.size();
  }
  std::string run;
  run.reserve(runBytes);
  for (auto p = prefixes.rbegin(); p != prefixes.rend(); ++p) run += *p;
  run += inner;
  for (std::size_t i = 0; i < prefixes.size(); ++i) run += suffix;
  return run;
}

std::string ItemWithTinyExtraResources(int n) {
  return Block(23, I32(0) + I32(0) + I32(n) + Repeat(kEnd, n)) + kEnd;
}

// A rate item's run with `n` corrections of an end mark each (block 4).
std::string ItemWithTinyCorrections(int n) {
  const std::string corrections = Block(1, kNoText + kNoText + I32(0) + I32(n) + Repeat(kEnd, n)) + kEnd;
  return Block(4, I32(0) + I32(0) + I32(1) + corrections) + kEnd;
}

std::string XmlSection(const std::string& item, int n) {
  return "<Collect>" + Repeat(item, n) + "</Collect>";
}

std::string Zlib(const std::string& plain) {
  std::string out(compressBound(static_cast<uLong>(plain.size())), '\0');
  uLongf n = static_cast<uLongf>(out.size());
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(plain.data()),
                      static_cast<uLong>(plain.size()), 9),
            Z_OK);
  out.resize(n);
  return out;
}

std::unique_ptr<TKvDocument> LocalEstimate(const std::string& name, const std::string& blob) {
  auto doc = std::make_unique<TKvDocument>();
  doc->Kind = kDocLocalEstimate;
  doc->Name = name;
  doc->SetId("ID-" + name);
  doc->RawList.Clear();
  doc->RawList.WriteBuffer(blob.data(), blob.size());
  doc->RawList.SetPosition(0);
  return doc;
}

// Heap the process holds (0 where the allocator is not glibc's, as under
// AddressSanitizer: the checks on it then pass trivially).
std::int64_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<std::int64_t>(m.uordblks + m.hblkhd);
}

// ---- forms that break the budget, read in this process ---------------------
//
// Each is sized so that a reader without a budget makes some hundred
// megabytes (and no error), not the gigabytes a real attack would.

enum class Form { kSectionStream, kRateItemStream, kSectionXml };

struct BudgetBreak {
  const char* name;
  Form form;
  std::string (*make)();  // made when the case runs, not at every start
};

std::vector<BudgetBreak> BudgetBreaks() {
  return {
      {"EmptySectionsInASectionStream", Form::kSectionStream,
       [] { return SectionRun(Repeat(kTinySection, 2000), 2000); }},
      {"EmptyRateItemsInASectionStream", Form::kSectionStream,
       [] { return SectionRun(Repeat(kTinyItem, 4000), 4000); }},
      {"NestedEmptySections", Form::kSectionStream,
       [] {
         return SectionRun(Repeat(I32(kEntrySection) + SectionRun(Repeat(kTinySection, 30), 30), 30), 30);
       }},
      {"ExtraResourcesOfARateItem", Form::kRateItemStream, [] { return ItemWithTinyExtraResources(70000); }},
      {"CorrectionsOfARateItem", Form::kRateItemStream, [] { return ItemWithTinyCorrections(220000); }},
      {"EmptySectionsInXml", Form::kSectionXml,
       [] { return XmlSection(R"(<items Class="RAZDEL"/>)", 4000); }},
      {"PositionsInXml", Form::kSectionXml, [] { return XmlSection(R"(<items Class="POSITION"/>)", 8000); }},
  };
}

void PrintTo(const BudgetBreak& c, std::ostream* os) { *os << c.name; }

class BudgetBreaking : public ::testing::TestWithParam<BudgetBreak> {
 protected:
  TSectionServices services;
  TSectionServicesScope scope{services};
};

TEST_P(BudgetBreaking, IsRefusedWithinItsBudget) {
  const BudgetBreak& c = GetParam();
  const std::string bytes = c.make();
  // Positions are read by the exchange layer's reader; this one reads nothing.
  services.RascenkaXmlReader = [](TKvRascenka&, const pugi::xml_node&, const TCurParam*, int, int) {};
  const std::int64_t before = HeapInUse();
  std::int64_t held = 0;
  std::string text;
  bool rightKind = false;
  auto read = [&](auto& object, auto&& load) {
    try {
      load(object);
    } catch (const EReadError& e) {
      text = e.what();
      rightKind = c.form != Form::kSectionXml;
    } catch (const EInvalid& e) {
      text = e.what();
      rightKind = c.form == Form::kSectionXml;
    }
    // Measured while the object keeps what it read.
    held = HeapInUse() - before;
  };
  std::int64_t allowance = 0;
  switch (c.form) {
    case Form::kSectionStream: {
      TCollectionRasc section;
      read(section, [&](TCollectionRasc& s) {
        TMemoryStream in(bytes);
        s.LoadFromStream(in);
      });
      allowance = ObjectBudgetAllowance(static_cast<std::int64_t>(bytes.size()), kStreamBudgetRate);
      break;
    }
    case Form::kRateItemStream: {
      TKvRascenka item;
      read(item, [&](TKvRascenka& r) {
        TMemoryStream in(bytes);
        r.LoadFromStream(in);
      });
      allowance = ObjectBudgetAllowance(static_cast<std::int64_t>(bytes.size()), kStreamBudgetRate);
      break;
    }
    case Form::kSectionXml: {
      pugi::xml_document xml;
      ASSERT_TRUE(xml.load_string(bytes.c_str()));
      const std::int64_t parsed = HeapInUse() - before;
      TCollectionRasc section;
      read(section, [&](TCollectionRasc& s) { s.LoadFromXml(xml.first_child(), nullptr, 0, nullptr, 0); });
      held -= parsed;
      // The budget is for the element's text as written back from the tree,
      // which is about the text read.
      allowance = ObjectBudgetAllowance(2 * static_cast<std::int64_t>(bytes.size()), kXmlBudgetRate);
      break;
    }
  }
  EXPECT_TRUE(rightKind) << text;
  EXPECT_NE(text.find(kBudgetText), std::string::npos) << text;
  EXPECT_LE(held, allowance + 8 * kMegabyte) << "held " << held / kMegabyte << " MB";
}

INSTANTIATE_TEST_SUITE_P(Forms, BudgetBreaking, ::testing::ValuesIn(BudgetBreaks()),
                         [](const ::testing::TestParamInfo<BudgetBreak>& info) {
                           return std::string(info.param.name);
                         });

TEST(ObjectBudget, OnceExceededEveryChargeIsRefused) {
  // A reader that tolerates damage in its own part (the coefficient set
  // does) must not let a refused read run on.
  TObjectBudgetScope scope(0);
  TObjectBudget& budget = scope.Budget();
  EXPECT_EQ(budget.Allowance(), kStreamBudgetRate.BaseBytes);
  budget.Charge(kStreamBudgetRate.BaseBytes - 10);
  EXPECT_THROW(budget.Charge(11), EObjectBudgetExceeded);
  EXPECT_THROW(budget.Charge(1), EObjectBudgetExceeded);
  EXPECT_EQ(budget.Used(), kStreamBudgetRate.BaseBytes - 10);
}

TEST(ObjectBudget, NestedReadersShareTheOuterBudgetAndTheLoaderHasItsOwn) {
  TObjectBudgetScope outer(0);
  outer.Budget().Charge(kStreamBudgetRate.BaseBytes - kItemEntryBytes / 2);
  // A rate item read inside the outer read charges the outer budget.
  TKvRascenka item;
  TMemoryStream run(kEnd);
  EXPECT_NO_THROW(item.LoadFromStream(run));
  TCollectionRasc section;
  TMemoryStream one(SectionRun(kTinyItem, 1));
  EXPECT_THROW(section.LoadFromStream(one), EObjectBudgetExceeded);
  {
    // A document's collection is read on a budget of its own.
    TObjectBudgetScope document(0, kStreamBudgetRate, true);
    EXPECT_EQ(CurrentObjectBudget(), &document.Budget());
    EXPECT_EQ(document.Budget().Used(), 0);
  }
  EXPECT_EQ(CurrentObjectBudget(), &outer.Budget());
}

TEST(SectionReaderMemory, NestedSectionsAreReadInPlace) {
  // A reader that copied each level's main block would hold some 100 MB
  // here while reading, outside any budget, and keep buffers afterwards.
  const std::string run = NestedBlockCopies();
  const std::int64_t before = HeapInUse();
  {
    TCollectionRasc section;
    TMemoryStream in(run);
    ASSERT_NO_THROW(section.LoadFromStream(in));
  }
  EXPECT_LE(HeapInUse() - before, 4 * kMegabyte) << "kept " << (HeapInUse() - before) / kMegabyte << " MB";
}

// ---- the LIST blob ------------------------------------------------------------

TEST(CollectionBudget, RefusedBlobNamesTheDocumentKeepsRawListAndLetsTheJunkGo) {
  // 3000 empty rate items and 300 empty sections: some 170 MB of objects
  // from 20 KB of stream.
  const std::string plain = SectionRun(Repeat(kTinyItem, 3000) + Repeat(kTinySection, 300), 3300);
  const std::string blob = Zlib(plain);
  auto doc = LocalEstimate("Кошторис 7", blob);
  doc->SetOwnDirtyFlags({.list = true}, false);
  const std::int64_t before = HeapInUse();
  try {
    LoadCollection(*doc, false);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("\"Кошторис 7\""), std::string::npos) << text;
    EXPECT_NE(text.find("ID-Кошторис 7"), std::string::npos) << text;
    EXPECT_NE(text.find(kBudgetText), std::string::npos) << text;
  }
  EXPECT_EQ(doc->RawList.ToString(), blob);
  EXPECT_EQ(doc->RawList.Position(), 0);
  ASSERT_TRUE(doc->Collection);
  EXPECT_EQ(doc->Collection->Count(), 0);
  EXPECT_LE(HeapInUse() - before, 4 * kMegabyte);
  // Neither used as an empty estimate nor saved over the stored blob.
  EXPECT_THROW(LoadCollection(*doc, false), EObjectBudgetExceeded);
  StoreCollection(*doc, {.force = true});
  EXPECT_EQ(doc->RawList.ToString(), blob);
  EXPECT_FALSE(doc->ListDirty());
}

// The result a child process hands back through a pipe.
struct ChildReport {
  bool refused = false;
  bool rawListKept = false;
  bool emptied = false;
  bool peakKnown = false;
  std::int64_t peakBytes = 0;
  char text[1024] = {};
};

std::int64_t StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
  }
  return -1;
}

// Loads the blob in a child process whose address space is bounded, so that
// a loader without a budget fails there instead of taking the machine's
// memory; the peak resident memory of the load is measured from a reset
// high-water mark.
ChildReport LoadInChild(const std::string& name, const std::string& blob, std::int64_t addressSpaceBytes) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    ChildReport report;
    {
      auto doc = LocalEstimate(name, blob);
#ifndef ORVEN_TEST_ASAN
      // The sanitizer reserves terabytes of shadow memory: no bound there.
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max =
          static_cast<rlim_t>(StatusKilobytes("VmSize") * 1024 + addressSpaceBytes);
      setrlimit(RLIMIT_AS, &limit);
#endif
      {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        reset.flush();
        report.peakKnown = static_cast<bool>(reset);
      }
      const std::int64_t rssBefore = StatusKilobytes("VmRSS");
      std::string text;
      try {
        LoadCollection(*doc, false);
        text = "no error";
      } catch (const EReadError& e) {
        report.refused = true;
        text = e.what();
      } catch (const std::bad_alloc&) {
        text = "out of memory";
      } catch (const std::exception& e) {
        text = e.what();
      }
      report.peakBytes = (StatusKilobytes("VmHWM") - rssBefore) * 1024;
      report.rawListKept = doc->RawList.ToString() == blob && doc->RawList.Position() == 0;
      report.emptied = doc->Collection && doc->Collection->Count() == 0;
      std::strncpy(report.text, text.c_str(), sizeof report.text - 1);
    }
    const ssize_t written = write(fds[1], &report, sizeof report);
    _exit(written == static_cast<ssize_t>(sizeof report) ? 0 : 1);
  }
  close(fds[1]);
  ChildReport report;
  std::size_t got = 0;
  while (got < sizeof report) {
    const ssize_t n = read(fds[0], reinterpret_cast<char*>(&report) + got, sizeof report - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not finish";
  EXPECT_EQ(got, sizeof report);
  return report;
}

TEST(CollectionBudget, KilobyteBlobOfNestedEmptyEntriesStaysWithinItsBudget) {
  // 100 sections of 1000 empty rate items and 700 empty sections each: a
  // megabyte of section stream that asks for some 20 GB of objects.
  const std::string inner = SectionRun(Repeat(kTinyItem, 1000) + Repeat(kTinySection, 700), 1700);
  const std::string plain = SectionRun(Repeat(I32(kEntrySection) + inner, 100), 100);
  const std::string blob = Zlib(plain);
  ASSERT_LT(blob.size(), 4096u);
  const std::int64_t allowance =
      ObjectBudgetAllowance(static_cast<std::int64_t>(plain.size()), kStreamBudgetRate);
  const ChildReport r = LoadInChild("Смета з сміттям", blob, allowance + 512 * kMegabyte);
  EXPECT_TRUE(r.refused) << r.text;
  const std::string text = r.text;
  EXPECT_NE(text.find("\"Смета з сміттям\""), std::string::npos) << text;
  EXPECT_NE(text.find(kBudgetText), std::string::npos) << text;
  EXPECT_TRUE(r.rawListKept);
  EXPECT_TRUE(r.emptied);
  if (r.peakKnown) {
    // The budget, the inflated stream and the reader's own buffers.
    EXPECT_LE(r.peakBytes, allowance + 32 * kMegabyte) << "peak " << r.peakBytes / kMegabyte << " MB";
  }
}

TEST(CollectionBudget, OutputCutAtTheInflationCapIsNotRead) {
  // A whole section run first, then filler past the cap: the run would read,
  // but what hit the cap is no collection of ours.
  auto root = std::make_unique<TCollectionRasc>();
  root->AddItem(std::make_unique<TCollectionRasc>());
  TMemoryStream run;
  root->SaveToStream(run, false);
  const std::string plain = run.ToString() + std::string(1 << 20, '\0');
  TMemoryStream blob(Zlib(plain));
  const std::int64_t cap = run.Size() + 1000;
  TCollectionRasc into;
  try {
    InflateCollection(blob, into, "\"Смета\"", cap);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find(std::to_string(cap)), std::string::npos) << e.what();
  }
  EXPECT_EQ(into.Count(), 0);
  // Cut anywhere else, what was inflated is read as before.
  TMemoryStream cut(blob.View().substr(0, blob.Size() - 8));
  TCollectionRasc partly;
  EXPECT_THROW(InflateCollection(cut, partly, "\"Смета\""), EReadError);
  EXPECT_EQ(partly.Count(), 1);
}

// ---- real estimates ---------------------------------------------------------

std::unique_ptr<TKvRascenka> Rate(int n, int resources) {
  auto r = std::make_unique<TKvRascenka>();
  r->Obosnov = "Е" + std::to_string(n % 40 + 1) + "-" + std::to_string(n);
  r->Name = "Розробка ґрунту екскаватором, позиція " + std::to_string(n);
  r->BookType = 1;
  r->VolumeT = "2.5";
  r->Volume = 2.5;
  for (int i = 0; i < resources; ++i) r->AddResource(test::Res("С111-" + std::to_string(i), 0.5 + i), false);
  return r;
}

struct RealEstimate {
  const char* name;
  int sections;
  int itemsPerSection;
  int resourcesPerItem;
};

void PrintTo(const RealEstimate& e, std::ostream* os) { *os << e.name; }

class RealEstimates : public ::testing::TestWithParam<RealEstimate> {};

// Shapes near the densest a writer makes: many resources, items without
// any, sections without items, a section per item.
TEST_P(RealEstimates, ReadWithinTheirBudget) {
  const RealEstimate& e = GetParam();
  std::string plain;
  {
    TCollectionRasc root;
    for (int s = 0; s < e.sections; ++s) {
      auto section = std::make_unique<TCollectionRasc>();
      section->mName = "Розділ " + std::to_string(s + 1);
      for (int i = 0; i < e.itemsPerSection; ++i) section->AddItem(Rate(s * 1000 + i, e.resourcesPerItem));
      root.AddItem(std::move(section));
    }
    TMemoryStream m;
    root.SaveToStream(m, false);
    plain = m.ToString();
  }
  TMemoryStream in(plain);
  TObjectBudgetScope budget(static_cast<std::int64_t>(plain.size()), kStreamBudgetRate, true);
  const std::int64_t before = HeapInUse();
  TCollectionRasc read;
  ASSERT_NO_THROW(read.LoadFromStream(in));
  const std::int64_t held = HeapInUse() - before;
  EXPECT_EQ(read.CountNodes(), 1 + e.sections * (1 + e.itemsPerSection));
  // The charges are honest: most of what the read holds is charged.
  if (held > 0) {
    EXPECT_GE(budget.Budget().Used(), held * 6 / 10) << "held " << held / kMegabyte << " MB";
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RealEstimates,
                         ::testing::Values(RealEstimate{"RateItemsWithTenResources", 20, 100, 10},
                                           RealEstimate{"RateItemsWithoutResources", 4, 700, 0},
                                           RealEstimate{"EmptySections", 450, 0, 0},
                                           RealEstimate{"SectionPerRateItem", 320, 1, 3}),
                         [](const ::testing::TestParamInfo<RealEstimate>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orven
