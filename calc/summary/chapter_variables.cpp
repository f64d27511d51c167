#include "calc/summary/chapter_variables.h"

#include <string>
#include <string_view>

#include "calc/summary/named_totals.h"
#include "core/number/rounding.h"
#include "model/dopz/dop_columns.h"

namespace orven {

namespace {

using nakop::ALLP;
using nakop::MT;
using nakop::OPRA;
using nakop::OPRTR;
using nakop::OPRZP;
using nakop::OZP;
using nakop::TRUD;
using TBlock = TZatratNakopWorkItem;

// Drivers' wages and labour in three parts: machines, the grid's drivers,
// the moving of materials.
double Zp1(const TBlock& b) { return b[nakop::ZPEMM]; }
double Zp2(const TBlock& b) { return b[nakop::GridDriversWages]; }
double Zp3(const TBlock& b) { return b[nakop::TransportDriversWages]; }
double Tr1(const TBlock& b) { return b[nakop::TREMM]; }
double Tr2(const TBlock& b) { return b[nakop::GridDriversLabour]; }
double Tr3(const TBlock& b) { return b[nakop::TransportDriversLabour]; }
double ZpAll(const TBlock& b) { return Zp1(b) + Zp2(b) + Zp3(b); }
double TrAll(const TBlock& b) { return Tr1(b) + Tr2(b) + Tr3(b); }
double Emm(const TBlock& b) { return b[nakop::EMM] + b[nakop::LOGIS]; }

// Cells of a row of the options' kind totals.
namespace kt {
constexpr std::size_t OZP = 0, TRUD = 1, MT = 2, MACHINE = 3, TREMM1 = 5, OPRA = 6, OPRZP = 7, OPRTR = 8,
                      LOGIS = 9, TREMM23 = 11;
}
// Rows of the kind totals by column.
constexpr std::size_t kRowSr = 0, kRowMr = 1, kRowOb = 2, kRowPr = 3, kRowGor = 4, kRowPnr = 5, kRowPir = 6;

class TAdder {
 public:
  explicit TAdder(Parametr& v) : v_(v) {}
  void Add(std::string_view name, double amount) { v_.AddValue(name, amount); }
  void Add(std::string_view name, std::string_view column, double amount) {
    std::string s(name);
    s += '.';
    s += column;
    v_.AddValue(s, amount);
  }
  // The bare total and one column by the same amount.
  void Both(std::string_view name, std::string_view column, double amount) {
    Add(name, amount);
    Add(name, column, amount);
  }

 private:
  Parametr& v_;
};

struct TDocSources {
  const TOptions& o;
  const TZatratNakop& a;
  double Col(std::string_view code) const {
    return o.ColumnTotals[static_cast<std::size_t>(DopColumnIndex(code))];
  }
  double Kt(std::size_t row, std::size_t cell) const { return o.KindValues[row][cell]; }
  const TBlock& B(int k) const { return a.Blocks[static_cast<std::size_t>(k)]; }
};

// The document block of a named total: columns (not ОБ), mining face,
// previous periods, drivers' and overhead labour, labour, money, equipment.
void AddDocumentBlock(TAdder& add, const std::string& t, const TDocSources& s,
                      const TItogoUserInputPred& previous, bool returnables,
                      const TChapterVariablesContext& c) {
  for (int col = 0; col < kSvodColumnCount; ++col) {
    const std::string_view code = kDopColumnCodes[static_cast<std::size_t>(col)];
    if (code == "ОБ" || (code == "МТВ" && !returnables)) continue;
    add.Add(t, code, s.o.ColumnTotals[static_cast<std::size_t>(col)]);
  }
  for (std::size_t k = 0; k < std::size(kMiningFaceColumns); ++k)
    add.Add(t, kMiningFaceColumns[k], s.o.MiningFaceTotals[k]);
  TItogoUserInputPred prev = previous;
  for (int i = 0; i < 8; ++i) {
    if (i == 2 || (i == 7 && !returnables)) continue;
    add.Add(t, kDopPrevPeriodCodes[static_cast<std::size_t>(i)], prev.GetPrevValue(i));
  }
  constexpr std::pair<std::string_view, std::size_t> kLabourRows[] = {
      {"ТРУДС", kRowSr}, {"ТРУДМ", kRowMr}, {"ТРУДГ", kRowGor}, {"ТРУДПНР", kRowPnr}, {"ТРУДПИР", kRowPir}};
  for (const auto& [column, row] : kLabourRows)
    add.Add(t, column, s.Kt(row, kt::TREMM1) + s.Kt(row, kt::TREMM23));
  add.Add(t, "ТРУДГЗБ", Tr1(s.B(7)) + Tr2(s.B(7)));
  for (const auto& [column, row] : kLabourRows) add.Add(t, column, s.Kt(row, kt::OPRTR));
  add.Add(t, "ТРУД",
          RoundToDecimals(c.LabourDigits, s.Col("ТРУДС") + s.Col("ТРУДМ") + s.Col("ТРУДМАШ") +
                                              s.Col("ТРУДГ") + s.Col("ТРУДПНР") + s.Col("ТРУДПИР")));
  add.Add(t, RoundToDecimals(c.CostDigits, s.Col("СР") + s.Col("МР") + s.Col("ПР") + s.Col("ГОР") +
                                               s.Col("ПНР") + s.Col("ПИР")));
  add.Add(t, "ОБ", s.Col("ОБ"));
  add.Add(t, RoundToDecimals(c.CostDigits, s.Col("ОБ")));
  add.Add(t, "ПРЕДПЕРОБ", prev.GetPrevValue(2));
}

void AddRiseBlock(TAdder& add, std::string_view n, const TZatratNakop& x) {
  const auto& b = x.Blocks;
  const auto labour = [](const TBlock& k) { return k[TRUD] + Tr1(k) + k[OPRTR] + Tr2(k); };
  add.Add(n, "СР", b[0][ALLP]);
  add.Add(n, "МР", b[1][ALLP]);
  add.Add(n, "ПР", b[2][ALLP]);
  add.Add(n, "ЗПС", b[0][OZP]);
  add.Add(n, "ЗПМ", b[1][OZP]);
  add.Add(n, "ТРУДС", labour(b[0]));
  add.Add(n, "ТРУДМ", labour(b[1]));
  add.Add(n, "МАШ", Emm(x.Totals));
  add.Add(n, "ЗПМАШ", ZpAll(x.Totals));
  add.Add(n, "ТРУДМАШ", TrAll(x.Totals));
  add.Add(n, "МТ", x.Totals[MT]);
  add.Add(n, "МТВ", x.Totals[nakop::RET]);
  const auto kindBlock = [&](const TBlock& k, std::string_view money, std::string_view wages,
                             std::string_view lab) {
    add.Add(n, money, k[ALLP]);
    add.Add(n, wages, k[OZP]);
    add.Add(n, lab, labour(k));
  };
  kindBlock(b[6], "ГОР", "ЗПГ", "ТРУДГ");
  add.Add(n, "ГОРЗБ", b[7][ALLP]);
  add.Add(n, "ЗПГЗБ", b[7][OZP]);
  add.Add(n, "ТРУДГЗБ", b[7][TRUD] + Tr1(b[7]) + Tr2(b[7]));
  kindBlock(b[3], "ПНР", "ЗППНР", "ТРУДПНР");
  kindBlock(b[4], "ПИР", "ЗППИР", "ТРУДПИР");
  add.Add(n, "НР", x.Totals[OPRA]);
  add.Add(n, "ТРУДНР", x.Totals[OPRTR]);
  add.Add(n, "ЗПНР", x.Totals[OPRZP]);
  add.Add(n, "СР", b[0][OPRA]);
  add.Add(n, "МР", b[1][OPRA]);
  add.Add(n, "ПР", b[2][OPRA]);
  add.Add(n, "ГОР", b[6][OPRA]);
  add.Add(n, "ПИР", b[4][OPRA]);
}

void AddRise(TAdder& add, Parametr& variables, const TZatratNakop& x, std::string_view labourName,
             std::string_view total, const TChapterVariablesContext& c) {
  if (c.Chapter <= c.ExpertBaseChapter) AddAccumulatorKindVariables(x, variables);
  add.Add(labourName, RoundToDecimals(c.TotalLabourDigits, x.GetAllLabour()));
  AddRiseBlock(add, total, x);
}

void AddTemporaryLabour(TAdder& add, const TDocSources& s, const TChapterVariablesContext& c) {
  constexpr std::string_view n = "ТРУД_ВРЕМЕННЫЕ";
  add.Add(n, RoundToDecimals(c.TotalLabourDigits, s.Col("ТРУДС") + s.Col("ТРУДМ") + s.Col("ТРУДМАШ") +
                                                      s.Col("ТРУДГ") + s.Col("ТРУДПНР") + s.Col("ТРУДПИР") +
                                                      s.Col("ТРУДНР")));
  struct TRow {
    std::string_view labour, wages;
    std::size_t row;
  };
  constexpr TRow kRows[] = {{"ТРУДС", "ЗПС", kRowSr},
                            {"ТРУДМ", "ЗПМ", kRowMr},
                            {"ТРУДГ", "ЗПГ", kRowGor},
                            {"ТРУДПНР", "ЗППНР", kRowPnr},
                            {"ТРУДПИР", "ЗППИР", kRowPir}};
  for (const TRow& r : kRows)
    add.Add(n, r.labour, s.Kt(r.row, kt::TREMM1) + s.Kt(r.row, kt::TREMM23) + s.Kt(r.row, kt::TRUD));
  add.Add(n, "ТРУДГЗБ", Tr1(s.B(7)) + Tr2(s.B(7)) + s.B(7)[TRUD]);
  double overheadLabour = 0;
  double overheadWages = 0;
  for (const TRow& r : kRows) {
    add.Add(n, r.labour, s.Kt(r.row, kt::OPRTR));
    overheadLabour += s.Kt(r.row, kt::OPRTR);
  }
  add.Add(n, "ТРУДНР", overheadLabour);
  for (const TRow& r : kRows) {
    add.Add(n, r.wages, s.Kt(r.row, kt::OPRZP));
    overheadWages += s.Kt(r.row, kt::OPRZP);
  }
  add.Add(n, "ЗПНР", overheadWages);
}

void AddDirectAndOverheads(TAdder& add, const TDocSources& s) {
  const TBlock& tot = s.a.Totals;
  constexpr std::pair<std::string_view, std::size_t> kCostRows[] = {
      {"СР", kRowSr}, {"МР", kRowMr}, {"ОБ", kRowOb}, {"ПР", kRowPr}};
  for (const auto& [c, row] : kCostRows) {
    add.Both("ПР_МТ", c, s.Kt(row, kt::MT));
    add.Both("ПР_МАШ", c, s.Kt(row, kt::MACHINE) + s.Kt(row, kt::LOGIS));
    add.Both("ПР_ЗП", c, s.Kt(row, kt::OZP));
    add.Both("ОБЩЕПРОИЗВ", c, s.Kt(row, kt::OPRA));
  }
  struct TKind {
    int block;
    std::string_view money, wages, labour;
  };
  constexpr TKind kKinds[] = {
      {0, "СР", "ЗПС", "ТРУДС"},  {1, "МР", "ЗПМ", "ТРУДМ"},      {2, "ПР", "", ""},
      {6, "ГОР", "ЗПГ", "ТРУДГ"}, {3, "ПНР", "ЗППНР", "ТРУДПНР"}, {4, "ПИР", "ЗППИР", "ТРУДПИР"}};
  for (const TKind& k : kKinds) add.Add("ПРЯМО", k.money, s.B(k.block)[ALLP]);
  add.Add("ПРЯМО", "ТРУДМАШ", TrAll(tot));
  add.Add("ПРЯМО", "ЗПМАШ", ZpAll(tot));
  add.Add("ПРЯМО", "МАШ", Emm(tot));
  for (const int k : {0, 1, 2, 3, 4, 6}) add.Add("ПРЯМО", s.B(k)[ALLP]);
  for (const TKind& k : kKinds) {
    if (k.wages.empty()) continue;
    add.Add("ПРЯМО", k.wages, s.B(k.block)[OZP]);
    add.Add("ПРЯМО", k.labour, s.B(k.block)[TRUD]);
  }
  _TKvTechReportColl report = s.a.TechReports;
  report.Finish();
  add.Add("ПР_ТЕХОТЧЕТ", report.TotalC);
  add.Add("ПР_ТЕХОТЧЕТ", "ПНР", report.TotalC);
  add.Add("ПР_ТЕХОТЧЕТ", "ЗППНР", report.TotalC);
  add.Add("ПР_ТЕХОТЧЕТ", "ТРУДПНР", report.TotalL);
  add.Both("ПР_НЕМОНТОБ", "СР", s.a.ALLNOV);
  add.Add("ПР_ЗП", "ТРУДС", s.Kt(kRowSr, kt::TRUD));
  add.Add("ПР_ЗП", "ТРУДМ", s.Kt(kRowMr, kt::TRUD));
  add.Add("ПР_МАШ", "ТРУДМАШ", Tr1(tot) + Tr2(tot));
  add.Add("ПР_МАШ", "ЗПМАШ", Zp1(tot) + Zp2(tot));
  for (const TKind& k : kKinds) add.Both("ПР_МТЗП", k.money, Zp3(s.B(k.block)));
  add.Add("ПР_МТЗП", "ТРУДС", Tr3(s.B(0)) + Tr3(s.B(2)));
  for (const TKind& k : kKinds)
    if (!k.labour.empty() && k.block != 0) add.Add("ПР_МТЗП", k.labour, Tr3(s.B(k.block)));
  add.Add("ОБЩЕПРОИЗВ", "ТРУДС", s.Kt(kRowSr, kt::OPRTR));
  add.Add("ОБЩЕПРОИЗВ", "ТРУДМ", s.Kt(kRowMr, kt::OPRTR));
  add.Add("ОБЩЕПРОИЗВ", "ЗПС", s.Kt(kRowSr, kt::OPRZP));
  add.Add("ОБЩЕПРОИЗВ", "ЗПМ", s.Kt(kRowMr, kt::OPRZP));
  add.Add("ОБЩЕПРОИЗВ", "ЗПНР", s.Kt(kRowMr, kt::OPRZP) + s.Kt(kRowSr, kt::OPRZP));
}

void AddMiningCommissioningDesign(TAdder& add, const TDocSources& s) {
  const std::size_t g = kRowGor;
  add.Add("ПР_МТ", "ГОР", s.Kt(g, kt::MT));
  add.Add("ПР_МАШ", "ГОР", s.Kt(g, kt::MACHINE) + s.Kt(g, kt::LOGIS));
  add.Add("ПР_ЗП", "ГОР", s.Kt(g, kt::OZP));
  add.Add("ПР_ЗП", "ТРУДГ", s.Kt(g, kt::TRUD));
  add.Add("ОБЩЕПРОИЗВ", "ГОР", s.Kt(g, kt::OPRA));
  add.Add("ПР_МТ", s.Kt(g, kt::MT));
  add.Add("ПР_МАШ", s.Kt(g, kt::MACHINE) + s.Kt(g, kt::LOGIS));
  add.Add("ПР_ЗП", s.Kt(g, kt::OZP));
  add.Add("ОБЩЕПРОИЗВ", s.Kt(g, kt::OPRA));
  add.Add("ОБЩЕПРОИЗВ", "ТРУДГ", s.Kt(g, kt::OPRTR));
  add.Add("ОБЩЕПРОИЗВ", "ЗПГ", s.Kt(g, kt::OPRZP));
  add.Add("ОБЩЕПРОИЗВ", "ЗПНР", s.Kt(g, kt::OPRZP));
  add.Both("ПР_ОШ", "ГОР", s.B(8)[ALLP]);
  add.Both("ПР_ПРОХ", "ГОР", s.B(7)[ALLP]);
  add.Add("ПР_ОШ", "ТРУДГ", s.B(8)[TRUD]);
  add.Add("ПР_ПРОХ", "ТРУДГ", s.B(7)[TRUD]);
  add.Both("ПР_ОШМТ", "ГОР", s.B(8)[ALLP] - s.B(8)[OZP]);
  add.Both("ПР_ОБ", "ОБ", s.Col("ОБ"));
  struct TRow {
    std::size_t row;
    std::string_view money, labour, wages;
  };
  for (const TRow& r : {TRow{kRowPnr, "ПНР", "ТРУДПНР", "ЗППНР"}, TRow{kRowPir, "ПИР", "ТРУДПИР", "ЗППИР"}}) {
    add.Add("ПР_ЗП", r.money, s.Kt(r.row, kt::OZP));
    add.Add("ПР_ЗП", r.labour, s.Kt(r.row, kt::TRUD));
    add.Add("ОБЩЕПРОИЗВ", r.money, s.Kt(r.row, kt::OPRA));
    add.Add("ПР_ЗП", s.Kt(r.row, kt::OZP));
    add.Add("ОБЩЕПРОИЗВ", s.Kt(r.row, kt::OPRA));
    add.Add("ОБЩЕПРОИЗВ", r.labour, s.Kt(r.row, kt::OPRTR));
    add.Add("ОБЩЕПРОИЗВ", r.wages, s.Kt(r.row, kt::OPRZP));
    add.Add("ОБЩЕПРОИЗВ", "ЗПНР", s.Kt(r.row, kt::OPRZP));
  }
}

void AddMineFamilies(TAdder& add, const TDocSources& s) {
  struct TFamily {
    int block;
    std::string_view pr, nk;
  };
  for (const TFamily& f :
       {TFamily{7, "ПР_ЗАБОЙНЫЕ_", "НК_ЗАБОЙНЫЕ_"}, TFamily{8, "ПР_ОБЩЕШАХТНЫЕ_", "НК_ОБЩЕШАХТНЫЕ_"}}) {
    const TBlock& b = s.B(f.block);
    const auto name = [](std::string_view prefix, std::string_view rest) {
      return std::string(prefix) + std::string(rest);
    };
    const std::pair<std::string, double> rows[] = {
        {name(f.pr, "ВСЕГО"), b[ALLP]},
        {name(f.pr, "ЗП"), b[OZP]},
        {name(f.pr, "ТРУД"), b[TRUD]},
        {name(f.pr, "МТ"), b[MT]},
        {name(f.pr, "МТПЕРЕВ_ЗП"), Zp3(b)},
        {name(f.pr, "МТПЕРЕВ_ТРУД"), Tr3(b)},
        {name(f.pr, "МАШ"), Emm(b)},
        {name(f.pr, "МАШ_ЗП"), Zp1(b) + Zp2(b)},
        {name(f.pr, "МАШ_ТРУД"), Tr1(b) + Tr2(b)},
        {name(f.nk, "ВСЕГО"), b[OPRA]},
        {name(f.nk, "ЗП"), b[OPRZP]},
        {name(f.nk, "ТРУД"), b[OPRTR]},
        {name(f.pr, "ИТОГО"), b[ALLP] + b[OPRA]},
    };
    for (const auto& [n, amount] : rows) add.Both(n, "ГОР", amount);
    add.Add(name(f.pr, "ЗП"), "ТРУДГ", b[TRUD]);
    add.Add(name(f.pr, "МТПЕРЕВ_ЗП"), "ТРУДГ", Tr3(b));
    add.Add(name(f.pr, "МАШ_ЗП"), "ТРУДГ", Tr1(b) + Tr2(b));
    add.Add(name(f.nk, "ЗП"), "ТРУДГ", b[OPRTR]);
    add.Add(name(f.pr, "ИТОГО"), "ТРУДГ", b[TRUD] + TrAll(b) + b[OPRTR]);
  }
}

void AddContractSum(TAdder& add, const TDocSources& s) {
  constexpr std::string_view n = "ПР_СУММА_ВСЕГО";
  add.Add(n, s.a.Totals[ALLP] + s.a.Totals[OPRA]);
  const auto all = [&s](int k) { return s.B(k)[ALLP] + s.B(k)[OPRA]; };
  const auto labour = [&s](int k) { return s.B(k)[TRUD] + TrAll(s.B(k)) + s.B(k)[OPRTR]; };
  constexpr std::pair<std::string_view, int> kMoney[] = {{"СР", 0},  {"МР", 1},  {"ПР", 2},
                                                         {"ПНР", 3}, {"ПИР", 4}, {"ГОР", 6}};
  for (const auto& [c, k] : kMoney) add.Add(n, c, all(k));
  add.Add(n, "ОБ", s.a.GetEquipmentCost());
  add.Add(n, "ТРУДС", labour(0) + labour(2));
  constexpr std::pair<std::string_view, int> kLabour[] = {
      {"ТРУДМ", 1}, {"ТРУДГ", 6}, {"ТРУДПНР", 3}, {"ТРУДПИР", 4}};
  for (const auto& [c, k] : kLabour) add.Add(n, c, labour(k));
}

}  // namespace

void AddAccumulatorKindVariables(const TZatratNakop& x, Parametr& variables) {
  TAdder add(variables);
  const auto& b = x.Blocks;
  add.Add("ТРУД_ПРЯМЫХ", x.GetLabourWithDrivers(false));
  add.Add("ТРУД_ОПР", x.GetOverheadLabour());
  add.Add("ЗП_ПРЯМЫХ", x.GetWagesWithDrivers(false));
  add.Add("ЗП_ОПР", x.GetOverheadWages());
  constexpr std::pair<std::string_view, int> kKinds[] = {{"СТРОИТ", 0}, {"МОНТАЖ", 1}, {"ГОР", 6}};
  for (const auto& [kind, k] : kKinds) {
    add.Add("МТ_" + std::string(kind), b[static_cast<std::size_t>(k)][MT]);
    add.Add("МАШ_" + std::string(kind),
            Emm(b[static_cast<std::size_t>(k)]) - ZpAll(b[static_cast<std::size_t>(k)]));
  }
  constexpr std::pair<std::string_view, int> kWages[] = {
      {"СТРОИТ", 0}, {"МОНТАЖ", 1}, {"ГОР", 6}, {"ПНР", 3}};
  for (const auto& [kind, k] : kWages) {
    add.Add("ЗП_" + std::string(kind),
            b[static_cast<std::size_t>(k)][OZP] + ZpAll(b[static_cast<std::size_t>(k)]));
    add.Add("ОПР_" + std::string(kind), b[static_cast<std::size_t>(k)][OPRA]);
  }
  add.Add("ОПР2БЛОК", x.Totals[nakop::OPR5D] + x.Totals[nakop::OPRFSS]);
}

void AddDocumentChapterVariables(const TKvDocument& document, Parametr& variables,
                                 const TChapterVariablesContext& c) {
  const TOptions& o = document.Options();
  if (o.GLAVA != c.Chapter) return;
  TAdder add(variables);
  const TDocSources s{o, document.Totals()};
  const TSummaryChapters chapters = SummaryChaptersOf(*c.Kind);
  const bool returnables = c.ReturnableInEstimates ||
                           (c.ReturnableInTemporaryChapter && c.Chapter == chapters.AdditionalTotal + 1);

  add.Both("МОНТОБДОГ", "ОБ", s.a.EquipmentTotal[nakop::ALLOBV] - s.a.ALLNO);
  add.Both("НЕМОНТОБДОГ", "ОБ", s.a.ALLNO);
  const std::string t = c.Kind->GetChapterTotalName(c.Chapter);
  const bool works = c.Chapter <= chapters.LastWorks;
  if (works) {
    constexpr std::pair<std::string_view, int> kDirect[] = {{"ПРЯМЫЕ_ТРУДС", 0},
                                                            {"ПРЯМЫЕ_ТРУДМ", 1},
                                                            {"ПРЯМЫЕ_ТРУДГ", 6},
                                                            {"ПРЯМЫЕ_ЗАБОЙ_ТРУДГ", 7},
                                                            {"ПРЯМЫЕ_ТРУДП", 3}};
    for (const auto& [name, k] : kDirect) add.Add(name, s.B(k)[TRUD] + TrAll(s.B(k)));
  }
  if (c.Chapter <= c.ExpertBaseChapter) AddAccumulatorKindVariables(s.a, variables);
  AddDocumentBlock(add, t, s, o.PreviousPeriod, returnables, c);

  if (o.TipSmetu == 0) {
    if (c.Chapter > chapters.AdditionalTotal + 1)
      AddDocumentBlock(add, "ДОПЗТСМТ", s, o.PreviousPeriod, returnables, c);
    AddRise(add, variables, document.WinterTotals(), "ТРУД_ЗИМИНИЕ", "ЗИМНИЕ", c);
    if (c.SummerOn) AddRise(add, variables, document.SummerTotals(), "ТРУД_ЛЕТНИЕ", "ЛЕТНИЕ", c);
  } else if (o.TipSmetu == 1) {
    AddTemporaryLabour(add, s, c);
  }
  if (!works) return;
  AddDirectAndOverheads(add, s);
  AddMiningCommissioningDesign(add, s);
  AddMineFamilies(add, s);
  AddContractSum(add, s);
}

}  // namespace orven
