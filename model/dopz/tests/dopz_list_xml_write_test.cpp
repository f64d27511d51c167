#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/errors.h"
#include "model/dopz/dop_zatrat_list.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

void FillThreeItems(DopZatratList& list) {
  for (const char* code : {"ЗИМА", "ЛЕТО", "ВРЕМ"}) {
    auto d = std::make_unique<TDopZatrat>();
    d->Reset();
    d->Def = code;
    d->Itogo[0] = 1234.5;
    list.Add(std::move(d));
  }
  list.GetItem(1)->Calculate = false;
  list.DOGOV = 1500;
  list.DOGOVPOB = true;
}

TEST(DopListXmlWrite, OnlySwitchedOnItemsAndTheFiguresTheCallerGives) {
  DopZatratList list;
  FillThreeItems(list);
  DopZatratList::TXmlFigures figures;
  figures.work.current[0] = 1234.5;
  figures.work.previous[7] = 7;
  figures.overheads.ZTOPR = 3.25;
  const std::string text = list.SaveToXml(figures);
  EXPECT_NE(text.find("encoding=\"windows-1251\""), std::string::npos);
  const std::string utf8 = Cp1251ToUtf8(text);
  EXPECT_NE(utf8.find("VERSIONDT=\"20.01.2026\""), std::string::npos);
  EXPECT_NE(utf8.find("CODEPRODUCT=\"83\""), std::string::npos);
  EXPECT_NE(utf8.find("VDC=\"1234.5\""), std::string::npos);
  EXPECT_NE(utf8.find("VDM=\"0.0\""), std::string::npos);
  EXPECT_NE(utf8.find("DOGOVPOB=\"1\""), std::string::npos);
  EXPECT_EQ(utf8.find("DOGOVP=\""), std::string::npos);
  EXPECT_EQ(utf8.find("DASISTCOMERCE"), std::string::npos);
  EXPECT_EQ(utf8.find("SOSTAVCOMM"), std::string::npos);

  DopZatratList back;
  const auto overheads = back.LoadFromXmlText(text);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetItem(1)->Def, "ВРЕМ");
  EXPECT_EQ(back.GetItem(0)->Itogo[0], 1234.5);
  EXPECT_EQ(overheads.ZTOPR, 3.25);

  const auto work = DopZatratList::ReadWorkComposition(text);
  EXPECT_EQ(work.current[0], 1234.5);
  EXPECT_EQ(work.previous[7], 7);
  const auto comm = DopZatratList::ReadCommercialComposition(text);
  EXPECT_EQ(comm.DAll, 0);
  EXPECT_EQ(comm.POKEN, "");
}

TEST(DopListXmlWrite, TheCommercialSectionWhenAsked) {
  DopZatratList::TXmlFigures figures;
  figures.withCommercial = true;
  figures.commercial.DAll = 1000;
  figures.commercial.NDS = 200;
  figures.commercial.POKEN = "ЭН\nтекст";
  const std::string text = DopZatratList().SaveToXml(figures);
  EXPECT_NE(text.find("DASISTCOMERCE"), std::string::npos);
  const auto comm = DopZatratList::ReadCommercialComposition(text);
  EXPECT_EQ(comm.DAll, 1000);
  EXPECT_EQ(comm.NDS, 200);
  EXPECT_EQ(comm.POKEN, "ЭН текст");
}

TEST(DopListXmlWrite, CompositionReadersTakeCommasAndRefuseNothing) {
  const std::string text =
      "<LISTDOPZ><SOSTAVWER VDC='1234,5' VDM='x'/><SOSTAVWERPRED VDF='2'/><SOSTAVCOMM DMT='3,5'/></LISTDOPZ>";
  const auto work = DopZatratList::ReadWorkComposition(text);
  EXPECT_EQ(work.current[0], 1234.5);
  EXPECT_EQ(work.current[1], 0);
  EXPECT_EQ(work.previous[7], 2);
  EXPECT_EQ(DopZatratList::ReadCommercialComposition(text).DMT, 3.5);
  for (const char* bad : {"", "   ", "<LISTDOPZ><SOSTAVWER VDC='1'", "не xml"}) {
    EXPECT_EQ(DopZatratList::ReadWorkComposition(bad).current[0], 0) << bad;
    EXPECT_EQ(DopZatratList::ReadCommercialComposition(bad).DAll, 0) << bad;
  }
  DopZatratList list;
  EXPECT_THROW(list.LoadFromXmlText("<LISTDOPZ><SOSTAVR>"), EInvalid);
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace orven
