#pragma once
// A wage grade table (TRazriad): the hourly rate and the tariff coefficient
// of every tenth of a grade from 1.0 to 8.9, with the monthly wage, base grade
// and monthly hours the rates were derived from. One table per kind of work;
// the kind fixes the identity text, the built-in coefficient table and the
// default wage figures. Tables are plain values: copy one to try a change.
//
// Stored forms: the XML form inside the set of tariff grids (attributes
// "VO", "ZP", "Trud", "Chas", "Comm" and children "TR10".."TR89" with "TI",
// "TS", "TM"), and a byte form (three tagged blocks) used only to compare.
// Lookups and rescaling work on grades 1.0..8.0; the tenths 8.1..8.9 are
// only carried.

#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/stream/stream.h"
#include "prices/wages/grade_coefficients.h"

namespace orven {

// The kinds of table. Gos0..Gos6 are the variants of the state grid.
enum class TRazriadKind {
  Plain,  // made from a coefficient table number only
  Gos0,
  Gos1,
  Gos2,
  Gos3,
  Gos4,
  Gos5,
  Gos6,
  MinProm,
  MinPromVred,
  Verho,
  R260543,
  Vodolazy,
  ShahtPov,
  ShahtStvol,
  ShahtPod0,
  ShahtPod1,
  ShahtPod2,
  R260519,
  Lift,
  Lvov,
  UranPov,
  UranPod,
  Empty,  // a state-grid variant outside 0..6: every number 0, no texts
};

class TRazriad {
 public:
  // Coefficient table `table` (1..27; another number gives zero
  // coefficients), then the wage figures applied; no identity, no comment.
  TRazriad(int table, double monthlyWage, double baseGrade, double monthHours);
  // A table of the kind with its construction values.
  explicit TRazriad(TRazriadKind kind);

  TRazriadKind Kind() const { return kind_; }

  // Stores the figures and recomputes the rates; with `flat` every tenth
  // gets wage / hours. Zero hours, a base grade outside 1.0..8.0 or a zero
  // coefficient at it keep the rates and the comment as they were.
  void ApplyAverageWage(bool flat, double monthlyWage, double baseGrade, double monthHours);
  // True when the coefficients equal the kind's built-in table (a plain
  // table is always default).
  bool IsDefault() const;

  // Interpolated between tenths; grades outside 1.0..8.0 take the end entry.
  double RateForGrade(double grade) const;
  double CoefficientForGrade(double grade) const;
  // The rate at `grade` after ApplyAverageWage(false, ...) without changing
  // the table; 0 where that would not compute.
  double RateForTrialWage(double grade, double monthlyWage, double baseGrade, double monthHours) const;
  // Inverse lookups: 0 for a zero input, -1 when two whole-grade
  // neighbours are equal.
  double GradeForCoefficient(double coefficient) const;
  double GradeForWage(double monthlyWage, double monthHours) const;

  // Single entries for tenth index 10..80; other indices are ignored.
  void SetRate(int tenth, double value);
  void SetCoefficient(int tenth, double value);
  // Rates of grades 5.0..6.0 from the grade-1.0 rate times `factor`.
  void ScaleUpperGrades(double factor);
  // Table 1..27 (another number leaves the table as it is): scale kind from
  // the number, rates 0, coefficients from the table.
  void SelectCoefficientTable(int table);
  // Coefficients and scale kind from the short list of variants 0..7.
  void SelectCoefficientVariant(int variant);
  // Figures (and, scaled, rates rebuilt from the wage times `factor`) and
  // the comment of `source`; never its identity or the Calc fields.
  void CopyFrom(const TRazriad& source, bool scaled, double factor);
  // Row 0..35 of the built-in special grids; other rows are ignored.
  void LoadSpecialGrid(int row);

  // The byte form: tag 1 rates and coefficients interleaved then wage,
  // grade, hours (1304 bytes); tag 2 the scale kind; tag 3 the comment.
  void WriteToStream(TStream& stream) const;
  // Identical byte forms.
  bool Equals(const TRazriad& other) const;

  // Writes the attributes and rows into `node`.
  void SaveToXml(pugi::xml_node node) const;
  // False for a null node (nothing changed). Throws EInvalid when a number
  // attribute is no number; the table is then left as it was.
  bool LoadFromXml(const pugi::xml_node& node);

  std::string BasisTextRu() const;
  std::string BasisTextUa() const;
  // Cells of wage, hours and grade; with mode -1 a first cell with the
  // work-kind name in the language (0 Russian).
  std::string BasisHtmlRow(int language, int workKind, int mode) const;

  double Rate(int tenth) const { return Rates[static_cast<std::size_t>(tenth - kGradeTenthFirst)]; }
  double Coefficient(int tenth) const {
    return Coefficients[static_cast<std::size_t>(tenth - kGradeTenthFirst)];
  }

  std::string IdText;
  std::string Comment;
  int ScaleKind = 2;
  TGradeTenths Rates{};         // index t - 10
  TGradeTenths Coefficients{};  // index t - 10
  double MonthlyWage = 0;
  double BaseGrade = 0;
  double MonthHours = 0;
  // Link to an estimated-wage calculation the figures were taken over from;
  // memory only: not stored, copied or compared.
  std::string CalcName;
  std::string CalcId;
  double CalcDate = 0;
  double CalcWage = 0;
  int CalcFlags = 0;

 private:
  double& RateAt(int tenth) { return Rates[static_cast<std::size_t>(tenth - kGradeTenthFirst)]; }
  double& CoefAt(int tenth) { return Coefficients[static_cast<std::size_t>(tenth - kGradeTenthFirst)]; }
  static double Lookup(const TGradeTenths& values, double grade);

  TRazriadKind kind_ = TRazriadKind::Plain;
  int defaultTable_ = 0;  // the kind's built-in table; 0 for a plain table
};

// The state grid of variant 0..6 (another variant gives an empty table).
TRazriad MakeRazriadGos(int variant);

// The grade rounded to a tenth index with halves to the even neighbour.
int GradeTenthIndex(double grade);

}  // namespace orven
