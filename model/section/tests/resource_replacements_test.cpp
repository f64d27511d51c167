// The resource replacement list: matching, its stored and file forms, and
// its application to the lines and resources of a section.

#include "model/section/resource_replacements.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

struct TMatchCase {
  const char* label;
  const char* code;
  const char* unit;
  const char* name;
  const char* lineCode;
  const char* lineUnit;
  const char* lineName;
  bool matches;
};

class ReplacementMatch : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(ReplacementMatch, Table) {
  const TMatchCase& c = GetParam();
  _Titemzamenares r;
  r.OldCode = c.code;
  r.OldUnit = c.unit;
  r.OldName = c.name;
  EXPECT_EQ(r.Matches(c.lineCode, c.lineUnit, c.lineName), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacementMatch,
    ::testing::Values(
        TMatchCase{"CodeAloneMatchesAnyUnitAndName", "С111-1", "", "", "С111-1", "т", "Щебінь", true},
        TMatchCase{"OtherCode", "С111-1", "", "", "С111-2", "т", "Щебінь", false},
        TMatchCase{"CodeReducedToCodeCharacters", " С111-1 ", "", "", "С111-1", "т", "Щебінь", true},
        TMatchCase{"UnitWithoutRegardToCase", "С1", "М3", "", "С1", "м3", "", true},
        TMatchCase{"OtherUnit", "С1", "м3", "", "С1", "т", "", false},
        TMatchCase{"BothWordsAsPartsInAnyOrder", "С1", "", "важк  бетон", "С1", "", "Бетон важкий В15", true},
        TMatchCase{"OnlyOneWord", "С1", "", "важк бетон", "С1", "", "Бетон легкий", false}),
    [](const ::testing::TestParamInfo<TMatchCase>& i) { return std::string(i.param.label); });

_Titemzamenares Record(const std::string& oldCode, std::uint8_t op, const std::string& newCode,
                       double coefficient = 1.0) {
  _Titemzamenares r;
  r.OldCode = oldCode;
  r.Operation = op;
  r.NewCode = newCode;
  r.Coefficient = coefficient;
  return r;
}

TEST(ReplacementRecord, StreamAndListFileRoundTrip) {
  TZamenaList list{Record("С1", kZamenaReplace, "С2", 1.5), Record("С3", kZamenaDelete, "")};
  list[0].OldUnit = "м3";
  list[0].OldName = "бетон";
  list[0].Region.FRegion = 80200000;
  list[0].Region.FIDBase = "802000";
  list[0].NewName = "shown only";
  TMemoryStream m;
  SaveReplacementListFile(list, m);
  m.SetPosition(0);
  TZamenaList back;
  LoadReplacementListFile(back, m);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0] == list[0]);
  EXPECT_TRUE(back[1] == list[1]);
  EXPECT_EQ(back[0].NewName, "");
  EXPECT_EQ(m.Position(), m.Size());

  TZamenaList copy{Record("X", 0, "")};
  CopyReplacementList(copy, list);
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_TRUE(copy[0] == list[0]);
}

TEST(ReplacementRecord, ADamagedListFileChangesNothing) {
  TZamenaList list{Record("С1", kZamenaReplace, "С2", 1.5), Record("С3", kZamenaDelete, "")};
  TMemoryStream m;
  SaveReplacementListFile(list, m);
  const std::string bytes(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TMemoryStream part;
    part.WriteBuffer(bytes.data(), cut);
    part.SetPosition(0);
    TZamenaList kept{Record("K", kZamenaDelete, "")};
    EXPECT_THROW(LoadReplacementListFile(kept, part), EReadError) << cut;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].OldCode, "K");
  }
}

TEST(ReplacementRecord, OperationNames) {
  EXPECT_EQ(ZamenaOperationName(0, false), "не определена");
  EXPECT_EQ(ZamenaOperationName(1, true), "видалення");
  EXPECT_EQ(ZamenaOperationName(2, false), "замена");
  EXPECT_EQ(ZamenaOperationName(2, true), "заміна");
}

// A base that holds the codes it is given, each as a material line.
struct TFakeBase {
  std::map<std::string, std::string> names;  // code -> name
  std::vector<std::string> asked;
  TResourceReplacementServices services;
  TFakeBase() {
    services.FreshItem = [this](std::string_view code, const _TRegionType&, const TCurParam*) {
      asked.emplace_back(code);
      std::unique_ptr<TKvRascenka> item;
      auto it = names.find(std::string(code));
      if (it == names.end()) return item;
      item = std::make_unique<TKvRascenka>();
      item->Obosnov = it->first;
      item->Name = it->second;
      item->Size = "т";
      item->TipRasc = kRascMaterial;
      return item;
    };
  }
};

TKvResursFull* AddResource(TKvRascenka& item, const std::string& code, double norma, std::uint8_t state = 0) {
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(code);
  r->Name = "ресурс " + code;
  r->Size = "т";
  r->Norma = norma;
  r->ChangeType = state;
  TKvResursFull* p = r.get();
  item.AddResource(std::move(r), false);
  return p;
}

TKvRascenka* AddNorm(TCollectionRasc& section) {
  auto item = std::make_unique<TKvRascenka>();
  item->Obosnov = "Е1-1-1";
  item->TipRasc = kRascNorm;
  TKvRascenka* p = item.get();
  section.AddItem(std::move(item));
  return p;
}

std::string States(const TKvRascenka& item) {
  std::string s;
  for (const auto& r : item.Resources())
    s += std::string(r->Obosnov) + ":" + std::to_string(r->ChangeType) + "<" + std::string(r->ChangedCode) +
         ";";
  return s;
}

TEST(ApplyReplacements, ResourcesOfANormAreExcludedOrReplaced) {
  TFakeBase base;
  base.names["С9"] = "новий";
  TResourceReplacementServicesScope scope(base.services);
  TCollectionRasc root;
  auto nested = std::make_unique<TCollectionRasc>();
  TKvRascenka* item = AddNorm(*nested);
  root.AddItem(std::move(nested));
  AddResource(*item, "С1", 2.0);
  AddResource(*item, "С2", 1.0 / 3.0);
  AddResource(*item, "С3", 1.0, 1);  // out of force: not examined
  TZamenaList list{Record("С1", kZamenaDelete, ""), Record("С2", kZamenaReplace, "С9", 1.5),
                   Record("С3", kZamenaReplace, "С9")};
  EXPECT_TRUE(ApplyResourceReplacements(root, list, nullptr));
  EXPECT_EQ(States(*item), "С1:1<;С2:2<;С3:1<;С9:0<С2;");
  EXPECT_DOUBLE_EQ(item->GetResource(3)->Norma, 0.5);
  EXPECT_EQ(std::string(item->GetResource(3)->Name), "новий");
  EXPECT_EQ(list[1].Operation, kZamenaReplace);
}

TEST(ApplyReplacements, ACodeTheBaseLacksTurnsTheRecordOff) {
  TFakeBase base;
  TResourceReplacementServicesScope scope(base.services);
  TCollectionRasc root;
  TKvRascenka* item = AddNorm(root);
  AddResource(*item, "С1", 1);
  AddResource(*item, "С1", 2);
  TZamenaList list{Record("С1", kZamenaReplace, "С404")};
  EXPECT_FALSE(ApplyResourceReplacements(root, list, nullptr));
  EXPECT_EQ(list[0].Operation, kZamenaUndefined);
  EXPECT_EQ(States(*item), "С1:0<;С1:0<;");
  // Tried once, then off for the second resource too.
  EXPECT_EQ(base.asked.size(), 1u);
}

// A record whose replacing code is its own, and two records that lead back
// to the start, replace each resource once and end.
TEST(ApplyReplacements, ReplacementsThatLeadBackEnd) {
  TFakeBase base;
  base.names["С1"] = "перший";
  base.names["С2"] = "другий";
  TResourceReplacementServicesScope scope(base.services);
  TCollectionRasc root;
  TKvRascenka* self = AddNorm(root);
  AddResource(*self, "С1", 1);
  TZamenaList selfList{Record("С1", kZamenaReplace, "С1")};
  EXPECT_TRUE(ApplyResourceReplacements(root, selfList, nullptr));
  EXPECT_EQ(States(*self), "С1:2<;С1:0<С1;");

  TCollectionRasc other;
  TKvRascenka* chain = AddNorm(other);
  AddResource(*chain, "С1", 1);
  AddResource(*chain, "С2", 1);
  TZamenaList chainList{Record("С1", kZamenaReplace, "С2"), Record("С2", kZamenaReplace, "С1")};
  EXPECT_TRUE(ApplyResourceReplacements(other, chainList, nullptr));
  EXPECT_EQ(States(*chain), "С1:2<;С2:2<;С2:0<С1;С1:0<С2;");
}

struct TLineCase {
  const char* label;
  double coefficient;
  const char* volumeT;
  double volumeUser;
  const char* wantT;
  double wantUser;
};

class ApplyToResourceLine : public ::testing::TestWithParam<TLineCase> {};

TEST_P(ApplyToResourceLine, KeepsVolumesAndScalesThem) {
  const TLineCase& c = GetParam();
  TFakeBase base;
  base.names["С9"] = "новий";
  TResourceReplacementServicesScope scope(base.services);
  TCollectionRasc root;
  auto line = std::make_unique<TKvRascenka>();
  line->Obosnov = "С1";
  line->Name = "старий";
  line->Size = "т";
  line->TipRasc = kRascMaterial;
  line->VolumeT = c.volumeT;
  line->VolumeUser = c.volumeUser;
  line->Num = 7;
  TKvRascenka* p = line.get();
  const std::string id = p->FGUIDRASC;
  root.AddItem(std::move(line));
  TZamenaList list{Record("С1", kZamenaReplace, "С9", c.coefficient)};
  EXPECT_TRUE(ApplyResourceReplacements(root, list, nullptr));
  EXPECT_EQ(p->Obosnov, "С9");
  EXPECT_EQ(p->Name, "новий");
  EXPECT_EQ(p->VolumeT, c.wantT);
  EXPECT_DOUBLE_EQ(p->VolumeUser, c.wantUser);
  EXPECT_EQ(p->FGUIDRASC, id);
  EXPECT_EQ(p->Num, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyToResourceLine,
    ::testing::Values(TLineCase{"CoefficientOneLeavesTheFormula", 1.0, "2*3", 6, "2*3", 6},
                      TLineCase{"AFormulaIsScaledAsText", 1.5, "2*3", 6, "(2*3) * 1.5", 6},
                      TLineCase{"ABlankFormulaScalesTheValue", 1.5, "", 0.3, "", 0.45}),
    [](const ::testing::TestParamInfo<TLineCase>& i) { return std::string(i.param.label); });

TEST(ApplyReplacements, ADeletionMarksAResourceLineDeleted) {
  TCollectionRasc root;
  auto line = std::make_unique<TKvRascenka>();
  line->Obosnov = "С1";
  line->TipRasc = kRascMaterial;
  TKvRascenka* p = line.get();
  root.AddItem(std::move(line));
  TZamenaList list{Record("С1", kZamenaDelete, "")};
  EXPECT_TRUE(ApplyResourceReplacements(root, list, nullptr));
  EXPECT_TRUE(p->IsDeleted());
}

// Resource services that price a rented machine at 77 when its record (any
// stored run) asks for rent: the rent setting is the first byte of the run.
struct TFakeRent {
  TKvResursServices services;
  int priced = 0;
  TFakeRent() {
    services.RentSetting = [](const TKvResursFull& r) {
      return r.ParamMashStored && !r.ParamMashStored->empty() ? static_cast<int>((*r.ParamMashStored)[0]) : 0;
    };
    services.PriceRentedMachine = [this](TKvResursFull& r, const TCurParam*) {
      ++priced;
      r.SetRentedMachine(true);
      r.PriceR = {77, 77, 7, 1, 4};
    };
  }
};

TKvRascenka* AddRentedLine(TCollectionRasc& section, const char* rentSetting) {
  auto line = std::make_unique<TKvRascenka>();
  line->Obosnov = "С1";
  line->Name = "кран";
  line->Size = "маш.-год";
  line->TipRasc = kRascMachine;
  line->Options = rascopt::RentedMachine;
  line->Price = {10, 10, 2, 1, 4};
  line->MachineParams = std::string(rentSetting);
  TKvRascenka* p = line.get();
  section.AddItem(std::move(line));
  return p;
}

struct TRentLineCase {
  const char* label;
  const char* rentSetting;
  bool changed;
  double price;
};

class RentedMachineLine : public ::testing::TestWithParam<TRentLineCase> {};

// A rented machine line is never replaced; one whose record asks for rent is
// priced again, and that change is reported, so the document keeps it.
TEST_P(RentedMachineLine, IsPricedAgainNotReplaced) {
  const TRentLineCase& c = GetParam();
  TFakeBase base;
  base.names["С9"] = "новий";
  TResourceReplacementServicesScope scope(base.services);
  TFakeRent rent;
  TKvResursServicesScope rentScope(rent.services);
  TCollectionRasc root;
  TKvRascenka* line = AddRentedLine(root, c.rentSetting);
  TZamenaList list{Record("С1", kZamenaReplace, "С9")};
  EXPECT_EQ(ApplyResourceReplacements(root, list, nullptr), c.changed);
  EXPECT_EQ(line->Obosnov, "С1");
  EXPECT_EQ(line->Name, "кран");
  EXPECT_TRUE(base.asked.empty());
  EXPECT_DOUBLE_EQ(line->Price[tprAll], c.price);
  EXPECT_EQ(line->TipRasc, kRascMachine);
}

INSTANTIATE_TEST_SUITE_P(Cases, RentedMachineLine,
                         ::testing::Values(TRentLineCase{"RentAskedIsPriced", "\x01", true, 77},
                                           TRentLineCase{"NoRentSettingStays", "", false, 10}),
                         [](const ::testing::TestParamInfo<TRentLineCase>& i) {
                           return std::string(i.param.label);
                         });

TEST(ApplyReplacements, TheMachineThatReplacesARentedOneIsRentedToo) {
  TFakeBase base;
  base.names["С9"] = "новий";
  TResourceReplacementServicesScope scope(base.services);
  TFakeRent rent;
  TKvResursServicesScope rentScope(rent.services);
  TCollectionRasc root;
  TKvRascenka* item = AddNorm(root);
  TKvResursFull* old = AddResource(*item, "С1", 2.0);
  old->TipR = 2;
  old->SetRentedMachine(true);
  old->ParamMashStored = TLeanString(std::string("\x02"));
  AddResource(*item, "С2", 1.0)->TipR = 2;  // not rented: replaced as it is
  TZamenaList list{Record("С1", kZamenaReplace, "С9"), Record("С2", kZamenaReplace, "С9")};
  EXPECT_TRUE(ApplyResourceReplacements(root, list, nullptr));
  ASSERT_EQ(item->ResourceCount(), 4);
  const TKvResursFull& rented = *item->GetResource(2);
  EXPECT_EQ(std::string(rented.ChangedCode), "С1");
  EXPECT_TRUE(rented.Options & resopt::RentedMachine);
  EXPECT_DOUBLE_EQ(rented.PriceR[tprAll], 77);
  EXPECT_EQ(std::string(item->GetResource(3)->ChangedCode), "С2");
  EXPECT_DOUBLE_EQ(item->GetResource(3)->PriceR[tprAll], 0);
  EXPECT_EQ(rent.priced, 1);
}

}  // namespace
}  // namespace orven
