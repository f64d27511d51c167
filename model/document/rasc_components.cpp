#include "model/document/rasc_components.h"

#include <cstdio>

#include "core/codes/resource_code_map.h"
#include "core/number/locale_state.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

template <std::size_t N>
void AddArray(std::array<double, N>& a, const std::array<double, N>& b, double sign) {
  for (std::size_t i = 0; i < N; ++i) a[i] += sign * b[i];
}

template <std::size_t N>
void ScaleArray(std::array<double, N>& a, double f) {
  for (double& v : a) v *= f;
}

void AddSums(TSvodColumnSums& s, const TSvodColumnSums& o, double sign) {
  AddArray(s.A, o.A, sign);
  AddArray(s.B, o.B, sign);
  AddArray(s.C, o.C, sign);
  for (int i = 0; i < TSvodColumnSums::kSubRows; ++i) {
    AddArray(s.SubRows[i].Amounts, o.SubRows[i].Amounts, sign);
    if (o.SubRows[i].Digits > s.SubRows[i].Digits) s.SubRows[i].Digits = o.SubRows[i].Digits;
  }
  AddArray(s.D, o.D, sign);
  AddArray(s.E, o.E, sign);
  AddArray(s.F, o.F, sign);
  AddArray(s.G, o.G, sign);
  for (std::size_t i = 0; i < s.H.size(); ++i) AddArray(s.H[i], o.H[i], sign);
  AddArray(s.I, o.I, sign);
  AddArray(s.J, o.J, sign);
  AddArray(s.K, o.K, sign);
  AddArray(s.L, o.L, sign);
  s.M += sign * o.M;
}

std::string HashToBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '#')
      out += "<br>";
    else
      out += c;
  }
  return out;
}

// The search key of a code or unit: trimmed and upper-cased.
std::string GroupKey(std::string_view text) { return AnsiUpperCase(TrimText(text)); }

// Delphi's general float form: up to 15 significant digits.
std::string GeneralFloat(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", v);
  std::string s(buf);
  const auto dot = s.find('.');
  if (dot != std::string::npos) s.replace(dot, 1, LocaleDecimalSeparator());
  return s;
}

int CompareKeys(const std::string& codeA, const std::string& unitA, std::int32_t markerA,
                const std::string& codeB, const std::string& unitB, std::int32_t markerB) {
  int c = CompareCp1251(codeA, codeB);
  if (c != 0) return c;
  c = CompareCp1251(unitA, unitB);
  if (c != 0) return c;
  return markerA < markerB ? -1 : (markerA > markerB ? 1 : 0);
}

}  // namespace

// ---- TSvodColumnSums -----------------------------------------------------------

void TSvodColumnSums::Add(const TSvodColumnSums& other) { AddSums(*this, other, 1.0); }
void TSvodColumnSums::Subtract(const TSvodColumnSums& other) { AddSums(*this, other, -1.0); }

void TSvodColumnSums::Scale(double f) {
  ScaleArray(A, f);
  ScaleArray(B, f);
  C[0] *= f;
  for (auto& r : SubRows) ScaleArray(r.Amounts, f);
  ScaleArray(D, f);
  ScaleArray(E, f);
  ScaleArray(F, f);
  ScaleArray(G, f);
  for (auto& h : H) ScaleArray(h, f);
  ScaleArray(I, f);
  ScaleArray(J, f);
  ScaleArray(K, f);
  ScaleArray(L, f);
  M *= f;
}

// ---- _TKvRascComp ----------------------------------------------------------------

void _TKvRascComp::Assign(const _TKvRascComp& other) {
  if (this == &other) return;
  *this = other;
  Name = TrimText(other.Name);
  Size = TrimText(other.Size);
  CorrectionsText = HashToBreaks(other.CorrectionsText);
  PriceText = HashToBreaks(other.PriceText);
}

// ---- _TKvRascCompG ---------------------------------------------------------------

void _TKvRascCompG::Clear() {
  Members.clear();
  Obosnov.clear();
  Size.clear();
  Name.clear();
  Volumes = {};
  Costs = {};
  Shown = 1;
  LastFlag = 0;
  SignMarker = 0;
  Sums.Clear();
}

void _TKvRascCompG::AddMember(const _TKvRascComp& record, std::int32_t flag) {
  auto copy = std::make_unique<_TKvRascComp>();
  copy->Assign(record);
  Members.push_back(std::move(copy));
  LastFlag = flag;
}

void _TKvRascCompG::Recompute() {
  Volumes = {};
  Costs = {};
  Sums.Clear();
  for (const auto& m : Members) {
    Volumes[0] += m->Volume;
    Volumes[1] += m->Volume2;
    Volumes[2] += m->Volume3;
    for (int i = 0; i < kRascCompCosts; ++i) Costs[i] += m->Costs[i];
    Sums.Add(m->Sums);
  }
  if (!Members.empty()) {
    Name = TrimText(Members.front()->Name);
    Size = TrimText(Members.front()->Size);
  }
}

void _TKvRascCompG::WriteKeyValues(TStringList& list, bool useSecondVolume, double factor) const {
  list.clear();
  for (std::size_t i = 0; i < Members.size(); ++i) {
    const _TKvRascComp& m = *Members[i];
    const std::string n = std::to_string(i);
    const double volume = useSecondVolume ? m.Volume2 : m.Volume;
    const double cost = m.Costs[0] * factor;
    // A zero volume has no unit price; 0 keeps the windows' sums sound.
    const double price = volume != 0 ? factor * m.Costs[0] / volume : 0.0;
    list.push_back("GuidDudez" + n + "=" + m.GuidDudez);
    list.push_back("GuidRasc" + n + "=" + m.GuidRasc);
    list.push_back("NumberSmt" + n + "=" + m.NumberSmt);
    list.push_back("Number" + n + "=" + m.Number);
    list.push_back("Obosnov" + n + "=" + m.Obosnov);
    list.push_back("Name" + n + "=" + m.Name);
    list.push_back("Size" + n + "=" + m.Size);
    list.push_back("Volume" + n + "=" + GeneralFloat(volume));
    list.push_back("Stoimost" + n + "=" + GeneralFloat(cost));
    list.push_back("Cena" + n + "=" + GeneralFloat(price));
  }
  list.push_back("COUNT=" + std::to_string(Members.size()));
}

// ---- _TKvCollectionRascComp -------------------------------------------------------

_TKvRascCompG* _TKvCollectionRascComp::GetGroup(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return groups_[static_cast<std::size_t>(index)].get();
}

int _TKvCollectionRascComp::Find(const std::string& codeKey, const std::string& unitKey,
                                 std::int32_t marker) const {
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const _TKvRascCompG& g = *groups_[static_cast<std::size_t>(mid)];
    const int c = CompareKeys(GroupKey(g.Obosnov), GroupKey(g.Size), g.SignMarker, codeKey, unitKey, marker);
    if (c < 0)
      low = mid + 1;
    else if (c == 0)
      return mid;
    else
      high = mid - 1;
  }
  return -(low + 1);
}

_TKvRascCompG& _TKvCollectionRascComp::FindOrAddGroup(std::string_view code, std::string_view unit,
                                                      std::int32_t marker) {
  const int at = Find(GroupKey(code), GroupKey(unit), marker);
  if (at >= 0) return *groups_[static_cast<std::size_t>(at)];
  // Inserting at the search place keeps the order a sort would give.
  auto group = std::make_unique<_TKvRascCompG>();
  group->Obosnov = TrimText(code);
  group->Size = TrimText(unit);
  group->SignMarker = marker;
  const auto place = groups_.begin() + (-at - 1);
  return **groups_.insert(place, std::move(group));
}

_TKvRascCompG& _TKvCollectionRascComp::AddComponent(const _TKvRascComp& record, std::int32_t flag) {
  _TKvRascCompG& g = FindOrAddGroup(record.Obosnov, record.Size, record.SignMarker);
  g.AddMember(record, flag);
  return g;
}

_TKvRascCompG* _TKvCollectionRascComp::FindGroup(std::string_view code, std::string_view unit,
                                                 std::int32_t marker) const {
  const std::string codeKey = GroupKey(code);
  const int at = Find(codeKey, GroupKey(unit), marker);
  if (at >= 0) return groups_[static_cast<std::size_t>(at)].get();
  auto firstWithCode = [&](const std::string& other) -> _TKvRascCompG* {
    const std::string key = GroupKey(other);
    if (key == codeKey) return nullptr;
    for (const auto& g : groups_)
      if (g->SignMarker == marker && GroupKey(g->Obosnov) == key) return g.get();
    return nullptr;
  };
  const std::string trimmed = TrimText(code);
  if (_TKvRascCompG* g = firstWithCode(MapResourceCode(trimmed))) return g;
  return firstWithCode(UnmapResourceCode(trimmed));
}

void _TKvCollectionRascComp::RecomputeAll() {
  for (auto& g : groups_) g->Recompute();
}

// ---- _TKvCollectionRascCompSuper ----------------------------------------------------

_TKvCollectionRascCompSuper::_TKvCollectionRascCompSuper(int signMode) {
  collections_.reserve(kCollections);
  for (int i = 0; i < kCollections; ++i)
    collections_.push_back(std::make_unique<_TKvCollectionRascComp>(signMode));
}

_TKvCollectionRascComp* _TKvCollectionRascCompSuper::GetCollection(int index) {
  if (index < 0 || index >= kCollections) return nullptr;
  return collections_[static_cast<std::size_t>(index)].get();
}

const _TKvCollectionRascComp* _TKvCollectionRascCompSuper::GetCollection(int index) const {
  if (index < 0 || index >= kCollections) return nullptr;
  return collections_[static_cast<std::size_t>(index)].get();
}

void _TKvCollectionRascCompSuper::Clear() {
  for (auto& c : collections_) c->Clear();
}

void _TKvCollectionRascCompSuper::RecomputeAll() {
  for (auto& c : collections_) c->RecomputeAll();
}

}  // namespace orven
