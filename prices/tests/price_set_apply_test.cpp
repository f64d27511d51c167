// The project's price set applied to rate items and undone.
#include "prices/resources/price_set_apply.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/stream/stream.h"
#include "model/document/document_state.h"
#include "model/document/global_variables.h"
#include "model/document/kv_document.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/price_nabor.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

std::unique_ptr<TKvResursFull> Resource(std::uint8_t kind, const char* code, double norma, const char* key,
                                        std::uint8_t sourceKind = 1) {
  auto r = std::make_unique<TKvResursFull>();
  r->TipR = kind;
  r->SetCode(code);
  r->Name = std::string("Ресурс ") + code;
  r->Size = "т";
  r->Norma = norma;
  r->EntryId = key;
  r->SourceKind = sourceKind;
  r->PriceR = {100, 90, 0, 6, 4};
  r->WorkValue = 100;
  return r;
}

TKvResursFull Entry(const char* key, std::int32_t flags, const char* code, std::uint8_t kind = 1) {
  TKvResursFull e;
  e.EntryId = key;
  e.WorkFlags = flags;
  e.TipR = kind;
  e.SetCode(code);
  e.Name = std::string("Цена ") + code;
  e.Size = "т";
  e.PriceR = {150, 140, 0, 6, 4};
  e.WorkValue = 100;
  return e;
}

TPriceSetApplication Applying(const TPriceNabor& set, const TPriceNabor* previous = nullptr) {
  TPriceSetApplication a;
  a.NewSet = &set;
  a.Previous = previous;
  return a;
}

TPriceNabor SetOf(std::vector<TKvResursFull> entries) {
  TPriceNabor set;
  set.Resources = std::move(entries);
  set.Sort();
  return set;
}

// A rate by a norm with a material, a second material and equipment; the
// recalculation mark set as an edited item carries it.
std::unique_ptr<TKvRascenka> Item(int num) {
  auto item = std::make_unique<TKvRascenka>();
  item->Num = num;
  item->Obosnov = "Е1-" + std::to_string(num);
  item->Name = "Работа";
  item->VolumeUser = 10;
  item->VipUser = 4;
  const std::string k = std::to_string(num);
  item->AddResource(Resource(1, "С111-1", 2, ("m1-" + k).c_str()), false);
  item->AddResource(Resource(1, "С111-2", 3, ("m2-" + k).c_str()), false);
  item->AddResource(Resource(4, "О-5", 1, ("eq-" + k).c_str()), false);
  item->SetIndividualNorm(true);
  item->UpdateResourceMark();
  return item;
}

std::string Bytes(const TCollectionRasc& section) {
  TMemoryStream s;
  for (int i = 0; i < section.Count(); ++i)
    if (const TKvRascenka* item = section.ItemAt(i)) item->SaveToStream(s);
  return s.ToString();
}

struct TSectionFixture {
  TCollectionRasc section;
  TSectionFixture() {
    section.AddItem(Item(1));
    section.AddItem(Item(2));
  }
};

TEST(PriceSetApply, ExcludedAndReplacedResourcesComeBackExactlyWhenTheSetIsUndone) {
  TSectionFixture f;
  const std::string before = Bytes(f.section);
  TKvResursFull replace = Entry("m2-1", pricesetflag::Replace, "С222-9");
  replace.WorkFactor = 1.5;
  const TPriceNabor set = SetOf({Entry("m1-1", pricesetflag::Exclude, "С111-1"), replace,
                                 Entry("eq-2", pricesetflag::Replace, "О-7", 4),
                                 Entry("m1-2", pricesetflag::Exclude | pricesetflag::Replace, "С111-1")});

  ASSERT_TRUE(ApplyPriceSetToSection(f.section, Applying(set)));
  ASSERT_EQ(f.section.Count(), 4);  // item 2 is followed by its two equipment items
  const TKvRascenka& first = *f.section.ItemAt(0);
  EXPECT_EQ(first.GetResource(0)->ChangeType, setstate::Excluded);
  EXPECT_EQ(first.GetResource(1)->ChangeType, setstate::Replaced);
  ASSERT_EQ(first.ResourceCount(), 4);
  EXPECT_EQ(std::string(first.GetResource(3)->Obosnov), "С222-9");
  EXPECT_DOUBLE_EQ(first.GetResource(3)->Norma, 4.5);
  EXPECT_EQ(std::string(first.GetResource(3)->ChangedCode), "С111-2");
  EXPECT_EQ(f.section.ItemAt(1)->GetResource(2)->ChangeType, setstate::EquipmentReplaced);
  EXPECT_NE(Bytes(f.section), before);

  const TPriceNabor none;
  EXPECT_TRUE(ApplyPriceSetToSection(f.section, Applying(none, &set)));
  EXPECT_EQ(f.section.Count(), 2);
  EXPECT_EQ(Bytes(f.section), before);
}

TEST(PriceSetApply, ADeletedItemIsBackWhenTheNextSetDoesNotNameIt) {
  TSectionFixture f;
  f.section.ItemAt(0)->LineKey = "item-1";
  const std::string before = Bytes(f.section);
  const TPriceNabor set = SetOf({Entry("item-1", pricesetflag::Exclude, "Е1-1")});
  ASSERT_TRUE(ApplyPriceSetToSection(f.section, Applying(set)));
  EXPECT_TRUE(f.section.ItemAt(0)->IsDeleted());
  const TPriceNabor none;
  ASSERT_TRUE(ApplyPriceSetToSection(f.section, Applying(none, &set)));
  EXPECT_EQ(Bytes(f.section), before);
}

TEST(PriceSetApply, EquipmentIsCarriedByItemsAfterItsOwn) {
  TSectionFixture f;
  TKvResursFull replace = Entry("eq-1", pricesetflag::Replace, "О-7", 4);
  replace.WorkFactor = 2;
  const TPriceNabor set = SetOf({replace, Entry("eq-2", pricesetflag::Exclude, "О-5", 4)});
  TPriceSetApplication a = Applying(set);
  a.ActMode = true;
  a.Language = 1;
  ASSERT_TRUE(ApplyPriceSetToSection(f.section, a));
  ASSERT_EQ(f.section.Count(), 5);
  struct TExpected {
    std::uint8_t mark;
    const char* code;
    const char* volume;
    const char* performed;
    const char* note;
  };
  const TExpected expected[] = {
      {kExcludedCostItem, "О-5", "-1.0*(10.0 * 1.0)", "-1.0*(4.0 * 1.0)", " (виключається вартість ресурсу)"},
      {kAddedCostItem, "О-7", "10.0 * 1.0 * 2.0", "4.0 * 1.0 * 2.0", " (додається вартість ресурсу)"},
      {kExcludedCostItem, "О-5", "-1.0*(10.0 * 1.0)", "-1.0*(4.0 * 1.0)", " (виключається вартість ресурсу)"},
  };
  const int places[] = {1, 2, 4};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const TKvRascenka& extra = *f.section.ItemAt(places[n]);
    EXPECT_EQ(extra.AuxFlag1, expected[n].mark);
    EXPECT_EQ(extra.Obosnov, expected[n].code);
    EXPECT_EQ(extra.VolumeT, expected[n].volume);
    EXPECT_EQ(extra.VipT, expected[n].performed);
    EXPECT_EQ(extra.Primechanie, expected[n].note);
    EXPECT_EQ(extra.TipRasc, kRascEquipment);
  }
  EXPECT_EQ(f.section.ItemAt(0)->GetResource(2)->ChangeType, setstate::EquipmentReplaced);
  EXPECT_EQ(f.section.ItemAt(3)->GetResource(2)->ChangeType, setstate::EquipmentExcluded);
}

struct TResourceCase {
  const char* name;
  std::int32_t flags;
  double factor;
  double entryBase;
  // expected of the first material
  std::uint8_t state;
  double norma;
  double price;
  int resources;
};

class PriceSetResourceCases : public ::testing::TestWithParam<TResourceCase> {};

TEST_P(PriceSetResourceCases, FirstMaterial) {
  const TResourceCase& c = GetParam();
  auto item = Item(1);
  TKvResursFull e = Entry("m1-1", c.flags, "С333-3");
  e.WorkFactor = c.factor;
  e.WorkValue = c.entryBase;
  const TPriceNabor set = SetOf({e});
  std::vector<std::unique_ptr<TKvRascenka>> made;
  EXPECT_TRUE(ApplyPriceSetToResources(*item, Applying(set), &made));
  EXPECT_TRUE(made.empty());
  const TKvResursFull& x = *item->GetResource(0);
  EXPECT_EQ(x.ChangeType, c.state);
  EXPECT_DOUBLE_EQ(x.Norma, c.norma);
  EXPECT_DOUBLE_EQ(x.PriceR[tprAll], c.price);
  ASSERT_EQ(item->ResourceCount(), c.resources);
  if (c.resources == 4) {
    EXPECT_DOUBLE_EQ(item->GetResource(3)->Norma,
                     c.factor * 2 * (c.flags & pricesetflag::ByPriceRatio ? 0.5 : 1));
  }
}

INSTANTIATE_TEST_SUITE_P(
    PriceSetApply, PriceSetResourceCases,
    ::testing::Values(
        TResourceCase{"excluded", pricesetflag::Exclude, 1, 100, setstate::Excluded, 2, 100, 3},
        TResourceCase{"replaced", pricesetflag::Replace, 1.5, 100, setstate::Replaced, 2, 100, 4},
        TResourceCase{"replaced_by_price_ratio", pricesetflag::Replace | pricesetflag::ByPriceRatio, 1.5, 200,
                      setstate::Replaced, 2, 100, 4},
        TResourceCase{"replaced_in_place", pricesetflag::Replace | pricesetflag::InPlace, 1, 100,
                      setstate::InForce, 2, 150, 3},
        TResourceCase{"prices_taken", pricesetflag::TakePrices, 1, 100, setstate::InForce, 2, 150, 3},
        TResourceCase{"prices_taken_by_price_ratio", pricesetflag::TakePrices | pricesetflag::ByPriceRatio, 1,
                      400, setstate::InForce, 0.5, 150, 3}),
    [](const ::testing::TestParamInfo<TResourceCase>& info) { return std::string(info.param.name); });

// An equipment position priced from its entry takes the entry's transport
// percent, transport cost per tonne and procurement percent as coefficients
// 24, 25 and 27; one already equal is left as it stands. The texts are read
// back as formulas, so a thousand has no separator in them.
TEST(PriceSetApply, AnEquipmentItemTakesItsEntrysChargesAsCoefficients) {
  struct TCase {
    const char* name;
    std::int32_t flags;
  };
  for (const TCase& c :
       {TCase{"prices_taken", pricesetflag::TakePrices}, TCase{"replaced", pricesetflag::Replace}}) {
    SCOPED_TRACE(c.name);
    TCollectionRasc section;
    auto item = Item(1);
    item->TipRasc = kRascEquipment;
    item->LineKey = "item-eq";
    section.AddItem(std::move(item));
    section.ItemAt(0)->Coefficients.SetCoefficient(27, "0.90", {.changed = true}, 0.9);
    TKvResursFull entry = Entry("item-eq", c.flags, "О-9", 4);
    TCalckMaterial calc;
    calc.NormaTransOb = 3.5;
    calc.TransportPerTonne = 1200;
    calc.NormaZagotOb = 0.9;
    calc.NonMounted = true;
    StoreMaterial(entry, calc);
    const TPriceNabor set = SetOf({entry});

    ASSERT_TRUE(ApplyPriceSetToSection(section, Applying(set)));
    const TKvRascenka& r = *section.ItemAt(0);
    EXPECT_EQ(r.VidZatrat, 8);
    const THProperties& k = r.Coefficients;
    EXPECT_DOUBLE_EQ(k.Koef(24), 3.5);
    EXPECT_EQ(k.Item(24).ValueText, "3.5");
    EXPECT_TRUE(k.Item(24).Changed);
    EXPECT_DOUBLE_EQ(k.Koef(25), 1200);
    EXPECT_EQ(k.Item(25).ValueText, "1200.0");
    EXPECT_EQ(k.Item(27).ValueText, "0.90");
  }
}

TEST(PriceSetApply, AnItemWithoutReplacementsIsNeverChanged) {
  auto item = Item(1);
  item->FDefinition = kDefinitionNoReplacement;
  const TPriceNabor set = SetOf({Entry("m1-1", pricesetflag::Exclude, "С111-1")});
  EXPECT_FALSE(ApplyPriceSetToResources(*item, Applying(set), nullptr));
  EXPECT_EQ(item->GetResource(0)->ChangeType, setstate::InForce);
}

TEST(PriceSetApply, TheFallbackSetPricesWhatTheNewSetLacks) {
  auto item = Item(1);
  const TPriceNabor set;
  const TPriceNabor fallback = SetOf({Entry("m2-1", pricesetflag::Exclude, "С111-2")});
  TPriceSetApplication a = Applying(set);
  a.Fallback = &fallback;
  EXPECT_TRUE(ApplyPriceSetToResources(*item, a, nullptr));
  EXPECT_EQ(item->GetResource(1)->ChangeType, setstate::Excluded);
}

}  // namespace
}  // namespace orven

namespace orven {
namespace {

// A project with two local estimates, their collections read whole.
struct TProjectFixture {
  TKvDocument root;
  TKvDocument* first = nullptr;
  TKvDocument* second = nullptr;
  TProjectFixture() {
    root.Id = "project";
    first = Estimate("estimate-1");
    second = Estimate("estimate-2");
  }
  TKvDocument* Estimate(const char* id) {
    auto doc = std::make_unique<TKvDocument>();
    doc->Id = id;
    doc->SetKind(kDocLocalEstimate);
    doc->Collection = std::make_unique<TCollectionRasc>();
    doc->Collection->ReadWhole = true;
    doc->Collection->AddItem(Item(1));
    return root.AddChild(std::move(doc));
  }
};

TEST(PriceSetApply, OnlyTheNamedEstimatesInCalculationChangeAndAreStoredBack) {
  const TPriceNabor set = SetOf({Entry("m1-1", pricesetflag::Exclude, "С111-1")});
  struct TCase {
    const char* name;
    std::vector<std::string> ids;
    bool secondExcluded;
    bool firstChanges, secondChanges;
  };
  const TCase cases[] = {{"all", {}, false, true, true},
                         {"named", {"estimate-2"}, false, false, true},
                         {"excluded_from_calculation", {}, true, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TProjectFixture f;
    SetIncludedInCalculation(*f.second, !c.secondExcluded);
    TDocumentSelection selection;
    selection.DocumentIds = &c.ids;
    EXPECT_TRUE(ApplyPriceSetToDocument(f.root, Applying(set), selection));
    for (const auto& [doc, changes] :
         {std::pair{f.first, c.firstChanges}, std::pair{f.second, c.secondChanges}}) {
      EXPECT_EQ(doc->Collection->ItemAt(0)->GetResource(0)->ChangeType,
                changes ? setstate::Excluded : setstate::InForce);
      EXPECT_EQ(doc->RawList.Size() > 0, changes);
    }
  }
}

}  // namespace
}  // namespace orven

namespace orven {
namespace {

// An estimate's global variables are gathered from its collection into its
// options before the set is applied; options whose variables stand as
// gathered are not marked for writing again.
TEST(PriceSetApply, TheEstimatesGlobalVariablesAreGatheredBeforeTheSetIsApplied) {
  const TPriceNabor set = SetOf({Entry("m1-1", pricesetflag::Exclude, "С111-1")});
  TProjectFixture f;
  TKvRascenka& item = *f.first->Collection->ItemAt(0);
  item.VarName = "ПЛОЩА";
  item.VolumeUser = 12.5;
  const TDocumentSelection all;
  ASSERT_TRUE(ApplyPriceSetToDocument(f.root, Applying(set), all));
  TGlobalVarCollect stored;
  LoadGlobalVariables(f.first->Options(), stored);
  ASSERT_EQ(stored.Count(), 1);
  EXPECT_EQ(stored.Item(0).Name, "ПЛОЩА");
  EXPECT_DOUBLE_EQ(stored.Item(0).Value, 12.5);
  EXPECT_TRUE(f.first->OptionsDirty());

  f.first->SetOwnDirtyFlags({.options = true}, false);
  ApplyPriceSetToDocument(f.root, Applying(set), all);
  EXPECT_FALSE(f.first->OptionsDirty());
}

}  // namespace
}  // namespace orven
