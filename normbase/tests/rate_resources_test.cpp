#include "normbase/rate/rate_resources.h"

#include <gtest/gtest.h>

#include "core/clipboard/localized_xml_text.h"
#include "db/tests/db_test_support.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/controller/db_controller.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_statement.h"

namespace orven {
namespace {

using db_test::DbMode;

class NoRegistry : public TBaseRegistry {
 public:
  std::vector<TRegisteredBase> ListBases(std::initializer_list<int>) override { return {}; }
  std::string HostRights(std::string_view, std::string_view) override { return "r"; }
};

TIBResurs Item(const std::string& code, std::uint8_t type) {
  TIBResurs r;
  r.code = code;
  r.type = type;
  r.name = "своё";
  return r;
}

class RateResourcesTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    const std::int32_t catalogs[] = {802};
    FbDatabase db = CreateNormBaseDatabase(Params("base.fdb"), 1, catalogs);
    db.ExecuteImmediate("INSERT INTO LISTBASE (COD, NAME, SEL, IND) VALUES (802, 'R', 1, 1)");
    db.ExecuteImmediate("INSERT INTO BOOK (TPBASE, TPBOOK, OBOSNOV) VALUES (802, 15, '00000001')");
    FbTransaction tr(db);
    FbStatement st(tr, "INSERT INTO S0802 (OBOSNOV, RS) VALUES (:CODE, :RS)");
    auto put = [&](const std::string& code, const std::string& name, int definition, const char* unit = "т") {
      TIBRascenka r;
      r.SetCode(code);
      r.SetNameText(0, name);
      r.unit = unit;
      r.mass = 2.4;
      r.definition = definition;
      r.transport_group = 3;
      TMemoryStream s;
      r.SaveToStream(s, true);
      st.Param("CODE").SetString(NormalizeCode(code));
      st.Param("RS").SetBytes(s.View());
      st.Execute();
    };
    put("1-100-2", "Цемент", 5);
    put("ТСО-3-8", "труд", 8);
    put("1-100-3", "Щебень", 5, "100 м3");
    tr.Commit();
    db.Detach();
    const FbConnectParams p = Params("base.fdb");
    base.database_name = p.location;
    base.user_name = p.user;
    base.password = p.password;
    base.kind = 1;
    base.code = "802000";
    base.Connect();
  }

  NoRegistry registry;
  TDBcontroller controller{TNormBaseServices{}, registry};
  TdmNDI base;
};

TEST_P(RateResourcesTest, UnitFactorsComeFromTheLeadingDigitsOfTheUnit) {
  struct Case {
    const char* code;
    double factor;
  };
  const Case cases[] = {
      {"1-100-3", 100},  // "100 м3"
      {"1-100-2", 0},    // "т": no digits
      {"1-100-9", 1},    // no such rate
      {"2-1-1", 1},      // no such book
  };
  base.LoadBookList();
  for (const Case& c : cases) EXPECT_EQ(GetResourceUnitFactor(&base, c.code), c.factor) << c.code;
  EXPECT_EQ(GetResourceUnitFactor(nullptr, "1-100-3"), 1);  // no resources base
}

TEST_P(RateResourcesTest, ItemsAreFilledFromTheirRates) {
  const auto& standard = controller.StandardResources();
  TIBResurs cement = Item("001-0100-2", kResBuiltin);
  ASSERT_TRUE(LoadResourceItemFromBase(cement, 0, base, standard, false));
  EXPECT_EQ(cement.code, "1-100-2");
  EXPECT_EQ(cement.type, kResFromBase);
  EXPECT_EQ(LocalizedXmlText(cement.name, 0), "Цемент");
  EXPECT_EQ(cement.mass, 2.4);
  EXPECT_EQ(cement.transport_group, 3);
  EXPECT_EQ(cement.resource_class, ResourceKindOfBook(15, 5));
  EXPECT_FALSE(cement.special);

  TIBResurs labour = Item("ТСО-3-8", kResOwn);
  ASSERT_TRUE(LoadResourceItemFromBase(labour, 0, base, standard, true));
  EXPECT_EQ(labour.type, kResOwn);
  EXPECT_TRUE(labour.special);
  EXPECT_EQ(LocalizedXmlText(labour.name, 0), "Затраты труда рабочих-монтажников разряда 3.8");
  EXPECT_EQ(LocalizedXmlText(labour.name, 1), "Витрати труда робiтникiв-монтажників розряду 3.8");

  TIBResurs text = Item("6237", kResOwnText);
  ASSERT_TRUE(LoadResourceItemFromBase(text, 0, base, standard, false));
  EXPECT_EQ(text.type, kResOwnText);
  EXPECT_EQ(LocalizedXmlText(text.name, 0), "Прочие материалы");
  TIBResurs builtin = Item("712", kResFromBase);
  ASSERT_TRUE(LoadResourceItemFromBase(builtin, 0, base, standard, false));
  EXPECT_EQ(builtin.type, kResBuiltin);
  EXPECT_EQ(builtin.resource_class, 0);

  TIBResurs missing = Item("9-9-9", kResFromBase);
  EXPECT_FALSE(LoadResourceItemFromBase(missing, 0, base, standard, false));
  EXPECT_EQ(missing.name, "своё");
}

INSTANTIATE_TEST_SUITE_P(Modes, RateResourcesTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

TEST(RateResources, ListingOrder) {
  TIBRascenka rate;
  auto add = [&](const std::string& code, std::uint8_t type, std::uint8_t cls) {
    TIBResurs r = Item(code, type);
    r.resource_class = cls;
    rate.Items().push_back(r);
  };
  add("1-5", kResFromBase, 1);  // materials rank 40
  add("10", kResBuiltin, 0);
  add("3", kResBuiltin, 0);  // counts as type 1, class 2
  add("2.1", kResBuiltin, 0);
  add("1-2", kResFromBase, 12);  // labour first among type 1
  add("2", kResBuiltin, 0);
  add("1-1", kResFromBase, 1);
  SortResourceItems(rate);
  std::vector<std::string> codes;
  for (const auto& r : rate.Items()) codes.push_back(r.code);
  EXPECT_EQ(codes, (std::vector<std::string>{"2", "2.1", "10", "1-2", "3", "1-1", "1-5"}));
}

TEST(RateResources, LabourNamesOfBuilders) {
  TIBResurs item = Item("ТСО-4", kResFromBase);
  SetLabourItemName(item, false);
  EXPECT_EQ(item.name,
            "<ru value=\"Затраты труда рабочих-строителей разряда 4\"/> <ua value=\"Витрати труда "
            "робiтникiв-будiвельникiв розряду 4\"/>");
  TIBResurs other = Item("ТС-4", kResFromBase);
  SetLabourItemName(other, false);
  EXPECT_EQ(other.name, "своё");
}

}  // namespace
}  // namespace orven
