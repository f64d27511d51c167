#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_services.h"

namespace orven {
namespace {

pugi::xml_node Parse(pugi::xml_document& doc, const char* text) {
  EXPECT_TRUE(doc.load_string(text));
  return doc.first_child();
}

class SectionXml : public ::testing::Test {
 protected:
  TSectionServices services;
  TSectionServicesScope scope{services};
};

TEST_F(SectionXml, WithoutItemsGivesEmptySectionWithNewIdentity) {
  pugi::xml_document doc;
  TCollectionRasc a, b;
  const char* text = R"(<Collect PrintNum="2.1" mName="Земляні роботи" mSize="м3" Num="1" FNadzem="4"
      VolumeUser="2.5" Expanded="1" FUnicode="17" NUMADA="3" FCalculated="1" Zakladka="1"/>)";
  a.LoadFromXml(Parse(doc, text), nullptr, 0, nullptr, 0);
  b.LoadFromXml(doc.first_child(), nullptr, 0, nullptr, 0);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_NE(a.FGUIDCOLLECT, b.FGUIDCOLLECT);
  EXPECT_EQ(a.PrintNum, "2.1");
  EXPECT_EQ(a.mName, "Земляні роботи");
  EXPECT_EQ(a.mSize, "м3");
  EXPECT_EQ(a.Num, 1);
  EXPECT_EQ(a.FNadzem, 4);
  EXPECT_DOUBLE_EQ(a.VolumeUser, 2.5);
  EXPECT_TRUE(a.Expanded);
  EXPECT_EQ(a.FUnicode, 17);
  EXPECT_EQ(a.NUMADA, 3);
  EXPECT_TRUE(a.IsIncluded());
  EXPECT_TRUE(a.Zakladka);
}

TEST_F(SectionXml, CalculatedFlagDecidesInclusion) {
  struct Case {
    const char* text;
    bool included;
  };
  for (const Case& c :
       {Case{R"(<Collect FCalculated="0"/>)", false}, Case{R"(<Collect FCalculated="3"/>)", true},
        Case{R"(<Collect FCalculated="2"/>)", false}, Case{R"(<Collect/>)", true}}) {
    pugi::xml_document doc;
    TCollectionRasc s;
    s.LoadFromXml(Parse(doc, c.text), nullptr, 0, nullptr, 0);
    EXPECT_EQ(s.IsIncluded(), c.included) << c.text;
  }
}

TEST_F(SectionXml, NestedSectionsPositionsAndIgnoredClasses) {
  int positions = 0;
  services.RascenkaXmlReader = [&](TKvRascenka& r, const pugi::xml_node& node, const TCurParam*, int, int) {
    r.Obosnov = node.attribute("Obosnov").as_string();
    ++positions;
  };
  pugi::xml_document doc;
  TCollectionRasc s;
  s.LoadFromXml(Parse(doc, R"(<Collect>
      <items Class="RAZDEL" mName="A"><items Class="POSITION" Obosnov="Е1"/></items>
      <items Class="OTHER"/>
      <other Class="POSITION"/>
      <items Class="POSITION" Obosnov="Е2"/>
      <FGrouppedRasc GUID="g" Obosnov="Е9" VipUser="1.5"/>
    </Collect>)"),
                nullptr, 0, nullptr, 0);
  ASSERT_EQ(s.Count(), 2);
  ASSERT_NE(s.SectionAt(0), nullptr);
  EXPECT_EQ(s.SectionAt(0)->mName, "A");
  EXPECT_EQ(s.SectionAt(0)->ItemAt(0)->Obosnov, "Е1");
  EXPECT_EQ(s.SectionAt(0)->ItemAt(0)->Owner, s.SectionAt(0));
  EXPECT_EQ(s.ItemAt(1)->Obosnov, "Е2");
  EXPECT_EQ(positions, 2);
  ASSERT_TRUE(s.Grouping);
  EXPECT_EQ(s.Grouping->GUID, "g");
  EXPECT_EQ(s.Grouping->Obosnov, "Е9");
  EXPECT_DOUBLE_EQ(s.Grouping->VipUser, 1.5);
}

TEST_F(SectionXml, DisplayAttributesOnTheElementOrBeneathIt) {
  for (
      const char* text :
      {R"(<Collect><FShowAttrib SostavRabot="склад" DateOfDeleted="2"/></Collect>)",
       R"(<Collect><FShowAttrib><ShowAttrib SostavRabot="склад" DateOfDeleted="2"/></FShowAttrib></Collect>)"}) {
    pugi::xml_document doc;
    TCollectionRasc s;
    s.LoadFromXml(Parse(doc, text), nullptr, 0, nullptr, 0);
    EXPECT_EQ(s.ShowAttrib.SostavRabot, "склад") << text;
    EXPECT_DOUBLE_EQ(s.ShowAttrib.DateOfDeleted, 2) << text;
  }
}

TEST_F(SectionXml, BadInputIsRefusedClearly) {
  {
    pugi::xml_document doc;
    TCollectionRasc s;
    EXPECT_THROW(s.LoadFromXml(Parse(doc, R"(<Collect VolumeUser="abc"/>)"), nullptr, 0, nullptr, 0),
                 EInvalid);
  }
  {
    pugi::xml_document doc;
    TCollectionRasc s;
    EXPECT_THROW(
        s.LoadFromXml(Parse(doc, R"(<Collect><items Class="POSITION"/></Collect>)"), nullptr, 0, nullptr, 0),
        EInvalid);
  }
  std::string deep;
  for (int i = 0; i <= kMaxSectionDepth + 1; ++i) deep += R"(<items Class="RAZDEL">)";
  for (int i = 0; i <= kMaxSectionDepth + 1; ++i) deep += "</items>";
  pugi::xml_document doc;
  TCollectionRasc s;
  EXPECT_THROW(s.LoadFromXml(Parse(doc, ("<Collect>" + deep + "</Collect>").c_str()), nullptr, 0, nullptr, 0),
               EInvalid);
}

}  // namespace
}  // namespace orven
