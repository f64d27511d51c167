#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calc/dopz/resultat_rascheta.h"
#include "calc/dopz/summary_kind.h"
#include "platform/text/ui_language.h"

namespace orven {
namespace {

TEST(SummaryKind, KindNumbersMakeTheirClasses) {
  struct Case {
    int number;
    int kind;
    int totals;
    int chapters;
  };
  for (const Case c : {Case{0, 0, 9, 10}, Case{1, 1, 14, 12}, Case{2, 2, 9, 10}, Case{3, 3, 9, 10},
                       Case{4, 0, 9, 10}, Case{5, 5, 9, 10}, Case{6, 6, 9, 10}, Case{77, 0, 9, 10}}) {
    const auto kind = NewSummaryKind(c.number);
    EXPECT_EQ(kind->KindNumber(), c.kind) << c.number;
    EXPECT_EQ(kind->GetTotalsChapter(), c.totals) << c.number;
    EXPECT_EQ(GetTotalsChapterOfKind(*kind), c.totals) << c.number;
    EXPECT_EQ(GetTotalsChapterOfKindNumber(c.number), c.number == 1 ? 14 : 9) << c.number;
    EXPECT_EQ(kind->GetChapterCount(), c.chapters) << c.number;
  }
  const TTipSvCom base;
  EXPECT_EQ(base.GetChapterCount(), 10);
  EXPECT_EQ(base.GetTotalsChapter(), 9);
  EXPECT_EQ(base.GetChapterTotalName(8), "");
  EXPECT_EQ(base.GetChapterVarList(1), TListVar{});
  EXPECT_EQ(base.LastPosition, 0);
}

TEST(SummaryKind, TotalAndRunningTotalNames) {
  const TTipSvCap cap;
  const TTipSvZhelezo rail;
  struct Case {
    const TTipSvCom* kind;
    int number;
    const char* total;
    const char* running;
    const char* code;
  };
  for (const Case c :
       {Case{&cap, 1, "Г1", "", "Г1"}, Case{&cap, 7, "Г7", "Итог1_7", "Г7"},
        Case{&cap, 8, "Итог_ДОП", "Итог1_8", "Итог_ДОП"}, Case{&cap, 9, "Г8", "Итог1_8", "Г8"},
        Case{&cap, 13, "Г12", "Итог1_12", "Г12"}, Case{&cap, 14, "ИТОГ_Б", "", ""},
        Case{&cap, 15, "ИТОГ_В", "", ""}, Case{&cap, 16, "", "", ""}, Case{&rail, 9, "Г9", "Итог1_9", "Г9"},
        Case{&rail, 10, "Итог_ДОП", "Итог1_10", "Итог_ДОП"}, Case{&rail, 11, "Г10", "Итог1_10", "Г10"},
        Case{&rail, 15, "Г14", "Итог1_14", "Г14"}, Case{&rail, 16, "ИТОГ_Б", "", ""},
        Case{&rail, 17, "ИТОГ_В", "", ""}}) {
    EXPECT_EQ(c.kind->GetChapterTotalName(c.number), c.total) << c.kind->KindNumber() << " " << c.number;
    EXPECT_EQ(c.kind->GetRunningTotalName(c.number), c.running) << c.kind->KindNumber() << " " << c.number;
    EXPECT_EQ(c.kind->GetChapterCode(c.number), c.code) << c.kind->KindNumber() << " " << c.number;
  }
}

TEST(SummaryKind, VariableListsAndRows) {
  const TTipSvZKH zkh;
  const TTipSvZhelezo rail;
  EXPECT_EQ(zkh.GetChapterVarList(8), (TListVar{"Итог1_7", 8}));
  EXPECT_EQ(zkh.GetChapterVarList(9), (TListVar{"Итог_ДОП", 8}));
  EXPECT_EQ(zkh.GetChapterVarList(10), (TListVar{"Г8", 9}));
  EXPECT_EQ(zkh.GetChapterVarList(11), (TListVar{"Итог1_8", 10}));
  EXPECT_EQ(zkh.GetChapterVarList(18), (TListVar{"Г12", 13}));
  EXPECT_EQ(zkh.GetChapterVarList(19), (TListVar{"Итог1_12", 14}));
  EXPECT_EQ(zkh.GetChapterVarList(20), (TListVar{"Итог_Б", 14}));
  EXPECT_EQ(zkh.GetChapterVarList(21), TListVar{});
  EXPECT_EQ(zkh.GetChapterVarList(0), TListVar{});
  EXPECT_EQ(rail.GetChapterVarList(10), (TListVar{"Итог1_9", 10}));
  EXPECT_EQ(rail.GetChapterVarList(12), (TListVar{"Г10", 11}));
  EXPECT_EQ(rail.GetChapterVarList(14), (TListVar{"Г11", 12}));
  EXPECT_EQ(rail.GetChapterVarList(21), (TListVar{"Итог1_14", 16}));
  EXPECT_EQ(rail.GetChapterVarList(22), (TListVar{"Итог_Б", 16}));
  EXPECT_EQ(zkh.GetRowVarList(9), (TListVar{"Г8", 9}));
  EXPECT_EQ(zkh.GetRowVarList(13), (TListVar{"Г12", 13}));
  EXPECT_EQ(zkh.GetRowVarList(14), TListVar{});
  EXPECT_EQ(rail.GetRowVarList(12), (TListVar{"Г11", 12}));
  EXPECT_EQ(rail.GetRowVarList(10), TListVar{});
}

TEST(SummaryKind, CaptionsFollowTheInterfaceLanguage) {
  const TTipSvCap cap;
  const TTipSvMinProm prom;
  const TTipSvZhelezo rail;
  {
    TUiLanguageScope ru(0);
    EXPECT_EQ(cap.GetChapterTotalCaption(3), "Всего по главе 3");
    EXPECT_EQ(cap.GetChapterTotalCaption(8), "Итого по главам 1-7");
    EXPECT_EQ(cap.GetChapterTotalCaption(9), "Всего доп. затрат СМР");
    EXPECT_EQ(cap.GetChapterTotalCaption(13), "Всего по главам 1-9");
    EXPECT_EQ(cap.GetChapterTotalCaption(18), "Всего по главе 12");
    EXPECT_EQ(cap.GetChapterTotalCaption(20), "Итого по разделу Б");
    EXPECT_EQ(cap.GetChapterTotalCaption(21), "");
    EXPECT_EQ(rail.GetChapterTotalCaption(15), "Всего по главам 1-11");
    EXPECT_EQ(rail.GetChapterTotalCaption(21), "Итого по главам 1-14");
  }
  TUiLanguageScope ua(1);
  EXPECT_EQ(cap.GetChapterTotalCaption(3), "Всього по главі 3");
  EXPECT_EQ(cap.GetChapterTotalCaption(8), "Разом за главами 1-7");
  EXPECT_EQ(prom.GetChapterTotalCaption(8), "Разом по главах 1-7");
  EXPECT_EQ(prom.GetChapterTotalCaption(9), "Всього дод. витрат БМР");
  EXPECT_EQ(rail.GetChapterTotalCaption(22), "Разом за розділом Б");
}

TEST(SummaryKind, TitlesAndChapterNames) {
  const TTipSvCap cap;
  const TTipSvAuto road;
  const TTipSvZhelezo rail;
  EXPECT_EQ(cap.GetChapterTitle(1), "Глава  1");
  EXPECT_EQ(cap.GetChapterTitle(8), "Доп.Зт.");
  EXPECT_EQ(cap.GetChapterTitle(9), "Глава  8");
  EXPECT_EQ(cap.GetChapterTitle(11), "Глава 10");
  EXPECT_EQ(cap.GetChapterTitle(15), "Разд.В");
  EXPECT_EQ(cap.GetChapterTitle(16), "");
  EXPECT_EQ(rail.GetChapterTitle(10), "Доп.Зт.");
  EXPECT_EQ(rail.GetChapterTitle(13), "Глава 12");
  EXPECT_EQ(rail.GetChapterTitle(14), "Глава  13");
  EXPECT_EQ(rail.GetChapterTitle(17), "Разд.В");

  EXPECT_EQ(cap.GetCellText(0, 10, 0), "Глава 9. Средства на прочие работы и затраты");
  EXPECT_EQ(cap.GetCellText(0, 10, 1), "Глава 9. Прочие работы и затраты");
  EXPECT_EQ(cap.GetCellText(1, 10, 1), "Глава 9. Інші роботи та витрати");
  EXPECT_EQ(road.GetCellText(0, 3, 1), "Глава 3. Искусственные сооружения");
  EXPECT_EQ(road.GetCellText(0, 3, 2), "Глава 3. Транспортные сооружения");
  EXPECT_EQ(road.GetCellText(0, 16, 2), "");
  EXPECT_EQ(rail.GetCellText(1, 17, 0), "Раздел B. Кошториснi показники");
  EXPECT_EQ(TTipSvZKH().GetCellText(1, 7, 0), "Глава 7. Не визначається і не застосовується");
}

TEST(SummaryKind, ChapterMappings) {
  const TTipSvCap cap;
  const TTipSvZhelezo rail;
  EXPECT_EQ(cap.MapChapterIndex(8), 8);
  EXPECT_EQ(cap.MapChapterIndex(13), 12);
  EXPECT_EQ(cap.MapChapterIndex(14), 14);
  EXPECT_EQ(rail.MapChapterIndex(11), 10);
  EXPECT_EQ(rail.MapChapterIndex(16), 16);
  EXPECT_EQ(cap.MapChapterToColumn(7), 7);
  EXPECT_EQ(cap.MapChapterToColumn(8), 7);
  EXPECT_EQ(cap.MapChapterToColumn(10), 9);
  EXPECT_EQ(rail.MapChapterToColumn(9), 7);
  EXPECT_EQ(rail.MapChapterToColumn(12), 9);
  EXPECT_EQ(ChapterIndexToSummaryChapter(2, cap), 10);
  EXPECT_EQ(ChapterIndexToSummaryChapter(2, rail), 12);
  EXPECT_EQ(ChapterIndexToSummaryChapter(7, cap), 14);
  EXPECT_EQ(ChapterIndexToSummaryChapter(7, rail), 16);
}

TEST(SummaryKind, ConvertChapterNumberBetweenKinds) {
  struct Case {
    int from, to, position, expected;
  };
  for (const Case c :
       {Case{0, 2, 9, 9},   Case{4, 1, 9, 9},   Case{9, 1, 9, 9},   Case{1, 0, 3, 2},   Case{1, 0, 5, 5},
        Case{1, 0, 6, 3},   Case{1, 0, 7, 4},   Case{1, 6, 17, 15}, Case{1, 3, 6, 3},   Case{1, 3, 8, 4},
        Case{1, 3, 14, 9},  Case{1, 3, 17, 12}, Case{3, 0, 4, 6},   Case{3, 0, 9, 11},  Case{3, 0, 10, 13},
        Case{3, 0, 3, 3},   Case{3, 1, 3, 6},   Case{3, 1, 4, 8},   Case{3, 1, 12, 17}, Case{0, 1, 3, 6},
        Case{0, 1, 4, 7},   Case{0, 1, 5, 5},   Case{5, 1, 15, 17}, Case{0, 3, 5, 3},   Case{0, 3, 11, 9},
        Case{0, 3, 12, 10}, Case{0, 3, 13, 10}, Case{0, 3, 15, 12}, Case{0, 4, 9, 9},   Case{1, 1, 9, 9},
        Case{3, 3, 9, 9},   Case{0, 7, 9, 9}}) {
    EXPECT_EQ(ConvertChapterNumber(c.from, c.to, c.position), c.expected)
        << c.from << " -> " << c.to << " at " << c.position;
  }
}

TEST(ResultatRascheta, ClearEmptiesEverythingAndMarksTheState) {
  ResultatRascheta r;
  EXPECT_EQ(r.State, -1);
  r.Amounts[1] = 5;
  r.ResultText = "ИТОГ";
  r.Totals[14] = 3;
  r.Texts[2] = "x";
  r.Block2[1] = 1;
  r.State = 1;
  r.Clear();
  EXPECT_EQ(r.Amounts[1], 0);
  EXPECT_EQ(r.ResultText, "");
  EXPECT_EQ(r.Totals[14], 0);
  EXPECT_EQ(r.Texts[2], "");
  EXPECT_EQ(r.Block2[1], 0);
  EXPECT_EQ(r.State, -1);
}

}  // namespace
}  // namespace orven
