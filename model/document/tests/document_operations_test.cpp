// The nearest object estimate and the individual tables handed down.

#include "model/document/document_operations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/document/kv_document.h"
#include "model/document/project.h"

namespace orven {
namespace {

TKvDocument* Add(TKvDocument& parent, std::uint8_t kind) {
  auto d = std::make_unique<TKvDocument>();
  d->Kind = kind;
  return parent.AddChild(std::move(d));
}

TEST(DocumentOperations, ObjectEstimate) {
  TProject project;
  TKvDocument& root = project.Root();
  root.Kind = kDocProject;
  TKvDocument* object = Add(root, kDocObjectEstimate);
  TKvDocument* local = Add(*Add(*object, kDocObjectSection), kDocLocalEstimate);
  EXPECT_EQ(GetObjectEstimate(*local), object);
  EXPECT_EQ(GetObjectEstimate(*object), object);
  TKvDocument* summarySection = Add(root, kDocSummarySection);
  EXPECT_EQ(GetObjectEstimate(*Add(*summarySection, kDocLocalEstimate)), nullptr);
  EXPECT_EQ(GetObjectEstimate(root), nullptr);
}

TEST(DocumentOperations, AnEqualChildTableStopsBeingItsOwn) {
  TProject project;
  TKvDocument& root = project.Root();
  TKvDocument* child = Add(root, kDocLocalEstimate);
  TKvDocument* grandchild = Add(*child, kDocLocalEstimate);
  root.ChangeOptions([](TOptions& o) { o.WinterTable.Pokazatel = 3; });
  child->ChangeOptions([](TOptions& o) {
    o.WinterTable.Pokazatel = 3;
    o.WinterTable.FChekIndividual = true;
  });
  grandchild->ChangeOptions([](TOptions& o) {
    o.WinterTable.Pokazatel = 5;
    o.WinterTable.FChekIndividual = true;
  });
  root.SetDirtyFlags(false, kAllDirtyFlags);
  PropagateOptionsTable(root, TOptionsTable::Winter, nullptr, false);
  EXPECT_FALSE(child->Options().WinterTable.FChekIndividual);
  EXPECT_TRUE(grandchild->Options().WinterTable.FChekIndividual);
  EXPECT_DOUBLE_EQ(grandchild->Options().WinterTable.Pokazatel, 5);
  EXPECT_FALSE(child->OptionsDirty());

  TIndividual given;
  given.Pokazatel = 7;
  PropagateOptionsTable(root, TOptionsTable::Winter, &given, true);
  for (TKvDocument* d : {&root, child, grandchild}) {
    EXPECT_DOUBLE_EQ(d->Options().WinterTable.Pokazatel, 7);
    EXPECT_FALSE(d->Options().WinterTable.FChekIndividual);
  }
}

TEST(DocumentOperations, CoefficientTablesHandDownTheSameWay) {
  TProject project;
  TKvDocument& root = project.Root();
  TKvDocument* child = Add(root, kDocLocalEstimate);
  child->Coefficients.AdminNorm().Pokazatel = 9;
  child->Coefficients.AdminNorm().FChekIndividual = true;
  TIndividual given;
  given.Pokazatel = 4;
  PropagateCoefficientTable(root, TCoefficientTable::Admin, given);
  EXPECT_DOUBLE_EQ(static_cast<const THProperties&>(root.Coefficients).AdminNorm().Pokazatel, 4);
  EXPECT_FALSE(static_cast<const THProperties&>(root.Coefficients).AdminNorm().FChekIndividual);
  EXPECT_DOUBLE_EQ(static_cast<const THProperties&>(child->Coefficients).AdminNorm().Pokazatel, 9);
  EXPECT_TRUE(static_cast<const THProperties&>(child->Coefficients).AdminNorm().FChekIndividual);
}

}  // namespace
}  // namespace orven
