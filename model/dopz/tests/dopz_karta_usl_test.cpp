#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/dopz/karta_usl.h"
#include "model/records/tests/dopz_test_bytes.h"

namespace orven {
namespace {

using dopz_test::Bytes;

TListItemMeteo Meteo(std::initializer_list<std::pair<int, double>> lines, int days = 22, int minutes = 480) {
  TListItemMeteo m;
  for (const auto& [d, t] : lines) m.Items.push_back({d, t, 0, 0, 0});
  m.TotalDays = days;
  m.ShiftMinutes = minutes;
  return m;
}

TEST(KartaUsl, TheWorkedExample) {
  TKartaUsl k;
  k.Calculate(Meteo({{10, 26}, {12, 32}}), false);
  ASSERT_EQ(k.ItemKS.size(), 2u);
  EXPECT_DOUBLE_EQ(k.ItemKS[0].Value, 0.455);
  EXPECT_DOUBLE_EQ(k.ItemKS[1].Value, 0.545);
  EXPECT_EQ(k.ItemKS[0].Formula, "У1п = 10 : 22 = 0.455");
  EXPECT_EQ(k.KSFormula, "(0.455 * 0.0 + 0.545 * 15.0) / 100.0");
  EXPECT_DOUBLE_EQ(k.KSValue, 0.0818);
  EXPECT_EQ(k.KTermin, 1);
  EXPECT_EQ(k.KTerminT, "(480 - 480 * 0.0818) / 480 > 0.9, принято 1");
  EXPECT_EQ(k.KTrudT, "0.455 * 1.0 + 0.545 * 1.3");
  EXPECT_DOUBLE_EQ(k.KTrud, 1.164);
  EXPECT_EQ(k.Vozduh.VredT, "( 0 * 0.455 + 6 * 0.545 ) * 1.00");
  EXPECT_DOUBLE_EQ(k.Vozduh.Vred, 3.3);
  EXPECT_DOUBLE_EQ(k.SummaFactorov, 3.3);
  EXPECT_EQ(k.Doplata, 8);
  EXPECT_DOUBLE_EQ(k.Doplata2, 3.2);
  EXPECT_EQ(k.VsegoDney, 22);
}

TEST(KartaUsl, EdgeCases) {
  TKartaUsl empty;
  empty.Dolya = 55;
  empty.KTrud = 9;
  empty.Calculate(Meteo({}), false);
  EXPECT_EQ(empty.KTrud, 0);
  EXPECT_EQ(empty.KSFormula, "");
  EXPECT_EQ(empty.Dolya, 55);

  TKartaUsl cool;
  cool.Calculate(Meteo({{22, 26}}), true);
  EXPECT_EQ(cool.KSValue, 0);
  EXPECT_EQ(cool.KTermin, 1);
  EXPECT_EQ(cool.KTerminT, "(480 - 480 * 0.0000) / 480 > 0.9, прийнято 1");
  EXPECT_EQ(cool.KTrud, 1);
  EXPECT_EQ(cool.Doplata, 0);

  // Equal days: the first takes the remainder of the shares.
  TKartaUsl thirds;
  thirds.Calculate(Meteo({{7, 26}, {7, 26}, {7, 26}}, 21), false);
  EXPECT_DOUBLE_EQ(thirds.ItemKS[0].Value, 0.334);
  EXPECT_DOUBLE_EQ(thirds.ItemKS[1].Value, 0.333);

  // Between rows and above the table: no break, coefficient 1, no points.
  for (double t : {27.05, 61.0}) {
    TKartaUsl k;
    k.Calculate(Meteo({{22, t}}), false);
    EXPECT_EQ(k.KSValue, 0) << t;
    EXPECT_EQ(k.KTrud, 1) << t;
    EXPECT_EQ(k.Vozduh.Items[0].CSHG, 0) << t;
  }
  EXPECT_EQ(HygienePoints(36.1), 12);

  // Hot enough for the exposure below 0.9: its rounding text.
  TKartaUsl hot;
  hot.Calculate(Meteo({{22, 35}}), false);
  EXPECT_DOUBLE_EQ(hot.KTermin, 0.75);
  EXPECT_EQ(hot.KTerminT, "((480 - 480 * 0.2500) / 480)^2");
  EXPECT_DOUBLE_EQ(hot.Vozduh.Vred, 6.8);  // 9 * 1.000 * 0.75
  EXPECT_EQ(hot.Doplata, 16);
}

// A month or a shift without days or minutes divided by zero; the shares
// and the exposure stay numbers.
TEST(KartaUsl, NoDaysOrMinutesGiveNumbers) {
  TKartaUsl k;
  k.Calculate(Meteo({{10, 32}, {5, 26}}, 0, 0), false);
  EXPECT_EQ(k.ItemKS[0].Value, 1);
  EXPECT_EQ(k.ItemKS[1].Value, 0);
  EXPECT_DOUBLE_EQ(k.KSValue, 0.15);
  EXPECT_DOUBLE_EQ(k.KTermin, 0.85);
  EXPECT_DOUBLE_EQ(k.Vozduh.Vred, 5.1);
}

TEST(KartaUsl, StoredFormsAndTheOptionsRuns) {
  const TListItemMeteo meteo = Meteo({{10, 26}, {12, 32}}, 20, 400);
  TKartaUsl card;
  card.Dolya = 35;
  card.Calculate(meteo, false);

  const TListItemMeteo meteoBack = MeteoOfRun(RunOfMeteo(meteo));
  EXPECT_EQ(meteoBack.Items, meteo.Items);
  EXPECT_EQ(meteoBack.TotalDays, 22);  // not stored
  EXPECT_EQ(meteoBack.ShiftMinutes, 480);
  const TOpaqueRun run = RunOfKarta(card);
  EXPECT_EQ(KartaOfRun(run), card);
  EXPECT_EQ(RunOfKarta(KartaOfRun(run)).Bytes(), run.Bytes());

  // A card without block 2 keeps the default share.
  TMemoryStream s(run.Bytes());
  TMemoryStream block;
  ASSERT_EQ(ReadTaggedBlock(s, block), 1);
  Bytes only;
  only.Block(1, Bytes().Raw(block.ToString())).End();
  EXPECT_EQ(KartaOfRun(TOpaqueRun(only.str())).Dolya, 40);

  // A count beyond the block is a read error.
  Bytes damaged;
  damaged.Block(1, Bytes().I32(1000)).End();
  EXPECT_THROW(MeteoOfRun(TOpaqueRun(damaged.str())), EReadError);
  EXPECT_THROW(KartaOfRun(TOpaqueRun(damaged.str())), EReadError);
}

TEST(KartaUsl, XmlForms) {
  const TListItemMeteo meteo = Meteo({{10, 26}, {12, 32}});
  TKartaUsl card;
  card.Calculate(meteo, false);
  pugi::xml_document doc;
  pugi::xml_node m = doc.append_child("Meteo");
  meteo.WriteXml(m);
  pugi::xml_node k = doc.append_child("Karta");
  card.WriteXml(k);
  TListItemMeteo meteoBack;
  meteoBack.ReadXml(m);
  EXPECT_EQ(meteoBack.Items, meteo.Items);
  TKartaUsl back;
  back.ReadXml(k);
  EXPECT_EQ(back, card);
}

}  // namespace
}  // namespace orven
