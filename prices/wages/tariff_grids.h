#pragma once
// The set of tariff grids of one calculation (_uTCollectionRaz): one wage
// grade table per kind of work, the commissioning tariffs and the mining
// coefficients. The calculation engine asks it for hourly rates by work kind
// and grade or by a labour tariff code (TWageGrades). Stored as the XML
// element "TARIFS" inside a document's calculation parameters and inside
// tariff-grid files.
//
// The set is a plain value: copy it to try a change; a load that fails
// leaves it as it was.

#include <array>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "calc/engine/wage_grades.h"
#include "prices/wages/razriad.h"
#include "prices/wages/tarif_pnr.h"

namespace orven {

class _uTCollectionRaz final : public TWageGrades {
 public:
  _uTCollectionRaz();

  // ---- TWageGrades ---------------------------------------------------------
  // Hourly rate of a labour tariff code read with the list context (0 none,
  // 1..3 the mining lists of the commissioning tariffs).
  double RateForTariffCode(std::string_view code, int listContext) const override;
  // By code kind.
  double CoefficientForGrade(int codeKind, double grade) const override;
  // By work kind; 0 when a commissioning entry cannot be found.
  double RateForGrade(int workKind, double grade) const override;

  double GradeForCoefficient(int codeKind, double coefficient) const;
  int KindOfTariffCode(std::string_view code, int listContext) const;

  // Basis texts of the grid of a code kind (language 0 Russian).
  std::string GetBasisText(int codeKind, int language) const;
  std::string BasisTextForCode(std::string_view code) const;
  std::string GetBaseBasisText(int language) const;
  // Cells of wage, hours and grade of the grid a code reads (kind -1) or of
  // the code kind given.
  std::string BasisHtmlRow(int language, std::string_view code, int kind) const;

  // The grids of the work kinds the filter names (empty: every kind) set to
  // a built-in edition of the wage norms (1..44, 1000 the newest), and
  // Edition set to its stored number; returns the edition's text in the
  // interface language. Edition 0 changes only the coefficient tables of
  // the two repair grids; an unknown number changes nothing else but
  // Edition. Never throws.
  std::string LoadStandardGrid(int edition, std::string_view kindFilter, int interfaceLanguage = 0);
  // Every table and the commissioning tariffs rebuilt from one wage.
  void ApplyAverageWage(bool flat, double monthlyWage, double baseGrade, double monthHours);
  void Assign(const _uTCollectionRaz& other);
  // All tables and tariffs equal, coefficients within 1e-4; the edition,
  // mine category and table switch are not compared.
  bool Equals(const _uTCollectionRaz& other) const;
  void SetEdition(int edition) { Edition = edition; }

  // Adds "TARIFS" to `parent` and returns the parent.
  pugi::xml_node SaveToXml(pugi::xml_node parent) const;
  // `element` holds "TARIFS". False only for a null element; true without
  // "TARIFS" (nothing changed). Throws EInvalid when a number attribute is
  // no number: the set is then left as it was.
  bool LoadFromXml(const pugi::xml_node& element, bool addPrefix);
  // The set from the "SOSTAV" child of a document's root; true when it was
  // found and loaded ("*" of the original). An empty text does nothing.
  // Throws EInvalid for malformed XML or a bad number, leaving the set whole.
  bool LoadFromXmlText(std::string_view text);

  // The table a work kind or a code kind reads.
  const TRazriad& GridOfWorkKind(int workKind) const;
  const TRazriad& GridOfCodeKind(int codeKind) const;

  int Edition = 0;
  TRazriad GridBase{TRazriadKind::Gos0};
  TRazriad GridVerho{TRazriadKind::Verho};
  TRazriad GridVodolazy{TRazriadKind::Vodolazy};
  TRazriad GridShahtPod0{TRazriadKind::ShahtPod0};
  TRazriad GridShahtPod1{TRazriadKind::ShahtPod1};
  TRazriad GridShahtPod2{TRazriadKind::ShahtPod2};
  TRazriad GridShahtPov{TRazriadKind::ShahtPov};
  TRazriad GridShahtStvol{TRazriadKind::ShahtStvol};
  TRazriad GridMinProm{TRazriadKind::MinProm};
  TRazriad GridMinPromVred{TRazriadKind::MinPromVred};
  TRazriad Grid260543{TRazriadKind::R260543};
  TRazriad Grid260519{TRazriadKind::R260519};
  TRazriad GridMachinists{TRazriadKind::Gos1};
  TRazriad GridLvov{TRazriadKind::Lvov};
  TRazriad GridLift{TRazriadKind::Lift};
  TRazriad GridUranPov{TRazriadKind::UranPov};
  TRazriad GridUranPod{TRazriadKind::UranPod};
  TTarifPnr Pnr;
  TRazriad GridServiceSurface{TRazriadKind::Gos2};
  TRazriad GridServiceUnderground{TRazriadKind::Gos3};
  TRazriad GridDutySurface{TRazriadKind::Gos4};
  TRazriad GridDutyUnderground{TRazriadKind::Gos5};
  TRazriad GridDutyOpenPit{TRazriadKind::Gos6};
  double StvolK = 1.44;
  double Podzem1K = 2.27;
  double Podzem2K = 2.5;
  double Podzem3K = 2.73;
  double RtbK = 1.3;
  int MineCategory = 1;
  double MPODZ1 = 52.59;
  double MPODZ2 = 72.51;
  double MCOMMINE = 120;
  bool PnrAltTables = false;

 private:
  // The 22 tables in the order of the stored form (the commissioning
  // tariffs stand between GridLift and GridServiceSurface).
  std::array<TRazriad*, 22> Tables();
  std::array<const TRazriad*, 22> Tables() const;
  TRazriad* TableById(std::string_view id);
  double PnrRate(std::string_view code, int list) const;
};

}  // namespace orven
