// Sections and rate items reach the document that holds them only through
// TSectionOwner: these tests place them under a stand-in owner, with no
// document built or linked, and check every look-up the section layer makes.

#include "model/section/section_owner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "core/expr/parametr.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/h_properties.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_services.h"
#include "model/services/classifiers.h"

namespace orven {
namespace {

class ModeList : public TClassifierList {
 public:
  int Mode() const override { return 2; }
};

// An owner that is no document: what a section asks of it, held in fields.
class StandInOwner : public TSectionOwner {
 public:
  explicit StandInOwner(std::string id, StandInOwner* root = nullptr) : id_(std::move(id)), root_(root) {}

  THProperties coefficients;
  ModeList classifiers;
  std::string codes1, codes2;
  double variableL = 0;
  bool variablesDamaged = false;
  TCollectionRasc* collection = nullptr;

  TKvDocument* OwnerDocument() override { return nullptr; }
  const TKvDocument* OwnerDocument() const override { return nullptr; }
  const std::string& OwnerId() const override { return id_; }
  TSectionOwner& OwnerRoot() override { return root_ != nullptr ? *root_ : *this; }
  const THProperties& OwnerCoefficients() const override { return coefficients; }
  TClassifierList& OwnerClassifiers() override { return classifiers; }
  std::string& OwnerClassifierCodes(int which) override { return which == 2 ? codes2 : codes1; }
  void LoadStoredVariables(Parametr& table) const override {
    if (variablesDamaged) throw EReadError("damaged variables");
    table.SetValue("L", variableL);
  }
  TCollectionRasc* OwnerCollection() override { return collection; }

 private:
  std::string id_;
  StandInOwner* root_;
};

// owner > collection > nested section > item
struct Placed {
  StandInOwner root{"ROOT"};
  StandInOwner owner{"EST", &root};
  TCollectionRasc collection;
  TCollectionRasc* nested = nullptr;
  TKvRascenka* item = nullptr;

  Placed() {
    owner.coefficients.SetCoefficient(4, "1.5", {.changed = true}, 1.5);
    auto s = std::make_unique<TCollectionRasc>();
    nested = s.get();
    auto i = std::make_unique<TKvRascenka>();
    i->TipRasc = kRascNorm;
    i->Obosnov = "Е1-1";
    item = i.get();
    s->AddItem(std::move(i));
    collection.AddItem(std::move(s));
    collection.InheritCoefficients(&owner);
  }
};

TEST(SectionOwnerStandIn, SectionsAndItemsFindTheirOwnerThroughTheChain) {
  Placed p;
  EXPECT_EQ(GetDocumentId(p.collection), "EST");
  EXPECT_EQ(GetDocumentId(*p.nested), "EST");
  EXPECT_EQ(GetDocumentId(*p.item), "EST");
  // No document stands behind it, and the section says so.
  EXPECT_EQ(GetOwnerDocument(*p.nested), nullptr);
  EXPECT_EQ(GetRootDocument(*p.item), nullptr);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(p.collection.Owner));
  EXPECT_EQ(p.collection.DocumentOwner(), &p.owner);
  // The owner's coefficient set reaches every entry.
  EXPECT_DOUBLE_EQ(p.nested->Coefficients.Item(4).Value, 1.5);
  EXPECT_DOUBLE_EQ(p.item->Coefficients.Item(4).Value, 1.5);

  // Placed under a section instead, the collection has no owner of its own.
  TCollectionRasc top;
  p.collection.InheritCoefficients(&top);
  EXPECT_EQ(p.collection.DocumentOwner(), nullptr);
  EXPECT_EQ(GetDocumentId(*p.item), "");
}

class RecordingClassifiers : public TSectionClassifierServices {
 public:
  std::vector<std::string> calls;
  TClassifierList* lastList = nullptr;
  int ActiveClassifier(TClassifierList&, int which) override { return which == 1 ? 11 : 22; }
  bool LoadSetForObject(TClassifierList& list, int which, int, const std::string& documentId,
                        const std::string&, std::string& codesText) override {
    lastList = &list;
    calls.push_back(std::to_string(which) + "/" + documentId);
    codesText += "K" + std::to_string(which) + "#";
    return true;
  }
  std::string RateItemDisplayCodes(TClassifierList& list, const TKvRascenka& item) override {
    lastList = &list;
    return "codes of " + item.Obosnov;
  }
};

TEST(SectionOwnerStandIn, ClassifierSetsUseTheRootsListAndFillTheOwnersCodes) {
  RecordingClassifiers recorder;
  TSectionServices services{.Classifiers = &recorder};
  TSectionServicesScope scope(services);
  Placed p;
  LoadClassifierSets(*p.nested, p.owner, 0, false);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"1/EST", "2/EST"}));
  EXPECT_EQ(recorder.lastList, &p.root.classifiers);
  EXPECT_EQ(p.owner.codes1, "K1#");
  EXPECT_EQ(p.owner.codes2, "K2#");
  EXPECT_EQ(p.root.codes1, "");

  recorder.lastList = nullptr;
  EXPECT_EQ(GetClassifierText(*p.item), "codes of Е1-1");
  EXPECT_EQ(recorder.lastList, &p.root.classifiers);
}

TEST(SectionOwnerStandIn, VolumeFormulasSeeTheOwnersStoredVariables) {
  StandInOwner owner("EST");
  owner.variableL = 2.5;
  TKvRascenka item;
  item.VolumeT = "L*2";
  EvaluateVolumeFormulas(item, owner);
  EXPECT_DOUBLE_EQ(item.VolumeUser, 5);
  EXPECT_EQ(item.ChangeMarks & kMarkVolumeError, 0);

  // A damaged variables block leaves the formula without its variable.
  owner.variablesDamaged = true;
  TKvRascenka again;
  again.VolumeT = "L*2";
  EXPECT_NO_THROW(EvaluateVolumeFormulas(again, owner));
  EXPECT_DOUBLE_EQ(again.VolumeUser, 0);
}

TEST(SectionOwnerStandIn, RegionNamesComeFromTheOwnersCollection) {
  StandInOwner owner("EST");
  EXPECT_EQ(GetRegionNames(owner), "");
  TCollectionRasc collection;
  auto item = std::make_unique<TKvRascenka>();
  item->TipRasc = kRascNorm;
  item->Region.FRegion = 1;
  item->Region.RegionName = "Київ";
  collection.AddItem(std::move(item));
  owner.collection = &collection;
  EXPECT_EQ(GetRegionNames(owner), "Київ");
}

}  // namespace
}  // namespace orven
