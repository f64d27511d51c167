#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "core/errors.h"
#include "model/dopz/projects_vart_param.h"
#include "model/records/tests/dopz_test_bytes.h"

namespace orven {
namespace {

using dopz_test::Bytes;

_TProjectsVartParam Filled() {
  _TProjectsVartParam p;
  p.TableNum = 3;
  p.MethodVariant = 16;
  p.CategorySMR = 2;
  p.VsegoSMR = 1e6;
  p.VsegoOb = 2e5;
  p.VsegoBud = 1.5e6;
  p.UsrPok = 12000;
  p.UsrVal = 40;
  p.AbsValue = 9;
  p.Koeff1 = 40;
  p.Koeff2 = 5;
  p.Koeff3 = 1.1;
  p.EdIzmIndex = 2;
  p.TableIndex = 7;
  p.FinclOB = true;
  p.raschet = 1;
  p.yavno = 1.3;
  p.ZVD = 12000;
  p.itemPB = 100;
  p.itempu = 20;
  p.itemib = 1.2;
  return p;
}

TEST(ProjectsVartParam, StreamAndRunKeepEveryStoredField) {
  const _TProjectsVartParam p = Filled();
  const TOpaqueRun run = ProjectsVartParamRun(p);
  const auto back = ReadProjectsVartParam(run);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, p);
  EXPECT_EQ(ProjectsVartParamRun(*back).Bytes(), run.Bytes());
  EXPECT_FALSE(ReadProjectsVartParam(std::nullopt).has_value());
}

TEST(ProjectsVartParam, ReadingRules) {
  // Block 1 alone: its seventh double is not Koeff1; FinclOB follows the
  // object kind 1.
  Bytes run;
  run.Block(1, Bytes().I32(1).I32(3).I32(0).F64(1).F64(2).F64(3).F64(4).F64(5).F64(6).F64(55).I32(0).I32(0))
      .End();
  auto p = ReadProjectsVartParam(TOpaqueRun(run.str()));
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->Koeff1, 100);
  EXPECT_EQ(p->AbsValue, 6);
  EXPECT_TRUE(p->FinclOB);
  // Block 4 overrides.
  Bytes withSwitch;
  withSwitch
      .Block(1, Bytes().I32(1).I32(3).I32(0).F64(1).F64(2).F64(3).F64(4).F64(5).F64(6).F64(55).I32(0).I32(0))
      .Block(4, Bytes().I32(0))
      .End();
  EXPECT_FALSE(ReadProjectsVartParam(TOpaqueRun(withSwitch.str()))->FinclOB);
  // A block cut short is a read error.
  Bytes cut;
  cut.Block(1, Bytes().I32(3).F64(1.5)).End();
  EXPECT_THROW(ReadProjectsVartParam(TOpaqueRun(cut.str())), EReadError);
}

TEST(ProjectsVartParam, XmlForm) {
  pugi::xml_document doc;
  pugi::xml_node parent = doc.append_child("Item");
  const _TProjectsVartParam p = Filled();
  p.WriteXml(parent);
  _TProjectsVartParam back;
  back.ReadXml(parent);
  EXPECT_EQ(back, p);

  pugi::xml_document bare;
  pugi::xml_node item = bare.append_child("Item");
  item.append_child("ProjV").append_attribute("TableNum").set_value(1);
  back.ReadXml(item);
  EXPECT_EQ(back.Koeff1, 0);  // a missing attribute reads as 0
  EXPECT_EQ(back.Koeff3, 0);
  EXPECT_TRUE(back.FinclOB);
  _TProjectsVartParam untouched = Filled();
  untouched.ReadXml(bare.append_child("Other"));
  EXPECT_EQ(untouched, Filled());
}

}  // namespace
}  // namespace orven
