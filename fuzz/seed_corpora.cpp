// Writes the seed corpora of the stream fuzz targets into a folder (one
// sub-folder per target): a normal record of each kind, written by the
// model's own writers, and forms of tiny entries that break the memory
// budget of the readers (model/rascenka/object_budget.h). The seeds are kept
// in fuzz/corpus/ (the normal records draw new ids on every run, so they
// differ from run to run in their ids alone); run this after a stored form
// changes:
//   build-fuzz/fuzz/seed_corpora fuzz/corpus
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"

namespace {

using namespace orven;

std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
const std::string kEnd("\xFF\xFF", 2);
const std::string kNoText("\x00\x00", 2);

std::string Block(std::int16_t tag, const std::string& payload) {
  return std::string(reinterpret_cast<const char*>(&tag), 2) +
         I32(static_cast<std::int32_t>(payload.size())) + payload;
}

std::string Repeat(const std::string& part, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += part;
  return out;
}

const std::string kTinySection = I32(kEntrySection) + kEnd;
const std::string kTinyItem = I32(kEntryItem) + kEnd;

std::string SectionRun(const std::string& entries, int count) {
  const std::string head = I32(0) + I32(0) + std::string(8, '\0') + kNoText + kNoText + kNoText + kEnd;
  const std::string tail = std::string(1, '\0') + I32(0) + I32(0) + I32(0);
  return Block(1, head + I32(count) + entries + tail) + kEnd;
}

// Nested empty sections and rate items: 100 KB of stream asking for some
// 2 GB of objects, refused after a few megabytes (quick enough for the
// fuzzer to mutate; the test suite reads a megabyte of them).
std::string NestedTiny() {
  const std::string inner = SectionRun(Repeat(kTinyItem, 1000) + Repeat(kTinySection, 700), 1700);
  return SectionRun(Repeat(I32(kEntrySection) + inner, 10), 10);
}

std::string Zlib(const std::string& plain) {
  std::string out(compressBound(static_cast<uLong>(plain.size())), '\0');
  uLongf n = static_cast<uLongf>(out.size());
  compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(plain.data()),
            static_cast<uLong>(plain.size()), 9);
  out.resize(n);
  return out;
}

std::unique_ptr<TKvRascenka> Item(const std::string& code) {
  auto r = std::make_unique<TKvRascenka>();
  r->Obosnov = code;
  r->Name = "Розробка ґрунту";
  r->BookType = 1;
  r->VolumeT = "2.5";
  r->Volume = 2.5;
  for (int i = 0; i < 3; ++i) {
    auto res = std::make_unique<TKvResursFull>();
    res->Obosnov = "С111-" + std::to_string(i);
    res->Name = "Матеріал";
    res->Norma = 0.5 + i;
    res->TipR = static_cast<std::uint8_t>(i + 1);
    r->AddResource(std::move(res), false);
  }
  r->Corrections = std::make_unique<_TPoprCollect>();
  _TPoprItem c;
  c.Obosnov = "ТЧ1";
  c.PoprK = "2=1.15";
  c.PoprName = "Поправка";
  r->Corrections->Add(c);
  r->Corrections->Recalc(false);
  return r;
}

std::unique_ptr<TCollectionRasc> Estimate() {
  auto root = std::make_unique<TCollectionRasc>();
  auto s = std::make_unique<TCollectionRasc>();
  s->mName = "Земляні роботи";
  s->AddItem(Item("Е1-1"));
  auto gone = Item("Е1-2");
  gone->SetDeleted(true);
  s->AddItem(std::move(gone));
  root->AddItem(std::move(s));
  root->AddItem(Item("Е6-1"));
  return root;
}

std::string SectionStream(const TCollectionRasc& c) {
  TMemoryStream m;
  c.SaveToStream(m, false, -1, 0);
  return m.ToString();
}

std::string EstimateBlob() {
  TMemoryStream blob;
  DeflateCollection(*Estimate(), blob, false);
  return blob.ToString();
}

// A project with one local estimate carrying the blob, as a tree stream or
// the estimate alone as a node stream.
std::string DocumentStream(const std::string& blob, bool node) {
  TKvDocument root;
  root.Kind = kDocProject;
  root.Name = "Проект";
  root.SetId("P1");
  auto doc = std::make_unique<TKvDocument>();
  doc->Kind = kDocLocalEstimate;
  doc->Name = "Кошторис";
  doc->SetId("L1");
  doc->RawList.Clear();
  doc->RawList.WriteBuffer(blob.data(), blob.size());
  doc->RawList.SetPosition(0);
  TKvDocument* estimate = root.AddChild(std::move(doc));
  TMemoryStream out;
  if (node) {
    estimate->SaveNodeToStream(out);
  } else {
    root.SaveToStream(out);
  }
  return std::string(1, node ? '\x01' : '\x00') + out.ToString();
}

void Put(const std::filesystem::path& folder, const std::string& target, const std::string& name,
         const std::string& bytes) {
  const std::filesystem::path dir = folder / target;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];

  const std::string estimate = SectionStream(*Estimate());
  Put(out, "section_stream_fuzz", "estimate", estimate);
  Put(out, "section_stream_fuzz", "tiny-sections", SectionRun(Repeat(kTinySection, 1500), 1500));
  Put(out, "section_stream_fuzz", "tiny-items", SectionRun(Repeat(kTinyItem, 1500), 1500));
  Put(out, "section_stream_fuzz", "nested-tiny",
      SectionRun(Repeat(I32(kEntrySection) + SectionRun(Repeat(kTinySection + kTinyItem, 20), 40), 20), 20));

  TMemoryStream item;
  Item("Е1-1")->SaveToStream(item);
  Put(out, "rascenka_stream_fuzz", "item", item.ToString());
  Put(out, "rascenka_stream_fuzz", "tiny-extra-resources",
      Block(23, I32(0) + I32(0) + I32(5000) + Repeat(kEnd, 5000)) + kEnd);
  Put(out, "rascenka_stream_fuzz", "tiny-corrections",
      Block(4, I32(0) + I32(0) + I32(1) +
                   Block(1, kNoText + kNoText + I32(0) + I32(10000) + Repeat(kEnd, 10000)) + kEnd) +
          kEnd);

  // The first byte: odd, the rest is the blob; even, a section stream the
  // target packs into one.
  const std::string tinyBlob = Zlib(NestedTiny());
  Put(out, "list_collection_fuzz", "blob-estimate", "\x01" + EstimateBlob());
  Put(out, "list_collection_fuzz", "blob-nested-tiny", "\x01" + tinyBlob);
  Put(out, "list_collection_fuzz", "plain-tiny-items",
      std::string(1, '\0') + SectionRun(Repeat(kTinyItem, 2000), 2000));

  Put(out, "document_stream_fuzz", "tree-estimate", DocumentStream(EstimateBlob(), false));
  Put(out, "document_stream_fuzz", "tree-tiny-list", DocumentStream(tinyBlob, false));
  Put(out, "document_stream_fuzz", "node-tiny-list", DocumentStream(tinyBlob, true));
  return 0;
}
