// Rate items: life and reset, resources and their replacement, flags,
// decimal counts of printed forms, volumes of acts and overhead norms.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/expr/parametr.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rascenka_services.h"

namespace orven {
namespace {

std::unique_ptr<TKvResursFull> Res(const std::string& code, double norma, std::uint8_t status = 0,
                                   const std::string& key = "", std::uint8_t entryKind = 0) {
  auto r = std::make_unique<TKvResursFull>();
  r->Obosnov = code;
  r->Norma = norma;
  r->ChangeType = status;
  r->EntryId = key;
  r->SourceKind = entryKind;
  return r;
}

// ---- life -----------------------------------------------------------------------

TEST(RascenkaLife, NewItem) {
  TKvRascenka item;
  EXPECT_EQ(item.NumFixed, -1);
  EXPECT_EQ(item.FGUIDRASC.size(), 36u);
  EXPECT_EQ(item.ResourceCount(), 0);
  EXPECT_EQ(item.GetResource(0), nullptr);
  EXPECT_EQ(item.GetResource(-1), nullptr);
  EXPECT_FALSE(item.Corrections);
  EXPECT_FALSE(item.MaterialCalc);
  EXPECT_FALSE(item.MachineParams);
  EXPECT_EQ(item.ShowAttrib, _TclShowAttrib());
  EXPECT_TRUE(item.IsActive());
}

TEST(RascenkaLife, ClearResetsWhatItNamesAndKeepsTheRest) {
  TKvRascenka item;
  const std::string firstId = item.FGUIDRASC;
  item.Name = "n";
  item.Obosnov = "Е1-1";
  item.State = 3;
  item.NumFixed = 4;
  item.FUnicode = 9;
  item.Price[tprAll] = 5;
  item.Edinica[2] = 1;
  item.UnitCostAlt[3] = 1;
  item.ChangeMarks = 31;
  item.MaterialCalc = std::string("\xFF\xFF", 2);
  item.Corrections = std::make_unique<_TPoprCollect>();
  item.AddResource(Res("A", 1), false);
  item.ExtraResources.push_back(Res("B", 1));
  item.DerivedAmounts[26] = 1;
  item.PensionLevy = 1;
  item.AuxBool1 = true;
  item.ShowAttrib.Switches = 1;
  item.Region.FRegion = 123;
  item.CommentsStored = "x";
  // Kept by Clear.
  item.Options = 0x40;
  item.GruppaTr = 7;
  item.K1Nk = 1.5;
  item.K2Nk = 2.5;
  item.VolumeFactor = 3;
  item.CostLines[39][8] = 4;
  item.CostLinePairs[0][1] = 5;
  item.chgObosnov = "old";
  item.FVozvratMateriala = 1;
  item.GroupBWages = 6;
  item.AuxObject = true;
  item.Coefficients.SetSeasonFlags(2);

  item.Clear();
  EXPECT_NE(item.FGUIDRASC, firstId);
  EXPECT_EQ(item.Name, "");
  EXPECT_EQ(item.Obosnov, "");
  EXPECT_EQ(item.State, 0);
  EXPECT_EQ(item.NumFixed, -1);
  EXPECT_EQ(item.FUnicode, 0);
  EXPECT_EQ(item.Price[tprAll], 0);
  EXPECT_EQ(item.Edinica[2], 0);
  EXPECT_EQ(item.UnitCostAlt[3], 0);
  EXPECT_EQ(item.ChangeMarks, 0);
  EXPECT_FALSE(item.MaterialCalc);
  EXPECT_FALSE(item.Corrections);
  EXPECT_EQ(item.ResourceCount(), 0);
  EXPECT_TRUE(item.ExtraResources.empty());
  EXPECT_EQ(item.DerivedAmounts[26], 0);
  EXPECT_EQ(item.PensionLevy, 0);
  EXPECT_FALSE(item.AuxBool1);
  EXPECT_EQ(item.ShowAttrib.Switches, 0);
  EXPECT_EQ(item.Region.FRegion, 0);
  EXPECT_EQ(item.CommentsStored, std::string("\x01\x00\x04\x00\x00\x00\x00\x00\x00\x00\xFF\xFF", 12));

  EXPECT_EQ(item.Options, 0x40u);
  EXPECT_EQ(item.GruppaTr, 7);
  EXPECT_EQ(item.K1Nk, 1.5);
  EXPECT_EQ(item.K2Nk, 2.5);
  EXPECT_EQ(item.VolumeFactor, 3);
  EXPECT_EQ(item.CostLines[39][8], 4);
  EXPECT_EQ(item.CostLinePairs[0][1], 5);
  EXPECT_EQ(item.chgObosnov, "old");
  EXPECT_EQ(item.FVozvratMateriala, 1);
  EXPECT_EQ(item.GroupBWages, 6);
  EXPECT_TRUE(item.AuxObject);
  EXPECT_EQ(item.Coefficients.SeasonFlags(), 2);

  const std::string secondId = item.FGUIDRASC;
  item.Clear();
  EXPECT_NE(item.FGUIDRASC, secondId);
}

TEST(RascenkaLife, NewIdentity) {
  TKvRascenka item;
  item.FUnicode = 12;
  const std::string id = item.FGUIDRASC;
  item.NewIdentity();
  EXPECT_EQ(item.FUnicode, 0);
  EXPECT_NE(item.FGUIDRASC, id);
}

TEST(RascenkaLife, StateOperations) {
  TKvRascenka item;
  item.SetIncluded(false);
  EXPECT_EQ(item.State, 1);
  EXPECT_FALSE(item.IsActive());
  EXPECT_FALSE(item.IsIncluded());
  item.SetIncluded(true);
  item.SetDeleted(true);
  EXPECT_EQ(item.State, 2);
  EXPECT_TRUE(item.IsDeleted());
  EXPECT_GT(item.ShowAttrib.DateOfDeleted, 40000);
  item.SetDeleted(false);
  EXPECT_EQ(item.State, 0);
  EXPECT_EQ(item.ShowAttrib.DateOfDeleted, 0);
}

TEST(RascenkaLife, DemolitionCorrection) {
  TKvRascenka item;
  EXPECT_FALSE(item.HasDemolitionCorrection());
  item.Corrections = std::make_unique<_TPoprCollect>();
  _TPoprItem c;
  c.PoprName = "Демонтаж ";
  item.Corrections->Add(c);
  EXPECT_FALSE(item.HasDemolitionCorrection());
  c.PoprName = "Демонтаж";
  item.Corrections->Add(c);
  EXPECT_TRUE(item.HasDemolitionCorrection());
}

// A calculation engine that records what the item asked.
class RecordingServices : public TRascenkaServices {
 public:
  std::string collection;
  std::string repairCode;
  int repairMethod = -1;
  int overheadCalls = 0;
  int buildCalls = 0;
  int buildSwitch = -1;

  std::string NormCollectionCode(const TKvRascenka&) const override { return collection; }
  void SetRepairWorkNorms(TKvRascenka&, const std::string& code, int method) override {
    repairCode = code;
    repairMethod = method;
  }
  void CalcOverheadNorms(TKvRascenka&) override { ++overheadCalls; }
  void BuildResources(TKvRascenka&, int projectSwitch) override {
    ++buildCalls;
    buildSwitch = projectSwitch;
  }
  bool ResourceBefore(const TKvResursFull& a, const TKvResursFull& b) const override {
    return a.Obosnov < b.Obosnov;
  }
};

class RascenkaWithServices : public ::testing::Test {
 protected:
  RecordingServices services;
  TRascenkaServicesScope scope{services};
};

TEST_F(RascenkaWithServices, SetOwnerTakesSectionCoefficientsAndRebuilds) {
  THProperties section;
  section.Item(4).Value = 1.7;
  TKvRascenka item;
  item.SetOwner(nullptr, &section, 3);
  EXPECT_DOUBLE_EQ(item.Coefficients.Koef(4), 1.7);
  EXPECT_EQ(services.buildCalls, 0);
  item.Corrections = std::make_unique<_TPoprCollect>();
  item.SetOwner(nullptr, &section, 3);
  EXPECT_EQ(services.buildCalls, 1);
  EXPECT_EQ(services.buildSwitch, 3);
  item.SetOwner(nullptr);
  EXPECT_EQ(services.buildCalls, 1);
}

TEST_F(RascenkaWithServices, ResetOverheadNorms) {
  struct Case {
    int method;
    bool clears37and38;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, false}, Case{102, false},
                       Case{103, false}, Case{200, true}}) {
    TKvRascenka item;
    item.Coefficients.SetCoefficient(37, "2", {.changed = true}, 2.0);
    item.Coefficients.SetCoefficient(38, "3", {.changed = true}, 3.0);
    item.ResetOverheadNorms(c.method, 1);
    const TParamKoefItem& k37 = item.Coefficients.Item(37);
    if (c.clears37and38) {
      EXPECT_EQ(k37.Value, 0) << c.method;
      EXPECT_EQ(k37.ValueText, "") << c.method;
      EXPECT_FALSE(k37.Changed) << c.method;
      EXPECT_EQ(item.Coefficients.Item(38).Value, 0) << c.method;
    } else {
      EXPECT_EQ(k37.Value, 2.0) << c.method;
      EXPECT_TRUE(k37.Changed) << c.method;
    }
  }

  struct Definition {
    std::int32_t definition;
    std::int32_t expected;
  };
  for (const Definition d : {Definition{1001, 55}, Definition{1031, 55}, Definition{1000, 1000},
                             Definition{1032, 1032}, Definition{1039, 1039}}) {
    TKvRascenka item;
    item.FDefinition = d.definition;
    item.SavedDefinition = 55;
    item.ResetOverheadNorms(2, 1);
    EXPECT_EQ(item.FDefinition, d.expected) << d.definition;
    EXPECT_EQ(item.SavedDefinition, 0) << d.definition;
  }
  EXPECT_EQ(services.overheadCalls, 12);
}

TEST_F(RascenkaWithServices, RestorationNormsByCollection) {
  struct Case {
    const char* code;
    bool restoration;
  };
  const Case cases[] = {{"В1", true}, {"В30", true},  {"КВ12", true}, {"В31", false}, {"В0", false},
                        {"В", false}, {"ТР1", false}, {"", false},    {"КВ", false},  {"В01", false}};
  for (const Case& c : cases) {
    services.collection = c.code;
    services.repairCode.clear();
    TKvRascenka item;
    item.ResetOverheadNorms(2, 7);
    EXPECT_EQ(!services.repairCode.empty(), c.restoration) << c.code;
    if (c.restoration) {
      EXPECT_EQ(services.repairCode, c.code);
      EXPECT_EQ(services.repairMethod, 7);
    }
  }
}

// ---- resources ----------------------------------------------------------------------

TEST(RascenkaResources, AddFindAndIndex) {
  TKvRascenka item;
  EXPECT_EQ(item.AddResource(Res("A", 1, 0, "k1"), false), 0);
  EXPECT_FALSE(item.HasIndividualNorm());
  EXPECT_EQ(item.AddResource(Res("B", 1, 0, "k2"), true), 1);
  EXPECT_TRUE(item.HasIndividualNorm());
  EXPECT_EQ(item.FindResourceByCode("B"), item.GetResource(1));
  EXPECT_EQ(item.FindResourceByCode("b"), nullptr);
  EXPECT_EQ(item.FindResourceByLineKey("k1"), item.GetResource(0));
  EXPECT_EQ(item.IndexOfResource(item.GetResource(1)), 1);
  TKvResursFull stranger;
  EXPECT_EQ(item.IndexOfResource(&stranger), -1);
  EXPECT_EQ(item.GetResource(2), nullptr);
  item.FreeResources();
  EXPECT_EQ(item.ResourceCount(), 0);
}

TEST(RascenkaResources, RemoveExcludesThenDeletes) {
  TKvRascenka item;
  item.AddResource(Res("A", 1), false);
  item.RemoveResource(0, false, false);
  ASSERT_EQ(item.ResourceCount(), 1);
  EXPECT_EQ(item.GetResource(0)->ChangeType, 1);
  EXPECT_TRUE(item.HasIndividualNorm());
  item.SetIndividualNorm(false);
  item.RemoveResource(0, false, false);
  EXPECT_EQ(item.ResourceCount(), 0);
  EXPECT_FALSE(item.HasIndividualNorm());
}

TEST(RascenkaResources, BlankCodeIsDeletedAtOnceWithoutMark) {
  TKvRascenka item;
  item.AddResource(Res(" \t", 1), false);
  item.RemoveResource(0, false, false);
  EXPECT_EQ(item.ResourceCount(), 0);
  EXPECT_FALSE(item.HasIndividualNorm());
}

TEST(RascenkaResources, DeleteAtOnceAndExcludeFirst) {
  TKvRascenka item;
  item.AddResource(Res("A", 1), false);
  item.AddResource(Res("B", 1), false);
  item.RemoveResource(1, true, true);  // exclude first wins
  EXPECT_EQ(item.ResourceCount(), 2);
  EXPECT_EQ(item.GetResource(1)->ChangeType, 1);
  item.RemoveResource(0, true, false);
  EXPECT_EQ(item.ResourceCount(), 1);
  EXPECT_EQ(item.GetResource(0)->Obosnov, "B");
  item.RemoveResource(5, true, false);  // outside the list
  EXPECT_EQ(item.ResourceCount(), 1);
  item.SetIncluded(false);
  item.RemoveResource(0, true, false);  // inactive item
  EXPECT_EQ(item.ResourceCount(), 1);
  EXPECT_FALSE(item.RemoveResourceObject(item.GetResource(0)));
}

TEST(RascenkaResources, RemoveResourceObjectTellsWhetherDeleted) {
  TKvRascenka item;
  item.AddResource(Res("A", 1), false);
  EXPECT_FALSE(item.RemoveResourceObject(item.GetResource(0)));
  EXPECT_EQ(item.GetResource(0)->ChangeType, 1);
  EXPECT_TRUE(item.RemoveResourceObject(item.GetResource(0)));
  EXPECT_EQ(item.ResourceCount(), 0);
}

TEST(RascenkaResources, MatchingByKeyAndPosition) {
  struct Case {
    const char* key;
    const char* position;
    const char* excluded;  // resources left excluded, by index
  };
  const Case cases[] = {
      {"k1", "", "0"}, {"k1", "-1", "0"}, {"A", "", "02"},  {"A", "-1", "02"}, {"A", "2", "2"},
      {"A", "0", "0"}, {"A", "1", ""},    {"k1", "7", "0"}, {"B", "1", "1"},   {"zz", "", ""},
  };
  for (const Case& c : cases) {
    TKvRascenka item;
    item.AddResource(Res("A", 1, 0, "k1"), false);
    item.AddResource(Res("B", 1, 0, "k2"), false);
    item.AddResource(Res("A", 1, 0, "k3"), false);
    const bool any = item.ExcludeResources(c.key, c.position);
    std::string excluded;
    for (int i = 0; i < item.ResourceCount(); ++i) {
      if (item.GetResource(i)->ChangeType == 1) excluded += std::to_string(i);
    }
    EXPECT_EQ(excluded, c.excluded) << c.key << " " << c.position;
    EXPECT_EQ(any, !excluded.empty()) << c.key << " " << c.position;
    EXPECT_EQ(item.HasIndividualNorm(), any);
    EXPECT_EQ(item.IncludeResources(c.key, c.position), any);
    for (int i = 0; i < item.ResourceCount(); ++i) EXPECT_EQ(item.GetResource(i)->ChangeType, 0);
  }
}

TEST(RascenkaResources, ReplaceRoundsQuantityToNineDecimals) {
  TKvRascenka item;
  item.AddResource(Res("Old", 0.123456789012, 0, "k"), false);
  TKvResursFull templ;
  templ.Obosnov = "New";
  templ.Name = "Новый";
  templ.Norma = 99;
  templ.CustomerVolume = 5;
  templ.StateFlags = 1;
  templ.ChangeType = 3;
  templ.SourceKind = 4;
  ASSERT_TRUE(item.ReplaceResource("k", "", templ, 1.5));
  ASSERT_EQ(item.ResourceCount(), 2);
  const TKvResursFull& old = *item.GetResource(0);
  const TKvResursFull& made = *item.GetResource(1);
  EXPECT_EQ(old.ChangeType, 2);
  EXPECT_EQ(made.Obosnov, "New");
  EXPECT_EQ(made.Name, "Новый");
  EXPECT_DOUBLE_EQ(made.Norma, 0.185185184);
  EXPECT_EQ(made.StateFlags & 1, 0);
  EXPECT_EQ(made.CustomerVolume, 0);
  EXPECT_EQ(made.ChangedCode, "Old");
  EXPECT_EQ(made.ChangeType, 0);
  EXPECT_EQ(made.SourceKind, 1);
  EXPECT_TRUE(item.HasIndividualNorm());
}

TEST(RascenkaResources, ReplaceRefusedCases) {
  TKvResursFull templ;
  templ.Obosnov = "New";
  {
    TKvRascenka item;
    item.FDefinition = 1039;
    item.AddResource(Res("Old", 1), false);
    EXPECT_FALSE(item.ReplaceResource("Old", "", templ, 1));
    EXPECT_EQ(item.ReplaceResourceObject(item.GetResource(0), templ, 1), nullptr);
    EXPECT_EQ(item.ResourceCount(), 1);
    EXPECT_EQ(item.GetResource(0)->ChangeType, 0);
  }
  {
    TKvRascenka item;
    item.SetIncluded(false);
    item.AddResource(Res("Old", 1), false);
    EXPECT_FALSE(item.ReplaceResource("Old", "", templ, 1));
  }
  {
    // No match still refreshes the resource mark.
    TKvRascenka item;
    item.AddResource(Res("Old", 0), false);
    item.ChangeMarks = 2;
    EXPECT_FALSE(item.ReplaceResource("Other", "", templ, 1));
    EXPECT_EQ(item.ChangeMarks, kMarkResourceGap);
    EXPECT_FALSE(item.HasIndividualNorm());
  }
}

TEST(RascenkaResources, ReplaceObjectAndUndo) {
  TKvRascenka item;
  item.AddResource(Res("Keep", 1, 0, "k0"), false);
  item.AddResource(Res("Old", 2, 0, "k1"), false);
  TKvResursFull templ;
  templ.Obosnov = "New";
  TKvResursFull* made = item.ReplaceResourceObject(item.GetResource(1), templ, 2);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Norma, 4);
  EXPECT_EQ(item.ResourceCount(), 3);

  item.SetIndividualNorm(false);
  EXPECT_TRUE(item.UndoReplacementAt("k1", ""));
  ASSERT_EQ(item.ResourceCount(), 2);
  EXPECT_EQ(item.GetResource(1)->Obosnov, "Old");
  EXPECT_EQ(item.GetResource(1)->ChangeType, 0);
  EXPECT_TRUE(item.HasIndividualNorm());
  EXPECT_FALSE(item.UndoReplacementAt("nothing", ""));
}

TEST(RascenkaResources, UndoOnNeverReplacedResourceOnlyResetsStatus) {
  TKvRascenka item;
  item.AddResource(Res("A", 1, 1, "k"), false);
  item.AddResource(Res("B", 1, 0, "x"), false);
  item.GetResource(1)->ChangedCode = "A";
  EXPECT_TRUE(item.UndoReplacement(item.GetResource(0)));
  EXPECT_EQ(item.ResourceCount(), 2);
  EXPECT_EQ(item.GetResource(0)->ChangeType, 0);
  EXPECT_TRUE(item.HasIndividualNorm());
  TKvResursFull stranger;
  stranger.EntryId = "nope";
  EXPECT_FALSE(item.UndoReplacement(&stranger));
}

TEST(RascenkaResources, UndoNeverRemovesTheRestoredResourceItself) {
  TKvRascenka item;
  item.AddResource(Res("A", 1, 2, "k"), false);
  item.GetResource(0)->ChangedCode = "A";  // names itself as its replacement
  EXPECT_TRUE(item.UndoReplacement(item.GetResource(0)));
  ASSERT_EQ(item.ResourceCount(), 1);
  EXPECT_EQ(item.GetResource(0)->ChangeType, 0);
}

TEST(RascenkaResources, ClearActualByKey) {
  TKvRascenka item;
  item.AddResource(Res("A", 1, 0, "k"), false);
  item.AddResource(Res("B", 1, 0, "k"), false);
  item.GetResource(0)->StateFlags = 0x101;
  item.GetResource(0)->CustomerVolume = 3;
  item.GetResource(1)->CustomerVolume = 4;  // no entered quantity bit
  EXPECT_TRUE(item.ClearActualByKey("k"));
  EXPECT_EQ(item.GetResource(0)->StateFlags, 0x100);
  EXPECT_EQ(item.GetResource(0)->CustomerVolume, 0);
  EXPECT_EQ(item.GetResource(1)->CustomerVolume, 4);
  EXPECT_FALSE(item.ClearActualByKey("k"));
}

TEST(RascenkaResources, KeepPricedResources) {
  TKvRascenka item;
  item.AddResource(Res("A", 1, 0, "k1", 0), false);    // kept, receives A and k1
  item.AddResource(Res("B", 2, 5, "k1", 1), false);    // same key: merged into 0
  item.AddResource(Res("A", 4, 7, "k9", 4), false);    // same code: merged into 0
  item.AddResource(Res("C", 1e-11, 0, "", 0), false);  // no quantity
  item.AddResource(Res("D", 1, 0, "", 2), false);      // entry kind 2
  item.AddResource(Res("E", 1, 3, "", 0), false);      // replaced
  item.AddResource(Res("F", 8, 6, "", 1), false);      // kept alone
  item.KeepPricedResources();
  const std::uint8_t expected[] = {0, 1, 1, 1, 1, 1, 6};
  for (int i = 0; i < item.ResourceCount(); ++i) EXPECT_EQ(item.GetResource(i)->ChangeType, expected[i]) << i;
  EXPECT_DOUBLE_EQ(item.GetResource(0)->Norma, 7);

  TKvRascenka byCode;
  byCode.AddResource(Res("A", 1, 0, "k1"), false);
  byCode.AddResource(Res("B", 2, 0, "k1"), false);
  byCode.AddResource(Res("A", 4, 0, "k2"), false);
  byCode.KeepPricedResourcesByCode();
  EXPECT_EQ(byCode.GetResource(1)->ChangeType, 0);
  EXPECT_EQ(byCode.GetResource(2)->ChangeType, 1);
  EXPECT_DOUBLE_EQ(byCode.GetResource(0)->Norma, 5);
}

TEST(RascenkaResources, UpdateResourceMark) {
  struct Case {
    std::uint8_t status;
    std::uint8_t entryKind;
    double norma;
    bool mark;
  };
  const Case cases[] = {
      {0, 2, 1, true}, {0, 0, 0, true}, {0, 1, 1, false}, {1, 2, 0, false}, {5, 2, 0, false}};
  for (const Case& c : cases) {
    TKvRascenka item;
    item.ChangeMarks = kMarkVolumeError | kMarkResourceGap | kMarkIndividualNorm;
    item.AddResource(Res("A", c.norma, c.status, "", c.entryKind), false);
    item.UpdateResourceMark();
    EXPECT_EQ(item.ChangeMarks, kMarkIndividualNorm | (c.mark ? kMarkResourceGap : 0)) << int(c.status);
  }
}

TEST_F(RascenkaWithServices, SortResourcesUsesTheStandardOrder) {
  TKvRascenka item;
  for (const char* code : {"C", "A", "B"}) item.AddResource(Res(code, 1), false);
  item.SortResources();
  EXPECT_EQ(item.GetResource(0)->Obosnov, "A");
  EXPECT_EQ(item.GetResource(2)->Obosnov, "C");
}

// ---- flags ----------------------------------------------------------------------

TEST(RascenkaFlags, OptionBits) {
  struct Case {
    void (TKvRascenka::*set)(bool);
    bool (TKvRascenka::*test)() const;
    std::uint32_t bit;
  };
  const Case cases[] = {
      {&TKvRascenka::SetExplicitPrice, &TKvRascenka::IsExplicitPrice, 0x200},
      {&TKvRascenka::SetGeneralContractorSupply, &TKvRascenka::IsGeneralContractorSupply, 0x1000},
      {&TKvRascenka::SetMainResource, &TKvRascenka::IsMainResource, 0x2000},
  };
  for (const Case& c : cases) {
    TKvRascenka item;
    item.Options = 0x80000000u;
    (item.*c.set)(true);
    EXPECT_EQ(item.Options, 0x80000000u | c.bit);
    EXPECT_TRUE((item.*c.test)());
    (item.*c.set)(false);
    EXPECT_EQ(item.Options, 0x80000000u);
    EXPECT_FALSE((item.*c.test)());
  }
  TKvRascenka item;
  item.SetTransportModel(true);
  EXPECT_EQ(item.Options, 0x100u);
  EXPECT_FALSE(item.HasMaterialOption());  // no material calculation
  item.SetContractorCrew(true);
  EXPECT_EQ(item.Options, 0x10100u);
  item.Options = 0xC000;
  EXPECT_TRUE(item.HasOwnTransportDistance());
  EXPECT_TRUE(item.UsesOwnLorry());
}

TEST(RascenkaFlags, MachineKindFlags) {
  for (std::uint8_t kind = 0; kind <= 13; ++kind) {
    const bool machine = kind == 2 || kind == 3 || kind == 5;
    TKvRascenka item;
    item.TipRasc = kind;
    item.SetRentedMachine(true);
    EXPECT_EQ(item.Options, machine ? 0x40u : 0u) << int(kind);
    EXPECT_EQ(item.GetResourceLineFlag(), machine) << int(kind);
    item.Options = 0x40;
    EXPECT_EQ(item.GetResourceLineFlag(), machine) << int(kind);
    item.SetRentedMachine(false);
    EXPECT_EQ(item.Options, machine ? 0u : 0x40u) << int(kind);

    // Contractor's crew: always for lines not supplied by the customer.
    item.Options = 0;
    EXPECT_TRUE(item.HasContractorCrew());
    item.SetCustomerSupplied(true);
    EXPECT_FALSE(item.HasContractorCrew());
    item.SetContractorCrew(true);
    EXPECT_EQ(item.HasContractorCrew(), machine) << int(kind);
  }
}

TEST(RascenkaFlags, CoefficientFlags) {
  for (std::uint8_t kind : {0, 1, 3, 9}) {
    TKvRascenka item;
    item.TipRasc = kind;
    item.SetCoefficientFlag1(true);
    EXPECT_EQ(item.CoefficientFlag1(), kind != 3 && kind != 9) << int(kind);
    item.Coefficients.SetFirstKindOn(true);
    item.SetCoefficientFlag1(false);  // clearing works for every kind
    EXPECT_FALSE(item.CoefficientFlag1());
    item.SetCoefficientFlag2(true);
    EXPECT_TRUE(item.CoefficientFlag2());
    EXPECT_FALSE(item.HasAuxSwitchAndSecondFlag());
    item.AuxBool3 = true;
    EXPECT_TRUE(item.HasAuxSwitchAndSecondFlag());
  }
}

TEST(RascenkaFlags, MarksAndReturnedMaterial) {
  TKvRascenka item;
  item.SetCustomerSupplied(true);
  item.SetIndividualNorm(true);
  EXPECT_EQ(item.ChangeMarks, 24);
  EXPECT_TRUE(item.IsCustomerSupplied());
  item.SetCustomerSupplied(false);
  EXPECT_EQ(item.ChangeMarks, 16);
  for (std::uint8_t kind = 0; kind <= 9; ++kind) {
    item.TipRasc = kind;
    item.FVozvratMateriala = 3;
    EXPECT_EQ(item.IsFlaggedResourceItem(), kind == 1 || kind == 4) << int(kind);
    item.FVozvratMateriala = 2;
    EXPECT_FALSE(item.IsFlaggedResourceItem());
  }
}

TEST(RascenkaFlags, BookTypeOfSingleResourceLines) {
  struct Case {
    std::uint8_t kind;
    const char* code;
    bool noCatalogPrice;
    std::uint8_t current;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {0, "1", false, 0, 1},    {12, "1", false, 0, 1},    {1, "С1", false, 0, 11},  {1, "С1", false, 29, 29},
      {1, "С1", false, 30, 11}, {2, "КБМ1", false, 0, 23}, {5, "КБМ", false, 0, 23}, {2, "М1", false, 0, 21},
      {5, "М1", false, 0, 21},  {3, "А", false, 0, 30},    {9, "Т", false, 0, 30},   {4, "О", false, 0, 20},
      {11, "X", false, 0, 27},  {6, "X", false, 0, 1},     {7, "X", false, 0, 1},    {1, "С1", true, 29, 31},
  };
  for (const Case& c : cases) {
    TKvResursFull r;
    r.TipR = c.kind;
    r.Obosnov = c.code;
    r.NoCatalogPrice = c.noCatalogPrice;
    EXPECT_EQ(BookTypeForResource(r, c.current), c.expected) << int(c.kind) << " " << c.code;
  }
}

// ---- decimal counts -----------------------------------------------------------------

TEST(RascenkaDecimals, CountsOfUnitAmounts) {
  struct Case {
    std::uint8_t kind;
    double unit4;
    double unit5;
    int minimum;
    int atLeast;
    int atLeast5;
    int orNone;
    int orNone5;
  };
  const Case cases[] = {
      {1, 12.345, 1.5, 2, 3, 2, 3, -1},    {4, 12.3, 7, 2, 2, 2, -1, -1},
      {1, 12, 0.1234567, 0, 0, 7, -1, 7},  {0, 12.345, 1.25, 2, 2, 2, -1, 2},
      {2, 0.00000001, 1, 1, 1, 1, -1, -1}, {4, 1.123456789, 0, 3, 7, 3, 7, -1},
  };
  for (const Case& c : cases) {
    TKvRascenka item;
    item.TipRasc = c.kind;
    item.Edinica[4] = c.unit4;
    item.Edinica[5] = c.unit5;
    EXPECT_EQ(item.UnitDecimalsAtLeast(c.minimum), c.atLeast) << c.unit4;
    EXPECT_EQ(item.UnitDecimals5AtLeast(c.minimum), c.atLeast5) << c.unit5;
    EXPECT_EQ(item.UnitDecimalsOrNone(c.minimum), c.orNone) << c.unit4;
    EXPECT_EQ(item.UnitDecimals5OrNone(c.minimum), c.orNone5) << c.unit5;
  }
}

// ---- volumes ------------------------------------------------------------------------

TEST(RascenkaVolumes, FaultyFormulaGivesZeroAndMarkWithoutStoppingTheOther) {
  TKvRascenka item;
  item.VolumeT = "2*(3";
  item.VolumeUser = 5;
  item.VipT = "V*4";
  item.EvaluateVolumeFormulas(kBothVolumeFormulas, nullptr);
  EXPECT_EQ(item.VolumeUser, 0);
  EXPECT_EQ(item.VipUser, 4);
  EXPECT_EQ(item.ChangeMarks, kMarkVolumeError);
}

TEST(RascenkaVolumes, VariablesAndPublishedName) {
  Parametr globals;
  globals.SetValue("L", 2.5);
  TKvRascenka item;
  item.VolumeT = "L*2";
  item.VarName = "Q1";
  item.EvaluateVolumeFormulas({.volume = true}, &globals);
  EXPECT_EQ(item.VolumeUser, 5);
  double q = 0;
  ASSERT_TRUE(globals.GetValue("Q1", q));
  EXPECT_EQ(q, 5);

  // A blank text keeps the typed volume, which is still published.
  TKvRascenka typed;
  typed.VolumeUser = 7;
  typed.VarName = "Q2";
  typed.EvaluateVolumeFormulas(kBothVolumeFormulas, &globals);
  EXPECT_EQ(typed.VolumeUser, 7);
  ASSERT_TRUE(globals.GetValue("Q2", q));
  EXPECT_EQ(q, 7);

  // An unknown name is a faulty text.
  TKvRascenka unknown;
  unknown.VipT = "NOPE+1";
  unknown.VipUser = 3;
  unknown.EvaluateVolumeFormulas({.performed = true}, &globals);
  EXPECT_EQ(unknown.VipUser, 0);
  EXPECT_EQ(unknown.ChangeMarks, kMarkVolumeError);
}

TEST(RascenkaVolumes, CarryPerformedIntoVolume) {
  TKvRascenka item;
  item.AddResource(Res("A", 1), false);
  item.GetResource(0)->CustomerVolume = 2;
  item.GetResource(0)->StateFlags = 0x301;
  item.VolumeT = "10";
  item.VipT = "3";
  item.Ostatok = 4;
  item.CarryPerformedIntoVolume(nullptr);
  EXPECT_EQ(item.VolumeUser, 7);
  EXPECT_EQ(item.VipUser, 0);
  EXPECT_EQ(item.VolumeT, "");
  EXPECT_EQ(item.VipT, "");
  EXPECT_EQ(item.GetResource(0)->CustomerVolume, 0);
  EXPECT_EQ(item.GetResource(0)->StateFlags, 0);
  EXPECT_FALSE(item.IsDeleted());

  TKvRascenka done;
  done.VipUser = 1e-9;
  done.CarryPerformedIntoVolume(nullptr);
  EXPECT_TRUE(done.IsDeleted());
  EXPECT_NE(done.ShowAttrib.DateOfDeleted, 0);

  TKvRascenka inactive;
  inactive.SetIncluded(false);
  inactive.VipUser = 2;
  inactive.CarryPerformedIntoVolume(nullptr);
  EXPECT_EQ(inactive.VolumeUser, 0);
}

TEST(RascenkaVolumes, AddPerformedToRemaining) {
  struct Case {
    bool fill;
    double ostatok;
    double volume;
    double vip;
    double expectedOstatok;
    double expectedVip;
    bool vipTextKept;
  };
  const Case cases[] = {
      {false, 1, 10, 3, 4, 0, false},
      {true, 0, 10, 0, 0, 10, true},   // nothing done yet: the whole volume
      {true, 1, 10, 3, 4, 6, false},   // remainder
      {true, 8, 10, 5, 13, 0, false},  // over the volume: nothing left
      {true, -1, -10, -3, -4, -6, false},
  };
  for (const Case& c : cases) {
    TKvRascenka item;
    item.Ostatok = c.ostatok;
    item.VolumeUser = c.volume;
    item.VipUser = c.vip;
    if (c.ostatok == 0 && c.vip == 0) item.VolumeT = "10";
    item.AddPerformedToRemaining(c.fill, nullptr);
    EXPECT_DOUBLE_EQ(item.Ostatok, c.expectedOstatok) << c.ostatok;
    EXPECT_DOUBLE_EQ(item.VipUser, c.expectedVip) << c.ostatok;
    EXPECT_EQ(item.VipT, c.vipTextKept ? item.VolumeT : std::string()) << c.ostatok;
  }
}

TEST(RascenkaVolumes, ResetActVolumes) {
  struct Case {
    bool performed;
    bool remaining;
    int numberMode;
    double vip;
    double ostatok;
    std::int32_t numFixed;
  };
  const Case cases[] = {{true, false, 0, 0, 4, 5},
                        {false, true, 1, 2, 0, -1},
                        {true, true, 2, 0, 0, 0},
                        {false, false, 3, 2, 4, 5}};
  for (const Case& c : cases) {
    TKvRascenka item;
    item.VipUser = 2;
    item.VipT = "2";
    item.Ostatok = 4;
    item.NumFixed = 5;
    item.ResetActVolumes(
        {.clearPerformed = c.performed, .clearRemaining = c.remaining, .numberMode = c.numberMode});
    EXPECT_EQ(item.VipUser, c.vip);
    EXPECT_EQ(item.VipT.empty(), c.performed);
    EXPECT_EQ(item.Ostatok, c.ostatok);
    EXPECT_EQ(item.NumFixed, c.numFixed);
  }
}

}  // namespace
}  // namespace orven
