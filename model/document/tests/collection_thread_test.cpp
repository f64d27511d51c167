// Parallel loading of the collections of a project: the pool gives the same
// tree as loading one after the other, ends with idle workers, reports a
// failing document while the others load, and the preparation's list.

#include "model/document/collection_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"
#include "model/services/shell_services.h"
#include "model/services/testing/counting_shell.h"

namespace orven {
namespace {

std::unique_ptr<TKvRascenka> Rate(const std::string& code, int resources) {
  auto r = std::make_unique<TKvRascenka>();
  r->Obosnov = code;
  r->Name = "Работа " + code;
  r->BookType = 1;
  r->VolumeT = "3";
  r->Volume = 3;
  for (int i = 0; i < resources; ++i) {
    auto res = std::make_unique<TKvResursFull>();
    res->Obosnov = "С" + std::to_string(i);
    res->Name = "Ресурс";
    res->Norma = 0.5 * (i + 1);
    res->TipR = 1;
    r->AddResource(std::move(res), false);
  }
  return r;
}

// Made once per n, so that two projects hold the same blobs.
std::string MakeBlob(int n) {
  TCollectionRasc c;
  for (int s = 0; s < 2; ++s) {
    auto section = std::make_unique<TCollectionRasc>();
    section->mName = "Розділ " + std::to_string(s);
    for (int i = 0; i < n + s; ++i)
      section->AddItem(Rate("Е" + std::to_string(n) + "-" + std::to_string(i), 3));
    c.AddItem(std::move(section));
  }
  TMemoryStream out;
  DeflateCollection(c, out, false);
  return out.ToString();
}

std::string Blob(int n) {
  static std::vector<std::string> made;
  while (static_cast<int>(made.size()) <= n) made.push_back(MakeBlob(static_cast<int>(made.size())));
  return made[static_cast<std::size_t>(n)];
}

std::unique_ptr<TKvDocument> Node(std::uint8_t kind, const std::string& name, const std::string& blob = {}) {
  auto d = std::make_unique<TKvDocument>();
  d->Kind = kind;
  d->Name = name;
  d->SetId("ID-" + name);
  d->RawList.Clear();
  if (!blob.empty()) d->RawList.WriteBuffer(blob.data(), blob.size());
  d->RawList.SetPosition(0);
  return d;
}

// A project with an object estimate of `count` local estimates and one
// local estimate straight under the project.
std::unique_ptr<TKvDocument> Project(int count, const std::string& damagedName = {}) {
  auto root = Node(kDocProject, "Проект");
  TKvDocument* object = root->AddChild(Node(kDocObjectEstimate, "ОС 1"));
  for (int i = 0; i < count; ++i) {
    const std::string name = "ЛС " + std::to_string(i + 1);
    object->AddChild(
        Node(kDocLocalEstimate, name, name == damagedName ? std::string("не zlib, а текст") : Blob(i)));
  }
  root->AddChild(Node(kDocLocalCalculation, "ЛК", Blob(7)));
  return root;
}

std::vector<TKvDocument*> Locals(TKvDocument& root) { return ListCollectionsToLoad(root, false); }

// The whole tree with every collection written back into its blob.
std::string TreeStream(TKvDocument& root) {
  for (TKvDocument* d : ListCollectionsToLoad(root, true)) StoreCollection(*d, {.force = true});
  TMemoryStream s;
  root.SaveToStream(s);
  return s.ToString();
}

// A job's own progress, counted on the thread that runs the pool.
class TCountingJob : public TJobContext {
 public:
  void ShowText(const std::string& t) override { text = t; }
  void SetParts(int n) override { parts = n; }
  void Advance() override { ++steps; }
  std::string text;
  int parts = 0;
  int steps = 0;
};

std::string CollectionStream(const TKvDocument& d) {
  TMemoryStream s;
  if (d.Collection) d.Collection->SaveToStream(s, false);
  return s.ToString();
}

TEST(CollectionThreadPool, SameTreeAsSequentialLoading) {
  for (int threads : {2, 3, 6}) {
    SCOPED_TRACE(threads);
    auto sequential = Project(10);
    auto parallel = Project(10);
    const auto seqDocs = Locals(*sequential);
    const auto parDocs = Locals(*parallel);
    ASSERT_EQ(seqDocs.size(), 11u);
    for (TKvDocument* d : seqDocs) LoadCollection(*d, false);
    TKvCollectionThread pool(threads);
    TCountingJob job;
    EXPECT_TRUE(pool.Run(parDocs, false, &job).empty());
    for (std::size_t i = 0; i < seqDocs.size(); ++i) {
      ASSERT_TRUE(parDocs[i]->Collection);
      EXPECT_TRUE(CollectionStream(*parDocs[i]) == CollectionStream(*seqDocs[i])) << i;
      EXPECT_EQ(parDocs[i]->UniqueCounter, seqDocs[i]->UniqueCounter);
      EXPECT_EQ(parDocs[i]->ListDirty(), seqDocs[i]->ListDirty());
    }
    const std::string a = TreeStream(*parallel);
    const std::string b = TreeStream(*sequential);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the document streams differ";
    // Every document handed to a reused place advances the progress once.
    EXPECT_GE(job.steps, 11 - threads);
    EXPECT_LE(job.steps, 10);
  }
}

TEST(CollectionThreadPool, ThreeWorkersTenDocumentsAdvanceSevenToNineTimes) {
  for (int round = 0; round < 5; ++round) {
    auto root = Project(10);
    auto docs = Locals(*root);
    docs.pop_back();  // ten documents
    TKvCollectionThread pool(3);
    TCountingJob job;
    pool.Run(docs, false, &job);
    EXPECT_GE(job.steps, 7);
    EXPECT_LE(job.steps, 9);
  }
}

TEST(CollectionThreadPool, MoreWorkersThanDocumentsStillReturns) {
  auto root = Project(2);
  const auto docs = Locals(*root);
  ASSERT_EQ(docs.size(), 3u);
  TKvCollectionThread pool(6);
  EXPECT_EQ(pool.ThreadCount(), 6);
  TCountingJob job;
  EXPECT_TRUE(pool.Run(docs, false, &job).empty());
  for (TKvDocument* d : docs) EXPECT_TRUE(d->Collection && d->Collection->HasEntries());
  // A worker may end before the next document is handed out, and then its
  // place (the first one scanned) is reused; never more often than that.
  EXPECT_LE(job.steps, 2);
  // No documents at all.
  TKvCollectionThread idle(4);
  EXPECT_TRUE(idle.Run({}, false).empty());
}

TEST(CollectionThreadPool, FailingDocumentIsReportedAndOthersLoad) {
  auto root = Project(6, "ЛС 3");
  const auto docs = Locals(*root);
  TKvCollectionThread pool(3);
  const auto failures = pool.Run(docs, false);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].Document, docs[2]);
  EXPECT_NE(failures[0].Error.find("ЛС 3"), std::string::npos) << failures[0].Error;
  EXPECT_EQ(docs[2]->RawList.ToString(), "не zlib, а текст");
  for (std::size_t i = 0; i < docs.size(); ++i) {
    if (i == 2) continue;
    EXPECT_TRUE(docs[i]->Collection && docs[i]->Collection->HasEntries()) << i;
  }
}

TEST(CollectionThreadPool, ThreadCountIsClamped) {
  EXPECT_EQ(TKvCollectionThread(0).ThreadCount(), 1);
  EXPECT_EQ(TKvCollectionThread(-5).ThreadCount(), 1);
  EXPECT_EQ(TKvCollectionThread(4).ThreadCount(), 4);
  EXPECT_EQ(TKvCollectionThread(64).ThreadCount(), 6);
}

TEST(CollectionThreadWorker, StateEndsDoneAlsoWithoutDocumentAndOnFailure) {
  TThreadLoadCollectionRasc idle;
  EXPECT_EQ(idle.State(), kWorkerNew);
  idle.Resume();
  idle.WaitFor();
  EXPECT_EQ(idle.State(), kWorkerDone);
  EXPECT_FALSE(idle.Failed());

  auto bad = Node(kDocLocalEstimate, "битая", "0123456789abcdef");
  std::atomic<int> ended{0};
  TThreadLoadCollectionRasc worker([&] { ++ended; });
  worker.Document = bad.get();
  worker.Resume();
  worker.WaitFor();
  EXPECT_EQ(worker.State(), kWorkerDone);
  EXPECT_TRUE(worker.Failed());
  EXPECT_NE(worker.Error().find("битая"), std::string::npos);
  EXPECT_EQ(ended.load(), 1);
}

// ---- preparation ------------------------------------------------------------

TEST(CollectionPreparation, ListIsPreOrderOfLocalEstimatesWithoutCollection) {
  auto root = Project(3);
  auto names = [](const std::vector<TKvDocument*>& docs) {
    std::vector<std::string> out;
    for (auto* d : docs) out.push_back(d->Name);
    return out;
  };
  EXPECT_EQ(names(ListCollectionsToLoad(*root, false)),
            (std::vector<std::string>{"ЛС 1", "ЛС 2", "ЛС 3", "ЛК"}));
  TKvDocument* object = root->GetChild(0);
  LoadCollection(*object->GetChild(1), false);
  object->GetChild(2)->SetChangeState(kDocDeleted);
  EXPECT_EQ(names(ListCollectionsToLoad(*root, true)), (std::vector<std::string>{"ЛС 1", "ЛК"}));
  // The start document itself is taken with a collection when reloading.
  TKvDocument* loaded = object->GetChild(1);
  EXPECT_EQ(names(ListCollectionsToLoad(*loaded, true)), (std::vector<std::string>{"ЛС 2"}));
  EXPECT_TRUE(ListCollectionsToLoad(*loaded, false).empty());
}

TEST(CollectionPreparation, OneThreadRunsNothing) {
  auto root = Project(3);
  TCountingJob job;
  EXPECT_TRUE(PrepareCollections(*root, false, 1, &job).empty());
  EXPECT_TRUE(job.text.empty());
  EXPECT_EQ(job.parts, 0);
  EXPECT_FALSE(root->GetChild(1)->Collection);
}

TEST(CollectionPreparation, PoolLoadsAllWithProgress) {
  auto root = Project(5, "ЛС 2");
  TCountingJob job;
  TCountingShell shell;
  std::vector<TCollectionLoadFailure> failures;
  {
    TShellServicesScope installed(shell);
    failures = PrepareCollections(*root, false, 2, &job);
  }
  EXPECT_EQ(job.text, "Подготовка проекта к расчёту");
  EXPECT_EQ(job.parts, 7);  // six documents plus one
  EXPECT_GE(job.steps, 4);
  EXPECT_LE(job.steps, 5);
  EXPECT_EQ(shell.calls.load(), 0);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].Document->Name, "ЛС 2");
  EXPECT_TRUE(ListCollectionsToLoad(*root, false).empty());
}

}  // namespace
}  // namespace orven
