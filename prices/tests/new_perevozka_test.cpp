#include "prices/transport/new_perevozka.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "prices/transport/param_mash_perev.h"

namespace orven {
namespace {

std::string Bytes(const TNewPerevozka& p) {
  TMemoryStream s;
  p.SaveToStream(s);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// A model with a value in every stored field that differs from its default.
TNewPerevozka Filled() {
  TNewPerevozka p;
  p.FVM = 1;
  TAvtomobil& v = p.Avtomobil;
  v.Obosnov = "С311-1";
  v.FIsUsePricep = 3;
  v.Gpr = 4.5;
  v.G00 = 12;
  v.Ga00 = 10.5;
  v.FIsSamosval = 1;
  for (int i = 1; i <= kAvtoSlotCount; ++i) v.Slot(i) = {i * 1.5, i * 2.25, i * 0.5};
  v.HW = {1, 2, 3, 4};
  v.HG = {0.5, 0.25, 0.125, 2};
  v.HOB = {7, 8, 9, 10};
  v.KP00 = 1.1;
  v.TarifZp = 95.5;
  v.ShinaKol = 6;
  v.ShinaKolP = 8;
  v.Toep = 0.3;
  v.Np00 = 12345.5;
  v.NpString = "100/2";
  v.Tzm = 8;
  v.VVpz = 0.38;
  v.FABSShina = true;
  v.FABSShinaValue = 777;
  p.Gruz.GKq = 0.85;
  p.Gruz.Tpogr = 12;
  p.Gruz.UIDpogr = "A";
  p.Gruz.CLCKR = false;
  p.Gruz.KReisov = 3;
  p.Organizaciya.GodovObTransportWork = 1e6;
  p.Organizaciya.CountAvto = 12;
  p.Organizaciya.FNalogGruazYavno = true;
  p.Organizaciya.Knas = 1.2;
  p.Organizaciya.Comment = "перевізник";
  p.Marshrut.PGRG.Distance(1) = 40;
  p.Marshrut.PGRG.Speed(1) = 45;
  p.Marshrut.RGB.Distance(4) = 3.5;
  p.Marshrut.KVD1 = 5;
  p.Marshrut.KSC = 1.3;
  p.Marshrut.COM = "Київ - Бровари";
  p.Marshrut.FVM = "(40)/(40/45)";
  p.Result.SZp = 321.25;
  return p;
}

TEST(TransportModel, DefaultSpeedsByRoadKind) {
  const double lorry[] = {49, 37, 28, 25, 24, 25};
  const double tractor[] = {20, 15, 11, 10, 10, 10};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(DefaultTechnicalSpeed(false, k), lorry[k - 1]) << k;
    EXPECT_EQ(DefaultTechnicalSpeed(true, k), tractor[k - 1]) << k;
  }
  TDistanceCollection leg;
  EXPECT_EQ(leg.Speed(5), 24);
  leg.SetDefaultSpeeds(true);
  EXPECT_EQ(leg.Speed(1), 20);
}

TEST(TransportModel, LegSpeeds) {
  TDistanceCollection empty;
  empty.Calculate({false, true});
  EXPECT_EQ(empty.Total, 0);
  EXPECT_EQ(empty.AvgSpeed, 25);
  EXPECT_EQ(empty.VMN, "()/(0/25)");

  // A zero speed where there is a distance becomes 25 in the leg itself.
  TDistanceCollection leg;
  leg.Distance(1) = 30;
  leg.Speed(1) = 60;
  leg.Distance(2) = 20;
  leg.Speed(2) = 0;
  leg.Calculate({false, true});
  EXPECT_EQ(leg.Speed(2), 25);
  EXPECT_EQ(leg.VMN, "(30+20)/(30/60+20/25)");
  EXPECT_NEAR(leg.AvgSpeed, 50 / (0.5 + 0.8), 1e-12);

  // Distance-weighted: the sum of distance times speed over the distance.
  TDistanceCollection weighted;
  weighted.Distance(1) = 30;
  weighted.Speed(1) = 60;
  weighted.Distance(3) = 10;
  weighted.Speed(3) = 20;
  weighted.Calculate({false, false});
  EXPECT_NEAR(weighted.AvgSpeed, (30 * 60 + 10 * 20) / 40.0, 1e-12);
  EXPECT_TRUE(weighted.VMN.empty());
}

TEST(TransportModel, TownKindByCapacity) {
  struct Case {
    double capacity;
    double town;
  };
  for (const Case c : {Case{10, 7}, Case{10.0001, 9}}) {
    TNewPerevozka p;
    p.Avtomobil.Ga00 = c.capacity;
    p.Marshrut.PGRG.Distance(1) = 10;
    p.Marshrut.PGRG.Distance(4) = 7;
    p.Marshrut.PGRG.Distance(5) = 9;
    p.Calculate(false, 0);
    EXPECT_EQ(p.Marshrut.PGRG.TownDistance, c.town) << c.capacity;
    EXPECT_EQ(p.Marshrut.LoadedRun, 10 + c.town) << c.capacity;
  }
}

TEST(TransportModel, TyreCoefficientByTownShare) {
  struct Case {
    const char* name;
    double outside, town, k6;
  };
  const Case kCases[] = {
      {"all in towns", 0, 50, 0.97}, {"no distance", 0, 0, 1.04}, {"share 10", 90, 10, 1.03},
      {"share 30", 70, 30, 1.01},    {"share 50", 50, 50, 0.995}, {"share 70", 30, 70, 0.985},
      {"share 90", 10, 90, 0.975},   {"share 20", 80, 20, 1.02},
  };
  for (const Case& c : kCases) {
    TNewPerevozka p;
    p.Marshrut.PGRG.Distance(1) = c.outside;
    p.Marshrut.PGRG.Distance(4) = c.town;
    p.CalcK6();
    EXPECT_NEAR(p.Marshrut.KKK6, c.k6, 1e-12) << c.name;
  }
}

TEST(TransportModel, TyreCoefficientByLoad) {
  struct Case {
    double kq;
    int method;
    double k4;
  };
  const Case kCases[] = {{0.5, 1, 1.00}, {0.5, 0, 1.03}, {1, 1, 0.97},   {1, 0, 0.98},
                         {0.4, 2, 1.03}, {0.9, 0, 1.00}, {1.2, 0, 1.00}, {0.85, 1, 0.98}};
  for (const Case& c : kCases) {
    TNewPerevozka p;
    p.Gruz.GKq = c.kq;
    p.Avtomobil.FIsSamosval = c.method;
    p.CalcK4();
    EXPECT_EQ(p.Gruz.GK4, c.k4) << c.kq << " " << c.method;
    EXPECT_EQ(p.Gruz.K4P, c.k4);
  }
}

TEST(TransportModel, TrailerNorms) {
  struct Case {
    int kind;
    double capacity;
    std::array<double, 6> norms;
  };
  const Case kCases[] = {
      {1, 3, {0.1, 0.4, 4000, 2.1, 16000, 0.4}},
      {2, 8, {0.4, 1.6, 4000, 6.1, 16000, 2.0}},
      {2, 7.9, {0.3, 1.0, 4000, 5.5, 16000, 1.4}},
      {3, 11.5, {0.3, 0.9, 4000, 4.5, 16000, 1.3}},
      {3, 13.5, {0.3, 1.0, 4000, 4.5, 16000, 1.4}},
      {3, 13.6, {0.3, 1.0, 4000, 5.0, 16000, 1.45}},
      {0, 5, {0, 0, 4000, 0, 16000, 0}},
  };
  for (const Case& c : kCases) {
    TAvtomobil v;
    v.FIsUsePricep = c.kind;
    v.G00 = c.capacity;
    v.SetTrailerNorms();
    const std::array<double, 6> got{v.Toep, v.To1p, v.Tpo1p, v.To2p, v.Tpo2p, v.T1000p};
    EXPECT_EQ(got, c.norms) << c.kind << " " << c.capacity;
  }
}

TEST(TransportModel, Indicators) {
  TNewPerevozka p;
  p.FVM = 0;
  p.SetIndicator(31, 2.5);
  EXPECT_EQ(p.Avtomobil.ShinaKolP, 2);
  EXPECT_EQ(p.FVM, 1);
  p.SetIndicator(31, 3.5);
  EXPECT_EQ(p.Avtomobil.ShinaKolP, 4);
  EXPECT_EQ(p.GetIndicatorText(31), "4");
  p.SetIndicator(36, 1.25);
  EXPECT_EQ(p.Marshrut.KSC, 1.25);
  EXPECT_EQ(p.GetIndicatorText(36), "1,25");
  p.SetIndicator(12, 0);
  EXPECT_EQ(p.GetIndicatorText(12), " ");
  p.SetIndicator(11, 2.5);
  EXPECT_EQ(p.GetIndicatorText(11), "2,50");
  p.FVM = 0;
  p.SetIndicator(39, 5);
  EXPECT_EQ(p.FVM, 1);
  EXPECT_EQ(p.GetIndicatorText(39), "");
  EXPECT_EQ(p.GetIndicatorText(0), "");
}

TEST(TransportModel, VehicleFromLorryRecord) {
  struct Case {
    const char* name;
    int method;
    double balans, norma, np;
  };
  const Case kCases[] = {
      {"by years", 1, 1000000, 8, 125000},
      {"by years, no norm", 1, 1000000, 0, 0},
      {"by percent", 0, 1000000, 12.5, 125000},
  };
  for (const Case& c : kCases) {
    TParamMashPerev r;
    r.FTipAmort = c.method;
    r.Balans = c.balans;
    r.NormaAmort = c.norma;
    r.Gruzopod = 12;
    r.IsSamosval = 1.6;
    r.KolShin = 6.4;
    r.HW2 = 1.3;
    r.Tsm = 8;
    r.Slot(2).val = 31;
    TAvtomobil v;
    v.K200 = 0.9;
    v.FIsUsePricep = 2;
    v.AssignFromVehicle("С1-2", r);
    EXPECT_EQ(v.Np00, c.np) << c.name;
    EXPECT_EQ(v.NpString.empty(), c.np == 0) << c.name;
    EXPECT_EQ(v.Obosnov, "С1-2");
    EXPECT_EQ(v.Ga00, 12);
    EXPECT_EQ(v.FIsSamosval, 2);
    EXPECT_EQ(v.ShinaKol, 6);
    EXPECT_EQ(v.HW[1], 1.3);
    EXPECT_EQ(v.HG[1], 1.3);
    EXPECT_EQ(v.Slot(2).volume, 31);
    EXPECT_EQ(v.Tzm, 8);
    EXPECT_EQ(v.K200, 0.9);
    EXPECT_EQ(v.FIsUsePricep, 2);
  }
}

TEST(TransportModel, StoredFormsRoundTrip) {
  const TNewPerevozka p = Filled();

  TNewPerevozka byStream;
  byStream.Assign(p);
  // The vehicle's stream form carries neither the HOB norms nor the
  // explicit-cost fields, so those stay the reader's.
  EXPECT_EQ(Bytes(byStream), Bytes(p));
  EXPECT_FALSE(byStream.Avtomobil.FABSShina);
  EXPECT_EQ(byStream.Avtomobil.HOB, (std::array<double, 4>{}));
  EXPECT_EQ(byStream.Avtomobil.ShinaKolP, 8);
  EXPECT_EQ(byStream.Marshrut.COM, "Київ - Бровари");
  EXPECT_EQ(byStream.Result.SZp, 321.25);

  pugi::xml_document doc;
  p.SaveToXml(doc.append_child("TRANSP"));
  TNewPerevozka byXml;
  byXml.LoadFromXml(doc.child("TRANSP"));
  EXPECT_TRUE(byXml.Equals(p));
  EXPECT_TRUE(byXml.Avtomobil.FABSShina);
  EXPECT_EQ(byXml.Avtomobil.HOB, p.Avtomobil.HOB);

  TNewPerevozka other = p;
  other.Marshrut.RGB.Speed(4) = 26;
  EXPECT_FALSE(other.Equals(p));
}

TEST(TransportModel, OlderForms) {
  // A run without block 2 keeps the older route speed.
  TNewPerevozka p = Filled();
  std::string bytes = Bytes(p);
  // Block 2 is the last: tag, length 4, the integer, then the end mark.
  bytes.erase(bytes.size() - 2 - 10, 10);
  TMemoryStream s;
  s.Write(bytes.data(), bytes.size());
  s.SetPosition(0);
  TNewPerevozka older;
  older.LoadFromStream(s);
  EXPECT_EQ(older.FVM, 0);
  EXPECT_EQ(older.Result.SZp, 321.25);

  pugi::xml_document doc;
  pugi::xml_node n = doc.append_child("organ");
  n.append_attribute("GodovNalog").set_value("5");
  TOrganizaciya o;
  o.Comment = "kept";
  o.LoadFromXml(n);
  EXPECT_EQ(o.Knas, 0);
  EXPECT_EQ(o.Kf00, 0);
  EXPECT_EQ(o.GodovNalog, 5);
  EXPECT_EQ(o.Comment, "kept");

  pugi::xml_node c = doc.append_child("uslgruz");
  TGruzAndUsl cargo;
  cargo.CLCKR = false;
  cargo.LoadFromXml(c);
  EXPECT_TRUE(cargo.CLCKR);
}

TEST(TransportModel, DamagedStreamLeavesTheModel) {
  const std::string whole = Bytes(Filled());
  // Every cut of the stored form fails cleanly or reads; a failed read
  // leaves the model as it was.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    TNewPerevozka p = Filled();
    const std::string before = Bytes(p);
    TMemoryStream s;
    s.Write(whole.data(), n);
    s.SetPosition(0);
    try {
      p.LoadFromStream(s);
    } catch (const EReadError&) {
      EXPECT_EQ(Bytes(p), before) << n;
    }
  }

  // A leg announcing more kinds than its block holds is refused.
  TDistanceCollection leg;
  leg.Distance(1) = 5;
  TMemoryStream s;
  leg.SaveToStream(s);
  const std::int32_t huge = 0x10000000;
  // Tag 2 bytes, length 4 bytes, three doubles, then the count.
  std::memcpy(s.Memory() + 6 + 24, &huge, 4);
  s.SetPosition(0);
  TDistanceCollection target;
  target.Distance(2) = 9;
  EXPECT_THROW(target.LoadFromStream(s), EReadError);
  EXPECT_EQ(target.Distance(2), 9);
}

}  // namespace
}  // namespace orven
