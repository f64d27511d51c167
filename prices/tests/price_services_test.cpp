#include "prices/price_services.h"

#include <gtest/gtest.h>

#include "prices/transport/tarif_gruza.h"

namespace orven {
namespace {

TEST(ProjectPriceServices, CarriageFeeByGroupAndDistance) {
  TTarifGruza tariffs;
  tariffs.Edition = 15;
  TTransGrup g;
  g.Nomer = 53;
  g.Tara = 0.5;
  g.Pogr = 1.5;
  g.V1 = 10;
  g.V2 = 12;
  g.V3 = 14;
  g.V4 = 16;
  g.V5 = 18;
  g.V6 = 20;
  g.V7 = 22;
  g.Adding71 = 1;
  tariffs.Groups = {g};
  tariffs.Groups.push_back(g);
  tariffs.Groups[1].Nomer = 1;
  const TProjectPriceServices services(&tariffs);
  const TPriceServices& engine = services;
  EXPECT_DOUBLE_EQ(engine.CarriageFeeForDistance(1, 80), 23);
  EXPECT_DOUBLE_EQ(engine.CarriageFeeForDistance(53, 80), 18);  // capped at 50 km under edition 15
  EXPECT_DOUBLE_EQ(engine.CarriageFeeForDistance(7, 80), 0);
  EXPECT_DOUBLE_EQ(TProjectPriceServices(nullptr).CarriageFeeForDistance(1, 80), 0);
}

}  // namespace
}  // namespace orven
