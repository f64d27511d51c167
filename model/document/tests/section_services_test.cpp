#include "model/section/section_services.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/expr/parametr.h"
#include "model/document/document_operations.h"
#include "model/document/global_variables.h"
#include "model/document/kv_document.h"
#include "model/document/user_comments.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"
#include "model/services/classifiers.h"

namespace orven {
namespace {

std::unique_ptr<TKvRascenka> Item(std::uint8_t tip, const std::string& code = "") {
  auto item = std::make_unique<TKvRascenka>();
  item->TipRasc = tip;
  item->Obosnov = code;
  return item;
}

std::unique_ptr<TKvResursFull> Resource(const std::string& code, std::uint8_t tip = 4, double norma = 0,
                                        std::uint8_t change = 0) {
  auto r = std::make_unique<TKvResursFull>();
  r->Obosnov = code;
  r->TipR = tip;
  r->Norma = norma;
  r->ChangeType = change;
  return r;
}

// root document > local estimate > collection > nested section > item
struct Tree {
  TKvDocument root;
  TKvDocument* estimate = nullptr;
  TCollectionRasc collection;
  TCollectionRasc* nested = nullptr;
  TKvRascenka* item = nullptr;

  Tree() {
    root.Id = "ROOT";
    estimate = root.AddChild(std::make_unique<TKvDocument>());
    estimate->Id = "EST";
    collection.InheritCoefficients(estimate);
    auto s = std::make_unique<TCollectionRasc>();
    nested = s.get();
    collection.AddItem(std::move(s));
    auto i = Item(kRascNorm, "Е1-1");
    item = i.get();
    nested->AddItem(std::move(i));
  }
};

TEST(SectionOwners, FollowTheChainUpToTheDocumentAndItsRoot) {
  Tree t;
  EXPECT_EQ(GetOwnerDocument(*t.nested), t.estimate);
  EXPECT_EQ(GetDocument(*t.item), t.estimate);
  EXPECT_EQ(GetDocumentId(*t.item), "EST");
  EXPECT_EQ(GetDocumentId(*t.nested), "EST");
  EXPECT_EQ(GetRootDocument(*t.item), &t.root);
  EXPECT_EQ(GetRootDocument(t.collection), &t.root);

  TCollectionRasc loose;
  TKvRascenka orphan;
  EXPECT_EQ(GetOwnerDocument(loose), nullptr);
  EXPECT_EQ(GetDocumentId(orphan), "");
  EXPECT_EQ(GetRootDocument(orphan), nullptr);
}

// ---- volume formulas ------------------------------------------------------------

struct VolumeCase {
  const char* volumeT;
  const char* vipT;
  double expectVolume;
  double expectVip;
  bool expectError;
};

class VolumeFormulas : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeFormulas, EvaluateWithGlobals) {
  const VolumeCase& c = GetParam();
  Parametr globals;
  globals.SetValue("A", 4);
  TKvRascenka item;
  item.VolumeUser = 99;
  item.VipUser = 99;
  item.VolumeT = c.volumeT;
  item.VipT = c.vipT;
  EvaluateVolumeFormulas(item, kBothVolumeFormulas, &globals);
  EXPECT_DOUBLE_EQ(item.VolumeUser, c.expectVolume);
  EXPECT_DOUBLE_EQ(item.VipUser, c.expectVip);
  EXPECT_EQ((item.ChangeMarks & kMarkVolumeError) != 0, c.expectError);
}

void PrintTo(const VolumeCase& c, std::ostream* os) {
  *os << "volume \"" << c.volumeT << "\", performed \"" << c.vipT << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeFormulas,
    ::testing::Values(VolumeCase{"2*3", "1.5", 6, 1.5, false},  // plain numbers
                      VolumeCase{"A+1", "A/2", 5, 2, false},    // global variable
                      VolumeCase{"V*5", "", 5, 99, false},      // "V" is 1; blank keeps the value
                      VolumeCase{"2*", "A*3", 0, 12, true},     // a failed formula does not stop the other
                      VolumeCase{"B+1", "", 0, 99, true},       // unknown name is an error
                      VolumeCase{"  ", "(A", 99, 0, true}));

TEST(VolumeFormulasTexts, VolumeTextShowsValuesPerformedKeepsNames) {
  Parametr globals;
  globals.SetValue("A", 4);
  TKvRascenka item;
  item.VolumeT = "A*2";
  item.VipT = "A*2";
  TVolumeTexts texts;
  EvaluateVolumeFormulas(item, kBothVolumeFormulas, &globals, &texts);
  EXPECT_EQ(texts.Volume.find('A'), std::string::npos) << texts.Volume;
  EXPECT_NE(texts.Volume.find('4'), std::string::npos) << texts.Volume;
  EXPECT_NE(texts.Performed.find('A'), std::string::npos) << texts.Performed;

  // Without globals there is no expanded text.
  EvaluateVolumeFormulas(item, kBothVolumeFormulas, nullptr, &texts);
  EXPECT_TRUE(texts.Volume.empty());
}

TEST(VolumeFormulasTexts, VarNamePublishesTypedVolumeEvenWithoutFormula) {
  Parametr globals;
  TKvRascenka item;
  item.VarName = "X";
  item.VolumeUser = 7.5;
  EvaluateVolumeFormulas(item, {.volume = true}, &globals);
  double x = 0;
  ASSERT_TRUE(globals.GetValue("X", x));
  EXPECT_DOUBLE_EQ(x, 7.5);
  EXPECT_EQ(item.ChangeMarks & kMarkVolumeError, 0);
}

TEST(VolumeFormulasTexts, DocumentFormUsesInstalledGlobals) {
  static Parametr table;
  table.Clear();
  table.SetValue("L", 3);
  TKvDocument doc;
  TKvRascenka item;
  item.VolumeT = "L*2";
  EvaluateVolumeFormulas(item, doc);  // no provider, no stored variables: the name is unknown
  EXPECT_DOUBLE_EQ(item.VolumeUser, 0);
  item.ChangeMarks = 0;

  // The variables the options keep.
  TGlobalVarCollect stored;
  stored.SetVariable("L", "1", "2.5", 2.5, "", "", "", "");
  doc.ChangeOptions([&](TOptions& o) { StoreGlobalVariables(o, stored); });
  EvaluateVolumeFormulas(item, doc);
  EXPECT_DOUBLE_EQ(item.VolumeUser, 5);
  EXPECT_EQ(item.ChangeMarks & kMarkVolumeError, 0);
  {
    TSectionServices services{.DocumentGlobals = [](const TKvDocument&) -> Parametr* { return &table; }};
    TSectionServicesScope scope(services);
    EvaluateVolumeFormulas(item, doc);
  }
  EXPECT_DOUBLE_EQ(item.VolumeUser, 6);
  EXPECT_EQ(item.ChangeMarks & kMarkVolumeError, 0);
}

// ---- coefficient numbers ------------------------------------------------------------

struct PairCase {
  std::uint8_t tip;
  std::uint8_t book;
  std::uint8_t vid;
  const char* code;
  std::int32_t auxFlags;
  bool found;
  int first;
  int second;
};

class CoefficientNumbers : public ::testing::TestWithParam<PairCase> {};

TEST_P(CoefficientNumbers, ByNormSourceThenKindOfWorks) {
  const PairCase& c = GetParam();
  TKvRascenka item;
  item.TipRasc = c.tip;
  item.BookType = c.book;
  item.VidZatrat = c.vid;
  item.Obosnov = c.code;
  item.AuxFlags = c.auxFlags;
  int a = -1, b = -1;
  ASSERT_EQ(GetCoefficientNumbers(item, a, b), c.found);
  if (c.found) {
    EXPECT_EQ(a, c.first);
    EXPECT_EQ(b, c.second);
  }
}

void PrintTo(const PairCase& c, std::ostream* os) {
  *os << "kind " << int(c.tip) << ", book " << int(c.book) << ", kind of works " << int(c.vid) << ", code \""
      << c.code << "\", flags " << c.auxFlags;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoefficientNumbers,
    ::testing::Values(PairCase{0, 1, 0, "ГЕ46-1-1", 0, true, 46, 155},
                      PairCase{0, 1, 0, "Е46-2", 0, true, 46, 155},
                      PairCase{0, 1, 0, "Е35-2", 0, true, 43, 144},
                      PairCase{0, 1, 0, "ГЕ35-2", 0, true, 43, 144},
                      PairCase{0, 1, 0, "Е1-1", 0, true, 40, 141}, PairCase{0, 2, 0, "", 0, true, 41, 142},
                      PairCase{0, 3, 0, "", 0, true, 44, 153}, PairCase{0, 5, 0, "", 0, true, 156, 157},
                      PairCase{0, 6, 0, "", 0, true, 42, 143}, PairCase{0, 7, 0, "", 0, true, 45, 154},
                      PairCase{0, 9, 0, "", 0, true, 40, 141}, PairCase{0, 9, 5, "", 0, true, 40, 141},
                      PairCase{0, 9, 1, "", 0, true, 41, 142}, PairCase{0, 9, 2, "", 0, true, 42, 143},
                      PairCase{0, 9, 6, "", 0, true, 43, 144}, PairCase{0, 9, 3, "", 0, false, 0, 0},
                      PairCase{9, 2, 0, "", 0, false, 0, 0},         // freight line of mode 0
                      PairCase{9, 2, 0, "", 0x10, true, 41, 142},    // mode 1
                      PairCase{9, 9, 1, "", 0x20, true, 41, 142}));  // mode 2

// ---- resource codes, special resources, flags ----------------------------------------

TEST(RateItemServices, ResourceCodesDropSeriesLetters) {
  TKvRascenka item;
  item.AddResource(Resource("СН101-1#2"), false);
  item.AddResource(Resource("С101-2"), false);
  item.AddResource(Resource("Т1-5"), false);
  item.AddResource(Resource("  "), false);
  item.ExtraResources.push_back(Resource("С5-1#abc"));
  item.ExtraResources.push_back(Resource("СНИП"));
  const std::vector<std::string> want{"101-1", "101-2", "Т1-5", "5-1", "ИП"};
  EXPECT_EQ(GetResourceCodes(item), want);
}

TEST(RateItemServices, SpecialResourcesGoToTheirAmountsAndColumns) {
  TKvRascenka item;
  item.Coefficients.Item(4).Value = 2;
  item.Coefficients.Item(10).Value = 1.5;
  item.Coefficients.Item(108).Value = 0.5;
  item.AddResource(Resource("5", 4, 2.5), false);
  AddSpecialResource(item, *Resource("5", 4, 2.5));
  AddSpecialResource(item, *Resource("6", 4, 1));
  AddSpecialResource(item, *Resource("7", 4, 3));
  AddSpecialResource(item, *Resource("712", 4, 10));
  AddSpecialResource(item, *Resource("6237", 4, 4));
  AddSpecialResource(item, *Resource("999", 4, 100));
  EXPECT_DOUBLE_EQ(SpecialAmount(item, 0), 2.5);
  EXPECT_DOUBLE_EQ(SpecialAmount(item, 1), 1);
  EXPECT_DOUBLE_EQ(SpecialAmount(item, 2), 3);
  // They are the summary quantities the calculation scales and the
  // accumulator adds up, not the group amounts stored beside them.
  EXPECT_DOUBLE_EQ(item.PriceFactor, 2.5);
  EXPECT_DOUBLE_EQ(item.SoilVolume, 1);
  EXPECT_DOUBLE_EQ(item.SoilMass, 3);
  EXPECT_EQ(item.GroupALabour + item.GroupAWages + item.GroupBLabour + item.GroupBWages, 0);
  EXPECT_DOUBLE_EQ(item.UnitCost[2], 10);
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[2], 10);
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[3], 2.843);               // 10 × 0.2843
  EXPECT_DOUBLE_EQ(item.UnitCost[3], 2.843 * 2 * 1.5 * 0.5);  // × coefficients 4, 10, 108
  EXPECT_DOUBLE_EQ(item.UnitCost[4], 4);
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[4], 4);
  EXPECT_DOUBLE_EQ(item.UnitCost[0], 0);
}

TEST(RateItemServices, PzhTspItems) {
  struct Case {
    const char* code;
    std::vector<std::tuple<const char*, std::uint8_t, std::uint8_t>> resources;  // code, kind, state
    bool want;
  };
  const std::vector<Case> cases{
      {"ПЖ5-1", {{"С1", 4, 0}}, true},
      {"ПЖ2-3", {}, true},
      {"Е1-1", {}, true},
      {"Е1-1", {{"ТСП-1", 12, 0}, {"Т1", 12, 1}}, true},  // a removed line does not count
      {"Е1-1", {{"ТСП-1", 12, 0}, {"Т1", 12, 5}}, false},
      {"Е1-1", {{"ТСП-1", 4, 0}}, false},
  };
  for (const Case& c : cases) {
    TKvRascenka item;
    item.Obosnov = c.code;
    for (const auto& [code, kind, state] : c.resources)
      item.AddResource(Resource(code, kind, 1, state), false);
    EXPECT_EQ(IsPzhTspItem(item), c.want) << c.code << " " << c.resources.size();
  }
}

TEST(RateItemServices, ComparisonNote) {
  TKvRascenka item;
  EXPECT_EQ(GetComparisonNote(item), "");
  item.Primechanie = "  note &hidden& tail#x ";
  EXPECT_EQ(GetComparisonNote(item), "\n note  tail\nx");
  item.VidZatrat = 2;
  item.ObosnovPrice = "a#b";
  EXPECT_EQ(GetComparisonNote(item), "\n note  tail\nx\na\nb");
  item.Primechanie = "&all hidden";  // nothing left of the note: the price text alone
  EXPECT_EQ(GetComparisonNote(item), "\na\nb");
  item.Primechanie.clear();
  EXPECT_EQ(GetComparisonNote(item), "\na\nb");
}

class FakeFacts : public TMaterialFacts {
 public:
  bool HasRecord(const TKvRascenka&) const override { return true; }
  bool HasOwnPrice(const TKvRascenka& item) const override { return item.Name == "own"; }
  bool TransportResult(const TKvRascenka&, double& value) const override {
    value = 77;
    return true;
  }
  double OwnFreightFigure(const TKvRascenka&) const override { return 3.5; }
};

class FakeTariffs : public TFreightTariffs {
 public:
  bool FindGroup(std::int32_t group, double& figure) const override {
    if (group != 7) return false;
    figure = 12.5;
    return true;
  }
  double DefaultFigure() const override { return 9; }
};

TEST(RateItemServices, FreightFigure) {
  FakeTariffs tariffs;
  TKvRascenka item;
  item.TipRasc = kRascMaterial;
  EXPECT_DOUBLE_EQ(GetFreightFigure(item, tariffs), -100);  // no material record by default
  FakeFacts facts;
  TSectionServices services{.MaterialFacts = &facts};
  TSectionServicesScope scope(services);
  item.GruppaTr = 7;
  EXPECT_DOUBLE_EQ(GetFreightFigure(item, tariffs), 12.5);
  item.GruppaTr = 8;
  EXPECT_DOUBLE_EQ(GetFreightFigure(item, tariffs), 9);
  item.Options |= rascopt::OwnTransportDistance;
  EXPECT_DOUBLE_EQ(GetFreightFigure(item, tariffs), 3.5);
  item.Name = "own";
  EXPECT_DOUBLE_EQ(GetFreightFigure(item, tariffs), -100);
  item.Name.clear();
  item.Options = 0;
  item.TipRasc = kRascEquipment;
  EXPECT_DOUBLE_EQ(GetFreightFigure(item, tariffs), -100);  // no transport model
  item.Options |= rascopt::OwnLorry;
  item.GruppaTr = 7;
  EXPECT_DOUBLE_EQ(GetFreightFigure(item, tariffs), 12.5);
  item.TipRasc = kRascNorm;
  EXPECT_DOUBLE_EQ(GetFreightFigure(item, tariffs), -100);
}

// ---- section services ---------------------------------------------------------------

struct SearchCase {
  const char* name;
  std::vector<std::string> texts;
  int mode;
  bool whole;
  int stop;
  bool want;
};

class SectionSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SectionSearch, Matches) {
  const SearchCase& c = GetParam();
  TCollectionRasc s;
  s.mName = c.name;
  EXPECT_EQ(MatchesSearch(s, c.texts, c.mode, c.whole, c.stop), c.want);
}

void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << '"' << c.name << "\" for";
  for (const std::string& t : c.texts) *os << " \"" << t << '"';
  *os << ", mode " << c.mode << (c.whole ? ", whole words" : "") << ", stop " << c.stop;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionSearch,
    ::testing::Values(SearchCase{"Бетонные работы", {"БЕТОН"}, 1, false, 1, true},
                      SearchCase{"Бетонные работы", {"БЕТОН"}, 1, true, 1, false},  // followed by a capital
                      SearchCase{"Бетон-1 работы", {"БЕТОН"}, 1, true, 1, true},    // followed by "-"
                      SearchCase{"Бетон класса B", {"БЕТОН"}, 1, true, 1, true},    // followed by a blank
                      SearchCase{"Стены Ґанку", {"ҐАНК"}, 1, true, 1, false},
                      SearchCase{"Фундамент", {"ДАМ"}, 1, true, 1, false},  // preceded by a letter
                      SearchCase{"Кровля и стены", {"ПОЛ", "СТЕНЫ"}, 1, false, 1, true},
                      SearchCase{"Кровля и стены", {"ПОЛ", "СТЕНЫ"}, 1, false, 0, false},
                      SearchCase{"Кровля и стены", {"КРОВЛЯ", "СТЕНЫ"}, 1, false, 0, true},
                      SearchCase{"Кровля", {"КРОВЛЯ"}, 0, false, 1, false},  // no standard fragment
                      SearchCase{"Кровля", {"КРОВЛЯ"}, 2, false, 1, false}));

TEST(SectionServices, RefreshFactorAndCopy) {
  TCollectionRasc s;
  s.VolumeUser = 4;
  s.Coefficients.Item(15).Value = 1.5;
  RefreshFactor(s);
  EXPECT_DOUBLE_EQ(s.Factor, 6);

  s.mName = "Раздел";
  auto kept = Item(kRascNorm, "Е1-1");
  kept->BookType = 1;  // the stream form leaves out items without a norm source
  s.AddItem(std::move(kept));
  auto nested = std::make_unique<TCollectionRasc>();
  nested->mName = "Вложенный";
  s.AddItem(std::move(nested));
  TCollectionRasc copy;
  copy.AddItem(Item(kRascMaterial, "old"));
  CopyFrom(copy, s, false);
  EXPECT_EQ(copy.mName, "Раздел");
  ASSERT_EQ(copy.Count(), 2);
  ASSERT_NE(copy.ItemAt(0), nullptr);
  EXPECT_EQ(copy.ItemAt(0)->Obosnov, "Е1-1");
  ASSERT_NE(copy.SectionAt(1), nullptr);
  EXPECT_EQ(copy.SectionAt(1)->mName, "Вложенный");
}

class RecordingStore : public TCommentStore {
 public:
  std::vector<std::pair<std::int32_t, std::vector<std::string>>> writes;
  std::vector<UTItemOfComments> SelectComments(std::string_view, std::optional<std::int32_t>) override {
    return {};
  }
  void ReplaceComments(std::string_view projectId, std::string_view documentId,
                       std::optional<std::int32_t> position,
                       const std::vector<UTItemOfComments>& items) override {
    EXPECT_EQ(projectId, "PRJ");
    EXPECT_EQ(documentId, "DOC");
    std::vector<std::string> texts;
    for (const auto& i : items) texts.push_back(i.NameUs);
    writes.emplace_back(position.value_or(-1), texts);
  }
};

std::string CommentRun(const std::string& text) {
  UTListOfComments list;
  list.Add("user", "id", "", text, 0, 0, 0);
  TMemoryStream m;
  list.SaveToStream(m);
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
}

TEST(SectionServices, CommentsAreWrittenUnderEachUniqueNumber) {
  TCollectionRasc s;
  s.FUnicode = 1;
  s.CommentsStored = CommentRun("раздел");
  auto item = Item(kRascNorm);
  item->FUnicode = 2;
  item->CommentsStored = CommentRun("позиция");
  s.AddItem(std::move(item));
  auto nested = std::make_unique<TCollectionRasc>();
  nested->FUnicode = 3;
  TCollectionRasc* n = nested.get();
  s.AddItem(std::move(nested));
  RecordingStore store;
  SaveComments(s, store, "DOC", "PRJ");
  ASSERT_EQ(store.writes.size(), 3u);
  EXPECT_EQ(store.writes[0].first, 1);
  EXPECT_EQ(store.writes[0].second, std::vector<std::string>{"раздел"});
  EXPECT_EQ(store.writes[1].first, 2);
  EXPECT_EQ(store.writes[1].second, std::vector<std::string>{"позиция"});
  EXPECT_EQ(store.writes[2].first, 3);
  EXPECT_TRUE(store.writes[2].second.empty());

  n->CommentsStored = std::string("\x01\x00\x04\x00\x00\x00\x05", 7);  // cut short
  RecordingStore again;
  EXPECT_THROW(SaveComments(s, again, "DOC", "PRJ"), EReadError);
}

TEST(SectionServices, ProfitNormsReachSpecialPositionsAndSkipGroupedSections) {
  TIndividual table;
  table.Pokazatel = 12.5;
  table.PokazatelTrud = 3;
  table.FUslovie = true;

  TCollectionRasc s;
  auto special = Item(kRascSpecial);
  TKvRascenka* sp = special.get();
  s.AddItem(std::move(special));
  auto plain = Item(kRascNorm);
  TKvRascenka* pl = plain.get();
  s.AddItem(std::move(plain));

  EXPECT_TRUE(ApplyProfitNorms(s, table));
  EXPECT_TRUE(sp->Coefficients.ProfitNorm().FChekIndividual);
  EXPECT_DOUBLE_EQ(sp->Coefficients.ProfitNorm().Pokazatel, 12.5);
  EXPECT_TRUE(sp->Coefficients.ProfitNorm().FUslovie);
  EXPECT_DOUBLE_EQ(pl->Coefficients.ProfitNorm().Pokazatel, 12.5);
  EXPECT_FALSE(pl->Coefficients.ProfitNorm().FChekIndividual);
  EXPECT_DOUBLE_EQ(s.Coefficients.ProfitNorm().Pokazatel, 12.5);
  // Nothing left to change.
  EXPECT_FALSE(ApplyProfitNorms(s, table));
  // The administrative norm is its own record.
  EXPECT_DOUBLE_EQ(sp->Coefficients.AdminNorm().Pokazatel, TIndividualPribul().Pokazatel);
  EXPECT_TRUE(ApplyAdminNorms(s, table));
  EXPECT_DOUBLE_EQ(sp->Coefficients.AdminNorm().Pokazatel, 12.5);

  TCollectionRasc grouped;
  grouped.Grouping = std::make_unique<_TGrouppedRasc>();
  EXPECT_FALSE(ApplyProfitNorms(grouped, table));
}

TEST(SectionServices, RegionNamesOfActiveItemsInFirstSeenOrder) {
  TCollectionRasc s;
  auto add = [](TCollectionRasc& into, std::uint8_t tip, const char* region, bool active) {
    auto i = Item(tip);
    i->Region.FRegion = 1;
    i->Region.RegionName = region;
    if (!active) i->State = kRascDeleted;
    into.AddItem(std::move(i));
  };
  add(s, kRascNorm, "Київ", true);
  auto nested = std::make_unique<TCollectionRasc>();
  add(*nested, kRascMaterial, "Львів", true);
  add(*nested, kRascNorm, "Київ", true);
  add(*nested, kRascNorm, "Одеса", false);
  s.AddItem(std::move(nested));
  add(s, kRascNoCost, "Харків", true);
  add(s, kRascRemovedOutright, "Суми", true);
  EXPECT_EQ(GetRegionNames(s), "Київ,Львів");

  TKvDocument folder;
  folder.Kind = kDocObjectEstimate;
  EXPECT_EQ(GetRegionNames(folder), "");
}

// ---- classifier sets ------------------------------------------------------------------

class ModeList : public TClassifierList {
 public:
  explicit ModeList(int mode) : mode_(mode) {}
  int Mode() const override { return mode_; }

 private:
  int mode_;
};

class ModeFactory : public TClassifierServices {
 public:
  int mode = 2;
  std::unique_ptr<TClassifierList> CreateList(TKvDocument&) override {
    return std::make_unique<ModeList>(mode);
  }
};

class RecordingClassifiers : public TSectionClassifierServices {
 public:
  std::vector<std::string> calls;
  int ActiveClassifier(TClassifierList&, int which) override { return which == 1 ? 11 : 22; }
  bool LoadSetForObject(TClassifierList&, int which, int parent, const std::string& documentId,
                        const std::string& objectId, std::string& codesText) override {
    calls.push_back(std::to_string(which) + "/" + std::to_string(parent) + "/" + documentId + "/" + objectId);
    codesText += "K" + std::to_string(which) + "#";
    return true;
  }
};

class HtmlClassifiers : public RecordingClassifiers {
 public:
  std::string ObjectInfoHtml(TClassifierList&, const TCollectionRasc& s, const std::string& unit,
                             double factor, int) override {
    return s.mName + "|" + unit + "|" + std::to_string(static_cast<int>(factor));
  }
  std::string GroupInfoHtml(TClassifierList&, const TKvRascenka& item, int mode, const std::string& unit,
                            double volume, int) override {
    return item.Obosnov + "|" + std::to_string(mode) + "|" + unit + "|" +
           std::to_string(static_cast<int>(volume));
  }
};

TEST(ClassifierHtml, BlocksOfSectionsAndItemsNeedARootDocument) {
  HtmlClassifiers html;
  TSectionServices services{.Classifiers = &html};
  TSectionServicesScope scope(services);
  Tree t;
  t.nested->mName = "Стены";
  t.nested->mSize = "м2";
  t.nested->Factor = 12;
  t.item->Size = "м3";
  t.item->VolumeUser = 7;
  EXPECT_EQ(BuildClassifierInfoHtml(*t.nested, 0), "Стены|м2|12");
  EXPECT_EQ(BuildClassifierInfoHtml(*t.item, 0, 3), "Е1-1|3|м3|7");
  TCollectionRasc loose;
  EXPECT_EQ(BuildClassifierInfoHtml(loose, 0), "");
}

class ClassifierSets : public ::testing::Test {
 protected:
  ModeFactory factory;
  RecordingClassifiers recorder;
  TSectionServices services{.Classifiers = &recorder};
  TClassifierServicesScope factoryScope{factory};
  TSectionServicesScope servicesScope{services};
};

TEST_F(ClassifierSets, LoadedForSectionNestedSectionsAndItems) {
  Tree t;
  const std::string s0 = t.collection.FGUIDCOLLECT, s1 = t.nested->FGUIDCOLLECT, i1 = t.item->FGUIDRASC;
  LoadClassifierSets(t.collection, *t.estimate);
  const std::vector<std::string> want{"1/0/EST/" + s0,  "2/11/EST/" + s0, "1/0/EST/" + s1,
                                      "2/11/EST/" + s1, "1/0/EST/" + i1,  "2/11/EST/" + i1};
  EXPECT_EQ(recorder.calls, want);
  EXPECT_EQ(t.estimate->ClassifierCodes, "K1#K1#K1#");
  EXPECT_EQ(t.estimate->ClassifierCodes2, "K2#K2#K2#");

  recorder.calls.clear();
  LoadClassifierSets(t.collection, *t.estimate, 2, false);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"2/11/EST/" + s0});
}

// Each object's set gives the codes the table names for it.
class CodeClassifiers : public RecordingClassifiers {
 public:
  std::map<std::string, std::string> codes;  // by document id + "/" + object id
  std::vector<std::string> assignments;
  bool LoadSetForObject(TClassifierList&, int which, int, const std::string& documentId,
                        const std::string& objectId, std::string& codesText) override {
    const auto it = codes.find(documentId + "/" + objectId);
    if (it == codes.end()) return false;
    codesText += (which == 2 ? "B" : "") + it->second;
    return true;
  }
  void LoadAssignments(TClassifierList&, int which, const std::string& projectId) override {
    assignments.push_back(std::to_string(which) + "/" + projectId);
  }
};

class ClassifierTexts : public ::testing::Test {
 protected:
  ModeFactory factory;
  CodeClassifiers classifiers;
  TSectionServices services{.Classifiers = &classifiers};
  TClassifierServicesScope factoryScope{factory};
  TSectionServicesScope servicesScope{services};
  TKvDocument root;
  TKvDocument* estimate = nullptr;

  void SetUp() override {
    root.Id = "ROOT";
    estimate = root.AddChild(std::make_unique<TKvDocument>());
    estimate->Id = "EST";
    estimate->Collection = std::make_unique<TCollectionRasc>();
    estimate->Collection->InheritCoefficients(estimate);
    classifiers.codes = {
        {"ROOT/", "1#"}, {"EST/", "11#1#7#"}, {"EST/" + estimate->Collection->FGUIDCOLLECT, "7#"}};
  }
};

TEST_F(ClassifierTexts, EachDocumentCollectsItsSectionsThenItsOwnCodesOnce) {
  root.ClassifierCodes = "old#";
  estimate->ClassifierCodes2 = "old#";
  GetClassifierTexts(root, 0);
  EXPECT_EQ(classifiers.assignments, (std::vector<std::string>{"1/ROOT", "2/ROOT"}));
  EXPECT_EQ(root.ClassifierCodes, "1#");
  EXPECT_EQ(root.ClassifierCodes2, "B1#");
  // "1" is no repeat of "11"; "7" came with the section already.
  EXPECT_EQ(estimate->ClassifierCodes, "7#11#1#");
  EXPECT_EQ(estimate->ClassifierCodes2, "B7#B11#1#7#");
}

TEST_F(ClassifierTexts, OneClassifierLeavesTheSecondTextEmpty) {
  GetClassifierTexts(root, 1);
  EXPECT_EQ(classifiers.assignments, (std::vector<std::string>{"1/ROOT"}));
  EXPECT_EQ(estimate->ClassifierCodes, "7#11#1#");
  EXPECT_EQ(estimate->ClassifierCodes2, "");
}

TEST_F(ClassifierTexts, BelowTheTopTheProjectsAssignmentsAreNotRead) {
  GetClassifierTexts(*estimate, 0);
  EXPECT_TRUE(classifiers.assignments.empty());
  EXPECT_EQ(estimate->ClassifierCodes, "7#11#1#");
}

TEST_F(ClassifierTexts, WithoutAnActiveClassifierTheTextsAreOnlyEmptied) {
  factory.mode = 0;
  TKvDocument plain;
  plain.ClassifierCodes = "old#";
  plain.ClassifierCodes2 = "old#";
  GetClassifierTexts(plain, 0);
  EXPECT_EQ(plain.ClassifierCodes, "");
  EXPECT_EQ(plain.ClassifierCodes2, "");
  EXPECT_TRUE(classifiers.assignments.empty());
}

TEST_F(ClassifierSets, NothingWithoutAnActiveClassifier) {
  factory.mode = 0;
  Tree t;
  LoadClassifierSets(t.collection, *t.estimate);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(t.estimate->ClassifierCodes, "");
}

TEST_F(ClassifierSets, OneClassifierLoadsOnlyTheFirstSet) {
  factory.mode = 1;
  Tree t;
  LoadClassifierSets(t.collection, *t.estimate, 0, false);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"1/0/EST/" + t.collection.FGUIDCOLLECT});
}

}  // namespace
}  // namespace orven
