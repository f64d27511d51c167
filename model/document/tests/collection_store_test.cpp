// The compressed rate-item collection: the LIST blob codec, loading and
// storing a document's collection, numbering, the performed-volume setter,
// damaged blobs and the fetch of a missing blob.

#include "model/document/collection_store.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "model/document/document_services.h"
#include "model/document/kv_document.h"
#include "model/rascenka/tests/test_records.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"
#include "model/services/document_list_source.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

using test::Res;

std::unique_ptr<TKvRascenka> Rate(const std::string& code, double volume = 2) {
  auto r = std::make_unique<TKvRascenka>();
  r->Obosnov = code;
  r->Name = "Работа " + code;
  r->BookType = 1;
  r->VolumeT = std::to_string(volume);
  r->Volume = volume;
  r->AddResource(Res("С1", 0.5), false);
  r->AddResource(Res("С2", 2), false);
  return r;
}

// Sections 1 and 2 at the top, section 2 holding A (with a rate item that
// carries a correction) and B (with a deleted item).
std::unique_ptr<TCollectionRasc> Estimate() {
  auto root = std::make_unique<TCollectionRasc>();
  auto s1 = std::make_unique<TCollectionRasc>();
  s1->mName = "Земляні роботи";
  s1->AddItem(Rate("Е1-1"));
  s1->AddItem(Rate("Е1-2"));
  auto s2 = std::make_unique<TCollectionRasc>();
  s2->mName = "Фундаменти";
  auto a = std::make_unique<TCollectionRasc>();
  auto corrected = Rate("Е6-1");
  corrected->Corrections = std::make_unique<_TPoprCollect>();
  _TPoprItem c;
  c.Obosnov = "ТЧ1";
  c.PoprK = "2=1.15";
  c.PoprName = "Поправка";
  corrected->Corrections->Add(c);
  corrected->Corrections->Recalc(false);
  a->AddItem(std::move(corrected));
  auto b = std::make_unique<TCollectionRasc>();
  b->AddItem(Rate("Е7-1"));
  auto gone = Rate("Е7-2");
  gone->SetDeleted(true);
  b->AddItem(std::move(gone));
  s2->AddItem(std::move(a));
  s2->AddItem(std::move(b));
  root->AddItem(std::move(s1));
  root->AddItem(std::move(s2));
  return root;
}

// The section stream as the collection writer makes it.
std::string Plain(const TCollectionRasc& c) {
  TMemoryStream m;
  c.SaveToStream(m, false);
  return m.ToString();
}

std::string ZlibUncompress(std::string_view blob, std::size_t expected) {
  std::string out(expected + 16, '\0');
  uLongf n = static_cast<uLongf>(out.size());
  const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &n,
                            reinterpret_cast<const Bytef*>(blob.data()), static_cast<uLong>(blob.size()));
  EXPECT_EQ(rc, Z_OK);
  out.resize(n);
  return out;
}

std::unique_ptr<TKvDocument> LocalEstimate(const std::string& name, std::string_view blob = {}) {
  auto doc = std::make_unique<TKvDocument>();
  doc->Kind = kDocLocalEstimate;
  doc->Name = name;
  doc->SetId("ID-" + name);
  doc->RawList.Clear();
  if (!blob.empty()) doc->RawList.WriteBuffer(blob.data(), blob.size());
  doc->RawList.SetPosition(0);
  return doc;
}

std::string BlobOf(const TCollectionRasc& c) {
  TMemoryStream out;
  DeflateCollection(c, out, false);
  return out.ToString();
}

// Document services with the unload switch, installed for the test.
class ScopedUnload {
 public:
  explicit ScopedUnload(bool on) { Set(on); }
  void Set(bool on) { services_.UnloadCollections = on; }

 private:
  TDocumentServices services_;
  TDocumentServicesScope scope_{services_};
};

// ---- the blob ------------------------------------------------------------------

TEST(CollectionBlob, IsPlainLevelOneZlibStreamOfTheSectionStream) {
  auto c = Estimate();
  const std::string plain = Plain(*c);
  TMemoryStream blob;
  DeflateBytes(plain, blob);
  const std::string bytes = blob.ToString();
  ASSERT_GT(bytes.size(), 2u);
  // RFC 1950 header of deflateInit at level 1: CM 8, 32K window, FLEVEL 0.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x01);
  EXPECT_EQ(ZlibUncompress(bytes, plain.size()), plain);
  EXPECT_EQ(blob.Position(), 0);
}

TEST(CollectionBlob, RoundTripByteForByte) {
  auto c = Estimate();
  const std::string plain = Plain(*c);
  TMemoryStream blob;
  DeflateCollection(*c, blob, false);
  // What the collection writer sends is exactly the section stream.
  EXPECT_EQ(ZlibUncompress(blob.View(), plain.size()), plain);
  TCollectionRasc read;
  InflateCollection(blob, read);
  EXPECT_EQ(blob.Position(), 0);
  EXPECT_EQ(Plain(read), plain);
  ASSERT_EQ(read.Count(), 2);
  const TCollectionRasc* b = read.SectionAt(1)->SectionAt(1);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->ItemAt(1)->IsDeleted());
  const TKvRascenka* corrected = read.SectionAt(1)->SectionAt(0)->ItemAt(0);
  ASSERT_TRUE(corrected->Corrections);
  EXPECT_EQ(corrected->Corrections->Count(), 1);
  // A blob written by zlib itself reads the same.
  std::string own(compressBound(static_cast<uLong>(plain.size())), '\0');
  uLongf n = static_cast<uLongf>(own.size());
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(own.data()), &n, reinterpret_cast<const Bytef*>(plain.data()),
                      static_cast<uLong>(plain.size()), 9),
            Z_OK);
  own.resize(n);
  TMemoryStream ownBlob(own);
  TCollectionRasc read2;
  InflateCollection(ownBlob, read2);
  EXPECT_EQ(Plain(read2), plain);
}

TEST(CollectionBlob, PurgeDeletedDropsDeletedEntriesFromTheBlob) {
  auto c = Estimate();
  TMemoryStream blob;
  DeflateCollection(*c, blob, true);
  TCollectionRasc read;
  InflateCollection(blob, read);
  EXPECT_EQ(read.SectionAt(1)->SectionAt(1)->Count(), 1);
  // The collection in memory keeps them.
  EXPECT_EQ(c->SectionAt(1)->SectionAt(1)->Count(), 2);
}

TEST(CollectionBlob, TenBytesOrFewerAreEmpty) {
  for (int n = 0; n <= 10; ++n) {
    TMemoryStream raw(std::string(static_cast<std::size_t>(n), 'x'));
    TCollectionRasc c;
    c.AddItem(Rate("Е1"));
    EXPECT_NO_THROW(InflateCollection(raw, c)) << n;
    EXPECT_EQ(raw.Size(), n);
    TMemoryStream out;
    EXPECT_NO_THROW(InflateBytes(raw.View(), out)) << n;
    EXPECT_EQ(out.Size(), 0);
  }
}

// ---- damaged blobs ----------------------------------------------------------

struct DamagedBlob {
  const char* name;
  std::string bytes;
  const char* textPart;  // a part of the error text
};

std::vector<DamagedBlob> DamagedBlobs() {
  const std::string good = BlobOf(*Estimate());
  // Some bits of a deflate stream do not matter (code lengths of unused
  // symbols, padding): flip the first bit from the middle on that does.
  std::string plain;
  {
    TMemoryStream out;
    InflateBytes(good, out);
    plain = out.ToString();
  }
  std::string flipped;
  for (std::size_t pos = good.size() / 2; pos < good.size(); ++pos) {
    flipped = good;
    flipped[pos] = static_cast<char>(flipped[pos] ^ 0x10);
    TMemoryStream out;
    try {
      InflateBytes(flipped, out);
    } catch (const EReadError&) {
      break;
    }
    if (out.ToString() != plain) break;
  }
  std::string badTrailer = good;
  badTrailer.back() = static_cast<char>(badTrailer.back() ^ 0x01);
  std::string badHeader = good;
  badHeader[1] = static_cast<char>(badHeader[1] ^ 0x01);
  return {
      {"truncated", good.substr(0, good.size() / 2), "обрываются"},
      {"cut before the checksum", good.substr(0, good.size() - 2), "обрываются"},
      {"bit flipped", flipped, "повреждены"},
      {"checksum wrong", badTrailer, "повреждены"},
      {"header check wrong", badHeader, "не сжаты zlib"},
      {"not zlib", "это вовсе не сжатые данные", "не сжаты zlib"},
  };
}

TEST(CollectionBlobDamaged, ClearErrorNamingTheDocumentAndRawListKept) {
  for (const DamagedBlob& d : DamagedBlobs()) {
    SCOPED_TRACE(d.name);
    auto doc = LocalEstimate("Кошторис 2-1", d.bytes);
    try {
      LoadCollection(*doc, false);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find("\"Кошторис 2-1\""), std::string::npos) << text;
      EXPECT_NE(text.find("ID-Кошторис 2-1"), std::string::npos) << text;
      EXPECT_NE(text.find(d.textPart), std::string::npos) << text;
    }
    EXPECT_EQ(doc->RawList.ToString(), d.bytes);
    EXPECT_EQ(doc->RawList.Position(), 0);
    // The collection exists, as far as it was read.
    EXPECT_TRUE(doc->Collection);
  }
}

TEST(CollectionBlobDamaged, PartReadCollectionIsReadAgainAndNeverStoredOverItsBlob) {
  for (const DamagedBlob& d : DamagedBlobs()) {
    SCOPED_TRACE(d.name);
    auto doc = LocalEstimate("Кошторис 2-2", d.bytes);
    doc->UniqueCounter = 57;
    doc->SetOwnDirtyFlags({.list = true}, false);
    EXPECT_THROW(LoadCollection(*doc, false), EReadError);
    // Used as it is, what was read would price less than the document holds.
    EXPECT_THROW(LoadCollection(*doc, false), EReadError);
    // Stored, it would take the rest of the blob with it.
    StoreCollection(*doc);
    StoreCollection(*doc, {.force = true, .purgeDeleted = true});
    EXPECT_EQ(doc->RawList.ToString(), d.bytes);
    EXPECT_EQ(doc->RawList.Position(), 0);
    EXPECT_FALSE(doc->ListDirty());
    EXPECT_EQ(doc->UniqueCounter, 57);
    // A good blob in its place reads, and stores again.
    const std::string good = BlobOf(*Estimate());
    doc->RawList.Clear();
    doc->RawList.WriteBuffer(good.data(), good.size());
    doc->RawList.SetPosition(0);
    EXPECT_TRUE(LoadCollection(*doc, false));
    EXPECT_TRUE(doc->Collection->ReadWhole);
    StoreCollection(*doc, {.force = true});
    TCollectionRasc stored;
    InflateCollection(doc->RawList, stored);
    EXPECT_EQ(stored.Count(), 2);
  }
}

TEST(CollectionBlobDamaged, InflatedSizeOverTheCap) {
  const std::string zeros(1 << 20, '\0');
  TMemoryStream blob;
  DeflateBytes(zeros, blob);
  TMemoryStream out;
  try {
    InflateBytes(blob.View(), out, "\"Смета\"", 4096);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("4096"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Смета\""), std::string::npos) << text;
  }
  // Never more than the cap is held.
  EXPECT_LE(out.Size(), 4096);
  // Exactly at the cap is allowed.
  EXPECT_NO_THROW(InflateBytes(blob.View(), out, "", 1 << 20));
  EXPECT_EQ(out.Size(), 1 << 20);
}

TEST(CollectionBlobDamaged, DamagedSectionStreamInsideGoodZlibIsNamed) {
  TMemoryStream blob;
  DeflateBytes(std::string("\x01\x00\xFF\xFF\xFF\x7F garbage", 14), blob);
  auto doc = LocalEstimate("Смета 5", blob.ToString());
  try {
    LoadCollection(*doc, false);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("\"Смета 5\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(doc->RawList.ToString(), blob.ToString());
}

// ---- LoadCollection --------------------------------------------------------

TEST(LoadCollection, BelowKindTenGivesFalseAndNoCollection) {
  TKvDocument doc;
  doc.Kind = kDocObjectEstimate;
  const std::string blob = BlobOf(*Estimate());
  doc.RawList.WriteBuffer(blob.data(), blob.size());
  EXPECT_FALSE(LoadCollection(doc, true));
  EXPECT_FALSE(doc.Collection);
}

TEST(LoadCollection, EmptyBlobMakesEmptyCollection) {
  auto doc = LocalEstimate("a");
  EXPECT_FALSE(LoadCollection(*doc, false));
  ASSERT_TRUE(doc->Collection);
  EXPECT_FALSE(doc->Collection->HasEntries());
}

TEST(LoadCollection, ReadsTheBlobAndPreparesTheCollection) {
  auto source = Estimate();
  auto doc = LocalEstimate("a", BlobOf(*source));
  doc->Coefficients.SetCoefficient(4, "1.3", {.changed = true}, 1.3);
  doc->SetOwnDirtyFlags({.list = true}, false);
  doc->SetStoredState(kDocUnchanged);
  ASSERT_TRUE(LoadCollection(*doc, false));
  TCollectionRasc& c = *doc->Collection;
  EXPECT_EQ(doc->RawList.Position(), 0);
  // Coefficients inherited from the document.
  EXPECT_TRUE(std::holds_alternative<TKvDocument*>(c.Owner));
  EXPECT_DOUBLE_EQ(c.SectionAt(0)->ItemAt(0)->Coefficients.Koef(4), 1.3);
  // Unique numbers given: root, then each entry in walk order.
  EXPECT_EQ(c.SectionAt(0)->FUnicode, 2);
  EXPECT_EQ(c.SectionAt(0)->ItemAt(0)->FUnicode, 3);
  EXPECT_EQ(doc->UniqueCounter, c.FUnicode);
  EXPECT_TRUE(doc->ListDirty());
  EXPECT_EQ(doc->ChangeState(), kDocChanged);
  // Numbered: sections 1 and 2, 2.1 and 2.2; items through the estimate.
  EXPECT_EQ(c.SectionAt(0)->PrintNum, "1");
  EXPECT_EQ(c.SectionAt(1)->SectionAt(0)->PrintNum, "2.1");
  EXPECT_EQ(c.SectionAt(1)->SectionAt(1)->PrintNum, "2.2");
  EXPECT_EQ(c.SectionAt(0)->ItemAt(1)->Num, 2);
  EXPECT_EQ(c.SectionAt(1)->SectionAt(0)->ItemAt(0)->Num, 3);
  EXPECT_EQ(c.SectionAt(1)->SectionAt(1)->ItemAt(0)->Num, 4);
  EXPECT_EQ(c.SectionAt(1)->SectionAt(1)->ItemAt(1)->Num, 0);  // deleted
}

TEST(LoadCollection, NumberedAlreadyLeavesTheDocumentUnmarked) {
  auto source = Estimate();
  std::int32_t counter = 0;
  source->AssignNumbers(counter);
  source->FUnicode = counter;
  auto doc = LocalEstimate("a", BlobOf(*source));
  doc->UniqueCounter = counter;
  doc->SetOwnDirtyFlags({.list = true}, false);
  doc->SetStoredState(kDocUnchanged);
  ASSERT_TRUE(LoadCollection(*doc, false));
  EXPECT_FALSE(doc->ListDirty());
  EXPECT_EQ(doc->ChangeState(), kDocUnchanged);
}

// The document's counter is not stored in its row: a document read from
// the database holds 0 there while its blob holds the collection's counter.
// Neither the reading nor storing it back makes the estimate changed, and
// a counter further on than the blob's is never handed out again.
TEST(LoadCollection, ACounterTheRowDoesNotKeepLeavesTheDocumentUnmarked) {
  auto source = Estimate();
  std::int32_t counter = 0;
  source->AssignNumbers(counter);
  source->FUnicode = counter;
  const std::string blob = BlobOf(*source);
  struct Case {
    const char* name;
    std::int32_t documentCounter;
    bool changed;
    std::int32_t after;
  };
  for (const Case& c : {Case{"read from its row", 0, false, counter}, Case{"same", counter, false, counter},
                        Case{"document further on", counter + 5, true, counter + 5}}) {
    SCOPED_TRACE(c.name);
    auto doc = LocalEstimate("a", blob);
    doc->UniqueCounter = c.documentCounter;
    doc->SetOwnDirtyFlags({.list = true}, false);
    doc->SetStoredState(kDocUnchanged);
    ASSERT_TRUE(LoadCollection(*doc, false));
    StoreCollection(*doc);
    EXPECT_EQ(doc->ListDirty(), c.changed);
    EXPECT_EQ(doc->ChangeState(), c.changed ? kDocChanged : kDocUnchanged);
    EXPECT_EQ(doc->UniqueCounter, c.after);
    EXPECT_EQ(doc->Collection->FUnicode, c.after);
    if (!c.changed) {
      EXPECT_EQ(doc->RawList.ToString(), blob);
    }
    // A new line gets the next number.
    doc->Collection->SectionAt(0)->AddItem(Rate("Е9-9"));
    StoreCollection(*doc);
    EXPECT_EQ(doc->UniqueCounter, c.after + 1);
  }
}

TEST(LoadCollection, ExpiredDeletedEntriesArePurged) {
  auto source = Estimate();
  source->SectionAt(1)->SectionAt(1)->ItemAt(1)->ShowAttrib.DateOfDeleted = Now() - 400;
  std::int32_t counter = 0;
  source->AssignNumbers(counter);
  source->FUnicode = counter;
  // Written with a clock of long ago, so the writer keeps the entry.
  TMemoryStream plain;
  source->SaveToStream(plain, false, 30, Now() - 800);
  TMemoryStream blob;
  DeflateBytes(plain.View(), blob);
  auto doc = LocalEstimate("a", blob.ToString());
  doc->UniqueCounter = counter;
  doc->SetOwnDirtyFlags({.list = true}, false);
  doc->SetStoredState(kDocUnchanged);
  ASSERT_TRUE(LoadCollection(*doc, false));
  EXPECT_EQ(doc->Collection->SectionAt(1)->SectionAt(1)->Count(), 1);
  EXPECT_TRUE(doc->ListDirty());
  EXPECT_EQ(doc->ChangeState(), kDocChanged);
}

TEST(LoadCollection, WithoutReloadOnlyInheritsCoefficients) {
  auto doc = LocalEstimate("a", BlobOf(*Estimate()));
  ASSERT_TRUE(LoadCollection(*doc, false));
  doc->Collection->SectionAt(0)->ItemAt(0)->Name = "правка";
  doc->Coefficients.SetCoefficient(4, "1.7", {.changed = true}, 1.7);
  ASSERT_TRUE(LoadCollection(*doc, false));
  EXPECT_EQ(doc->Collection->SectionAt(0)->ItemAt(0)->Name, "правка");
  EXPECT_DOUBLE_EQ(doc->Collection->SectionAt(0)->ItemAt(0)->Coefficients.Koef(4), 1.7);
  // A reload reads the blob again.
  ASSERT_TRUE(LoadCollection(*doc, true));
  EXPECT_EQ(doc->Collection->SectionAt(0)->ItemAt(0)->Name, "Работа Е1-1");
}

TEST(LoadCollection, ActRootFixesNumbers) {
  TKvDocument act;
  act.Kind = kDocAct;
  TKvDocument* doc = act.AddChild(LocalEstimate("a", BlobOf(*Estimate())));
  ASSERT_TRUE(LoadCollection(*doc, false));
  const TKvRascenka* item = doc->Collection->SectionAt(0)->ItemAt(1);
  EXPECT_EQ(item->NumFixed, 2);
  EXPECT_EQ(doc->Collection->SectionAt(1)->SectionAt(0)->NumFixedMark, "2.1");
}

TEST(NumberRateItems, NumberingOffLeavesNumbers) {
  auto c = Estimate();
  NumberRateItems(*c, false, false);
  EXPECT_EQ(c->SectionAt(0)->ItemAt(1)->Num, 0);
  EXPECT_EQ(c->SectionAt(1)->PrintNum, "");
  NumberRateItems(*c, true, false);
  EXPECT_EQ(c->SectionAt(0)->ItemAt(1)->Num, 2);
  EXPECT_EQ(c->SectionAt(1)->PrintNum, "2");
  EXPECT_LT(c->SectionAt(0)->ItemAt(1)->NumFixed, 0);
}

// ---- the fetch of a missing blob -------------------------------------------

class RecordingSource : public TDocumentListSource {
 public:
  std::string blob;
  bool fail = false;
  std::vector<std::string> asked;
  std::vector<bool> lockHeld;

  bool FetchDocumentList(std::string_view documentId, TMemoryStream& into) override {
    asked.emplace_back(documentId);
    // Another thread can take the lock only when the caller does not hold it.
    lockHeld.push_back(!std::async(std::launch::async, [] {
                          std::unique_lock<std::mutex> probe(DocumentListLock(), std::try_to_lock);
                          return probe.owns_lock();
                        }).get());
    into.Clear();
    if (fail) throw EInvalid("база недоступна");
    if (blob.empty()) return false;
    into.WriteBuffer(blob.data(), blob.size());
    return true;
  }
};

TEST(CollectionFetch, LoadFetchesAMissingBlobUnderTheLock) {
  RecordingSource source;
  source.blob = BlobOf(*Estimate());
  TDocumentListSourceScope installed(source);
  auto doc = LocalEstimate("a");
  ASSERT_TRUE(LoadCollection(*doc, false));
  EXPECT_EQ(source.asked, std::vector<std::string>{"ID-a"});
  EXPECT_EQ(source.lockHeld, std::vector<bool>{true});
  EXPECT_EQ(doc->RawList.ToString(), source.blob);
  EXPECT_EQ(doc->RawList.Position(), 0);
}

TEST(CollectionFetch, NoRowLeavesAnEmptyCollection) {
  RecordingSource source;
  TDocumentListSourceScope installed(source);
  auto doc = LocalEstimate("a");
  EXPECT_FALSE(LoadCollection(*doc, false));
  EXPECT_EQ(doc->RawList.Size(), 0);
  ASSERT_TRUE(doc->Collection);
}

TEST(CollectionFetch, FailureReleasesTheLockAndPasses) {
  RecordingSource source;
  source.fail = true;
  TDocumentListSourceScope installed(source);
  auto doc = LocalEstimate("a");
  EXPECT_THROW(LoadCollection(*doc, false), EInvalid);
  std::unique_lock<std::mutex> probe(DocumentListLock(), std::try_to_lock);
  EXPECT_TRUE(probe.owns_lock());
}

TEST(CollectionFetch, ShortBlobIsNotFetchedAgain) {
  RecordingSource source;
  source.blob = BlobOf(*Estimate());
  TDocumentListSourceScope installed(source);
  auto doc = LocalEstimate("a", "0123456789");
  EXPECT_FALSE(LoadCollection(*doc, false));
  EXPECT_TRUE(source.asked.empty());
}

TEST(CollectionFetch, StoreWithoutCollectionFetchesWithoutTheLock) {
  RecordingSource source;
  source.blob = BlobOf(*Estimate());
  TDocumentListSourceScope installed(source);
  auto doc = LocalEstimate("a");
  StoreCollection(*doc);
  EXPECT_EQ(source.lockHeld, std::vector<bool>{false});
  EXPECT_EQ(doc->RawList.ToString(), source.blob);
  EXPECT_FALSE(doc->Collection);
  // Not for a document below kind 10, nor when RawList holds something.
  TKvDocument object;
  object.Kind = kDocObjectEstimate;
  StoreCollection(object);
  StoreCollection(*doc);
  EXPECT_EQ(source.asked.size(), 1u);
}

// ---- StoreCollection -------------------------------------------------------

TEST(StoreCollection, UnchangedWithoutForceLeavesRawListUntouched) {
  auto doc = LocalEstimate("a", BlobOf(*Estimate()));
  ASSERT_TRUE(LoadCollection(*doc, false));
  // Numbers were given by the load; store once to settle the blob.
  StoreCollection(*doc);
  doc->SetOwnDirtyFlags({.list = true}, false);
  doc->SetStoredState(kDocUnchanged);
  const std::string before = doc->RawList.ToString();
  doc->Collection->SectionAt(0)->ItemAt(0)->Name = "не записано";
  StoreCollection(*doc);
  EXPECT_EQ(doc->RawList.ToString(), before);
  EXPECT_FALSE(doc->ListDirty());
  EXPECT_EQ(doc->ChangeState(), kDocUnchanged);
  // Forced, it is written.
  StoreCollection(*doc, {.force = true});
  EXPECT_NE(doc->RawList.ToString(), before);
  EXPECT_TRUE(doc->ListDirty());
  EXPECT_EQ(doc->ChangeState(), kDocChanged);
  EXPECT_EQ(doc->RawList.Position(), 0);
}

TEST(StoreCollection, NewUniqueNumberRewritesTheBlobInTheSameCall) {
  auto doc = LocalEstimate("a", BlobOf(*Estimate()));
  ASSERT_TRUE(LoadCollection(*doc, false));
  StoreCollection(*doc);
  doc->SetOwnDirtyFlags({.list = true}, false);
  doc->SetStoredState(kDocUnchanged);
  const std::int32_t counter = doc->UniqueCounter;
  doc->Collection->SectionAt(0)->AddItem(Rate("Е9-9"));
  StoreCollection(*doc);
  EXPECT_EQ(doc->UniqueCounter, counter + 1);
  EXPECT_TRUE(doc->ListDirty());
  TCollectionRasc read;
  InflateCollection(doc->RawList, read);
  ASSERT_EQ(read.SectionAt(0)->Count(), 3);
  EXPECT_EQ(read.SectionAt(0)->ItemAt(2)->FUnicode, counter + 1);
  EXPECT_EQ(read.FUnicode, counter + 1);
}

TEST(StoreCollection, DocumentStreamWriterCarriesTheCollection) {
  TKvDocument root;
  root.Kind = kDocProject;
  TKvDocument* doc = root.AddChild(LocalEstimate("a", BlobOf(*Estimate())));
  ASSERT_TRUE(LoadCollection(*doc, false));
  doc->Collection->SectionAt(0)->ItemAt(0)->Name = "изменено";
  doc->SetOwnDirtyFlags({.list = true}, true);
  TMemoryStream tree;
  root.SaveToStream(tree);
  tree.SetPosition(0);
  TKvDocument copy;
  copy.LoadFromStream(tree);
  ASSERT_EQ(copy.Count(), 1);
  ASSERT_TRUE(LoadCollection(*copy.GetChild(0), false));
  EXPECT_EQ(copy.GetChild(0)->Collection->SectionAt(0)->ItemAt(0)->Name, "изменено");
  EXPECT_EQ(Plain(*copy.GetChild(0)->Collection), Plain(*doc->Collection));
}

TEST(StoreCollection, ReadingADocumentDropsTheStaleCollection) {
  auto source = LocalEstimate("a", BlobOf(*Estimate()));
  ASSERT_TRUE(LoadCollection(*source, false));
  source->Collection->SectionAt(0)->ItemAt(0)->Name = "из источника";
  source->SetOwnDirtyFlags({.list = true}, true);
  auto target = LocalEstimate("b");
  ASSERT_FALSE(LoadCollection(*target, false));
  ASSERT_TRUE(target->Collection);
  target->CopyNodeFrom(*source);
  // The copy's collection comes from the blob just read, not the old one.
  EXPECT_FALSE(target->Collection);
  ASSERT_TRUE(LoadCollection(*target, false));
  EXPECT_EQ(target->Collection->SectionAt(0)->ItemAt(0)->Name, "из источника");
}

// ---- SetRateItemPerformedVolume -------------------------------------------

struct PerformedCase {
  TKvDocument root;
  TKvDocument* doc = nullptr;
  std::string itemId;

  PerformedCase() {
    root.Kind = kDocProject;
    auto c = Estimate();
    TKvRascenka* item = c->SectionAt(0)->ItemAt(0);
    item->Coefficients.SetCoefficient(15, "100", {.changed = true}, 100);
    itemId = item->FGUIDRASC;
    doc = root.AddChild(LocalEstimate("a", BlobOf(*c)));
  }
  TKvRascenka* Item() { return doc->Collection->FindItemById(itemId); }
};

TEST(SetRateItemPerformedVolume, DividedByCoefficientFifteenAndRounded) {
  PerformedCase t;
  EXPECT_TRUE(SetRateItemPerformedVolume(t.root, t.doc->Id, t.itemId, 123.456789012345));
  ASSERT_TRUE(t.doc->Collection);
  EXPECT_DOUBLE_EQ(t.Item()->VipUser, 1.23456789);
  EXPECT_TRUE(t.Item()->VipT.empty());
  EXPECT_TRUE(t.doc->ListDirty());
  // A change of less than 1e-8 is no change.
  EXPECT_FALSE(SetRateItemPerformedVolume(t.root, t.doc->Id, t.itemId, 123.4567894));
  EXPECT_DOUBLE_EQ(t.Item()->VipUser, 1.23456789);
}

TEST(SetRateItemPerformedVolume, FormulaTextIsCleared) {
  PerformedCase t;
  ASSERT_TRUE(LoadCollection(*t.doc, false));
  t.Item()->VipT = "2*3";
  EXPECT_TRUE(SetRateItemPerformedVolume(t.root, t.doc->Id, t.itemId, 50));
  EXPECT_DOUBLE_EQ(t.Item()->VipUser, 0.5);
  EXPECT_TRUE(t.Item()->VipT.empty());
}

TEST(SetRateItemPerformedVolume, MissingDocumentOrItemChangesNothing) {
  PerformedCase t;
  EXPECT_FALSE(SetRateItemPerformedVolume(t.root, "нет", t.itemId, 5));
  EXPECT_FALSE(t.doc->Collection);
  EXPECT_FALSE(SetRateItemPerformedVolume(t.root, t.doc->Id, "нет", 5));
  TKvDocument empty;
  empty.Kind = kDocLocalEstimate;
  empty.SetId("E");
  EXPECT_FALSE(SetRateItemPerformedVolume(empty, "E", t.itemId, 5));
}

TEST(SetRateItemPerformedVolume, WithUnloadTheBlobHoldsTheValueAndNoCollectionStays) {
  ScopedUnload unload(true);
  EXPECT_TRUE(UnloadCollections());
  PerformedCase t;
  EXPECT_TRUE(SetRateItemPerformedVolume(t.root, t.doc->Id, t.itemId, 250));
  EXPECT_FALSE(t.doc->Collection);
  TCollectionRasc read;
  InflateCollection(t.doc->RawList, read);
  EXPECT_DOUBLE_EQ(read.FindItemById(t.itemId)->VipUser, 2.5);
  // Unchanged: still freed.
  EXPECT_FALSE(SetRateItemPerformedVolume(t.root, t.doc->Id, t.itemId, 250));
  EXPECT_FALSE(t.doc->Collection);
}

TEST(SetRateItemPerformedVolume, WithUnloadEarlierEditsAreNotLost) {
  ScopedUnload unload(false);
  PerformedCase t;
  ASSERT_TRUE(LoadCollection(*t.doc, false));
  t.doc->Collection->SectionAt(0)->ItemAt(1)->Name = "правка пользователя";
  t.doc->SetOwnDirtyFlags({.list = true}, true);
  unload.Set(true);
  // The value stays the same, yet the pending edit reaches the blob.
  EXPECT_FALSE(SetRateItemPerformedVolume(t.root, t.doc->Id, t.itemId, 0));
  EXPECT_FALSE(t.doc->Collection);
  TCollectionRasc read;
  InflateCollection(t.doc->RawList, read);
  EXPECT_EQ(read.SectionAt(0)->ItemAt(1)->Name, "правка пользователя");
}

}  // namespace
}  // namespace orven
