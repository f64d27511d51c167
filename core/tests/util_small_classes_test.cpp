#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/ansi_compare.h"
#include "core/util/doc_send_info.h"
#include "core/util/file_dialog_filters.h"
#include "core/util/string_holder.h"
#include "core/util/unit_of_measure.h"
#include "core/util/util_unit.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

TEST(StringsByKey, FirstTextWinsAndKeysIgnoreCase) {
  TStringsByKey list;
  list.AddValue("Бетон", "first");
  list.AddValue("БЕТОН", "second");
  list.AddValue("арматура", "rebar");
  list.AddValue("Zinc", "zn");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ValueOf("бетон"), "first");
  EXPECT_EQ(list.ValueOf("ARMATURA"), "");
  EXPECT_EQ(list.ValueOf("Арматура"), "rebar");
  EXPECT_EQ(list.ValueOf("нет"), "");
  EXPECT_TRUE(list.Contains("zinc"));
  // Sorted: Latin before Cyrillic, "арматура" before "Бетон".
  EXPECT_EQ(list.Keys(0), "Zinc");
  EXPECT_EQ(list.Keys(1), "арматура");
  EXPECT_EQ(list.Keys(2), "Бетон");
  EXPECT_EQ(list.Objects(2).Text, "first");
}

TEST(DocSendInfo, ClearEmptiesEverything) {
  TDocSendInfo info;
  info.Token = "t";
  info.BuildId = info.BuildShifr = info.BuildName = info.DocId = info.ActId = "x";
  info.DocShifr = info.DocName = info.Comment = info.SenderMail = info.WebId = "y";
  info.GpId = info.FileData = info.FilePath = info.Hash = "z";
  info.DocType = 3;
  info.Status = 2;
  info.Cost = 12.5;
  info.Recipients = {"a@b.ua", "c@d.ua"};
  info.Clear();
  EXPECT_TRUE(info.Recipients.empty());
  for (const std::string* s : {&info.Token, &info.BuildId, &info.BuildShifr, &info.BuildName, &info.DocId,
                               &info.ActId, &info.DocShifr, &info.DocName, &info.Comment, &info.SenderMail,
                               &info.WebId, &info.GpId, &info.FileData, &info.FilePath, &info.Hash})
    EXPECT_EQ(*s, "");
  EXPECT_EQ(info.DocType, 0);
  EXPECT_EQ(info.Status, 0);
  EXPECT_EQ(info.Cost, 0);
}

TEST(DocResponseInfo, ClearAndStatusText) {
  TDocResponseInfo r;
  r.Token = r.DocId = r.WebId = r.Extra = r.GlobalParentId = r.Comment = "v";
  r.Status = true;
  r.Clear();
  EXPECT_FALSE(r.Status);
  EXPECT_EQ(r.Token + r.DocId + r.WebId + r.Extra + r.GlobalParentId + r.Comment, "");
  const struct {
    const char* text;
    bool status;
  } cases[] = {{"TRUE", true}, {"true", true},   {"True", true}, {"FALSE", false},
               {"", false},    {"TRUE ", false}, {"1", false}};
  for (const auto& c : cases) EXPECT_EQ(TDocResponseInfo::StatusFromText(c.text), c.status) << c.text;
}

TEST(SmallCarriers, Defaults) {
  EXPECT_EQ(TIntObj(42).Int, 42);
  EXPECT_EQ(TStringHolder("x").Text, "x");
  const _TLogOperation op;
  EXPECT_EQ(op.StartTime, 0);
  EXPECT_EQ(op.Name, "");
}

TEST(UnitOfMeasure, TrimUnitNamesMakesBothNamesPlain) {
  std::vector<TUnitOfMeasure> table = {{1, 168, " Т\t", "Т\t\t\t"}, {100, 715, "100ПАP", "\t100ПАP\t\t"}};
  TrimUnitNames(table);
  EXPECT_EQ(table[0].Name, "Т");
  EXPECT_EQ(table[0].PaddedName, "Т");
  EXPECT_EQ(table[1].Name, "100ПАP");
  EXPECT_EQ(table[1].PaddedName, "100ПАP");
}

TEST(UtilUnit, StartAndEndRunOnceUnderTheCounter) {
  // Start steps run once at the first start; end steps once at the last end.
  static int started = 0, ended = 0;
  static const bool registered =
      (AddUtilUnitStartStep([] { ++started; }), AddUtilUnitEndStep([] { ++ended; }), true);
  ASSERT_TRUE(registered);
  started = ended = 0;
  ASSERT_EQ(UtilUnitStartCount(), 0);
  UtilUnitState().V7LibraryHandle = &started;
  UtilUnitState().OnlineSettings.SapUrl1 = "set before start";

  EXPECT_TRUE(UtilUnitStart());
  EXPECT_FALSE(UtilUnitStart());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(UtilUnitState().V7LibraryHandle, nullptr);
  const auto& units = UnitOfMeasureTable();
  ASSERT_GE(units.size(), 2u);
  EXPECT_EQ(units[0].Code, 168);
  EXPECT_EQ(units[0].PaddedName, "Т");
  EXPECT_EQ(units[1].Factor, 100);
  EXPECT_EQ(units[1].Code, 715);
  EXPECT_EQ(units[1].PaddedName, "100ПАP");

  UtilUnitState().OnlineSettings.SapUrl1 = "http://u";
  EXPECT_FALSE(UtilUnitEnd());
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(UtilUnitEnd());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(UtilUnitState().OnlineSettings.SapUrl1, "");
  EXPECT_FALSE(UtilUnitEnd());  // an unmatched end does nothing
  EXPECT_EQ(UtilUnitStartCount(), 0);
  EXPECT_EQ(ended, 1);
}

TEST(FileDialogFilters, LanguagePairs) {
  EXPECT_EQ(ArchiveFilterText(TArchiveFilter::EstimateDocs, 0), "Архив сметной документации (*.wqj)|*.wqj");
  EXPECT_EQ(ArchiveFilterText(TArchiveFilter::EstimateDocs, 1),
            "Архів кошторисної документації (*.wqj)|*.wqj");
  EXPECT_EQ(ArchiveFilterText(TArchiveFilter::ContractPrice, -1), "Архив договорной цены (*.wqjd)|*.wqjd");
  EXPECT_EQ(ArchiveFilterText(TArchiveFilter::ExecutiveDocs, 1),
            "Архів виконавчої документації (*.wqja)|*.wqja");
  EXPECT_EQ(ArchiveFilterText(TArchiveFilter::PriceCatalogBackups, 1), "Резервні копії (*.psbua)|*.psbua");
  EXPECT_EQ(ArchiveFilterText(static_cast<TArchiveFilter>(99), 0), "");
}

TEST(AnsiOrdinal, AgreesWithTheWindows1251Compare) {
  const char* texts[] = {"",  "a", "ab", "B",      "10.0000", "9.0000", "я", "і",
                         "є", "ё", "Ё",  "яблоко", "ябл",     "z",      "Ґ"};
  for (const char* a : texts)
    for (const char* b : texts) {
      const int x = CompareAnsiOrdinal(a, b), y = CompareCp1251(a, b);
      EXPECT_EQ((x > 0) - (x < 0), (y > 0) - (y < 0)) << a << " / " << b;
    }
}

}  // namespace
}  // namespace orven
