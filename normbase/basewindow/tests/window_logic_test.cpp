// The normative-base window's decisions that need no base: paging, layout
// by book type, the main window's actions, the chooser's switches, the close
// query, the open requests and the books tree's order.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "normbase/basewindow/base_window_actions.h"
#include "normbase/basewindow/book_tree.h"
#include "normbase/basewindow/book_type_layout.h"
#include "normbase/basewindow/rate_paging.h"

namespace orven {
namespace {

TEST(RatePaging, PagesAndRowsOfABook) {
  struct Case {
    std::int64_t rates;
    int size;
    std::int64_t pages;
    std::vector<std::pair<std::int64_t, int>> rows;  // (first record, rows) of pages 1..pages+1
  };
  const Case cases[] = {
      {41, 20, 3, {{1, 20}, {21, 20}, {41, 1}, {0, 0}}},
      {40, 20, 2, {{1, 20}, {21, 20}, {0, 0}}},
      {0, 20, 0, {{0, 0}}},
      {1, 20, 1, {{1, 1}, {0, 0}}},
      {5000, 20, 250, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rates << " rates, page " << c.size);
    TRatePaging p(c.rates, c.size);
    EXPECT_EQ(p.PageCount(), c.pages);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const TRatePageRows r = p.Rows(static_cast<std::int64_t>(i) + 1);
      EXPECT_EQ(r.firstRecord, c.rows[i].first) << "page " << i + 1;
      EXPECT_EQ(r.rowCount, c.rows[i].second) << "page " << i + 1;
    }
    EXPECT_EQ(p.Rows(0).rowCount, 0);
  }
  TRatePaging p(41, 20);
  EXPECT_EQ(p.PageOfRecord(41), 3);
  EXPECT_EQ(p.PageOfRecord(20), 1);
  EXPECT_EQ(p.PageOfRecord(21), 2);
  EXPECT_EQ(p.PageOfRecord(0), 0);
}

TEST(RatePaging, PageSizeBySettingAndBookType) {
  struct Case {
    int setting, bookType;
    std::int64_t rates;
    int size;
  };
  const Case cases[] = {
      {20, 1, 41, 20},  {50, 11, 41, 50}, {0, 1, 41, 41},   {0, 1, 0, 20},
      {20, 12, 41, 41}, {20, 22, 7, 7},   {20, 40, 41, 41}, {20, 50, 3, 3},
      {20, 60, 41, 41}, {20, 60, 0, 20},  {20, 39, 41, 20}, {20, 51, 41, 20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RatePageSize(c.setting, c.bookType, c.rates), c.size)
        << "setting " << c.setting << ", type " << c.bookType << ", rates " << c.rates;
}

TEST(BookTypeLayout, TabsColumnsAndCaptionsByType) {
  struct Case {
    int type;
    std::string tabs;  // composition, resources, unit cost, corrections, monitoring as 0/1
    bool band;
    std::string caption, dudez, opt;
    bool showDudez, showOpt, lowerPane;
  };
  const Case cases[] = {
      {1, "11110", false, "Состав работ", "", "", false, false, true},
      {10, "11110", false, "Состав работ", "", "", false, false, true},
      {11, "10001", true, "Цены", "Сметная", "Отпускная", false, true, true},
      {13, "00000", false, "Цены", "Сметная", "Отпускная", false, true, true},
      {20, "10001", true, "Цены", "Сметная", "Отпускная", false, true, true},
      {21, "10000", true, "Цены", "Всего", "ЗП маш", true, false, true},
      {22, "00000", false, "Цены", "Всего", "ЗП маш", true, false, true},
      {27, "10000", true, "Сметные цены", "Всего", "ЭМ", true, false, true},
      {29, "10000", true, "Сметные цены", "Сметная", "-'-", true, false, true},
      {30, "11000", true, "Цены", "Всего", "ЗП маш", true, false, true},
      {45, "00000", false, "", "", "", false, false, false},
      {60, "00000", false, "Стоимость", "Стоимость", "-'-", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TBookTypeLayout l = LayoutForBookType(c.type);
    std::string tabs;
    for (int tab : {kTabComposition, kTabResources, kTabUnitCost, kTabCorrections, kTabMonitoring})
      tabs += l.TabVisible(tab) ? '1' : '0';
    EXPECT_EQ(tabs, c.tabs);
    EXPECT_EQ(l.priceBand, c.band);
    EXPECT_EQ(l.compositionCaption, c.caption);
    EXPECT_EQ(l.rateDudezCaption, c.dudez);
    EXPECT_EQ(l.rateOptCaption, c.opt);
    EXPECT_EQ(l.showDudez, c.showDudez);
    EXPECT_EQ(l.showOpt, c.showOpt);
    EXPECT_EQ(l.lowerPane, c.lowerPane);
  }
  EXPECT_FALSE(LayoutForBookType(45).unitColumn);
  EXPECT_TRUE(LayoutForBookType(21).priceGridReadOnlyAll);
  EXPECT_TRUE(LayoutForBookType(60).priceGridReadOnlyOpt);
  EXPECT_TRUE(LayoutForBookType(17).priceGridFooter);
  EXPECT_FALSE(LayoutForBookType(12).priceGridFooter);
  // A hidden active tab gives way to the first visible one.
  EXPECT_EQ(FirstVisibleTab(LayoutForBookType(11), false, false), kTabComposition);
  EXPECT_EQ(FirstVisibleTab(LayoutForBookType(45), false, true), kTabClipboard);
  EXPECT_EQ(FirstVisibleTab(LayoutForBookType(60), false, false), -1);
}

std::map<std::string, TMainActionState> ByName(const TBaseWindowFacts& f) {
  std::map<std::string, TMainActionState> m;
  for (auto& a : MainWindowActions(f)) m[a.name] = a;
  return m;
}

TEST(BaseWindowActions, EnablingFollowsTheFacts) {
  struct Case {
    const char* name;
    TBaseWindowFacts facts;
    std::map<std::string, bool> enabled;
    std::map<std::string, bool> visible;
  };
  TBaseWindowFacts readOnlyRate;
  readOnlyRate.bookSelected = readOnlyRate.rateSelected = true;
  readOnlyRate.bookType = 1;
  TBaseWindowFacts writableRate = readOnlyRate;
  writableRate.writable = true;
  writableRate.clipboardFilled = true;
  writableRate.pageModified = true;
  TBaseWindowFacts writableNothing;
  writableNothing.writable = true;
  writableNothing.baseKind = 30;
  writableNothing.baseSection = 450;
  writableNothing.bookType = 45;
  TBaseWindowFacts modifiedReadOnly = readOnlyRate;
  modifiedReadOnly.pageModified = true;
  TBaseWindowFacts bookmark = readOnlyRate;
  bookmark.childNodeSelected = true;
  const Case cases[] = {
      {"ReadOnlyBaseWithARate",
       readOnlyRate,
       {{"RzToolButton7", false},
        {"acid_Copy", true},
        {"acid_Chapter", true},
        {"acid_Paste", false},
        {"acid_Clc", true},
        {"acid_FindNext", true},
        {"acid_SaveAll", false},
        {"acid_ChDelete", false},
        {"TBSubmenuItem6", false},
        {"acid_SetDef", true}},
       {{"RzToolButton6", false}, {"acid_PropertiesDB", false}, {"cmMainTCH", true}}},
      {"WritableBaseModifiedAndClipboard",
       writableRate,
       {{"RzToolButton7", true},
        {"acid_Paste", true},
        {"acid_Cut", true},
        {"acid_SaveDB", true},
        {"acid_Save", true},
        {"acid_PostAdd", true},
        {"acid_PostDelete", false}},
       {{"RzToolButton6", true}, {"acid_PropertiesDB", true}}},
      // Marks count only in a writable base.
      {"ModifiedMarksOfAReadOnlyBase", modifiedReadOnly, {{"acid_Save", false}, {"acid_Undo", false}}, {}},
      {"UserCatalogBookWithoutRate",
       writableNothing,
       {{"RzToolButton7", false},
        {"acid_SaveVersion", false},
        {"acid_AddBook", true},
        {"miTCH", false},
        {"acid_SelectAll", false}},
       {{"cmMainTCH", false}, {"RzToolButton5", false}, {"miTCH", true}}},
      {"BookmarkNode", bookmark, {{"acid_ChDelete", true}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = ByName(c.facts);
    for (const auto& [name, on] : c.enabled) {
      ASSERT_TRUE(m.count(name)) << name;
      ASSERT_TRUE(m.at(name).enabled.has_value()) << name;
      EXPECT_EQ(*m.at(name).enabled, on) << name;
    }
    for (const auto& [name, on] : c.visible) {
      ASSERT_TRUE(m.at(name).visible.has_value()) << name;
      EXPECT_EQ(*m.at(name).visible, on) << name;
    }
  }
  TBaseWindowFacts picker = writableRate;
  picker.docked = false;
  EXPECT_TRUE(MainWindowActions(picker).empty());
  EXPECT_TRUE(OwnControls(picker).applyEnabled);
  TBaseWindowFacts clipOnly;
  clipOnly.clipboardFilled = true;
  EXPECT_TRUE(OwnControls(clipOnly).applyEnabled);
  EXPECT_FALSE(OwnControls(clipOnly).tabsEnabled);
}

TEST(BaseWindowActions, ChooserSwitchesFromFlags) {
  using S = std::array<bool, 8>;
  EXPECT_EQ(ChooserSwitches(0), (S{0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ChooserSwitches(0x2), (S{0, 0, 0, 0, 1, 0, 1, 1}));
  EXPECT_EQ(ChooserSwitches(0x400 | 0x1000), (S{1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ChooserSwitches(0x200), (S{0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(ChooserSwitches(0x20 | 0x10), (S{0, 0, 0, 0, 0, 1, 1, 0}));
  EXPECT_EQ(ChooserSwitches(0x1), (S{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(BaseWindowActions, CloseQuery) {
  EXPECT_TRUE(CloseQueryStep({.monitoringBusy = true, .pageModified = true}).stopMonitoring);
  EXPECT_EQ(CloseQueryStep({.monitoringBusy = true, .pageModified = true}).question, TCloseQuestion::kNone);
  EXPECT_EQ(CloseQueryStep({.pageModified = true}).question, TCloseQuestion::kSaveChanges);
  EXPECT_EQ(CloseQueryStep({}).question, TCloseQuestion::kNone);
  const TCloseOutcome yes = CloseQueryAnswer(TCloseAnswer::kYes);
  const TCloseOutcome no = CloseQueryAnswer(TCloseAnswer::kNo);
  const TCloseOutcome cancel = CloseQueryAnswer(TCloseAnswer::kCancel);
  EXPECT_TRUE(yes.close && yes.saveRates && yes.clearMarks);
  EXPECT_TRUE(no.close && !no.saveRates && no.clearMarks);
  // Cancel keeps the window and its marks.
  EXPECT_FALSE(cancel.close || cancel.saveRates || cancel.clearMarks);
}

TEST(BaseWindowActions, OpenRequests) {
  const std::vector<std::string> open = {"802000", "801000"};
  struct Case {
    const char* name;
    TOpenRequest request;
    std::vector<std::string> open;
    bool connected;
    TOpenDecision expected;
  };
  const Case cases[] = {
      {"KindOneActivatesTheDefaultBasesWindow", {1, ""}, open, true, {false, 1, false, ""}},
      {"KindOneCreatesWhenNoneShowsTheDefault", {1, ""}, {"802000"}, true, {false, -1, true, "801000"}},
      {"KindTwoAlwaysCreates", {2, "802000"}, open, true, {false, -1, true, "802000"}},
      {"KindTwoWithoutCodeTakesTheDefault", {2, ""}, open, true, {false, -1, true, "801000"}},
      {"RefusedWithoutANormativeBase", {1, ""}, {}, false, {true, -1, false, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TOpenDecision d = DecideOpen(c.request, "801000", c.open, c.connected);
    EXPECT_EQ(d.refused, c.expected.refused);
    EXPECT_EQ(d.activateIndex, c.expected.activateIndex);
    EXPECT_EQ(d.create, c.expected.create);
    EXPECT_EQ(d.baseCode, c.expected.baseCode);
  }
}

TEST(BookTree, KeysAndOrder) {
  EXPECT_EQ(BookSortKey("Е26", 1), "026");
  EXPECT_EQ(BookSortKey("00012", 1), "00012");
  EXPECT_EQ(BookSortKey("е2", 1), "02");
  EXPECT_LT(BookSortKey("Е26", 1), BookSortKey("27", 1));
  EXPECT_EQ(BookSortKey("ТСПО1", 60), "00901");
  EXPECT_TRUE(SortsByCodeKey(801, 1));
  EXPECT_TRUE(SortsByCodeKey(801, 3));
  EXPECT_FALSE(SortsByCodeKey(801, 2));
  EXPECT_TRUE(SortsByCodeKey(802, 60));
  EXPECT_FALSE(SortsByCodeKey(802, 1));
}

TEST(BookTree, ChildrenUnderTheirBooksInCodeOrder) {
  const std::vector<TBookRow> books = {
      {"0002", "<root><ru value=\"Бетон\"/><ua value=\"Бетон укр\"/></root>", 0, 1, "", ""},
      {"0001", "<root><ru value=\"Земля\"/><ua value=\"\"/></root>", 0, 1, "", ""},
  };
  const std::vector<TContentsRow> contents = {
      {"0001-3", "Раздел 3"}, {"0001-1", "Раздел 1"}, {"0009-1", "Чужой"}};
  const std::vector<TBookmarkRow> bookmarks = {
      {"0002-5", "закладка", "7", true, "ivan", "Иван", "01.02.2024"}};
  TBookTreeOptions o;
  o.section = 801;
  o.bookType = 1;
  o.language = 1;
  o.upperCaseBookmarks = true;
  const std::vector<TBookNode> tree = BuildBookTree(books, contents, bookmarks, o);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].basisCode, "0001");  // by code key in section 801
  EXPECT_EQ(tree[0].name, "Земля");      // the other language when the window's is empty
  EXPECT_EQ(tree[1].name, "Бетон укр");
  ASSERT_EQ(tree[0].children.size(), 2u);
  EXPECT_EQ(tree[0].children[0].code, "0001-1");
  EXPECT_EQ(tree[0].children[0].Level(), 1);
  ASSERT_EQ(tree[1].children.size(), 1u);
  EXPECT_EQ(tree[1].children[0].name, "ЗАКЛАДКА");
  EXPECT_TRUE(tree[1].children[0].shared);
  // Other sections keep the order of the node texts.
  o.section = 500;
  EXPECT_EQ(BuildBookTree(books, {}, {}, o)[0].basisCode, "0002");

  const TBookNode& land = tree[0];
  EXPECT_EQ(FindContentsNode(land, "0001-2")->code, "0001-1");
  EXPECT_EQ(FindContentsNode(land, "0001-3")->code, "0001-3");
  EXPECT_EQ(FindContentsNode(land, "0001-9")->code, "0001-3");
  EXPECT_EQ(FindContentsNode(land, "0001-0"), nullptr);
  EXPECT_EQ(FindBookNode(tree, "0002"), &tree[1]);
  EXPECT_EQ(FindBookNode(tree, "0003"), nullptr);
}

}  // namespace
}  // namespace orven
