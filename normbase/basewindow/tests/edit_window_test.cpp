// The normative-base window on the demo bases of a new installation: the
// books tree, paging through a book, the selected rate and the copy into
// the clipboard's rate-list slot.

#include "normbase/basewindow/edit_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "db/tests/db_test_support.h"
#include "normbase/basewindow/tests/fake_estimate.h"
#include "normbase/basewindow/tests/support/demo_controller.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/controller/db_controller.h"
#include "normbase/demo/demo_bases.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;

class EditWindowTest : public basewindow_test::DemoBasesFixture {
 protected:
  void SetUp() override {
    DemoBasesFixture::SetUp();
    if (IsSkipped()) return;
    RegisterStandardSlots(clip_);
  }

  TEditWindowServices Services() {
    TEditWindowServices s;
    s.clipboard = &clip_;
    s.clipboard_changed = [this] { ++changed_; };
    return s;
  }

  // A book "9" of 41 rates in section 801, each a copy of the first demo
  // rate under its own code.
  void AddBookOf41() {
    TdmNDI& base = *controller_->FindBase("801000", true);
    FbTransaction tr(base.Database(), base.TxParams());
    std::string body;
    std::string code;
    {
      FbStatement st(tr, "SELECT FIRST 1 OBOSNOV, RS FROM S0801 ORDER BY OBOSNOV");
      st.Execute();
      ASSERT_TRUE(st.Fetch());
      code = st.Column(0).AsString();
      body = st.Column(1).AsBytes();
    }
    TIBRascenka rate;
    rate.SetCode(code);
    TMemoryStream in(body);
    rate.LoadFromStream(in, {});
    FbStatement book(tr, "INSERT INTO BOOK (TPBASE, TPBOOK, OBOSNOV, NAME) VALUES (801, 1, :B, 'Книга 41')");
    book.Param("B").SetString(NormalizeBookCode("9"));
    book.Execute();
    FbStatement put(tr, "INSERT INTO S0801 (OBOSNOV, RS) VALUES (:C, :RS)");
    for (int i = 1; i <= 41; ++i) {
      const std::string display = "9-1-" + std::to_string(i);
      rate.SetCode(NormalizeCode(display));
      rate.SetNameText(0, "Расценка " + std::to_string(i));
      TMemoryStream out;
      rate.SaveToStream(out, true);
      put.Param("C").SetString(NormalizeCode(display));
      put.Param("RS").SetBytes(out.ToString());
      put.Execute();
    }
    tr.Commit();
    book9_ = NormalizeBookCode("9");
  }

  TKvCLipboard clip_;
  int changed_ = 0;
  std::string book9_;
};

TEST_P(EditWindowTest, WalksANormativeBase) {
  // Without a code the first normative base of the list opens.
  EXPECT_EQ(TEditWindow(*controller_, {}, Services()).Base().kind, 1);

  AddBookOf41();
  TEditWindowParams params;
  params.initialBaseCode = "801000";
  params.pageSizeSetting = 20;
  TEditWindow w(*controller_, params, Services());
  EXPECT_EQ(w.BaseCode(), "801000");
  EXPECT_EQ(w.Section(), 801);
  EXPECT_EQ(w.BookType(), 1);
  EXPECT_NE(w.Caption().find("ДЕМО"), std::string::npos) << w.Caption();
  w.LoadBookTree();
  ASSERT_EQ(w.BookTree().size(), 4u);
  for (const TBookNode& b : w.BookTree()) {
    EXPECT_EQ(b.bookType, 1);
    EXPECT_FALSE(b.name.empty());
  }

  // Paging: 41 rates, page size 20: three pages, the third holds one.
  const TBookNode* book = FindBookNode(w.BookTree(), book9_);
  ASSERT_NE(book, nullptr);
  w.SelectNode(book);
  EXPECT_EQ(w.Paging().RateCount(), 41);
  EXPECT_EQ(w.Paging().PageCount(), 3);
  EXPECT_EQ(w.CurrentPage(), 1);
  ASSERT_EQ(w.Rows().size(), 20u);
  EXPECT_EQ(w.SelectedRow(), 0);
  w.ShowPage(3);
  ASSERT_EQ(w.Rows().size(), 1u);
  EXPECT_FALSE(w.Rows()[0].damaged);
  EXPECT_EQ(w.RateName(*w.Rows()[0].rate), "Расценка 41");  // stored codes are padded: by number
  w.ShowPage(4);
  EXPECT_TRUE(w.Rows().empty());
  EXPECT_EQ(w.CurrentPage(), 0);
  // A code goes to its page.
  ASSERT_TRUE(w.LocateCode(NormalizeCode("9-1-30")));
  EXPECT_EQ(w.CurrentPage(), 2);
  ASSERT_NE(w.SelectedRate(), nullptr);
  EXPECT_EQ(w.RateName(*w.Rows()[static_cast<std::size_t>(w.SelectedRow())].rate), "Расценка 30");
  EXPECT_FALSE(w.LocateCode(NormalizeCode("9-1-99")));

  // A prefix is a prefix: "%" and "_" match only themselves.
  w.OpenRateList("%");
  EXPECT_EQ(w.Paging().RateCount(), 0);
  w.OpenRateList("_");
  EXPECT_EQ(w.Paging().RateCount(), 0);
  w.OpenRateList("");
  EXPECT_EQ(w.Paging().RateCount(), 169 + 41);

  // Copies append in the rate-list slot.
  w.SelectNode(&w.BookTree().front());
  ASSERT_GE(w.Rows().size(), 3u);
  w.SelectRow(0);
  ASSERT_TRUE(w.CopyRows({0, 1}));
  ASSERT_TRUE(w.CopyRows({2}));
  EXPECT_EQ(changed_, 2);
  const std::vector<TRateClipEntry> entries = w.ClipboardEntries();
  ASSERT_EQ(entries.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    TIBRascenka& rate = *w.Rows()[i].rate;
    EXPECT_EQ(entries[i].Code, rate.GetDisplayCode());
    EXPECT_EQ(entries[i].RowKind, 0);
    EXPECT_EQ(entries[i].BaseCode, "801000");
    EXPECT_EQ(entries[i].Name, w.RateName(rate));
    EXPECT_EQ(entries[i].CatalogName, "");
  }
  EXPECT_TRUE(w.Facts().clipboardFilled);
  EXPECT_TRUE(w.Facts().rateSelected);
  EXPECT_TRUE(w.Facts().bookSelected);

  // Added directly: one call per rate, then 1176 with the first item's id.
  using Sent = std::tuple<int, std::intptr_t, std::intptr_t>;
  FakeEstimate estimate(10, "Смета");
  TDirectAddOptions add;
  add.corrections = "К=1,15";
  add.correctionsCode = w.Rows()[1].rate->GetDisplayCode();
  EXPECT_EQ(AddRatesToEstimate(w, {0, 1}, estimate, add), 2);
  ASSERT_EQ(estimate.added.size(), 2u);
  EXPECT_EQ(estimate.added[0].code, entries[0].Code);
  EXPECT_EQ(estimate.added[0].unit, entries[0].Unit);
  EXPECT_EQ(estimate.added[0].rowKind, 0);
  EXPECT_EQ(estimate.added[0].corrections, "");  // the corrections belong to the second rate
  EXPECT_EQ(estimate.added[1].corrections, "К=1,15");
  EXPECT_EQ(estimate.sent, (std::vector<Sent>{{1176, 20, 101}}));
  EXPECT_EQ(estimate.activations, 1);
  // One rate: 1176 with 0 whatever happened; a refused rate keeps the tab back.
  FakeEstimate busy(11, "Смета");
  busy.refuse = true;
  EXPECT_EQ(AddRatesToEstimate(w, {0}, busy, add), 0);
  EXPECT_EQ(busy.added[0].corrections, "К=1,15");
  EXPECT_EQ(busy.sent, (std::vector<Sent>{{1176, 20, 0}}));
  EXPECT_EQ(busy.activations, 0);
}

TEST_P(EditWindowTest, PickerAndResourcesBook) {
  clip_.SetSlotData(kClipSlotNorms, std::make_unique<TGlobalMemBlock>(TGlobalMemBlock::FromPayload("x")));
  TEditWindowParams picker;
  picker.docked = false;
  picker.initialBaseCode = "802000";
  TEditWindow w(*controller_, picker, Services());
  // A picker starts with an empty clipboard.
  EXPECT_FALSE(clip_.HasSlotData(kClipSlotNorms));
  EXPECT_TRUE(MainWindowActions(w.Facts()).empty());
  EXPECT_EQ(w.BaseCode(), "802000");
  w.SetBookType(15);
  w.LoadBookTree();
  ASSERT_FALSE(w.BookTree().empty());
  w.SelectNode(&w.BookTree().front());
  ASSERT_FALSE(w.Rows().empty());
  EXPECT_TRUE(w.Layout().priceBand);
  w.SelectRow(0);
  ASSERT_TRUE(w.CopyRows({0}));
  const auto entries = w.ClipboardEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].RowKind, 1);
  EXPECT_EQ(entries[0].BaseCode, "802000");
  EXPECT_FALSE(entries[0].CatalogName.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, EditWindowTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
