// Saving document trees as jobs: each save reports to its own job context,
// never to the shell's progress window or message loop.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "model/document/kv_document.h"
#include "model/services/job_context.h"
#include "model/services/shell_services.h"
#include "model/services/testing/counting_shell.h"

namespace orven {
namespace {

class TCountingJob : public TJobContext {
 public:
  void Advance() override { ++advanced; }
  int advanced = 0;
};

// A project with `estimates` local estimates under one object estimate.
std::unique_ptr<TKvDocument> Tree(const std::string& name, int estimates) {
  auto root = std::make_unique<TKvDocument>();
  root->Kind = kDocProject;
  root->Name = name;
  auto object = std::make_unique<TKvDocument>();
  object->Kind = kDocObjectEstimate;
  TKvDocument* o = root->AddChild(std::move(object));
  for (int i = 0; i < estimates; ++i) {
    auto e = std::make_unique<TKvDocument>();
    e->Kind = kDocLocalEstimate;
    e->Name = name + " " + std::to_string(i);
    o->AddChild(std::move(e));
  }
  return root;
}

std::string Saved(TKvDocument& doc, TJobContext* job) {
  TMemoryStream s;
  doc.SaveToStream(s, {.job = job});
  return s.ToString();
}

TEST(DocumentSaveJobs, TwoSavesOnTwoThreadsCountOnlyTheirOwnDocuments) {
  auto small = Tree("Малий", 1);
  auto large = Tree("Великий", 40);
  const std::string smallBytes = Saved(*small, nullptr);
  const std::string largeBytes = Saved(*large, nullptr);

  TShellServices* before = &ShellServices();
  TCountingShell shell;
  {
    TShellServicesScope scope(shell);
    TCountingJob smallJob;
    TCountingJob largeJob;
    std::string smallOut;
    std::string largeOut;
    std::thread a([&] {
      for (int i = 0; i < 20; ++i) smallOut = Saved(*small, &smallJob);
    });
    std::thread b([&] {
      for (int i = 0; i < 20; ++i) largeOut = Saved(*large, &largeJob);
    });
    a.join();
    b.join();
    EXPECT_EQ(smallJob.advanced, 20 * 3);
    EXPECT_EQ(largeJob.advanced, 20 * 42);
    EXPECT_EQ(shell.calls.load(), 0);
    // The bytes do not depend on who watches the save.
    EXPECT_EQ(smallOut, smallBytes);
    EXPECT_EQ(largeOut, largeBytes);
  }
  EXPECT_EQ(&ShellServices(), before);
}

TEST(DocumentSaveJobs, NodeSaveLeavesTheMessageLoopAlone) {
  TCountingShell shell;
  TShellServicesScope scope(shell);
  auto tree = Tree("Вузол", 2);
  TMemoryStream s;
  tree->SaveNodeToStream(s);
  EXPECT_GT(s.Size(), 0);
  EXPECT_EQ(shell.calls.load(), 0);
}

}  // namespace
}  // namespace orven
