#include "project/window/rate_item_rows.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/document/collection_store.h"
#include "model/document/project_json.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "platform/text/cp1251.h"
#include "project/window/projects_window.h"

namespace orven {
namespace {

nlohmann::json Item(const char* code, const char* name, const char* volume) {
  return {{"tipRasc", 0}, {"vidZatrat", 0}, {"code", code}, {"name", name}, {"volume", volume}};
}

// An estimate with a top-level item, a section holding two items and a
// nested section, and a second section.
class RateItemRows : public ::testing::Test {
 protected:
  void SetUp() override {
    const nlohmann::json estimate = {
        {"items", {Item("Е1-1-1", "Розробка ґрунту", "10")}},
        {"sections",
         {{{"name", "Фундаменти"},
           {"items", {Item("Е6-1", "Бетонування", "2.5"), Item("С111-5", "Щебінь", "3")}},
           {"sections", {{{"name", "Гідроізоляція"}, {"items", {Item("Е8-2", "Обмазка", "1")}}}}}},
          {{"name", "Покрівля"}, {"items", {Item("Е12-1", "Покриття", "4")}}}}}};
    FillSectionFromJson(root_, estimate);
    // The volumes as the calculation evaluates them.
    std::vector<TCollectionRasc*> sections{&root_};
    while (!sections.empty()) {
      TCollectionRasc* s = sections.back();
      sections.pop_back();
      for (int i = 0; i < s->Count(); ++i) {
        if (TKvRascenka* item = s->ItemAt(i)) item->EvaluateVolumeFormulas({.volume = true}, nullptr);
        if (TCollectionRasc* nested = s->SectionAt(i)) sections.push_back(nested);
      }
    }
    std::int32_t counter = 0;
    root_.AssignNumbers(counter);
    NumberRateItems(root_, true, false);
  }

  // "number name(children)" of every row, " | " between siblings.
  static std::string Outline(const std::vector<TRateItemRow>& rows, const TRateItemFilter& filter) {
    std::string out;
    for (const TRateItemRow& row : rows) {
      if (!out.empty()) out += " | ";
      out +=
          RateItemCellText(row, kRascColNumber, filter) + " " + RateItemCellText(row, kRascColName, filter);
      if (!row.Children.empty()) out += "(" + Outline(row.Children, filter) + ")";
    }
    return out;
  }

  std::string Shown(const std::string& filterText, bool showDeleted = false) {
    TRateItemFilter filter;
    filter.Words = TProjectsWindow::FilterWords(AnsiUpperCase(filterText));
    filter.ShowDeleted = showDeleted;
    std::vector<TRateItemRow> rows;
    TRateItemFocus focus;
    BuildRateItemRows(root_, filter, 0, rows, focus);
    return Outline(rows, filter);
  }

  TCollectionRasc root_;
};

TEST_F(RateItemRows, FilterKeepsMatchesAndTheirSections) {
  struct Case {
    const char* filter;
    const char* shown;
  };
  for (const Case& c : {
           Case{"",
                "1 Розробка ґрунту | 1 Фундаменти(2 Бетонування | 3 Щебінь | 1.1 Гідроізоляція(4 Обмазка)) | "
                "2 Покрівля(5 Покриття)"},
           // A section that matches stays without its members.
           Case{"фундам", "1 Фундаменти"},
           Case{"щебінь", "1 Фундаменти(3 Щебінь)"},
           // Every word, each in any of the texts: the code and the volume.
           Case{"с111 3,0", "1 Фундаменти(3 Щебінь)"},
           Case{"с111 бетон", ""},
           Case{"обмазка", "1 Фундаменти(1.1 Гідроізоляція(4 Обмазка))"},
           Case{"1.1", "1 Фундаменти(1.1 Гідроізоляція)"},
       }) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(Shown(c.filter), c.shown);
  }
}

TEST_F(RateItemRows, DeletedLinesShowOnlyWhenAsked) {
  root_.SectionAt(1)->ItemAt(0)->SetDeleted(true);  // Бетонування
  root_.SectionAt(2)->SetDeleted(true);             // Покрівля with its item
  NumberRateItems(root_, true, false);
  EXPECT_EQ(Shown(""), "1 Розробка ґрунту | 1 Фундаменти(2 Щебінь | 1.1 Гідроізоляція(3 Обмазка))");
  // A deleted item has number 0: its number cell is empty.
  EXPECT_EQ(Shown("бетон", true), "1 Фундаменти( Бетонування)");
  EXPECT_NE(Shown("", true).find("Покриття"), std::string::npos);
}

TEST_F(RateItemRows, FocusFollowsTheLinesId) {
  TKvRascenka* target = root_.SectionAt(1)->SectionAt(2)->ItemAt(0);  // Обмазка
  TRateItemFilter filter;
  std::vector<TRateItemRow> rows;
  TRateItemFocus focus;
  BuildRateItemRows(root_, filter, target->FUnicode, rows, focus);
  EXPECT_EQ(focus.Item, target);
  // Without a line to focus: the first line without children.
  EXPECT_EQ(FirstLeaf(rows).Item, root_.ItemAt(0));
  EXPECT_EQ(RateItemCellText(rows[0], kRascColCode, filter), "Е1-1-1");
  EXPECT_EQ(RateItemCellText(rows[0], kRascColVolume, filter), "10,0");
}

// Volumes, money and unit costs share one decimal separator and one
// thousands separator.
TEST_F(RateItemRows, EveryNumberShowsWithOneDecimalSeparator) {
  TKvRascenka* item = root_.ItemAt(0);
  TCollectionRasc* section = root_.SectionAt(1);
  TRateItemRow itemRow;
  itemRow.Item = item;
  TRateItemRow sectionRow;
  sectionRow.Section = section;
  TRateItemFilter filter;
  struct Case {
    double volume, unitCost, sectionVolume;
    const char *volumeText, *unitCostText, *sectionText;
  };
  for (const Case& c : {Case{1234.5, 1234.5, 1234.5, "1 234,5", "1 234,50", "1 234,5"},
                        Case{0.125, 0.5, 2, "0,125", "0,50", "2"}, Case{0, 0, 0, "0,0", " ", " "},
                        Case{-2.5, -1000, -2.5, "-2,5", "-1 000,00", "-2,5"}}) {
    item->VolumeUser = c.volume;
    item->UnitCost[costrow::Direct] = c.unitCost;
    section->VolumeUser = c.sectionVolume;
    EXPECT_EQ(RateItemCellText(itemRow, kRascColVolume, filter), c.volumeText);
    EXPECT_EQ(RateItemCellText(itemRow, kRascColUnitCost, filter), c.unitCostText);
    EXPECT_EQ(RateItemCellText(sectionRow, kRascColVolume, filter), c.sectionText);
  }
}

TEST_F(RateItemRows, NewLinesGoAfterTheFocusedLineOrIntoTheFocusedSection) {
  TCollectionRasc* foundations = root_.SectionAt(1);
  TCollectionRasc* insulation = foundations->SectionAt(2);
  TKvRascenka* firstItem = root_.ItemAt(0);
  TKvRascenka* gravel = foundations->ItemAt(1);
  TKvRascenka* coating = insulation->ItemAt(0);
  struct Case {
    const char* name;
    TRateItemFocus focus;
    bool fragment;  // the insulation section holds a standard fragment
    TCollectionRasc* section;
    const void* after;
  };
  for (const Case& c : {
           Case{"no focus", {}, false, &root_, nullptr},
           Case{"item of the root", {nullptr, firstItem}, false, &root_, firstItem},
           Case{"item of a section", {nullptr, gravel}, false, foundations, gravel},
           Case{"section", {foundations, nullptr}, false, foundations, nullptr},
           Case{"nested section", {insulation, nullptr}, false, insulation, nullptr},
           Case{"item of a fragment", {nullptr, coating}, true, foundations, insulation},
           Case{"fragment section", {insulation, nullptr}, true, foundations, insulation},
       }) {
    SCOPED_TRACE(c.name);
    if (c.fragment)
      insulation->StdFragment = std::string("fragment");
    else
      insulation->StdFragment.reset();
    const TInsertionTarget target = RateItemInsertionTarget(root_, c.focus);
    EXPECT_EQ(target.Section, c.section);
    EXPECT_EQ(target.After, c.after);
  }
}

// With "lead volumes to the unit" on, a unit of "100 м3" shows a hundred
// times the stored volume and divides what is typed; a unit without a
// leading number, or the switch off, converts nothing.
TEST(RateItemVolumes, LeadToTheUnitOfTheRate) {
  struct Case {
    const char* unit;
    bool lead;
    double stored;
    double shown;
    double typed;
    double storedTyped;
  };
  for (const Case& c : {Case{"100 м3", true, 2.5, 250, 300, 3}, Case{"100 м3", false, 2.5, 2.5, 300, 300},
                        Case{"м3", true, 2.5, 2.5, 300, 300}, Case{"1000 шт", true, 0.0015, 1.5, 7, 0.007},
                        Case{"10 м2", true, 1.0 / 3, 3.333333333, 10.0 / 3, 0.333333333}}) {
    SCOPED_TRACE(std::string(c.unit) + (c.lead ? " lead" : ""));
    EXPECT_DOUBLE_EQ(ShownVolume(c.stored, c.unit, c.lead), c.shown);
    EXPECT_DOUBLE_EQ(StoredVolume(c.typed, c.unit, c.lead), c.storedTyped);
  }
}

// The captions of the volume and done columns follow the root's kind and
// its contract type.
TEST(RateItemCaptions, VolumeAndDoneColumnsByActAndContractType) {
  struct Case {
    bool act;
    int contractType;
    int language;
    const char* volume;
    const char* done;
  };
  for (const Case& c :
       {Case{false, 0, 0, "Объём", "Выполнено"}, Case{false, 200, 0, "Объём", "Выполнено"},
        Case{true, 200, 0, "Объём\nвыполнено", "Списано"}, Case{true, 200, 1, "Объём\nвиконано", "Списано"},
        Case{true, 100, 0, "Объём\nостаток", "Выполнено"}}) {
    SCOPED_TRACE(std::to_string(c.act) + " " + std::to_string(c.contractType) + " " +
                 std::to_string(c.language));
    TRateItemCaptionContext context{
        .act = c.act, .contractType = c.contractType, .interfaceLanguage = c.language};
    EXPECT_EQ(RateItemColumnCaption(kRascColVolume, context), c.volume);
    EXPECT_EQ(RateItemColumnCaption(kRascColPerformed, context), c.done);
  }
}

}  // namespace
}  // namespace orven
