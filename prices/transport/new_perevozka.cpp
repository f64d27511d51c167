#include "prices/transport/new_perevozka.h"

#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "core/ids/new_id.h"
#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "model/services/shell_services.h"
#include "prices/transport/block_fields.h"
#include "prices/transport/param_mash_perev.h"

namespace orven {

using namespace transport_blocks;

namespace {

bool Zero(double x, double e) { return std::fabs(x) <= e; }

// Whole number nearest to x, halves to the even one.
int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

bool TakeStr(TMemoryView& b, std::string& s) {
  if (b.Remaining() < 2) return false;
  const std::int64_t at = b.Position();
  const auto n = b.ReadValue<std::uint16_t>();
  if (b.Remaining() < n) {
    b.SetPosition(at);
    return false;
  }
  b.SetPosition(at);
  StrFromStream(b, s);
  return true;
}

// The payload of a nested run inside a block: read as a stream of its own.
template <typename TRecord>
void ReadNested(TMemoryView& b, TRecord& r) {
  r.LoadFromStream(b);
}

std::string XmlFloatText(double v) { return FormatFloatPoint("#0.0########", v); }

void SetFloat(pugi::xml_node n, const char* name, double v) {
  n.append_attribute(name).set_value(XmlFloatText(v).c_str());
}

void SetText(pugi::xml_node n, const char* name, const std::string& v) {
  n.append_attribute(name).set_value(v.c_str());
}

// The float keeps its value when the attribute is missing.
void KeepFloat(const pugi::xml_node& n, const char* name, double& v) {
  if (n.attribute(name)) XmlReadFloat(n, name, v);
}

void KeepText(const pugi::xml_node& n, const char* name, std::string& v) {
  if (const pugi::xml_attribute a = n.attribute(name)) v = a.value();
}

bool FlagOf(const pugi::xml_node& n, const char* name) {
  return std::string_view(n.attribute(name).value()) == "1";
}

template <typename TRecord>
std::string StreamBytes(const TRecord& r) {
  TMemoryStream s;
  r.SaveToStream(s);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

template <typename TRecord>
std::string XmlBytes(const TRecord& r) {
  pugi::xml_document doc;
  r.SaveToXml(doc.append_child("R"));
  std::string out;
  struct TWriter : pugi::xml_writer {
    std::string* Out;
    void write(const void* data, std::size_t size) override {
      Out->append(static_cast<const char*>(data), size);
    }
  } w;
  w.Out = &out;
  doc.save(w, "", pugi::format_raw);
  return out;
}

// Both stored forms alike: the stream for the exact numbers, the XML for
// what only it carries.
template <typename TRecord>
bool SameStoredForms(const TRecord& a, const TRecord& b) {
  return StreamBytes(a) == StreamBytes(b) && XmlBytes(a) == XmlBytes(b);
}

template <typename TRecord>
void AssignByStream(TRecord& target, const TRecord& source) {
  TMemoryStream s;
  source.SaveToStream(s);
  s.SetPosition(0);
  target.LoadFromStream(s);
}

}  // namespace

double DefaultTechnicalSpeed(bool tractor, int kind) {
  if (tractor) {
    switch (kind) {
      case 1:
        return 20;
      case 2:
        return 15;
      case 3:
        return 11;
      default:
        return 10;
    }
  }
  switch (kind) {
    case 1:
      return 49;
    case 2:
      return 37;
    case 3:
      return 28;
    case 5:
      return 24;
    default:
      return 25;
  }
}

// ---- leg ---------------------------------------------------------------------------------

void TDistanceCollection::Clear() {
  DST.fill(0);
  SetDefaultSpeeds(false);
  AvgSpeed = 25;
  KSH11 = KSH12 = KSH13 = 1;
  Total = TownDistance = 0;
  VMN.clear();
}

bool TDistanceCollection::Equals(const TDistanceCollection& o) const { return SameStoredForms(*this, o); }

void TDistanceCollection::SetDefaultSpeeds(bool tractor) {
  for (int k = 1; k <= kRoadKindCount; ++k) Speed(k) = DefaultTechnicalSpeed(tractor, k);
}

void TDistanceCollection::CalcDistances(bool heavy) {
  VMN.clear();
  Total = TownDistance = 0;
  for (int k = 1; k <= kRoadKindCount; ++k) {
    if ((k == 4 && heavy) || (k == 5 && !heavy)) continue;
    Total += Distance(k);
    if (k >= 4) TownDistance += Distance(k);
  }
}

void TDistanceCollection::Calculate(TRouteMode mode) {
  const bool heavy = mode.Heavy, harmonic = mode.Harmonic;
  CalcDistances(heavy);
  double a = 0;
  std::string d, t;
  for (int k = 1; k <= kRoadKindCount; ++k) {
    if ((k == 4 && heavy) || (k == 5 && !heavy)) continue;
    if (!harmonic) {
      a += Distance(k) * Speed(k);
      continue;
    }
    if (Zero(Speed(k), 0.001)) Speed(k) = 25;
    a += Distance(k) / Speed(k);
    if (!Zero(Distance(k), 0.001)) {
      if (!d.empty()) d += "+";
      d += FormatFloatLocale("#,##0.###", Distance(k));
      if (!t.empty()) t += "+";
      t += FormatFloatLocale("#,##0.###", Distance(k)) + "/" + FormatFloatLocale("#,##0.###", Speed(k));
    }
  }
  if (!harmonic) {
    AvgSpeed = Zero(Total, 0.0001) ? 25 : a / Total;
    if (Zero(AvgSpeed, 0.0001)) AvgSpeed = 25;
    return;
  }
  if (Zero(a, 0.001)) {
    a = Total / 25;
    t = FormatFloatLocale("#,##0.###", Total) + "/" + FormatFloatLocale("#,##0.###", 25);
  }
  AvgSpeed = Zero(a, 0.001) ? 25 : Total / a;
  VMN = "(" + d + ")/(" + t + ")";
}

void TDistanceCollection::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  for (double v : {KSH13, KSH12, KSH11}) b.WriteValue(v);
  b.WriteValue(std::int32_t{kRoadKindCount});
  for (int k = 1; k <= kRoadKindCount; ++k) {
    b.WriteValue(Distance(k));
    b.WriteValue(Speed(k));
  }
  Emit(b, stream, 1);
  StrToStream(b, VMN);
  Emit(b, stream, 2);
  WriteTaggedEndMark(stream);
}

void TDistanceCollection::LoadFromStream(TStream& stream) {
  TDistanceCollection next;
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    switch (tag) {
      case 1: {
        next.KSH13 = b.ReadValue<double>();
        next.KSH12 = b.ReadValue<double>();
        next.KSH11 = b.ReadValue<double>();
        const std::int32_t count = b.ReadValue<std::int32_t>();
        // A count the block cannot hold is damage, not a later writer.
        if (count < 0 || static_cast<std::int64_t>(count) * 16 > b.Remaining()) throw EReadError();
        for (std::int32_t k = 1; k <= count; ++k) {
          const double dist = b.ReadValue<double>(), speed = b.ReadValue<double>();
          if (k <= kRoadKindCount) {
            next.Distance(k) = dist;
            next.Speed(k) = speed;
          }
        }
        break;
      }
      case 2:
        StrFromStream(b, next.VMN);
        break;
      default:
        break;  // a block of a later writer
    }
  }
  *this = std::move(next);
}

void TDistanceCollection::SaveToXml(pugi::xml_node node) const {
  for (int k = 1; k <= kRoadKindCount; ++k) {
    pugi::xml_node c = node.append_child("TRD");
    c.append_attribute("DTIP").set_value(k);
    SetFloat(c, "DST", Distance(k));
    SetFloat(c, "DVM", Speed(k));
  }
  SetFloat(node, "KSH13", KSH13);
  SetFloat(node, "KSH12", KSH12);
  SetFloat(node, "KSH11", KSH11);
  SetText(node, "VMN", VMN);
}

void TDistanceCollection::LoadFromXml(const pugi::xml_node& node) {
  TDistanceCollection next;
  if (node) {
    for (pugi::xml_node c = node.child("TRD"); c; c = c.next_sibling("TRD")) {
      const int k = c.attribute("DTIP") ? XmlReadIntAttr(c, "DTIP") : 1;
      if (k < 1 || k > kRoadKindCount) continue;
      KeepFloat(c, "DST", next.Distance(k));
      KeepFloat(c, "DVM", next.Speed(k));
    }
    KeepFloat(node, "KSH13", next.KSH13);
    KeepFloat(node, "KSH12", next.KSH12);
    KeepFloat(node, "KSH11", next.KSH11);
    next.VMN = node.attribute("VMN").value();
  }
  *this = std::move(next);
}

// ---- route -------------------------------------------------------------------------------

void TMarshrut::Clear() {
  for (TDistanceCollection* leg : {&BPG, &PGRG, &RGPG, &RGB}) leg->Clear();
  COM = T("новый маршрут");
  UID = GetNewId();
  KVD = KVD1 = KVD2 = KIN = 0;
  KKK6 = KKK11 = KKK12 = KKK13 = KSC = 1;
  ClearResults();
}

void TMarshrut::ClearResults() {
  RouteRun = LoadedRun = ZeroRun = IdleRun = Vm = 0;
  LoadedSpeed = ZeroSpeed = IdleSpeed = 0;
  FVM.clear();
}

void TMarshrut::Assign(const TMarshrut& source) { AssignByStream(*this, source); }

bool TMarshrut::Equals(const TMarshrut& o) const { return SameStoredForms(*this, o); }

void TMarshrut::Calculate(TRouteMode mode) {
  ClearResults();
  const bool harmonic = mode.Harmonic;
  for (TDistanceCollection* leg : {&BPG, &PGRG, &RGPG, &RGB}) leg->Calculate(mode);
  ZeroRun = BPG.Total + RGB.Total;
  LoadedRun = PGRG.Total;
  IdleRun = RGPG.Total;
  ZeroSpeed = BPG.AvgSpeed * BPG.Total + RGB.AvgSpeed * RGB.Total;
  LoadedSpeed = PGRG.AvgSpeed * PGRG.Total;
  IdleSpeed = RGPG.AvgSpeed * RGPG.Total;
  RouteRun = ZeroRun + LoadedRun + IdleRun;
  if (Zero(RouteRun, 0.001)) RouteRun = 1;
  const auto average = [](double run, double raw) {
    return Zero(run, 0.0001) || Zero(raw, 0.001) ? 25.0 : raw / run;
  };
  LoadedSpeed = average(LoadedRun, LoadedSpeed);
  ZeroSpeed = average(ZeroRun, ZeroSpeed);
  IdleSpeed = average(IdleRun, IdleSpeed);
  if (harmonic) {
    Vm = PGRG.AvgSpeed;
    FVM = PGRG.VMN;
    return;
  }
  const double n = ZeroRun / ZeroSpeed + LoadedRun / LoadedSpeed + IdleRun / IdleSpeed;
  Vm = Zero(n, 0.001) ? 25 : (ZeroRun + LoadedRun + IdleRun) / n;
}

void TMarshrut::CalcK6(bool heavy) {
  PGRG.CalcDistances(heavy);
  double t = PGRG.Total;
  if (Zero(t, 0.001)) t = 1;
  int s = RoundEven(PGRG.TownDistance / t * 100);
  if (s > 100) s = 100;
  if (s < 0) return;
  if (s < 20)
    KKK6 = 1.04 - 0.001 * s;
  else if (s < 40)
    KKK6 = 1.02 - 0.001 * (s - 20);
  else if (s < 60)
    KKK6 = 1.00 - 0.0005 * (s - 40);
  else if (s < 80)
    KKK6 = 0.99 - 0.0005 * (s - 60);
  else if (s < 100)
    KKK6 = 0.98 - 0.0005 * (s - 80);
  else
    KKK6 = 0.97;
}

void TMarshrut::SetDefaultSpeeds(bool tractor) {
  for (TDistanceCollection* leg : {&BPG, &PGRG, &RGPG, &RGB}) leg->SetDefaultSpeeds(tractor);
}

void TMarshrut::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  for (const TDistanceCollection* leg : {&BPG, &PGRG, &RGPG, &RGB}) leg->SaveToStream(b);
  StrToStream(b, COM);
  StrToStream(b, UID);
  b.WriteValue(KVD);
  b.WriteValue(KIN);
  Emit(b, stream, 1);
  b.WriteValue(KKK6);
  Emit(b, stream, 2);
  for (double v : {KKK11, KKK12, KKK13}) b.WriteValue(v);
  Emit(b, stream, 3);
  StrToStream(b, FVM);
  Emit(b, stream, 4);
  b.WriteValue(KSC);
  Emit(b, stream, 5);
  b.WriteValue(KVD1);
  b.WriteValue(KVD2);
  Emit(b, stream, 6);
  WriteTaggedEndMark(stream);
}

void TMarshrut::LoadFromStream(TStream& stream) {
  TMarshrut next;
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    switch (tag) {
      case 1:
        for (TDistanceCollection* leg : {&next.BPG, &next.PGRG, &next.RGPG, &next.RGB}) ReadNested(b, *leg);
        if (TakeStr(b, next.COM) && TakeStr(b, next.UID) && Take(b, next.KVD)) Take(b, next.KIN);
        break;
      case 2:
        Take(b, next.KKK6);
        break;
      case 3:
        TakeAll(b, {&next.KKK11, &next.KKK12, &next.KKK13});
        break;
      case 4:
        TakeStr(b, next.FVM);
        break;
      case 5:
        Take(b, next.KSC);
        break;
      case 6:
        TakeAll(b, {&next.KVD1, &next.KVD2});
        break;
      default:
        break;  // a block of a later writer
    }
  }
  *this = std::move(next);
}

namespace {

struct TRouteFloat {
  const char* Name;
  double TMarshrut::*Field;
};
constexpr TRouteFloat kRouteFloats[] = {
    {"KVD", &TMarshrut::KVD},     {"KVD1", &TMarshrut::KVD1},   {"KVD2", &TMarshrut::KVD2},
    {"KIN", &TMarshrut::KIN},     {"KKK6", &TMarshrut::KKK6},   {"KKK11", &TMarshrut::KKK11},
    {"KKK12", &TMarshrut::KKK12}, {"KKK13", &TMarshrut::KKK13}, {"KSC", &TMarshrut::KSC},
};

struct TRouteLeg {
  const char* Name;
  TDistanceCollection TMarshrut::*Field;
};
constexpr TRouteLeg kRouteLegs[] = {{"BPG", &TMarshrut::BPG},
                                    {"PGRG", &TMarshrut::PGRG},
                                    {"RGPG", &TMarshrut::RGPG},
                                    {"RGB", &TMarshrut::RGB}};

}  // namespace

void TMarshrut::SaveToXml(pugi::xml_node node) const {
  SetText(node, "COM", COM);
  SetText(node, "UID", UID);
  for (const TRouteFloat& f : kRouteFloats) SetFloat(node, f.Name, this->*f.Field);
  SetText(node, "FVM", FVM);
  for (const TRouteLeg& l : kRouteLegs) (this->*l.Field).SaveToXml(node.append_child(l.Name));
}

void TMarshrut::LoadFromXml(const pugi::xml_node& node) {
  TMarshrut next;
  if (node) {
    KeepText(node, "COM", next.COM);
    KeepText(node, "UID", next.UID);
    for (const TRouteFloat& f : kRouteFloats) KeepFloat(node, f.Name, next.*f.Field);
    next.FVM = node.attribute("FVM").value();
    for (const TRouteLeg& l : kRouteLegs)
      if (const pugi::xml_node c = node.child(l.Name)) (next.*l.Field).LoadFromXml(c);
  }
  *this = std::move(next);
}

// ---- cargo -------------------------------------------------------------------------------

bool TGruzAndUsl::Equals(const TGruzAndUsl& o) const { return SameStoredForms(*this, o); }

void TGruzAndUsl::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  for (double v : {GKq, Tpogr, TRazgr}) b.WriteValue(v);
  StrToStream(b, UIDpogr);
  StrToStream(b, UIDRazgr);
  for (double v : {GKz, KReisov, GK4, K4P}) b.WriteValue(v);
  b.WriteValue(std::int32_t{CLCKR ? 1 : 0});
  Emit(b, stream, 1);
  WriteTaggedEndMark(stream);
}

void TGruzAndUsl::LoadFromStream(TStream& stream) {
  TGruzAndUsl next;
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    if (tag != 1) continue;  // a block of a later writer
    for (double* v : {&next.GKq, &next.Tpogr, &next.TRazgr}) *v = b.ReadValue<double>();
    StrFromStream(b, next.UIDpogr);
    StrFromStream(b, next.UIDRazgr);
    for (double* v : {&next.GKz, &next.KReisov, &next.GK4, &next.K4P}) *v = b.ReadValue<double>();
    next.CLCKR = b.ReadValue<std::int32_t>() == 1;
  }
  *this = std::move(next);
}

namespace {

struct TCargoFloat {
  const char* Name;
  double TGruzAndUsl::*Field;
};
constexpr TCargoFloat kCargoFloats[] = {
    {"GKq", &TGruzAndUsl::GKq}, {"Tpogr", &TGruzAndUsl::Tpogr},     {"TRazgr", &TGruzAndUsl::TRazgr},
    {"GKz", &TGruzAndUsl::GKz}, {"KReisov", &TGruzAndUsl::KReisov}, {"GK4", &TGruzAndUsl::GK4},
    {"K4P", &TGruzAndUsl::K4P},
};

}  // namespace

void TGruzAndUsl::SaveToXml(pugi::xml_node node) const {
  SetText(node, "UIDpogr", UIDpogr);
  SetText(node, "UIDRazgr", UIDRazgr);
  for (const TCargoFloat& f : kCargoFloats) SetFloat(node, f.Name, this->*f.Field);
  node.append_attribute("CLCKR").set_value(CLCKR ? 1 : 0);
}

void TGruzAndUsl::LoadFromXml(const pugi::xml_node& node) {
  TGruzAndUsl next;
  if (node) {
    KeepText(node, "UIDpogr", next.UIDpogr);
    KeepText(node, "UIDRazgr", next.UIDRazgr);
    for (const TCargoFloat& f : kCargoFloats) KeepFloat(node, f.Name, next.*f.Field);
    next.CLCKR = !node.attribute("CLCKR") || XmlReadIntAttr(node, "CLCKR") == 1;
  }
  *this = std::move(next);
}

// ---- carrier -----------------------------------------------------------------------------

namespace {

using TOrg = TOrganizaciya;
struct TOrgFloat {
  const char* Name;
  double TOrg::*Field;
};
// The floats in the order of the stream and the XML, CountAvto standing
// after the first nine.
constexpr TOrgFloat kOrgFirst[] = {
    {"GodovNalog", &TOrg::GodovNalog},
    {"NalogZemlya", &TOrg::NalogZemlya},
    {"NalogGruaz", &TOrg::NalogGruaz},
    {"NalogGAI", &TOrg::NalogGAI},
    {"NalogStrah", &TOrg::NalogStrah},
    {"NalogVoda", &TOrg::NalogVoda},
    {"AmotZdaniy", &TOrg::AmotZdaniy},
    {"SoderZdaniy", &TOrg::SoderZdaniy},
    {"GodovObTransportWork", &TOrg::GodovObTransportWork},
};
constexpr TOrgFloat kOrgMiddle[] = {{"GodovNarabotka", &TOrg::GodovNarabotka},
                                    {"StavkaVoda", &TOrg::StavkaVoda}};
constexpr TOrgFloat kOrgLast[] = {
    {"NalogGruazNsbB", &TOrg::NalogGruazNsbB},
    {"NalogGruazNsbD", &TOrg::NalogGruazNsbD},
    {"NalogGruazNsbGs", &TOrg::NalogGruazNsbGs},
    {"NalogGruazNsbGz", &TOrg::NalogGruazNsbGz},
    {"Knas", &TOrg::Knas},
    {"Kf00", &TOrg::Kf00},
};

}  // namespace

void TOrganizaciya::Clear() {
  for (const TOrgFloat& f : kOrgFirst) this->*f.Field = 0;
  for (const TOrgFloat& f : kOrgMiddle) this->*f.Field = 0;
  for (const TOrgFloat& f : kOrgLast) this->*f.Field = 0;
  Knas = Kf00 = 1;
  CountAvto = 1;
  FNalogGruazYavno = false;
  Comment.clear();
  UID = GetNewId();
}

void TOrganizaciya::Assign(const TOrganizaciya& source) { AssignByStream(*this, source); }

bool TOrganizaciya::Equals(const TOrganizaciya& o) const { return SameStoredForms(*this, o); }

void TOrganizaciya::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  for (const TOrgFloat& f : kOrgFirst) b.WriteValue(this->*f.Field);
  b.WriteValue(CountAvto);
  for (const TOrgFloat& f : kOrgMiddle) b.WriteValue(this->*f.Field);
  b.WriteValue(std::int32_t{FNalogGruazYavno ? 1 : 0});
  for (const TOrgFloat& f : kOrgLast) b.WriteValue(this->*f.Field);
  StrToStream(b, Comment);
  StrToStream(b, UID);
  Emit(b, stream, 1);
  WriteTaggedEndMark(stream);
}

void TOrganizaciya::LoadFromStream(TStream& stream) {
  TOrganizaciya next;
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    if (tag != 1) continue;  // a block of a later writer
    [&] {
      for (const TOrgFloat& f : kOrgFirst)
        if (!Take(b, next.*f.Field)) return;
      if (!TakeInt(b, next.CountAvto)) return;
      for (const TOrgFloat& f : kOrgMiddle)
        if (!Take(b, next.*f.Field)) return;
      std::int32_t flag = 0;
      if (!TakeInt(b, flag)) return;
      next.FNalogGruazYavno = flag == 1;
      for (const TOrgFloat& f : kOrgLast)
        if (!Take(b, next.*f.Field)) return;
      if (TakeStr(b, next.Comment)) TakeStr(b, next.UID);
    }();
  }
  *this = std::move(next);
}

void TOrganizaciya::SaveToXml(pugi::xml_node node) const {
  for (const TOrgFloat& f : kOrgFirst) SetFloat(node, f.Name, this->*f.Field);
  node.append_attribute("CountAvto").set_value(CountAvto);
  for (const TOrgFloat& f : kOrgMiddle) SetFloat(node, f.Name, this->*f.Field);
  for (const TOrgFloat& f : kOrgLast) SetFloat(node, f.Name, this->*f.Field);
  if (FNalogGruazYavno) node.append_attribute("FNalogGruazYavno").set_value("1");
  SetText(node, "Comment", Comment);
  SetText(node, "UID", UID);
}

void TOrganizaciya::LoadFromXml(const pugi::xml_node& node) {
  if (!node) return;
  TOrganizaciya next = *this;
  for (const auto& table : {std::span<const TOrgFloat>(kOrgFirst), std::span<const TOrgFloat>(kOrgMiddle),
                            std::span<const TOrgFloat>(kOrgLast)})
    for (const TOrgFloat& f : table) XmlReadFloat(node, f.Name, next.*f.Field);
  next.CountAvto = XmlReadIntAttr(node, "CountAvto");
  next.FNalogGruazYavno = FlagOf(node, "FNalogGruazYavno");
  KeepText(node, "Comment", next.Comment);
  KeepText(node, "UID", next.UID);
  *this = std::move(next);
}

// ---- vehicle -----------------------------------------------------------------------------

namespace {

using TAvto = TAvtomobil;
struct TAvtoFloat {
  const char* Name;
  double TAvto::*Field;
};
// The floats of the stream after the norms, in order.
constexpr TAvtoFloat kAvtoMiddle[] = {
    {"KP00", &TAvto::KP00},
    {"Razriad", &TAvto::Razriad},
    {"TarifZp", &TAvto::TarifZp},
    {"Ke00", &TAvto::Ke00},
    {"Nzch", &TAvto::Nzch},
    {"Kzch", &TAvto::Kzch},
    {"Nm00", &TAvto::Nm00},
    {"Km00", &TAvto::Km00},
    {"K200", &TAvto::K200},
    {"K300", &TAvto::K300},
    {"K500", &TAvto::K500},
    {"ShinaPrice", &TAvto::ShinaPrice},
    {"ShinaNorma", &TAvto::ShinaNorma},
    {"ShinaPriceP", &TAvto::ShinaPriceP},
    {"ShinaNormaP", &TAvto::ShinaNormaP},
};
constexpr TAvtoFloat kAvtoLast[] = {
    {"Toe", &TAvto::Toe},       {"To1", &TAvto::To1},   {"Tpo1", &TAvto::Tpo1},
    {"To2", &TAvto::To2},       {"Tpo2", &TAvto::Tpo2}, {"T1000", &TAvto::T1000},
    {"TVod", &TAvto::TVod},     {"Toep", &TAvto::Toep}, {"To1p", &TAvto::To1p},
    {"Tpo1p", &TAvto::Tpo1p},   {"To2p", &TAvto::To2p}, {"Tpo2p", &TAvto::Tpo2p},
    {"T1000p", &TAvto::T1000p}, {"Np00", &TAvto::Np00}, {"Narabotka", &TAvto::Narabotka},
    {"Tzm", &TAvto::Tzm},       {"VVpz", &TAvto::VVpz},
};
// Floats only the XML carries, and the three of the stream's head.
constexpr TAvtoFloat kAvtoXmlOnly[] = {
    {"Gpr", &TAvto::Gpr},
    {"G00", &TAvto::G00},
    {"Ga00", &TAvto::Ga00},
    {"FABSAll", &TAvto::FABSAll},
    {"FABSOzp", &TAvto::FABSOzp},
    {"FABSTrud", &TAvto::FABSTrud},
    {"FABSRemontValue", &TAvto::FABSRemontValue},
    {"FABSShinaValue", &TAvto::FABSShinaValue},
};

}  // namespace

void TAvtomobil::Clear() {
  TAvtomobil next;
  next.Obosnov = std::move(Obosnov);
  next.HOB = HOB;
  next.Tzm = Tzm;
  next.VVpz = VVpz;
  next.FABSBool = FABSBool;
  next.FABSShina = FABSShina;
  next.FABSRemont = FABSRemont;
  next.FABSAll = FABSAll;
  next.FABSOzp = FABSOzp;
  next.FABSTrud = FABSTrud;
  next.FABSRemontValue = FABSRemontValue;
  next.FABSShinaValue = FABSShinaValue;
  *this = std::move(next);
}

bool TAvtomobil::Equals(const TAvtomobil& o) const { return SameStoredForms(*this, o); }

void TAvtomobil::AssignFromVehicle(const std::string& code, const TParamMashPerev& v) {
  Obosnov = code;
  FABSBool = v.FABSBool;
  FABSShina = v.FABSShina;
  FABSRemont = v.FABSRemont;
  FABSAll = v.FABSAll;
  FABSOzp = v.FABSOzp;
  FABSTrud = v.FABSTrud;
  FABSRemontValue = v.FABSRemontValue;
  FABSShinaValue = v.FABSShinaValue;
  Ga00 = v.Gruzopod;
  FIsSamosval = RoundEven(v.IsSamosval);
  Razriad = v.Razriad;
  TarifZp = v.ZpTarif;
  Nzch = v.Zapchast;
  Kzch = v.KZapchast;
  Nm00 = v.Material;
  Km00 = v.KMaterial;
  ShinaPrice = v.ShinaPrice;
  ShinaNorma = v.NormaShin;
  ShinaKol = RoundEven(v.KolShin);
  Toe = v.Toe;
  To1 = v.To1;
  Tpo1 = v.Tpo1;
  To2 = v.To2;
  Tpo2 = v.Tpo2;
  T1000 = v.T1000;
  TVod = v.TVod;
  Narabotka = v.Narabotka;
  Tzm = v.Tsm;
  VVpz = v.VVpz;
  for (int i = 1; i <= kAvtoSlotCount; ++i) Slot(i) = {v.Slot(i).val, v.Slot(i).cena, v.Slot(i).stoim};
  HW = HG = {v.HW1, v.HW2, v.HW3, v.HW4};
  Np00 = 0;
  NpString.clear();
  const auto f = [](double x) { return FormatFloatLocale("0#,###.00##", x); };
  if (v.FTipAmort == 1) {
    if (v.NormaAmort != 0) {
      Np00 = RoundToDecimals(4, v.Balans / v.NormaAmort);
      NpString = f(v.Balans) + "/" + f(v.NormaAmort);
    }
  } else {
    Np00 = RoundToDecimals(4, v.NormaAmort / 100 * v.Balans);
    NpString = f(v.Balans) + "*" + f(v.NormaAmort) + "/100";
  }
}

void TAvtomobil::SetTrailerNorms() {
  std::array<double, 6> n{};
  switch (FIsUsePricep) {
    case 1:
      n = {0.1, 0.4, 4000, 2.1, 16000, 0.4};
      break;
    case 2:
      n = G00 >= 8 ? std::array<double, 6>{0.4, 1.6, 4000, 6.1, 16000, 2.0}
                   : std::array<double, 6>{0.3, 1.0, 4000, 5.5, 16000, 1.4};
      break;
    case 3:
      if (G00 <= 11.5)
        n = {0.3, 0.9, 4000, 4.5, 16000, 1.3};
      else if (G00 <= 13.5)
        n = {0.3, 1.0, 4000, 4.5, 16000, 1.4};
      else
        n = {0.3, 1.0, 4000, 5.0, 16000, 1.45};
      break;
    default:
      return;
  }
  Toep = n[0];
  To1p = n[1];
  Tpo1p = n[2];
  To2p = n[3];
  Tpo2p = n[4];
  T1000p = n[5];
}

void TAvtomobil::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  StrToStream(b, Obosnov);
  for (double v : {Gpr, G00, Ga00}) b.WriteValue(v);
  b.WriteValue(FIsSamosval);
  b.WriteValue(FIsUsePricep);
  b.WriteValue(std::int32_t{kAvtoSlotCount});
  for (const TAvtoSlot& s : Slots)
    for (double v : {s.volume, s.cena, s.stoim}) b.WriteValue(v);
  b.WriteValue(std::int32_t{kAvtoFuelCount});
  for (std::size_t j = 0; j < kAvtoFuelCount; ++j) {
    b.WriteValue(HW[j]);
    b.WriteValue(HG[j]);
  }
  for (const TAvtoFloat& f : kAvtoMiddle) b.WriteValue(this->*f.Field);
  // The tyre counts take 12 bytes in existing files: both counts, then the
  // trailer's again.
  b.WriteValue(ShinaKol);
  b.WriteValue(ShinaKolP);
  b.WriteValue(ShinaKolP);
  for (const TAvtoFloat& f : kAvtoLast) b.WriteValue(this->*f.Field);
  Emit(b, stream, 1);
  StrToStream(b, NpString);
  Emit(b, stream, 2);
  WriteTaggedEndMark(stream);
}

void TAvtomobil::LoadFromStream(TStream& stream) {
  TAvtomobil next = *this;
  next.Clear();
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    switch (tag) {
      case 1:
        [&] {
          if (!TakeStr(b, next.Obosnov) || !TakeAll(b, {&next.Gpr, &next.G00, &next.Ga00})) return;
          if (!TakeInt(b, next.FIsSamosval) || !TakeInt(b, next.FIsUsePricep)) return;
          std::int32_t count = 0;
          if (!TakeInt(b, count) || count < 0 || count * std::int64_t{24} > b.Remaining()) return;
          for (std::int32_t i = 1; i <= count; ++i) {
            TAvtoSlot s;
            TakeAll(b, {&s.volume, &s.cena, &s.stoim});
            if (i <= kAvtoSlotCount) next.Slot(i) = s;
          }
          if (!TakeInt(b, count) || count < 0 || count * std::int64_t{16} > b.Remaining()) return;
          for (std::int32_t j = 0; j < count; ++j) {
            double hw = 0, hg = 0;
            TakeAll(b, {&hw, &hg});
            if (j < kAvtoFuelCount) {
              next.HW[static_cast<std::size_t>(j)] = hw;
              next.HG[static_cast<std::size_t>(j)] = hg;
            }
          }
          for (const TAvtoFloat& f : kAvtoMiddle)
            if (!Take(b, next.*f.Field)) return;
          std::int32_t again = 0;
          if (!TakeInt(b, next.ShinaKol) || !TakeInt(b, next.ShinaKolP) || !TakeInt(b, again)) return;
          for (const TAvtoFloat& f : kAvtoLast)
            if (!Take(b, next.*f.Field)) return;
        }();
        break;
      case 2:
        TakeStr(b, next.NpString);
        break;
      default:
        break;  // a block of a later writer
    }
  }
  *this = std::move(next);
}

void TAvtomobil::SaveToXml(pugi::xml_node node) const {
  SetText(node, "Obosnov", Obosnov);
  node.append_attribute("FIsUsePricep").set_value(FIsUsePricep);
  node.append_attribute("FIsSamosval").set_value(FIsSamosval);
  node.append_attribute("ShinaKol").set_value(ShinaKol);
  node.append_attribute("ShinaKolP").set_value(ShinaKolP);
  for (const TAvtoFloat& f : kAvtoXmlOnly) SetFloat(node, f.Name, this->*f.Field);
  for (const TAvtoFloat& f : kAvtoMiddle) SetFloat(node, f.Name, this->*f.Field);
  for (const TAvtoFloat& f : kAvtoLast) SetFloat(node, f.Name, this->*f.Field);
  SetText(node, "NpString", NpString);
  if (FABSBool) node.append_attribute("FABSBool").set_value("1");
  if (FABSShina) node.append_attribute("FABSShina").set_value("1");
  if (FABSRemont) node.append_attribute("FABSRemont").set_value("1");
  pugi::xml_node norma = node.append_child("Norma");
  for (int i = 1; i <= kAvtoSlotCount; ++i) {
    pugi::xml_node item = norma.append_child("Item");
    item.append_attribute("ind").set_value(i);
    SetFloat(item, "volume", Slot(i).volume);
    SetFloat(item, "cena", Slot(i).cena);
    SetFloat(item, "stoim", Slot(i).stoim);
  }
  const auto norms = [&node](const char* group, const char* prefix, const std::array<double, 4>& values) {
    pugi::xml_node c = node.append_child(group);
    for (int j = 1; j <= kAvtoFuelCount; ++j)
      SetFloat(c, (std::string(prefix) + std::to_string(j)).c_str(), values[static_cast<std::size_t>(j - 1)]);
  };
  norms("HW00", "HW0", HW);
  norms("HG00", "HG0", HG);
  norms("HOB", "HOB0", HOB);
}

void TAvtomobil::LoadFromXml(const pugi::xml_node& node) {
  TAvtomobil next = *this;
  next.Clear();
  if (node) {
    KeepText(node, "Obosnov", next.Obosnov);
    next.FIsUsePricep = XmlReadIntAttr(node, "FIsUsePricep");
    next.FIsSamosval = XmlReadIntAttr(node, "FIsSamosval");
    next.ShinaKol = XmlReadIntAttr(node, "ShinaKol");
    next.ShinaKolP = XmlReadIntAttr(node, "ShinaKolP");
    for (const auto& table :
         {std::span<const TAvtoFloat>(kAvtoXmlOnly), std::span<const TAvtoFloat>(kAvtoMiddle),
          std::span<const TAvtoFloat>(kAvtoLast)})
      for (const TAvtoFloat& f : table) XmlReadFloat(node, f.Name, next.*f.Field);
    KeepText(node, "NpString", next.NpString);
    next.FABSBool = FlagOf(node, "FABSBool");
    next.FABSShina = FlagOf(node, "FABSShina");
    next.FABSRemont = FlagOf(node, "FABSRemont");
    for (pugi::xml_node item = node.child("Norma").child("Item"); item; item = item.next_sibling("Item")) {
      const int i = XmlReadIntAttr(item, "ind");
      if (i < 1 || i > kAvtoSlotCount) continue;
      TAvtoSlot s;
      XmlReadFloat(item, "volume", s.volume);
      XmlReadFloat(item, "cena", s.cena);
      XmlReadFloat(item, "stoim", s.stoim);
      next.Slot(i) = s;
    }
    const auto norms = [&node](const char* group, const char* prefix, std::array<double, 4>& values) {
      const pugi::xml_node c = node.child(group);
      if (!c) return;
      for (int j = 1; j <= kAvtoFuelCount; ++j)
        XmlReadFloat(c, std::string(prefix) + std::to_string(j), values[static_cast<std::size_t>(j - 1)]);
    };
    norms("HW00", "HW0", next.HW);
    norms("HG00", "HG0", next.HG);
    norms("HOB", "HOB0", next.HOB);
  }
  *this = std::move(next);
}

// ---- the model ---------------------------------------------------------------------------

void TNewPerevozka::Clear() {
  FVM = 1;
  Gruz.Clear();
  Result.Clear();
  Avtomobil.Clear();
  Organizaciya.Clear();
  Marshrut.Clear();
}

void TNewPerevozka::Assign(const TNewPerevozka& source) { AssignByStream(*this, source); }

bool TNewPerevozka::Equals(const TNewPerevozka& o) const { return SameStoredForms(*this, o); }

void TNewPerevozka::Calculate(bool speedCorrection, double unitMass) {
  Result.Calculate(Avtomobil, Gruz, {speedCorrection, FVM == 1, unitMass}, Marshrut, Organizaciya);
}

namespace {

enum class TIndicatorFormat { A, B, Whole };

struct TIndicator {
  double* Field;
  TIndicatorFormat Format;
};

// The field of indicator n; null outside 1..38 and for the tyre count (31),
// which is a whole number.
TIndicator IndicatorOf(TNewPerevozka& p, int n) {
  using F = TIndicatorFormat;
  TAvtomobil& v = p.Avtomobil;
  TGruzAndUsl& c = p.Gruz;
  TOrganizaciya& o = p.Organizaciya;
  TMarshrut& r = p.Marshrut;
  switch (n) {
    case 1:
      return {&v.K200, F::A};
    case 2:
      return {&v.K300, F::A};
    case 3:
      return {&v.K500, F::A};
    case 4:
      return {&r.KKK13, F::A};
    case 5:
      return {&r.KKK12, F::A};
    case 6:
      return {&r.KKK11, F::A};
    case 7:
      return {&c.GKq, F::A};
    case 8:
      return {&c.Tpogr, F::A};
    case 9:
      return {&c.TRazgr, F::A};
    case 10:
      return {&c.KReisov, F::A};
    case 11:
      return {&c.GKz, F::B};
    case 12:
      return {&r.KVD, F::B};
    case 13:
      return {&r.KIN, F::B};
    case 14:
      return {&v.KP00, F::A};
    case 15:
      return {&o.NalogGruaz, F::B};
    case 16:
      return {&o.NalogGruazNsbB, F::B};
    case 17:
      return {&o.NalogGruazNsbD, F::B};
    case 18:
      return {&o.NalogGruazNsbGs, F::B};
    case 19:
      return {&o.NalogGruazNsbGz, F::B};
    case 20:
      return {&o.Knas, F::A};
    case 21:
      return {&o.Kf00, F::A};
    case 22:
      return {&v.Gpr, F::A};
    case 23:
      return {&v.G00, F::A};
    case 24:
      return {&v.Toep, F::A};
    case 25:
      return {&v.To1p, F::A};
    case 26:
      return {&v.Tpo1p, F::A};
    case 27:
      return {&v.To2p, F::A};
    case 28:
      return {&v.Tpo2p, F::A};
    case 29:
      return {&v.T1000p, F::A};
    case 30:
      return {&v.ShinaPriceP, F::B};
    case 31:
      return {nullptr, F::Whole};
    case 32:
      return {&v.ShinaNormaP, F::A};
    case 33:
      return {&v.Ke00, F::A};
    case 34:
      return {&c.GK4, F::A};
    case 35:
      return {&r.KKK6, F::A};
    case 36:
      return {&r.KSC, F::A};
    case 37:
      return {&r.KVD1, F::B};
    case 38:
      return {&r.KVD2, F::B};
    default:
      return {nullptr, F::A};
  }
}

}  // namespace

std::string TNewPerevozka::GetIndicatorText(int n) const {
  const TIndicator i = IndicatorOf(const_cast<TNewPerevozka&>(*this), n);
  if (i.Format == TIndicatorFormat::Whole) return std::to_string(Avtomobil.ShinaKolP);
  if (!i.Field) return {};
  return FormatFloatLocale(i.Format == TIndicatorFormat::A ? "#0.0####;-#0.0####; " : "#0.00##;-#0.00##; ",
                           *i.Field);
}

void TNewPerevozka::SetIndicator(int n, double value) {
  const TIndicator i = IndicatorOf(*this, n);
  if (i.Format == TIndicatorFormat::Whole)
    Avtomobil.ShinaKolP = RoundEven(value);
  else if (i.Field)
    *i.Field = value;
  MarkEdited();
}

void TNewPerevozka::CalcK4() {
  const int p = RoundEven(Gruz.GKq * 100);
  double k = 1.00;
  if (Avtomobil.FIsSamosval > 0) {
    if (p >= 0 && p <= 49)
      k = 1.03;
    else if (p >= 50 && p <= 79)
      k = 1.00;
    else if (p >= 80 && p <= 94)
      k = 0.98;
    else if (p >= 95 && p <= 100)
      k = 0.97;
  } else {
    if (p >= 0 && p <= 49)
      k = 1.04;
    else if (p >= 50 && p <= 69)
      k = 1.03;
    else if (p >= 70 && p <= 99)
      k = 1.00;
    else if (p == 100)
      k = 0.98;
  }
  Gruz.GK4 = k;
  Gruz.K4P = k;
}

void TNewPerevozka::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  Gruz.SaveToStream(b);
  Result.SaveToStream(b);
  Avtomobil.SaveToStream(b);
  Organizaciya.SaveToStream(b);
  Marshrut.SaveToStream(b);
  Emit(b, stream, 1);
  b.WriteValue(FVM);
  Emit(b, stream, 2);
  WriteTaggedEndMark(stream);
}

void TNewPerevozka::LoadFromStream(TStream& stream) {
  TNewPerevozka next;
  next.Avtomobil = Avtomobil;  // keeps what the vehicle's stream does not carry
  next.Avtomobil.Clear();
  next.FVM = 0;  // an older run without block 2
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    switch (tag) {
      case 1:
        ReadNested(b, next.Gruz);
        ReadNested(b, next.Result);
        ReadNested(b, next.Avtomobil);
        ReadNested(b, next.Organizaciya);
        ReadNested(b, next.Marshrut);
        break;
      case 2:
        TakeInt(b, next.FVM);
        break;
      default:
        break;  // a block of a later writer
    }
  }
  *this = std::move(next);
}

void TNewPerevozka::SaveToXml(pugi::xml_node node) const {
  node.append_attribute("FVM").set_value(FVM);
  Gruz.SaveToXml(node.append_child("uslgruz"));
  Result.SaveToXml(node.append_child("raschet"));
  Avtomobil.SaveToXml(node.append_child("avtomob"));
  Organizaciya.SaveToXml(node.append_child("organ"));
  Marshrut.SaveToXml(node.append_child("marshrut"));
}

void TNewPerevozka::LoadFromXml(const pugi::xml_node& node) {
  TNewPerevozka next;
  next.Avtomobil = Avtomobil;
  next.Avtomobil.Clear();
  if (node) {
    next.FVM = XmlReadIntAttr(node, "FVM");
    if (const pugi::xml_node c = node.child("uslgruz")) next.Gruz.LoadFromXml(c);
    if (const pugi::xml_node c = node.child("raschet")) next.Result.LoadFromXml(c);
    if (const pugi::xml_node c = node.child("avtomob")) next.Avtomobil.LoadFromXml(c);
    if (const pugi::xml_node c = node.child("organ")) next.Organizaciya.LoadFromXml(c);
    if (const pugi::xml_node c = node.child("marshrut")) next.Marshrut.LoadFromXml(c);
  }
  *this = std::move(next);
}

}  // namespace orven
