// The materials of a subtree priced again through one price set: the
// delivered price computed on the set's entries reaches the material in
// every estimate, other kinds keep theirs, a deleted document does nothing, and a failing step
// leaves every estimate as it was.

#include "prices/resources/reprice_materials.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "calc/engine/rascenka_calc.h"
#include "model/document/document_state.h"
#include "model/document/kv_document.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "prices/price_services.h"

namespace orven {
namespace {

std::unique_ptr<TKvResursFull> Resource(const char* code, std::uint8_t kind, double quantity, double price) {
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(code);
  r->TipR = kind;
  r->SourceKind = 1;
  r->Norma = quantity;
  r->PriceR[tprAll] = price;
  r->PriceR[tprOpt] = price;
  return r;
}

struct TProject {
  TProjectPriceServices services{nullptr};
  TCalcParams params;
  TKvDocument root;
  std::vector<TKvDocument*> estimates;

  TProject() {
    params.Prices = &services;
    params.OverheadMethod = 100;
    root.Id = "project";
    // The same material at two prices, and a machine, in two estimates.
    Estimate("estimate-1", 100);
    Estimate("estimate-2", 120);
  }
  void Estimate(const char* id, double materialPrice) {
    auto doc = std::make_unique<TKvDocument>();
    doc->Id = id;
    doc->SetKind(kDocLocalEstimate);
    doc->Collection = std::make_unique<TCollectionRasc>();
    doc->Collection->ReadWhole = true;
    auto item = std::make_unique<TKvRascenka>();
    item->Obosnov = "Е1-1-1";
    item->BookType = 1;  // an item without a norm source is not stored
    item->VolumeUser = 1;
    for (int n = 0; n < kKoeffCount; ++n) item->Coefficients.Item(n).Value = 1.0;
    item->AddResource(Resource("С111-1", 1, 2, materialPrice), false);
    item->AddResource(Resource("С200-1", 2, 1, 500 + materialPrice), false);
    ComputeCost(*item, params, TComputeCostArgs{});
    doc->Collection->AddItem(std::move(item));
    estimates.push_back(root.AddChild(std::move(doc)));
  }
  const TKvResursFull& Line(int estimate, int index) const {
    return *estimates[static_cast<std::size_t>(estimate)]->Collection->ItemAt(0)->GetResource(index);
  }
  TRepriceMaterialsRun Run() const {
    TRepriceMaterialsRun run;
    run.engine = &params;
    return run;
  }
};

TEST(RepriceMaterials, AMaterialTakesItsRecalculatedDeliveredPriceInEveryEstimate) {
  struct TCase {
    const char* name;
    bool recalc;
    double expected;  // the material's price in both estimates (0: each its own)
  };
  for (const TCase c :
       {TCase{"without variants the poured price", false, 0}, TCase{"recalculated", true, 150}}) {
    SCOPED_TRACE(c.name);
    TProject p;
    TRepriceMaterialsRun run = p.Run();
    run.how.number = 7;
    int recalculated = 0;
    if (c.recalc)
      run.recalcDeliveredPrice = [&recalculated](TKvResursFull& entry, const TRepriceMaterials& how) {
        EXPECT_EQ(how.number, 7);
        EXPECT_EQ(entry.TipR, 1) << "only materials and equipment";
        entry.PriceR[tprAll] = 150;
        ++recalculated;
      };
    EXPECT_TRUE(RepriceMaterials(p.root, run));
    if (c.recalc) {
      EXPECT_EQ(recalculated, 2) << "one entry for each price of the code";
    }
    for (int e = 0; e < 2; ++e) {
      EXPECT_DOUBLE_EQ(p.Line(e, 0).PriceR[tprAll], c.expected != 0 ? c.expected : (e == 0 ? 100 : 120));
      EXPECT_DOUBLE_EQ(p.Line(e, 0).Norma, 2) << "the quantity stays";
      EXPECT_DOUBLE_EQ(p.Line(e, 1).PriceR[tprAll], e == 0 ? 600 : 620) << "a machine keeps its price";
      EXPECT_GT(p.estimates[static_cast<std::size_t>(e)]->RawList.Size(), 0) << "stored back";
    }
  }
}

TEST(RepriceMaterials, ADeletedDocumentOrOneLeftOutChangesNothing) {
  TProject p;
  p.root.SetChangeState(kDocDeleted);
  EXPECT_FALSE(RepriceMaterials(p.root, p.Run()));
  EXPECT_DOUBLE_EQ(p.Line(1, 0).PriceR[tprAll], 120);

  TProject q;
  SetIncludedInCalculation(*q.estimates[1], false);
  EXPECT_TRUE(RepriceMaterials(q.root, q.Run()));
  EXPECT_DOUBLE_EQ(q.Line(1, 0).PriceR[tprAll], 120) << "an estimate left out of calculation";
}

// Through the model's bulk step: a failure after the set was applied puts
// every estimate back.
TEST(RepriceMaterials, AFailingStepLeavesEveryEstimateAsItWas) {
  TProject p;
  TRepriceMaterialsServices services;
  services.Reprice = [&p](TKvDocument& doc, const TCurParam&, const TRepriceMaterials&) -> bool {
    TRepriceMaterialsRun run = p.Run();
    run.recalcDeliveredPrice = [](TKvResursFull& entry, const TRepriceMaterials&) {
      entry.PriceR[tprAll] = 150;
    };
    EXPECT_TRUE(RepriceMaterials(doc, run));
    throw std::runtime_error("the store failed");
  };
  const TRepriceMaterialsServicesScope scope(services);
  const TCurParam parameters;
  EXPECT_THROW(RepriceMaterials(p.root, parameters, TRepriceMaterials{}), std::runtime_error);
  EXPECT_DOUBLE_EQ(p.Line(0, 0).PriceR[tprAll], 100);
  EXPECT_DOUBLE_EQ(p.Line(1, 0).PriceR[tprAll], 120);
}

}  // namespace
}  // namespace orven
