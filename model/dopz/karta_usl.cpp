#include "model/dopz/karta_usl.h"

#include <algorithm>
#include <array>
#include <pugixml.hpp>
#include <string_view>

#include "core/errors.h"
#include "core/expr/evaluate_formula.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "model/dopz/run_records.h"

namespace orven {

namespace {

struct THeatRow {
  double From, To;
  double Labour;
  double BreakPercent;
};
constexpr std::array<THeatRow, 4> kHeat{
    {{0, 27, 1.0, 0}, {27.1, 30, 1.1, 5}, {30.1, 33, 1.3, 15}, {33.1, 60, 1.5, 25}}};

struct TPointsRow {
  double From, To, Points;
};
constexpr std::array<TPointsRow, 5> kHygiene{
    {{0, 27, 0}, {27.1, 30, 3}, {30.1, 33, 6}, {33.1, 36, 9}, {36.1, 60, 12}}};
constexpr std::array<TPointsRow, 8> kSurcharge{{{0.4, 0.8, 1},
                                                {0.81, 1.0, 2},
                                                {1.1, 2.0, 4},
                                                {2.1, 4.0, 8},
                                                {4.1, 6.0, 12},
                                                {6.1, 8.0, 16},
                                                {8.1, 10.0, 20},
                                                {10.1, 100, 24}}};

template <typename Row>
const Row* RowOf(const auto& table, double v) {
  for (const Row& r : table)
    if (v >= r.From && v <= r.To) return &r;
  return nullptr;
}

std::string N(std::string_view mask, double v) { return FormatFloatPoint(mask, v); }

double Evaluate(const std::string& text, bool& ok) {
  double v = 0;
  std::string error;
  ok = EvaluateFormula(text, v, error);
  return v;
}

// A count read from a block, refused when the block cannot hold that many
// records of `size` bytes.
std::int32_t ReadCount(TStream& b, std::size_t size) {
  const std::int32_t n = b.ReadValue<std::int32_t>();
  const std::int64_t left = b.Size() - b.Position();
  if (n < 0 || static_cast<std::int64_t>(n) * static_cast<std::int64_t>(size) > left) throw EReadError();
  return n;
}

}  // namespace

double HygienePoints(double temperature) {
  const TPointsRow* r = RowOf<TPointsRow>(kHygiene, temperature);
  return r != nullptr ? r->Points : 0;
}

// ---- weather list -------------------------------------------------------------

void TListItemMeteo::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  p.WriteValue<std::int32_t>(static_cast<std::int32_t>(Items.size()));
  for (const TMeteoLine& l : Items) {
    p.WriteValue<std::int32_t>(l.Dney);
    p.WriteValue<std::int32_t>(0);  // padding of the record
    for (double v : {l.Ntemper, l.Ultra, l.Infra, l.Yarkost}) p.WriteValue<double>(v);
  }
  WriteTaggedBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void TListItemMeteo::LoadFromStream(TStream& stream) {
  TMemoryStream b;
  for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
    if (tag != 1) continue;
    const std::int32_t n = ReadCount(b, 40);
    Items.assign(static_cast<std::size_t>(n), {});
    for (TMeteoLine& l : Items) {
      l.Dney = b.ReadValue<std::int32_t>();
      b.ReadValue<std::int32_t>();
      for (double* v : {&l.Ntemper, &l.Ultra, &l.Infra, &l.Yarkost}) *v = b.ReadValue<double>();
    }
  }
}

void TListItemMeteo::WriteXml(pugi::xml_node& node) const {
  for (const TMeteoLine& l : Items) {
    pugi::xml_node n = node.append_child("ItemM");
    n.append_attribute("Dney").set_value(l.Dney);
    n.append_attribute("Ntemper").set_value(l.Ntemper);
    n.append_attribute("Ultra").set_value(l.Ultra);
    n.append_attribute("Yarkost").set_value(l.Yarkost);
  }
}

void TListItemMeteo::ReadXml(const pugi::xml_node& node) {
  Items.clear();
  for (pugi::xml_node n : node.children()) {
    if (n.type() != pugi::node_element) continue;
    Items.push_back({n.attribute("Dney").as_int(0), n.attribute("Ntemper").as_double(0),
                     n.attribute("Ultra").as_double(0), 0, n.attribute("Yarkost").as_double(0)});
  }
}

// ---- factor --------------------------------------------------------------------

void TItemKarta::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  p.WriteValue<std::int32_t>(static_cast<std::int32_t>(Items.size()));
  for (const TKartaEntry& e : Items) {
    p.WriteValue<std::int32_t>(e.Dney);
    p.WriteValue<double>(e.Value);
    p.WriteValue<double>(e.CSHG);
  }
  StrToStream(p, VredT);
  p.WriteValue<double>(Vred);
  WriteTaggedBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void TItemKarta::LoadFromStream(TStream& stream) {
  TMemoryStream b;
  for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
    if (tag != 1) continue;
    Items.assign(static_cast<std::size_t>(ReadCount(b, 20)), {});
    for (TKartaEntry& e : Items) {
      e.Dney = b.ReadValue<std::int32_t>();
      e.Value = b.ReadValue<double>();
      e.CSHG = b.ReadValue<double>();
    }
    VredT = StrFromStream(b);
    Vred = b.ReadValue<double>();
  }
}

// ---- card -------------------------------------------------------------------------

void TKartaUsl::Calculate(const TListItemMeteo& meteo, bool ukrainian) {
  VsegoDney = meteo.TotalDays;
  for (TItemKarta* f : {&Vozduh, &Ulta, &Infra, &Yarkost}) {
    f->Vred = 0;
    f->VredT.clear();
  }
  KSFormula.clear();
  KTrudT.clear();
  KTerminT.clear();
  KSValue = KTermin = KTrud = SummaFactorov = Doplata = Doplata2 = 0;
  const std::size_t n = meteo.Items.size();
  if (n == 0) return;
  for (TItemKarta* f : {&Vozduh, &Ulta, &Infra, &Yarkost}) f->Items.resize(n);
  ItemKS.resize(n);

  // Shares of the month; a month without days gives no shares (the
  // remainder line then takes the whole month).
  const double total = meteo.TotalDays;
  std::size_t largest = n - 1;
  for (std::size_t i = 0; i < n; ++i)
    if (meteo.Items[i].Dney > 0 &&
        (meteo.Items[largest].Dney <= 0 || meteo.Items[i].Dney > meteo.Items[largest].Dney ||
         (meteo.Items[i].Dney == meteo.Items[largest].Dney && i < largest)))
      largest = i;
  double others = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ItemKS[i].Dney = meteo.Items[i].Dney;
    ItemKS[i].Value = total > 0 ? RoundToDecimals(3, meteo.Items[i].Dney / total) : 0;
    if (i != largest) others += ItemKS[i].Value;
  }
  ItemKS[largest].Value = RoundToDecimals(3, 1 - others);

  std::string ks, labour, air;
  for (std::size_t i = 0; i < n; ++i) {
    const TMeteoLine& line = meteo.Items[i];
    const double share = ItemKS[i].Value;
    ItemKS[i].Formula = "У" + std::to_string(i + 1) + "п = " + std::to_string(line.Dney) + " : " +
                        std::to_string(meteo.TotalDays) + " = " + N("0.000", share);
    const THeatRow* heat = RowOf<THeatRow>(kHeat, line.Ntemper);
    const double breakPercent = heat != nullptr ? heat->BreakPercent : 0;
    const double k = heat != nullptr ? heat->Labour : 1.0;
    const std::string join = i == 0 ? "" : " + ";
    ks += join + N("0.000", share) + " * " + N("0.0", breakPercent);
    labour += join + N("0.000", share) + " * " + N("0.0", k);
  }
  KSFormula = "(" + ks + ") / 100.0";
  bool ok = false;
  KSValue = RoundToDecimals(4, Evaluate(KSFormula, ok));

  const int t = meteo.ShiftMinutes;
  const std::string ts = std::to_string(t);
  // A shift without minutes exposes the whole of it but its breaks.
  KTermin = RoundToDecimals(2, t > 0 ? (t - t * KSValue) / t : 1 - KSValue);
  if (KTermin >= 0.9) {
    KTermin = 1;
    KTerminT = "(" + ts + " - " + ts + " * " + N("0.0000", KSValue) + ") / " + ts +
               (ukrainian ? " > 0.9, прийнято 1" : " > 0.9, принято 1");
  } else {
    KTerminT = "((" + ts + " - " + ts + " * " + N("0.0000", KSValue) + ") / " + ts + ")^2";
  }

  KTrudT = labour;
  KTrud = 1.0;
  const double kTrud = Evaluate(KTrudT, ok);
  if (ok) KTrud = RoundToDecimals(3, kTrud);

  for (std::size_t i = 0; i < n; ++i) {
    const TMeteoLine& line = meteo.Items[i];
    TKartaEntry& e = Vozduh.Items[i];
    e.Dney = line.Dney;
    e.Value = line.Ntemper;
    e.CSHG = HygienePoints(line.Ntemper);
    air += (i == 0 ? "" : " + ") + N("#0", e.CSHG) + " * " + N("#0.000", ItemKS[i].Value);
  }
  Vozduh.VredT = "( " + air + " ) * " + N("0.00", KTermin);
  Vozduh.Vred = RoundToDecimals(1, Evaluate(Vozduh.VredT, ok));

  SummaFactorov = RoundToDecimals(1, Vozduh.Vred);
  const TPointsRow* s = RowOf<TPointsRow>(kSurcharge, SummaFactorov);
  Doplata = s != nullptr ? s->Points : 0;
  Doplata2 = RoundToDecimals(2, Dolya / 100 * Doplata);
}

void TKartaUsl::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  for (const TItemKarta* f : {&Vozduh, &Ulta, &Infra, &Yarkost}) f->SaveToStream(p);
  p.WriteValue<std::int32_t>(static_cast<std::int32_t>(ItemKS.size()));
  for (const TKartaShare& r : ItemKS) {
    p.WriteValue<std::int32_t>(r.Dney);
    p.WriteValue<double>(r.Value);
    StrToStream(p, r.Formula);
  }
  StrToStream(p, KSFormula);
  p.WriteValue<std::int32_t>(VsegoDney);
  for (double v : {KSValue, KTermin, SummaFactorov, Doplata, KTrud}) p.WriteValue<double>(v);
  StrToStream(p, KTrudT);
  StrToStream(p, KTerminT);
  WriteTaggedBlock(p, stream, 1);
  p.WriteValue<double>(Doplata2);
  p.WriteValue<double>(Dolya);
  WriteTaggedBlock(p, stream, 2);
  WriteTaggedEndMark(stream);
}

void TKartaUsl::LoadFromStream(TStream& stream) {
  Reset();
  TMemoryStream b;
  for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
    switch (tag) {
      case 1: {
        for (TItemKarta* f : {&Vozduh, &Ulta, &Infra, &Yarkost}) f->LoadFromStream(b);
        ItemKS.assign(static_cast<std::size_t>(ReadCount(b, 14)), {});
        for (TKartaShare& r : ItemKS) {
          r.Dney = b.ReadValue<std::int32_t>();
          r.Value = b.ReadValue<double>();
          r.Formula = StrFromStream(b);
        }
        KSFormula = StrFromStream(b);
        VsegoDney = b.ReadValue<std::int32_t>();
        for (double* v : {&KSValue, &KTermin, &SummaFactorov, &Doplata, &KTrud}) *v = b.ReadValue<double>();
        KTrudT = StrFromStream(b);
        KTerminT = StrFromStream(b);
        break;
      }
      case 2:
        Doplata2 = b.ReadValue<double>();
        Dolya = b.ReadValue<double>();
        break;
      default:
        break;
    }
  }
}

namespace {

constexpr std::array<const char*, 4> kFactorNames{"Vozduh", "Ulta", "Infra", "Yarkost"};

}  // namespace

void TKartaUsl::WriteXml(pugi::xml_node& node) const {
  const std::array<const TItemKarta*, 4> factors{&Vozduh, &Ulta, &Infra, &Yarkost};
  for (std::size_t i = 0; i < factors.size(); ++i) {
    pugi::xml_node f = node.append_child(kFactorNames[i]);
    for (const TKartaEntry& e : factors[i]->Items) {
      pugi::xml_node k = f.append_child("ItemK");
      k.append_attribute("Dney").set_value(e.Dney);
      k.append_attribute("Value").set_value(e.Value);
      k.append_attribute("CSHG").set_value(e.CSHG);
    }
    f.append_attribute("Vred").set_value(factors[i]->Vred);
    f.append_attribute("VredT").set_value(factors[i]->VredT.c_str());
  }
  node.append_attribute("KSFormula").set_value(KSFormula.c_str());
  node.append_attribute("VsegoDney").set_value(VsegoDney);
  node.append_attribute("KSValue").set_value(KSValue);
  node.append_attribute("KTermin").set_value(KTermin);
  node.append_attribute("SummaFactorov").set_value(SummaFactorov);
  node.append_attribute("Doplata").set_value(Doplata);
  node.append_attribute("KTrud").set_value(KTrud);
  node.append_attribute("KTrudT").set_value(KTrudT.c_str());
  node.append_attribute("KTerminT").set_value(KTerminT.c_str());
  node.append_attribute("Doplata2").set_value(Doplata2);
  node.append_attribute("Dolya").set_value(Dolya);
  for (const TKartaShare& r : ItemKS) {
    pugi::xml_node k = node.append_child("ItemKS");
    k.append_attribute("Dney").set_value(r.Dney);
    k.append_attribute("Value").set_value(r.Value);
    k.append_attribute("Formula").set_value(r.Formula.c_str());
  }
}

void TKartaUsl::ReadXml(const pugi::xml_node& node) {
  const std::array<TItemKarta*, 4> factors{&Vozduh, &Ulta, &Infra, &Yarkost};
  for (std::size_t i = 0; i < factors.size(); ++i) {
    const pugi::xml_node f = node.child(kFactorNames[i]);
    if (!f) continue;
    factors[i]->Items.clear();
    for (pugi::xml_node k : f.children()) {
      if (k.type() != pugi::node_element) continue;
      factors[i]->Items.push_back({k.attribute("Dney").as_int(0), k.attribute("Value").as_double(0),
                                   k.attribute("CSHG").as_double(0)});
    }
    factors[i]->Vred = f.attribute("Vred").as_double(0);
    factors[i]->VredT = f.attribute("VredT").as_string();
  }
  KSFormula = node.attribute("KSFormula").as_string();
  VsegoDney = node.attribute("VsegoDney").as_int(0);
  KSValue = node.attribute("KSValue").as_double(0);
  KTermin = node.attribute("KTermin").as_double(0);
  SummaFactorov = node.attribute("SummaFactorov").as_double(0);
  Doplata = node.attribute("Doplata").as_double(0);
  KTrud = node.attribute("KTrud").as_double(0);
  KTrudT = node.attribute("KTrudT").as_string();
  KTerminT = node.attribute("KTerminT").as_string();
  Doplata2 = node.attribute("Doplata2").as_double(0);
  Dolya = node.attribute("Dolya").as_double(0);
  for (pugi::xml_node k : node.children("ItemKS"))
    ItemKS.push_back({k.attribute("Dney").as_int(0), k.attribute("Formula").as_string(),
                      k.attribute("Value").as_double(0)});
}

TListItemMeteo MeteoOfRun(const TOpaqueRun& run) { return RecordOfRun<TListItemMeteo>(run); }
TOpaqueRun RunOfMeteo(const TListItemMeteo& meteo) { return RunOfRecord(meteo); }
TKartaUsl KartaOfRun(const TOpaqueRun& run) { return RecordOfRun<TKartaUsl>(run); }
TOpaqueRun RunOfKarta(const TKartaUsl& card) { return RunOfRecord(card); }

}  // namespace orven
