// The stored forms of a project kept as files: the document stream of the
// demo project, the section streams of its estimates and the LIST blob of a
// generated estimate of 1,000 rate items, written once and compared byte for
// byte on every run, so that no change to the writers moves a stored byte.
//
// The files were written by the writers as they stood before the writers
// learnt to write nested blocks in place. Should a deliberate change of a
// stored form ever need new files, ORVEN_WRITE_STORED_FIXTURES=1 writes them
// in place of comparing.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/stream/stream.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/document/project_json.h"
#include "model/document/project_options.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/popr_collect.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(ORVEN_TEST_DATA_DIR) / "stored_bytes";

// The demo project of the repository's data folder, found upwards from the
// test data folder wherever the tests live.
fs::path DemoProjectFile() {
  for (fs::path dir = ORVEN_TEST_DATA_DIR; !dir.empty(); dir = dir.parent_path()) {
    const fs::path file = dir / "data" / "demo" / "demo_project.json";
    if (fs::exists(file)) return file;
    if (dir == dir.parent_path()) break;
  }
  return {};
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WritingFixtures() {
  const char* env = std::getenv("ORVEN_WRITE_STORED_FIXTURES");
  return env != nullptr && std::string(env) == "1";
}

// The offset of the first byte that differs, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(i);
}

void ExpectFixture(const std::string& name, const std::string& bytes) {
  const fs::path file = kFixtures / name;
  if (WritingFixtures()) {
    fs::create_directories(kFixtures);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return;
  }
  ASSERT_TRUE(fs::exists(file)) << file;
  const std::string stored = ReadFile(file);
  EXPECT_TRUE(stored == bytes) << name << ": " << FirstDifference(stored, bytes);
}

std::string Inflated(const std::string& blob) {
  TMemoryStream out;
  InflateBytes(blob, out);
  return out.ToString();
}

std::string Compress2Level1(const std::string& plain) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::string packed(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                           reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()), 1);
  EXPECT_EQ(rc, Z_OK);
  packed.resize(size);
  return packed;
}

// Ids that are otherwise drawn at random, numbered in the order met.
class TIdNumbers {
 public:
  std::string Next(const char* kind) {
    char text[48];
    std::snprintf(text, sizeof text, "%s-0000-4000-8000-%012d", kind, ++n_);
    return text;
  }

  void Apply(TCollectionRasc& section) {
    section.FGUIDCOLLECT = Next("5EC71010");
    for (const TSectionEntry& e : section.Entries()) {
      if (const auto* s = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
        Apply(**s);
      } else {
        TKvRascenka& item = *std::get<std::unique_ptr<TKvRascenka>>(e);
        item.FGUIDRASC = Next("17E01010");
        for (const auto& r : item.Resources()) r->Id = Next("5E500000");
        for (const auto& r : item.ExtraResources) r->Id = Next("5E5E0000");
      }
    }
  }

 private:
  int n_ = 0;
};

// ---- the demo project -----------------------------------------------------------

struct TDemoProject {
  TProject project;
  TProjectOptions& options = project.Options();
  TKvDocument& root = project.Root();
  std::vector<std::string> sectionStreams;  // one per estimate
};

void BuildDemoProject(TDemoProject& demo) {
  const fs::path file = DemoProjectFile();
  ASSERT_FALSE(file.empty()) << "data/demo/demo_project.json not found above " << ORVEN_TEST_DATA_DIR;
  const nlohmann::json json = nlohmann::json::parse(ReadFile(file));
  TKvDocument& root = demo.root;
  root.Kind = kDocProject;
  root.Id = "DE000000-0000-4000-8000-000000000001";
  root.Name = json.value("name", std::string());
  // New project options take the day they are made; the fixture a fixed one.
  TProjectOptions& po = demo.options;
  po.OprCalcDate = po.IndexParticulars.Date = po.ActDogovor_Ot = po.ActPeriod_S = po.ActPeriod_Po = 45000.5;
  po.PricesDate = 45000;
  po.PricePoSostNa = "15 березня 2023 р.";
  SetAllCoefficients(root.Coefficients, 1.0);
  TIdNumbers ids;
  int n = 0;
  for (nlohmann::json estimate : json.at("estimates")) {
    estimate["id"] = "DE000000-0000-4000-8000-00000000010" + std::to_string(n++);
    TKvDocument* doc = AddEstimateFromJson(root, estimate, false);
    // The estimate's rate items again, with the ids fixed.
    TCollectionRasc collection;
    InflateCollection(doc->RawList, collection);
    ids.Apply(collection);
    TMemoryStream section;
    collection.SaveToStream(section, false, 0, 45000);
    demo.sectionStreams.push_back(section.ToString());
    DeflateCollection(collection, doc->RawList, false);
  }
}

TEST(StoredBytes, DemoProjectDocumentStream) {
  TDemoProject demo;
  BuildDemoProject(demo);
  TMemoryStream stream;
  demo.root.SaveToStream(stream);
  ExpectFixture("demo_project.document", stream.ToString());
  for (std::size_t i = 0; i < demo.sectionStreams.size(); ++i)
    ExpectFixture("demo_estimate_" + std::to_string(i + 1) + ".section", demo.sectionStreams[i]);
}

TEST(StoredBytes, DemoProjectNodeStream) {
  TDemoProject demo;
  BuildDemoProject(demo);
  ASSERT_GT(demo.root.Count(), 0);
  TMemoryStream stream;
  demo.root.GetChild(0)->SaveNodeToStream(stream);
  ExpectFixture("demo_estimate_1.node", stream.ToString());
}

// ---- a generated estimate of 1,000 rate items ----------------------------------

std::unique_ptr<TKvResursFull> MakeResource(int item, int k) {
  auto r = std::make_unique<TKvResursFull>();
  static const char* const kCodes[] = {"ТСО-3-8", "С111-1", "С200-1", "С300-7", "КТ-12"};
  static const std::uint8_t kKinds[] = {12, 1, 2, 5, 1};
  const int c = (item + k) % 5;
  r->SetCode(std::string(kCodes[c]) + "-" + std::to_string(k));
  r->Name = k % 3 == 0 ? "Пісок річковий, ґрунт і щебінь" : "Resource " + std::to_string(item * 10 + k);
  r->Size = k % 2 == 0 ? "м3" : "т";
  r->TipR = kKinds[c];
  r->SourceKind = static_cast<std::uint8_t>(1 + k % 3);
  r->Norma = 0.125 * (1 + (item + 3 * k) % 41);
  r->PriceR = {40.5 + k, item % 7 * 0.5, 0, k * 0.25, static_cast<double>(k % 4)};
  if (c == 2) r->SetContractorCrew(true);
  if (item % 9 == 0) r->Note = "Примітка до ресурсу " + std::to_string(k);
  return r;
}

std::unique_ptr<TKvRascenka> MakeItem(int n) {
  auto item = std::make_unique<TKvRascenka>();
  SetAllCoefficients(item->Coefficients, 1.0);
  item->TipRasc = static_cast<std::uint8_t>(n % 4 == 3 ? 1 : 0);
  item->BookType = 1;
  item->VidZatrat = static_cast<std::uint8_t>(n % 3);
  item->Obosnov = "Е" + std::to_string(1 + n % 40) + "-" + std::to_string(n);
  item->Name = n % 2 == 0 ? "Улаштування основи із щебеню, товщина " + std::to_string(n % 30) + " см"
                          : "Item " + std::to_string(n);
  item->Size = "100 м2";
  item->VolumeT = std::to_string(1 + n % 17) + ".25";
  item->Volume = 1.25 + n % 17;
  item->Price = {10.0 + n % 13, 8, 0, 1.5, 0.5};
  item->Primechanie = n % 5 == 0 ? "Зауваження №" + std::to_string(n) : "";
  for (int k = 0; k < n % 11; ++k) item->AddResource(MakeResource(n, k), false);
  if (n % 4 == 0) {
    item->Coefficients.SetCoefficient(4, "1.15", {.changed = true}, 1.15);
    item->Coefficients.SetCoefficient(15, "1.2*1.05", {.changed = true}, 1.26);
  }
  if (n % 6 == 1)
    item->Coefficients.SetCoefficient(1 + n % 140, "0.9", {.hidden = n % 12 == 1, .changed = true}, 0.9);
  if (n % 7 == 0) {
    item->Corrections = std::make_unique<_TPoprCollect>();
    _TPoprItem c;
    c.Obosnov = "ТЧ п." + std::to_string(1 + n % 9);
    c.PoprK = "2=1.15;3=1.25";
    c.PoprName = "Стиснені умови";
    c.PopOb = "п.3.2";
    c.Comment = "Умови застосування";
    item->Corrections->Add(c);
    if (n % 14 == 0) {
      _TPoprItem d;
      d.Obosnov = "ТЧ п.12";
      d.PoprRes = "/С111";
      d.PoprK = "1=0.85";
      d.ParamKind = 1;
      d.ParamA = 2;
      d.ParamB = 3.5;
      d.ParamOb = "A|B";
      item->Corrections->Add(d);
    }
    item->Corrections->Recalc(false);
  }
  if (n % 11 == 0) {
    item->ShowAttrib.FTextColor = 0x0000FF;
    item->ShowAttrib.SostavRabot = "Склад робіт: розбирання, укладання";
  }
  if (n % 13 == 0) item->ExtraResources.push_back(MakeResource(n, 20));
  if (n % 17 == 0) item->VarName = "V" + std::to_string(n);
  return item;
}

// Ten sections of 100 rate items; every other one with a nested section.
std::unique_ptr<TCollectionRasc> MakeEstimate() {
  auto top = std::make_unique<TCollectionRasc>();
  top->Coefficients.SetCoefficient(15, "1.1", {.changed = true}, 1.1);
  int n = 0;
  for (int s = 0; s < 10; ++s) {
    auto section = std::make_unique<TCollectionRasc>();
    section->mName = "Розділ " + std::to_string(s + 1) + ". Земляні роботи";
    section->PrintNum = std::to_string(s + 1);
    if (s % 3 == 1) section->Coefficients.SetCoefficient(4, "1.2", {.changed = true}, 1.2);
    const int direct = s % 2 == 0 ? 100 : 60;
    for (int i = 0; i < direct; ++i) section->AddItem(MakeItem(n++));
    if (s % 2 == 1) {
      auto nested = std::make_unique<TCollectionRasc>();
      nested->mName = "Підрозділ " + std::to_string(s + 1) + ".1";
      for (int i = 0; i < 40; ++i) nested->AddItem(MakeItem(n++));
      section->AddItem(std::move(nested));
    }
    top->AddItem(std::move(section));
  }
  TIdNumbers ids;
  ids.Apply(*top);
  return top;
}

TEST(StoredBytes, ThousandItemEstimate) {
  const std::unique_ptr<TCollectionRasc> estimate = MakeEstimate();
  TMemoryStream section;
  estimate->SaveToStream(section, false, 0, 45000);
  TMemoryStream blob;
  DeflateCollection(*estimate, blob, false);
  const std::string plain = section.ToString();
  const std::string packed = blob.ToString();
  // The section stream is kept as its LIST blob: the blob fixes the bytes it
  // inflates to.
  ExpectFixture("estimate_1000.list", packed);
  if (WritingFixtures()) return;
  const std::string storedPlain = Inflated(ReadFile(kFixtures / "estimate_1000.list"));
  EXPECT_TRUE(storedPlain == plain) << FirstDifference(storedPlain, plain);
  // The blob is zlib's own level-1 stream of those bytes.
  EXPECT_TRUE(packed == Compress2Level1(plain)) << FirstDifference(packed, Compress2Level1(plain));
}

// The stored blob read and written again: the reader's side of the same
// bytes (a read item keeps some fields a new one lacks, so the bytes are
// those of their own file).
TEST(StoredBytes, ThousandItemEstimateReadAndWrittenAgain) {
  const std::string blob = ReadFile(kFixtures / "estimate_1000.list");
  ASSERT_FALSE(blob.empty());
  TMemoryStream raw(blob);
  TCollectionRasc read;
  InflateCollection(raw, read);
  TMemoryStream again;
  DeflateCollection(read, again, false);
  ExpectFixture("estimate_1000_reread.list", again.ToString());
}

}  // namespace
}  // namespace orven
