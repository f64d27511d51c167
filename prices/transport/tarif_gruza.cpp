#include "prices/transport/tarif_gruza.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "core/errors.h"
#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "prices/transport/block_fields.h"

namespace orven {

using namespace transport_blocks;

namespace {

using TGroupDouble = double TTransGrup::*;
using TGroupText = std::string TTransGrup::*;

constexpr TGroupDouble kBase[] = {
    &TTransGrup::V1, &TTransGrup::V2, &TTransGrup::V3,       &TTransGrup::V4,        &TTransGrup::V5,
    &TTransGrup::V6, &TTransGrup::V7, &TTransGrup::Adding71, &TTransGrup::Adding101, &TTransGrup::Adding201};
constexpr TGroupDouble kColumnsC[] = {&TTransGrup::V1C,       &TTransGrup::V2C,       &TTransGrup::V3C,
                                      &TTransGrup::V4C,       &TTransGrup::V5C,       &TTransGrup::V6C,
                                      &TTransGrup::V7C,       &TTransGrup::Adding71C, &TTransGrup::Adding101C,
                                      &TTransGrup::Adding201C};
constexpr TGroupDouble kColumnsM[] = {&TTransGrup::V1M,       &TTransGrup::V2M,       &TTransGrup::V3M,
                                      &TTransGrup::V4M,       &TTransGrup::V5M,       &TTransGrup::V6M,
                                      &TTransGrup::V7M,       &TTransGrup::Adding71M, &TTransGrup::Adding101M,
                                      &TTransGrup::Adding201M};

struct TNamedText {
  const char* Name;
  TGroupText Field;
};
constexpr TNamedText kXmlTexts[] = {
    {"Name", &TTransGrup::Name},
    {"NumGrp", &TTransGrup::NumGrp},
    {"TipTr", &TTransGrup::TipTr},
    {"PrivMassa", &TTransGrup::PrivMassa},
    {"ClassGr", &TTransGrup::ClassGr},
    {"KoefIsp", &TTransGrup::KoefIsp},
    {"Size", &TTransGrup::Size},
    {"NamePerevRU", &TTransGrup::NamePerevRU},
    {"NamePerevUA", &TTransGrup::NamePerevUA},
    {"ObAuto", &TTransGrup::ObAuto},
};
struct TNamedDouble {
  const char* Name;
  TGroupDouble Field;
};
constexpr TNamedDouble kXmlNumbers[] = {
    {"Tara", &TTransGrup::Tara},
    {"Pogr", &TTransGrup::Pogr},
    {"Adding71", &TTransGrup::Adding71},
    {"Prinyato", &TTransGrup::Prinyato},
    {"TnKm", &TTransGrup::TnKm},
    {"Adding101", &TTransGrup::Adding101},
    {"Adding201", &TTransGrup::Adding201},
    {"KIspV", &TTransGrup::KIspV},
    {"V1", &TTransGrup::V1},
    {"V2", &TTransGrup::V2},
    {"V3", &TTransGrup::V3},
    {"V4", &TTransGrup::V4},
    {"V5", &TTransGrup::V5},
    {"V6", &TTransGrup::V6},
    {"V7", &TTransGrup::V7},
    {"V1C", &TTransGrup::V1C},
    {"V2C", &TTransGrup::V2C},
    {"V3C", &TTransGrup::V3C},
    {"V4C", &TTransGrup::V4C},
    {"V5C", &TTransGrup::V5C},
    {"V6C", &TTransGrup::V6C},
    {"V7C", &TTransGrup::V7C},
    {"V1M", &TTransGrup::V1M},
    {"V2M", &TTransGrup::V2M},
    {"V3M", &TTransGrup::V3M},
    {"V4M", &TTransGrup::V4M},
    {"V5M", &TTransGrup::V5M},
    {"V6M", &TTransGrup::V6M},
    {"V7M", &TTransGrup::V7M},
    {"Adding71C", &TTransGrup::Adding71C},
    {"Adding71M", &TTransGrup::Adding71M},
    {"Adding101C", &TTransGrup::Adding101C},
    {"Adding101M", &TTransGrup::Adding101M},
    {"Adding201C", &TTransGrup::Adding201C},
    {"Adding201M", &TTransGrup::Adding201M},
};

std::string XmlText(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return s;
}

void WriteNumber(pugi::xml_node node, const char* name, double value) {
  node.append_attribute(name).set_value(FormatFloatPoint("#0.0########", value).c_str());
}

// The ten-kilometre band of a distance from 10 up to 70 km: trunc(s / 10)
// without the division, and the same whole number for every such s, since
// the quotient rounds to m or above exactly when s >= 10 m.
int Band(double s) {
  return 1 + static_cast<int>(s >= 20) + static_cast<int>(s >= 30) + static_cast<int>(s >= 40) +
         static_cast<int>(s >= 50) + static_cast<int>(s >= 60);
}

// The fee with both parts, before rounding.
[[gnu::always_inline]] inline double RawFee(const TTransGrup& g, int edition, double s) {
  if (s == 0) return 0;
  const double l = g.Tara + g.Pogr;
  if (s < 10) return l + s * (g.V1 - l) / 10;
  // Column k of the fee table is V1..V7 (kBase[k - 1]), read in place.
  const auto inBand = [&g](double d) {
    const int k = Band(d);
    const double from = g.*kBase[k - 1], to = g.*kBase[k];
    return from + (to - from) / 10 * (d - 10 * k);
  };
  if (edition == 1) return s < 50 ? inBand(s) : g.V5 + (s - 50) / 10 * g.Adding71;
  if (s < 70) return inBand(s);
  if (s == 70) return g.V7;
  if (s <= 100) return g.V7 + (s - 70) / 10 * g.Adding71;
  if (s <= 200) return g.V7 + 3 * g.Adding71 + (s - 100) / 10 * g.Adding101;
  if (s <= 500) return g.V7 + 3 * g.Adding71 + 10 * g.Adding101 + (s - 200) / 10 * g.Adding201;
  const double f500 = g.V7 + 3 * g.Adding71 + 10 * g.Adding101 + 30 * g.Adding201;
  return l + s * (f500 - l) / 500;
}

// The groups some edition caps (49, 53, 54, 55, 63, 66) as bits from 49:
// the others, nearly every freight line, skip the edition's rules.
constexpr std::uint32_t kCappedGroups = 1u << 0 | 1u << 4 | 1u << 5 | 1u << 6 | 1u << 14 | 1u << 17;
bool MayBeCapped(int group) {
  const unsigned d = static_cast<unsigned>(group) - 49u;
  return d < 18 && ((kCappedGroups >> d) & 1u) != 0;
}

bool InList(int n, std::initializer_list<int> list) {
  for (int m : list)
    if (m == n) return true;
  return false;
}

}  // namespace

namespace {

// The cap and the fee, inlined into the set's CarriageFee (one routine per
// freight line's fee) and into the public functions below.
[[gnu::always_inline]] inline double CappedDistance(int group, int edition, double s) {
  if (edition == 1 || !MayBeCapped(group)) return s;
  double cap = 0;
  if (edition >= 2 && edition <= 11) {
    if (InList(group, {53, 54})) cap = 50;
  } else if (edition == 12 || edition >= 100) {
    if (InList(group, {49, 53, 54, 66})) cap = 50;
    if (group == 63) cap = 70;
  } else if (edition == 13) {
    if (InList(group, {53, 54})) cap = 50;
    if (InList(group, {49, 55, 63, 66})) cap = 100;
  } else if (edition >= 15 && edition <= 99) {
    if (group == 53) cap = 50;
    if (InList(group, {49, 55, 63, 66})) cap = 100;
  } else {  // 14, and 0 and below
    if (InList(group, {53, 54})) cap = 50;
  }
  return cap > 0 && s > cap ? cap : s;
}

[[gnu::always_inline]] inline double Fee(const TTransGrup& g, int edition, double s,
                                         const TCarriageFeeParts& parts) {
  if (s == 0) return 0;
  double fee = RawFee(g, edition, s);
  if (!parts.Loading) fee -= g.Pogr;
  if (!parts.Tare) fee -= g.Tara;
  return RoundToDecimals(2, fee);
}

}  // namespace

double CarriageFeeForDistance(const TTransGrup& g, int edition, double s, const TCarriageFeeParts& parts) {
  return Fee(g, edition, s, parts);
}

double LimitDistanceForTariff(int group, int edition, double s) { return CappedDistance(group, edition, s); }

std::string CarriageTariffEditionName(int edition) {
  static constexpr const char* kNames[] = {
      "на 1.01.2001 г.",
      "на 1.01.2002 г. (вып №3 за 2002 г.)",
      "на 1.01.2003 г. (вып №3 за 2003 г.)",
      "на 1.01.2004 г. (вып №4 за 2004 г.)",
      "на 1.01.2005 г. (вып №4 за 2005 г.)",
      "на 1.01.2006 г. (вып №4 за 2006 г.)",
      "на 1.01.2007 г. ",
      "на 1.03.2008 г. (вып №3 за 2008г.)",
      "на 1.01.2009 г. (вып №3 за 2009г.)",
      "на 1.01.2010 г. (вып №3 за 2010г.)",
      "на 1.05.2011 г. (вып №5 за 2011г.)",
      "на 1.01.2012 г. (вып №3 за 2012г.)",
      "на 1.01.2013 г. (вып №2 за 2013г.)",
      "на 1.01.2014 г. (вып №2 за 2014г.)",
      "на 1.07.2014 г. (вып №7 за 2014г.)",
      "на 1.01.2015 г. (вып №2 за 2015г.)",
      "на 1.01.2016 г. (вып №2 за 2016г.)",
      "на 1.04.2017 г. (вып №4 за 2017г.)",
      "на 1.03.2018 г. (вып №3 за 2018г.)",
      "на 1.03.2019 г. (вып №3 за 2019г.)",
  };
  if (edition < 1 || edition > 20) return {};
  return kNames[edition - 1];
}

// ---- TTransGrup ----------------------------------------------------------------

void TTransGrup::CalcFee(int edition, double s) {
  if (edition == 1) {
    Prinyato = s;
    TnKm = RawFee(*this, 1, s);
    return;
  }
  Prinyato = LimitDistanceForTariff(Nomer, edition, s);
  TnKm = Prinyato == 0 ? 0 : RoundToDecimals(2, RawFee(*this, edition, Prinyato));
}

void TTransGrup::ApplyWageLevel(int mode, double levelC, double levelM, double level) {
  const auto take = [this](const TGroupDouble(&from)[10]) {
    for (std::size_t i = 0; i < 10; ++i) this->*kBase[i] = this->*from[i];
  };
  if (mode == 0 || (mode != 1 && std::abs(levelC - level) <= 0.0001)) {
    take(kColumnsC);
    return;
  }
  if (mode == 1 || std::abs(levelM - level) <= 0.0001) {
    take(kColumnsM);
    return;
  }
  if (levelM - levelC == 0) return;
  for (std::size_t i = 0; i < 10; ++i) {
    const double c = this->*kColumnsC[i], m = this->*kColumnsM[i];
    this->*kBase[i] = RoundToDecimals(2, c + (m - c) * (level - levelC) / (levelM - levelC));
  }
}

void TTransGrup::CopyBaseColumns() {
  for (std::size_t i = 0; i < 10; ++i) {
    this->*kColumnsC[i] = this->*kBase[i];
    this->*kColumnsM[i] = this->*kBase[i];
  }
}

void TTransGrup::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  b.WriteValue(static_cast<std::int32_t>(Nomer));
  StrToStream(b, Name);
  StrToStream(b, NumGrp);
  StrToStream(b, TipTr);
  for (double v : {V1, V2, V3, V4, V5, Tara, Pogr, Adding71}) b.WriteValue(v);
  StrToStream(b, PrivMassa);
  StrToStream(b, ClassGr);
  StrToStream(b, KoefIsp);
  StrToStream(b, Size);
  for (double v : {Prinyato, TnKm, V6, V7, Adding101, Adding201}) b.WriteValue(v);
  Emit(b, stream, 1);
  StrToStream(b, NamePerevRU);
  StrToStream(b, NamePerevUA);
  b.WriteValue(KIspV);
  StrToStream(b, ObAuto);
  Emit(b, stream, 2);
  for (double v : {V1C, V2C, V3C, V4C, V5C,       V6C,       V7C,        V1M,        V2M,        V3M,
                   V4M, V5M, V6M, V7M, Adding71C, Adding71M, Adding101C, Adding101M, Adding201C, Adding201M})
    b.WriteValue(v);
  Emit(b, stream, 3);
  WriteTaggedEndMark(stream);
}

void TTransGrup::LoadFromStream(TStream& stream) {
  TTransGrup g;
  TTaggedRunReader run(stream);
  TMemoryView b;
  const auto d = [&b](double& v) { v = b.ReadValue<double>(); };
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    if (tag == 1) {
      g.Nomer = b.ReadValue<std::int32_t>();
      StrFromStream(b, g.Name);
      StrFromStream(b, g.NumGrp);
      StrFromStream(b, g.TipTr);
      for (double* v : {&g.V1, &g.V2, &g.V3, &g.V4, &g.V5, &g.Tara, &g.Pogr, &g.Adding71}) d(*v);
      StrFromStream(b, g.PrivMassa);
      StrFromStream(b, g.ClassGr);
      StrFromStream(b, g.KoefIsp);
      StrFromStream(b, g.Size);
      for (double* v : {&g.Prinyato, &g.TnKm, &g.V6, &g.V7, &g.Adding101, &g.Adding201}) d(*v);
    } else if (tag == 2) {
      StrFromStream(b, g.NamePerevRU);
      StrFromStream(b, g.NamePerevUA);
      d(g.KIspV);
      StrFromStream(b, g.ObAuto);
    } else if (tag == 3) {
      for (double* v :
           {&g.V1C,       &g.V2C,       &g.V3C,        &g.V4C,        &g.V5C,        &g.V6C,       &g.V7C,
            &g.V1M,       &g.V2M,       &g.V3M,        &g.V4M,        &g.V5M,        &g.V6M,       &g.V7M,
            &g.Adding71C, &g.Adding71M, &g.Adding101C, &g.Adding101M, &g.Adding201C, &g.Adding201M})
        d(*v);
    }
  }
  g.CopyBaseColumns();
  *this = std::move(g);
}

void TTransGrup::SaveToXml(pugi::xml_node node) const {
  node.append_attribute("Nomer").set_value(Nomer);
  for (const auto& t : kXmlTexts) node.append_attribute(t.Name).set_value(XmlText(this->*t.Field).c_str());
  for (const auto& n : kXmlNumbers) WriteNumber(node, n.Name, this->*n.Field);
}

void TTransGrup::LoadFromXml(const pugi::xml_node& node) {
  TTransGrup g;
  g.Nomer = XmlReadIntAttr(node, "Nomer");
  for (const auto& t : kXmlTexts) g.*t.Field = node.attribute(t.Name).as_string();
  for (const auto& n : kXmlNumbers) XmlReadFloat(node, n.Name, g.*n.Field);
  g.CopyBaseColumns();
  *this = std::move(g);
}

// ---- TTarifGruza -----------------------------------------------------------------

void TTarifGruza::Clear() {
  Groups.clear();
  groupAt_.clear();
  Comment.clear();
  LevelZp = LevelZpC = LevelZPM = 0;
}

void TTarifGruza::ClearValues() {
  Edition = 0;
  Comment.clear();
  LevelZp = LevelZpC = LevelZPM = 0;
  for (TTransGrup& g : Groups) {
    for (std::size_t i = 0; i < 10; ++i) g.*kBase[i] = g.*kColumnsC[i] = g.*kColumnsM[i] = 0;
    g.Tara = g.Pogr = g.TnKm = 0;
  }
}

TTransGrup* TTarifGruza::FindGroup(int nomer) {
  if (const TTransGrup* indexed = IndexedGroup(nomer)) return const_cast<TTransGrup*>(indexed);
  for (TTransGrup& g : Groups)
    if (g.Nomer == nomer) return &g;
  return nullptr;
}

void TTarifGruza::IndexGroups() {
  groupAt_.clear();
  for (std::size_t i = 0; i < Groups.size(); ++i) {
    const int n = Groups[i].Nomer;
    if (n < 0 || n >= kIndexedNumbers) continue;  // looked up through the list
    if (static_cast<std::size_t>(n) >= groupAt_.size()) groupAt_.resize(static_cast<std::size_t>(n) + 1, 0);
    std::int32_t& at = groupAt_[static_cast<std::size_t>(n)];
    if (at == 0) at = static_cast<std::int32_t>(i + 1);  // the first of a number, as the list gives it
  }
}

const TTransGrup* TTarifGruza::FindGroup(int nomer) const {
  return const_cast<TTarifGruza*>(this)->FindGroup(nomer);
}

TTransGrup* TTarifGruza::FindGroupByCode(std::string_view code) {
  const std::string wanted = TrimText(code);
  if (wanted.empty()) return nullptr;
  for (TTransGrup& g : Groups)
    if (TrimText(g.NumGrp) == wanted) return &g;
  return nullptr;
}

const TTransGrup* TTarifGruza::FindGroupByCode(std::string_view code) const {
  return const_cast<TTarifGruza*>(this)->FindGroupByCode(code);
}

// Here rather than in the price services so that the look-up, the cap, the
// bands and the rounding compile into one routine: the calculation asks for
// a fee per freight line.
double TTarifGruza::CarriageFee(int nomer, double distance) const {
  const TTransGrup* group = IndexedGroup(nomer);
  if (group == nullptr) group = FindGroup(nomer);
  if (group == nullptr) return 0;
  return Fee(*group, Edition, CappedDistance(nomer, Edition, distance), {});
}

void TTarifGruza::CalcFeesForDistance(double distance) {
  for (TTransGrup& g : Groups) g.CalcFee(Edition, distance);
}

void TTarifGruza::RecalcFees() {
  for (TTransGrup& g : Groups) g.CalcFee(Edition, g.Prinyato);
}

void TTarifGruza::ApplyFeesFrom(const TTarifGruza& other) {
  for (TTransGrup& g : Groups)
    if (const TTransGrup* o = other.FindGroupByCode(g.NumGrp)) g.CalcFee(Edition, o->Prinyato);
}

void TTarifGruza::ApplyWageLevel(int mode, double level) {
  if (Edition < 18) return;
  if (Edition >= 20) {
    CopyBaseColumns();
    return;
  }
  if (mode > 1) LevelZp = level;
  for (TTransGrup& g : Groups) g.ApplyWageLevel(mode, LevelZpC, LevelZPM, level);
  RecalcFees();
}

void TTarifGruza::CopyBaseColumns() {
  if (Edition < 20) return;
  for (TTransGrup& g : Groups) g.CopyBaseColumns();
  RecalcFees();
}

void TTarifGruza::Assign(const TTarifGruza& other) {
  TMemoryStream s;
  other.SaveToStream(s);
  s.SetPosition(0);
  LoadFromStream(s);
}

bool TTarifGruza::IsEqual(const TTarifGruza& other) const {
  TMemoryStream a, b;
  SaveToStream(a);
  other.SaveToStream(b);
  return a.View() == b.View();
}

void TTarifGruza::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  b.WriteValue(static_cast<std::int32_t>(Edition));
  b.WriteValue(static_cast<std::int32_t>(Groups.size()) - 1);
  for (const TTransGrup& g : Groups) g.SaveToStream(b);
  Emit(b, stream, 1);
  StrToStream(b, Comment);
  Emit(b, stream, 2);
  b.WriteValue(LevelZp);
  b.WriteValue(LevelZpC);
  b.WriteValue(LevelZPM);
  Emit(b, stream, 3);
  WriteTaggedEndMark(stream);
}

void TTarifGruza::LoadFromStream(TStream& stream) {
  TTarifGruza next;
  next.Edition = Edition;
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    if (tag == 1) {
      next.Edition = b.ReadValue<std::int32_t>();
      const std::int64_t count = static_cast<std::int64_t>(b.ReadValue<std::int32_t>()) + 1;
      // A group takes at least its end mark: a count the block cannot hold
      // is damage, not a reason to allocate.
      if (count < 0 || count > b.Remaining() / 2) throw EReadError();
      next.Groups.resize(static_cast<std::size_t>(count));
      for (TTransGrup& g : next.Groups) g.LoadFromStream(b);
    } else if (tag == 2) {
      StrFromStream(b, next.Comment);
    } else if (tag == 3) {
      next.LevelZp = b.ReadValue<double>();
      next.LevelZpC = b.ReadValue<double>();
      next.LevelZPM = b.ReadValue<double>();
    }
  }
  next.IndexGroups();
  *this = std::move(next);
}

void TTarifGruza::SaveToXml(pugi::xml_node node) const {
  node.append_attribute("CLCVER").set_value(Edition);
  node.append_attribute("COMMENT").set_value(XmlText(Comment).c_str());
  WriteNumber(node, "LevelZp", LevelZp);
  WriteNumber(node, "LevelZpC", LevelZpC);
  WriteNumber(node, "LevelZPM", LevelZPM);
  for (std::size_t i = 0; i < Groups.size(); ++i)
    Groups[i].SaveToXml(node.append_child(("TR" + std::to_string(i)).c_str()));
}

bool TTarifGruza::LoadFromXml(const pugi::xml_node& node) {
  if (!node) {
    Clear();
    return false;
  }
  TTarifGruza next;
  next.Edition = XmlReadIntAttr(node, "CLCVER");
  next.Comment = node.attribute("COMMENT").as_string();
  if (next.Comment.empty()) next.Comment = CarriageTariffEditionName(next.Edition);
  XmlReadFloat(node, "LevelZp", next.LevelZp);
  XmlReadFloat(node, "LevelZpC", next.LevelZpC);
  XmlReadFloat(node, "LevelZPM", next.LevelZPM);
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    next.Groups.emplace_back().LoadFromXml(child);
  }
  next.IndexGroups();
  *this = std::move(next);
  return true;
}

}  // namespace orven
