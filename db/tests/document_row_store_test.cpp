// The document model's row store over a real projects database: rows of a
// subtree moved into the bin and back, one document's OPTIONS blob and the
// chapters, each in one transaction that a failure takes back whole.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_document_row_store.h"
#include "db/prg_document_tree.h"
#include "db/tests/db_test_support.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DataSnapshot;
using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

constexpr const char* kRoot = "B0000000-0000-0000-0000-000000000001";

std::unique_ptr<TKvDocument> Doc(const std::string& id, std::uint8_t kind, int order) {
  auto d = std::make_unique<TKvDocument>();
  d->SetId(id);
  d->Kind = kind;
  d->Name = "Документ " + id;
  d->SetOrder(order);
  SetUpOptions(*d, [&](TOptions& o) { o.GLAVA = 2; });
  return d;
}

// Project > object estimates O (local estimates L1, L2) and O2, saved.
class DocumentRowStore : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto root = Doc(kRoot, kDocProject, 1);
    project_ = std::make_unique<TProject>(std::move(root));
    TKvDocument& r = project_->Root();
    o_ = r.AddChild(Doc("O", kDocObjectEstimate, 1));
    o_->AddChild(Doc("L1", kDocObjectSection, 1));
    o_->AddChild(Doc("L2", kDocObjectSection, 2));
    r.AddChild(Doc("O2", kDocObjectEstimate, 2));
    SaveWithOwnTransaction(*dm_, r, "Кошторисник");
    store_ = std::make_unique<TPrgDocumentRowStore>(*dm_, "Інший");
  }
  void TearDown() override {
    store_.reset();
    ConnectedPrgTest::TearDown();
  }
  FbDatabase& db() { return dm_->dbProjects(); }
  std::string Column(const std::string& id, const char* column) {
    return Scalar(db(), std::string("SELECT ") + column + " FROM DOCUMENTS WHERE SVOI = '" + id + "'");
  }
  std::string OptionsBlob(const std::string& id) {
    FbTransaction tr(db());
    FbStatement st(tr, "SELECT OPTIONS FROM DOCUMENTS WHERE SVOI = :ID");
    st.Param("ID").SetString(id);
    st.Execute();
    std::string bytes = st.Fetch() ? st.Column(0).AsBytes() : std::string();
    st.Close();
    tr.Commit();
    return bytes;
  }
  // From now on the row L2 refuses to change its bin mark, its chapter or
  // anything but its place (which the bin marks of its siblings move).
  void RefuseChangesOfL2() {
    Exec(db(),
         {"CREATE EXCEPTION E_REFUSED 'refused'",
          "CREATE TRIGGER DOCS_REFUSE FOR DOCUMENTS ACTIVE BEFORE UPDATE POSITION 0 AS "
          "BEGIN IF (OLD.SVOI = 'L2' AND (NEW.FLOPT IS DISTINCT FROM OLD.FLOPT OR "
          "NEW.CHAPTER IS DISTINCT FROM OLD.CHAPTER OR NEW.PORIADOK IS NOT DISTINCT FROM OLD.PORIADOK)) "
          "THEN EXCEPTION E_REFUSED; END"});
  }

  std::unique_ptr<TProject> project_;
  TKvDocument* o_ = nullptr;
  std::unique_ptr<TPrgDocumentRowStore> store_;
};

TEST_P(DocumentRowStore, SubtreeGoesIntoTheBinAndComesBack) {
  MarkRowsDeleted(*o_, {.deleted = true, .wholeSubtree = true}, *store_);
  for (const char* id : {"O", "L1", "L2"}) EXPECT_EQ(Column(id, "FLOPT"), "100") << id;
  EXPECT_EQ(Column("O2", "FLOPT"), "1");
  EXPECT_EQ(Column("O2", "PORIADOK"), "1");  // the gap O left is closed
  EXPECT_EQ(Column("O", "USERNAME"), "Інший");

  MarkRowsDeleted(*o_, {.deleted = false, .wholeSubtree = true}, *store_);
  for (const char* id : {"O", "L1", "L2"}) EXPECT_EQ(Column(id, "FLOPT"), "1") << id;
  EXPECT_EQ(Column("O", "PORIADOK"), "2");  // back as the last of its chapter
  EXPECT_EQ(Column("L1", "PORIADOK"), "1");
  EXPECT_EQ(Column("L2", "PORIADOK"), "2");

  MarkRowsDeleted(*o_->GetChild(1), {}, *store_);
  EXPECT_EQ(Column("L2", "FLOPT"), "100");
  EXPECT_EQ(Column("L1", "FLOPT"), "1");
}

TEST_P(DocumentRowStore, OptionsBlobReplacedAndMarksCleared) {
  TKvDocument& l1 = *o_->GetChild(0);
  l1.ChangeOptions([](TOptions& o) { o.Number = "02-001-001"; });
  ASSERT_TRUE(l1.OptionsDirty());
  EXPECT_TRUE(SaveOptionsWithProgress(l1, *store_));
  EXPECT_EQ(OptionsBlob("L1"), DocumentOptionsBlob(l1));
  EXPECT_FALSE(l1.OptionsDirty());
  EXPECT_EQ(l1.ChangeState(), kDocUnchanged);

  TKvDocument read;
  ASSERT_TRUE(LoadFromDatabase(*dm_, read, "L1", {}));
  EXPECT_EQ(read.Options().Number, "02-001-001");

  // A document without a row keeps its mark for the tree save.
  TKvDocument& fresh = *o_->AddChild(Doc("L3", kDocObjectSection, 3));
  const std::string before = DataSnapshot(db());
  EXPECT_FALSE(SaveOptionsToDatabase(fresh, *store_));
  EXPECT_TRUE(fresh.OptionsDirty());
  EXPECT_EQ(DataSnapshot(db()), before);
}

TEST_P(DocumentRowStore, ChaptersOfTheSubtreeStored) {
  SetUpOptions(*o_, [](TOptions& o) { o.GLAVA = 7; });
  SetUpOptions(*o_->GetChild(1), [](TOptions& o) { o.GLAVA = 9; });
  StoreChapters(project_->Root(), kRoot, *store_);
  EXPECT_EQ(Column("O", "CHAPTER"), "7");
  EXPECT_EQ(Column("L1", "CHAPTER"), "2");
  EXPECT_EQ(Column("L2", "CHAPTER"), "9");
}

// Each operation fails on the row L2, after it changed another row (L1, or
// O and L1): those are taken back with it and the documents keep their
// marks.
TEST_P(DocumentRowStore, AFailureLeavesTheTablesAsTheyWere) {
  RefuseChangesOfL2();
  TKvDocument& l1 = *o_->GetChild(0);
  TKvDocument& l2 = *o_->GetChild(1);
  l1.ChangeOptions([](TOptions& o) { o.Number = "змінено"; });
  l2.ChangeOptions([](TOptions& o) { o.Number = "теж"; });
  SetUpOptions(*o_, [](TOptions& o) { o.GLAVA = 7; });
  SetUpOptions(l1, [](TOptions& o) { o.GLAVA = 8; });
  SetUpOptions(l2, [](TOptions& o) { o.GLAVA = 9; });
  const std::string before = DataSnapshot(db());

  EXPECT_THROW(MarkRowsDeleted(*o_, {.deleted = true, .wholeSubtree = true}, *store_), EFbError);
  EXPECT_EQ(DataSnapshot(db()), before);
  EXPECT_THROW(StoreChapters(*o_, kRoot, *store_), EFbError);
  EXPECT_EQ(DataSnapshot(db()), before);
  EXPECT_THROW(SaveOptionsToDatabase(l2, *store_), EFbError);
  EXPECT_EQ(DataSnapshot(db()), before);
  EXPECT_TRUE(l2.OptionsDirty());
  EXPECT_EQ(l2.ChangeState(), kDocChanged);

  dm_->SetReadOnlySession(true);
  EXPECT_THROW(SaveOptionsToDatabase(l1, *store_), EInvalid);
  EXPECT_THROW(MarkRowsDeleted(l1, {}, *store_), EInvalid);
  EXPECT_THROW(StoreChapters(l1, kRoot, *store_), EInvalid);
  EXPECT_EQ(DataSnapshot(db()), before);
  EXPECT_TRUE(l1.OptionsDirty());
}

INSTANTIATE_TEST_SUITE_P(Modes, DocumentRowStore, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
