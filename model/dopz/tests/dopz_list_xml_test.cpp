#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/errors.h"
#include "model/dopz/dop_zatrat.h"
#include "model/dopz/dop_zatrat_list.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

// A stored text as a document's results keep it: windows-1251 bytes.
std::string Stored(const std::string& utf8) { return Utf8ToCp1251(utf8); }

const char* const kListText =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
    "<LISTDOPZ VERSION=\"1\" CODEPRODUCT=\"83\" VERSIONPROD=\"66\" VERSIONDT=\"20.01.2026\">"
    "<SOSTAVR DOGOV=\"0.0\" DOGOVOB=\"0.0\">"
    "<DPZ Name=\"Зимнее удорожание\" Def=\"ЗИМА\" Chapter=\"9\" TipZt=\"4\" Std=\"2\" VidOkrugl=\"1\""
    " Calculate=\"1\" Include=\"1\" InSvodSmt=\"0\" IsEkological=\"1\""
    " Itogo=\"100,5#20.25# 3 #x#\" ItogoGz=\"1#2#3#4#\" Resa=\"r\">"
    "<DPZ Def=\"ВОЗВРАТ\" TipZt=\"4\" Calculate=\"1\" Itogo=\"-7#\"/>"
    "</DPZ>"
    "<group><DPZ Def=\"П102\" Calculate=\"true\" Chapter=\"abc\"/></group>"
    "</SOSTAVR>"
    "<SOSTAVWER VDC=\"1\" ZTOPR=\"1,5\" ZPOPR=\"2.5\" ZPMASH=\"bad\"/>"
    "</LISTDOPZ>";

TEST(DopListXml, ReadsItemsInDocumentOrderWithTheirAttributes) {
  DopZatratList list;
  const auto figures = list.LoadFromXmlText(Stored(kListText));
  ASSERT_EQ(list.Count(), 3);
  const TDopZatrat& first = *list.GetItem(0);
  EXPECT_EQ(first.Name, "Зимнее удорожание");
  EXPECT_EQ(first.Def, "ЗИМА");
  EXPECT_EQ(first.Chapter, 9);
  EXPECT_EQ(first.TipZt, 4);
  EXPECT_EQ(first.Std, 2);
  EXPECT_EQ(first.Params.RoundingKind, 1);
  EXPECT_TRUE(first.Calculate);
  EXPECT_TRUE(first.Include);
  EXPECT_TRUE(first.InSvodSmt) << "IsEkological overrides InSvodSmt";
  EXPECT_FALSE(first.PrintF);
  EXPECT_DOUBLE_EQ(first.Itogo[0], 100.5);
  EXPECT_DOUBLE_EQ(first.Itogo[1], 20.25);
  EXPECT_DOUBLE_EQ(first.Itogo[2], 3);
  EXPECT_DOUBLE_EQ(first.Itogo[3], 0) << "an unreadable part leaves the amount";
  EXPECT_DOUBLE_EQ(first.Itogo[26], 1);
  EXPECT_DOUBLE_EQ(first.Itogo[28], 3);
  EXPECT_EQ(first.Resa, "r");
  // A nested item follows its parent; an item inside another element is found.
  EXPECT_EQ(list.GetItem(1)->Def, "ВОЗВРАТ");
  EXPECT_EQ(list.GetItem(2)->Def, "П102");
  EXPECT_FALSE(list.GetItem(2)->Calculate) << "only \"1\" sets a flag";
  EXPECT_EQ(list.GetItem(2)->Chapter, 0);
  EXPECT_DOUBLE_EQ(figures.ZTOPR, 1.5);
  EXPECT_DOUBLE_EQ(figures.ZPOPR, 2.5);
  EXPECT_DOUBLE_EQ(figures.ZPMASH, 0);
}

TEST(DopListXml, EmptyAndPartialTexts) {
  const struct {
    const char* name;
    std::string text;
    double ztopr;
  } cases[] = {
      {"blank", " \r\n\t ", 0},
      {"no item section, work section ignored",
       "<?xml version=\"1.0\"?><LISTDOPZ><SOSTAVWER ZTOPR=\"5\"/></LISTDOPZ>", 0},
      {"empty item section", "<LISTDOPZ><SOSTAVR/><SOSTAVWER ZTOPR=\"5\"/></LISTDOPZ>", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DopZatratList list;
    list.Add(std::make_unique<TDopZatrat>());
    const auto figures = list.LoadFromXmlText(c.text);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_DOUBLE_EQ(figures.ZTOPR, c.ztopr);
  }
}

TEST(DopListXml, MalformedTextThrowsWithTheListEmpty) {
  DopZatratList list;
  list.Add(std::make_unique<TDopZatrat>());
  EXPECT_THROW(list.LoadFromXmlText("<LISTDOPZ><SOSTAVR><DPZ"), EInvalid);
  EXPECT_EQ(list.Count(), 0);
}

TEST(DopListXml, DeepNestingDoesNotExhaustTheStack) {
  std::string text = "<LISTDOPZ><SOSTAVR>";
  for (int i = 0; i < 20000; ++i) text += "<a>";
  text += "<DPZ Def=\"X\"/>";
  for (int i = 0; i < 20000; ++i) text += "</a>";
  text += "</SOSTAVR></LISTDOPZ>";
  DopZatratList list;
  try {
    list.LoadFromXmlText(text);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0)->Def, "X");
  } catch (const EInvalid&) {
    // The parser may refuse such depth; what matters is no crash.
  }
}

TEST(DopListXml, ItemElementRoundTripAndSums) {
  TDopZatrat item;
  item.Name = "Имя\tс табуляцией";
  item.Def = "ВОЗВРАТСМР";
  item.Chapter = 12;
  item.TipZt = 4;
  item.Params.RoundingKind = 2;
  item.Calculate = true;
  item.OnePeriod = false;
  item.ustpredel = true;
  for (int i = 0; i < kDopColumnCount; ++i) item.Itogo[static_cast<std::size_t>(i)] = i * 1.125 - 3;
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_child("DPZ");
  item.WriteListXml(node);
  EXPECT_STREQ(node.attribute("Name").as_string(), "Имя с табуляцией");
  EXPECT_FALSE(node.attribute("Include")) << "a flag that is not set is not written";
  EXPECT_STREQ(node.attribute("ItogoGz").as_string(), "26.25#27.375#28.5#");

  TDopZatrat back;
  back.ReadListXml(node);
  EXPECT_EQ(back.Name, "Имя с табуляцией");
  EXPECT_EQ(back.Def, item.Def);
  EXPECT_EQ(back.Chapter, 12);
  EXPECT_EQ(back.Params.RoundingKind, 2);
  EXPECT_TRUE(back.Calculate);
  EXPECT_FALSE(back.OnePeriod);
  EXPECT_TRUE(back.ustpredel);
  EXPECT_EQ(back.Itogo, item.Itogo);

  // СР..ПИР are -3, -1.875, -0.75 (ОБ), 0.375, 1.5, 2.625, 3.75.
  EXPECT_DOUBLE_EQ(back.GetSumOfColumns(), 2.625);
  EXPECT_DOUBLE_EQ(back.GetSumWithoutTen(), 3.375);
}

}  // namespace
}  // namespace orven
