#include "prices/wages/tariff_grids.h"

#include <cmath>

#include "calc/engine/tariff_code.h"
#include "core/markup/xml_document.h"
#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "prices/wages/work_kinds.h"

namespace orven {

namespace {

constexpr const char* kXmlNumberMask = "#0.0########";

void WriteNumber(pugi::xml_node node, const char* name, double value) {
  node.append_attribute(name).set_value(FormatFloatPoint(kXmlNumberMask, value).c_str());
}

// Reads the attribute, keeping the current value when it is missing.
void ReadKept(const pugi::xml_node& node, const char* name, double& value) {
  if (node.attribute(name)) XmlReadFloat(node, name, value);
}

}  // namespace

_uTCollectionRaz::_uTCollectionRaz() = default;

std::array<TRazriad*, 22> _uTCollectionRaz::Tables() {
  return {&GridBase,
          &GridMinProm,
          &GridMinPromVred,
          &GridVerho,
          &GridVodolazy,
          &GridShahtPod0,
          &GridShahtPod1,
          &GridShahtPod2,
          &GridShahtPov,
          &GridShahtStvol,
          &Grid260543,
          &Grid260519,
          &GridMachinists,
          &GridLvov,
          &GridLift,
          &GridServiceSurface,
          &GridServiceUnderground,
          &GridDutySurface,
          &GridDutyUnderground,
          &GridDutyOpenPit,
          &GridUranPov,
          &GridUranPod};
}

std::array<const TRazriad*, 22> _uTCollectionRaz::Tables() const {
  auto* self = const_cast<_uTCollectionRaz*>(this);
  const auto t = self->Tables();
  std::array<const TRazriad*, 22> out{};
  for (std::size_t i = 0; i < t.size(); ++i) out[i] = t[i];
  return out;
}

TRazriad* _uTCollectionRaz::TableById(std::string_view id) {
  for (TRazriad* t : Tables())
    if (t->IdText == id) return t;
  return nullptr;
}

const TRazriad& _uTCollectionRaz::GridOfWorkKind(int k) const {
  switch (k) {
    case 2:
    case 32:
      return GridMinProm;
    case 3:
      return GridMinPromVred;
    case 4:
      return GridVerho;
    case 5:
      return Grid260543;
    case 6:
      return GridVodolazy;
    case 10:
    case 11:
      return GridShahtPov;
    case 12:
      return GridShahtStvol;
    case 13:
      return GridShahtPod0;
    case 14:
      return GridShahtPod1;
    case 15:
      return GridShahtPod2;
    case 16:
    case 17:
      return GridMachinists;
    case 18:
      return Grid260519;
    case 20:
      return GridLift;
    case 21:
      return GridLvov;
    case 23:
      return GridServiceSurface;
    case 24:
      return GridServiceUnderground;
    case 25:
      return GridDutySurface;
    case 26:
      return GridDutyUnderground;
    case 27:
      return GridDutyOpenPit;
    case 70:
      return GridUranPov;
    case 72:
      return GridUranPod;
    default:
      return GridBase;
  }
}

const TRazriad& _uTCollectionRaz::GridOfCodeKind(int k) const {
  switch (k) {
    case 28:
    case 31:
      return Pnr.MiningGrids[0];
    case 29:
    case 32:
      return Pnr.MiningGrids[1];
    case 30:
    case 33:
      return Pnr.MiningGrids[2];
    case 34:
      return GridUranPov;
    case 35:
      return GridUranPod;
    case 1:
    case 7:
    case 8:
    case 9:
    case 19:
    case 22:
    case 70:
    case 72:
      return GridBase;
    default:
      // Code kinds 2..27 share their numbers with the work kinds.
      return GridOfWorkKind(k);
  }
}

double _uTCollectionRaz::PnrRate(std::string_view code, int list) const {
  const TDefTarif1* e = Pnr.FindTariff(code, list);
  return e ? e->Rate : 0;
}

double _uTCollectionRaz::RateForGrade(int k, double g) const {
  switch (k) {
    case 7:
    case 9:
      if (g >= 9.0) return PnrRate("ТСП1-109", 0);
      return GridBase.RateForTrialWage(g, Pnr.Groups.Main.Wage, Pnr.Groups.Main.Grade, Pnr.Groups.Main.Hours);
    case 19:
      return PnrRate("ТСП2-" + std::to_string(TariffNumberForGrade(1, g)), 0);
    case 22:
      return PnrRate("ТСП3-" + std::to_string(TariffNumberForGrade(2, g)), 0);
    case 33:
    case 34:
    case 35:
      return PnrRate("ТСП1-" + std::to_string(TariffNumberForGrade(k - 29, g)), k - 32);
    default:
      return GridOfWorkKind(k).RateForGrade(g);
  }
}

double _uTCollectionRaz::RateForTariffCode(std::string_view code, int ctx) const {
  const TTariffCode c = ParseTariffCode(code, ctx);
  switch (c.Kind) {
    case 7:
    case 8:
    case 9:
      return PnrRate(code, ctx);
    case 19:
    case 22:
      return PnrRate(code, 0);
    case 28:
    case 29:
    case 30:
      return PnrRate(code, c.Kind - 27);
    default:
      return GridOfCodeKind(c.Kind).RateForGrade(c.Grade);
  }
}

double _uTCollectionRaz::CoefficientForGrade(int codeKind, double grade) const {
  return GridOfCodeKind(codeKind).CoefficientForGrade(grade);
}

double _uTCollectionRaz::GradeForCoefficient(int codeKind, double coefficient) const {
  return GridOfCodeKind(codeKind).GradeForCoefficient(coefficient);
}

int _uTCollectionRaz::KindOfTariffCode(std::string_view code, int ctx) const {
  return ParseTariffCode(code, ctx).Kind;
}

std::string _uTCollectionRaz::GetBasisText(int k, int language) const {
  const auto pnr = [&](int type, int kind) {
    return language == 0 ? Pnr.BasisTextRu(type, kind) : Pnr.BasisTextUa(type, kind);
  };
  switch (k) {
    case 7:
    case 8:
    case 9:
      return pnr(0, 0);
    case 19:
      return pnr(1, 0);
    case 22:
      return pnr(2, 0);
    case 28:
    case 29:
    case 30:
      return pnr(0, k - 27);
    default: {
      const TRazriad& grid = GridOfCodeKind(k);
      return language == 0 ? grid.BasisTextRu() : grid.BasisTextUa();
    }
  }
}

std::string _uTCollectionRaz::BasisTextForCode(std::string_view code) const {
  return GetBasisText(ParseTariffCode(code, 0).Kind, 0);
}

std::string _uTCollectionRaz::GetBaseBasisText(int language) const {
  return language == 0 ? GridBase.BasisTextRu() : GridBase.BasisTextUa();
}

std::string _uTCollectionRaz::BasisHtmlRow(int language, std::string_view code, int kind) const {
  const int k = kind == -1 ? ParseTariffCode(code, 0).Kind : kind;
  switch (k) {
    case 7:
    case 8:
    case 9:
      return Pnr.BasisHtmlCells(language, 0, 0, kind, WorkKindName(9, language));
    case 19:
      return Pnr.BasisHtmlCells(language, 1, 0, kind, WorkKindName(19, language));
    case 22:
      return Pnr.BasisHtmlCells(language, 2, 0, kind, WorkKindName(22, language));
    case 28:
    case 29:
    case 30:
      return Pnr.BasisHtmlCells(language, 0, k - 27, kind, WorkKindName(k + 5, language));
    default:
      return GridOfCodeKind(k).BasisHtmlRow(language, k, kind);
  }
}

void _uTCollectionRaz::ApplyAverageWage(bool flat, double w, double g, double h) {
  for (TRazriad* t : {&GridBase,
                      &GridMinProm,
                      &GridMinPromVred,
                      &GridMachinists,
                      &GridVerho,
                      &GridVodolazy,
                      &GridShahtPod0,
                      &GridShahtPod1,
                      &GridShahtPod2,
                      &GridShahtPov,
                      &GridShahtStvol,
                      &Grid260543,
                      &Grid260519,
                      &GridLvov,
                      &GridLift,
                      &GridServiceSurface,
                      &GridServiceUnderground,
                      &GridDutySurface,
                      &GridDutyUnderground,
                      &GridDutyOpenPit})
    t->ApplyAverageWage(flat, w, g, h);
  const TWageGroupFigures f{w, g, h};
  Pnr.ApplyParameters(TPnrGroups{f, f, f, {f, f, f}},
                      {.BaseIs8 = GridBase.ScaleKind == 8, .AltTables = PnrAltTables, .Flat = flat});
  GridUranPov.ApplyAverageWage(flat, w, g, h);
  GridUranPod.ApplyAverageWage(flat, w, g, h);
}

void _uTCollectionRaz::Assign(const _uTCollectionRaz& other) {
  Edition = other.Edition;
  Pnr.CopyPart(other.Pnr, 0);
  const auto mine = Tables();
  const auto theirs = other.Tables();
  for (std::size_t i = 0; i < mine.size(); ++i) mine[i]->CopyFrom(*theirs[i], false, 1);
  StvolK = other.StvolK;
  Podzem1K = other.Podzem1K;
  Podzem2K = other.Podzem2K;
  Podzem3K = other.Podzem3K;
  RtbK = other.RtbK;
  MPODZ1 = other.MPODZ1;
  MPODZ2 = other.MPODZ2;
  MCOMMINE = other.MCOMMINE;
  MineCategory = other.MineCategory;
  PnrAltTables = other.PnrAltTables;
}

bool _uTCollectionRaz::Equals(const _uTCollectionRaz& other) const {
  const auto mine = Tables();
  const auto theirs = other.Tables();
  for (std::size_t i = 0; i < mine.size(); ++i)
    if (!mine[i]->Equals(*theirs[i])) return false;
  if (!Pnr.Equals(other.Pnr)) return false;
  const double a[] = {StvolK, Podzem1K, Podzem2K, Podzem3K, RtbK, MPODZ1, MPODZ2, MCOMMINE};
  const double b[] = {other.StvolK, other.Podzem1K, other.Podzem2K, other.Podzem3K,
                      other.RtbK,   other.MPODZ1,   other.MPODZ2,   other.MCOMMINE};
  for (std::size_t i = 0; i < std::size(a); ++i)
    if (!(std::abs(a[i] - b[i]) <= 1e-4)) return false;
  return true;
}

pugi::xml_node _uTCollectionRaz::SaveToXml(pugi::xml_node parent) const {
  pugi::xml_node n = parent.append_child("TARIFS");
  WriteNumber(n, "VredK", 1.12);
  WriteNumber(n, "StvolK", StvolK);
  WriteNumber(n, "Podzem1K", Podzem1K);
  WriteNumber(n, "Podzem2K", Podzem2K);
  WriteNumber(n, "Podzem3K", Podzem3K);
  WriteNumber(n, "RtbK", RtbK);
  WriteNumber(n, "MPODZ1", MPODZ1);
  WriteNumber(n, "MPODZ2", MPODZ2);
  WriteNumber(n, "MCOMMINE", MCOMMINE);
  n.append_attribute("STN").set_value(GridBase.BasisTextRu().c_str());
  const auto tables = Tables();
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (i == 15) Pnr.SaveToXml(n.append_child(Pnr.IdText.c_str()));
    tables[i]->SaveToXml(n.append_child(tables[i]->IdText.c_str()));
  }
  return parent;
}

bool _uTCollectionRaz::LoadFromXml(const pugi::xml_node& element, bool addPrefix) {
  if (!element) return false;
  const pugi::xml_node n = element.child("TARIFS");
  if (!n) return true;
  // Read into a copy: a bad number in a later table must not leave the
  // tables before it changed.
  _uTCollectionRaz next = *this;
  for (auto [name, value] : {std::pair{"StvolK", &next.StvolK}, std::pair{"Podzem1K", &next.Podzem1K},
                             std::pair{"Podzem2K", &next.Podzem2K}, std::pair{"Podzem3K", &next.Podzem3K},
                             std::pair{"RtbK", &next.RtbK}}) {
    *value = 0;
    XmlReadFloat(n, name, *value);
  }
  ReadKept(n, "MPODZ1", next.MPODZ1);
  ReadKept(n, "MPODZ2", next.MPODZ2);
  ReadKept(n, "MCOMMINE", next.MCOMMINE);
  for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    if (name == next.Pnr.IdText) {
      next.Pnr.LoadFromXml(child, addPrefix);
      continue;
    }
    TRazriad* t = next.TableById(name);
    if (!t) continue;
    t->LoadFromXml(child);
    // Older files lack the derived tables: derive them; a newer file's own
    // elements come after their sources and overwrite the derived copies.
    if (t == &next.GridBase) {
      next.GridMinProm.CopyFrom(next.GridBase, false, 1);
      next.GridMinPromVred.CopyFrom(next.GridBase, true, 1.12);
    } else if (t == &next.GridShahtPov) {
      next.GridUranPov.CopyFrom(next.GridShahtPov, false, 1);
    } else if (t == &next.GridShahtPod0) {
      next.GridUranPod.CopyFrom(next.GridShahtPod0, false, 1);
    }
  }
  *this = std::move(next);
  return true;
}

bool _uTCollectionRaz::LoadFromXmlText(std::string_view text) {
  if (text.empty()) return false;
  pugi::xml_document doc;
  LoadXmlFromBytes(doc, text);
  const pugi::xml_node sostav = doc.document_element().child("SOSTAV");
  if (!sostav) return false;
  LoadFromXml(sostav, false);
  return true;
}

}  // namespace orven
