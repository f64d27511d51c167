#include "calc/summary/customer_supply.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "calc/dopz/summary_kind.h"
#include "calc/summary/named_totals.h"
#include "calc/summary/table_variables.h"
#include "model/document/project_options.h"
#include "model/dopz/dop_columns.h"

namespace orven {

namespace {

using summary_vars::Get;
using summary_vars::Var;

const DopZatratList* ListOf(const TKvDocument& document, const DopZatratList* list) {
  if (list != nullptr) return list;
  const TProjectOptions* o = document.GetRoot().ProjectOptions();
  return o != nullptr ? &o->DopZatrat : nullptr;
}

// The code of the last switched-on item with a code whose kind is one of
// the given; empty when none.
std::string LastTotalItem(const DopZatratList* list, std::initializer_list<int> kinds) {
  std::string code;
  if (list == nullptr) return code;
  for (int i = 0; i < list->Count(); ++i) {
    const TDopZatrat& item = *list->GetItem(i);
    if (!item.Calculate || item.Def.empty()) continue;
    for (int k : kinds)
      if (item.TipZt == k) code = item.Def;
  }
  return code;
}

// The names a sum is read from: the total item, else the running total of
// the works chapters and ИТОГ_Б.
std::vector<std::string> TotalNames(const TKvDocument& document, const std::string& item) {
  if (!item.empty()) return {item};
  const auto kind = SummaryKindOfDocument(document);
  return {kind->GetRunningTotalName(SummaryChaptersOf(*kind).LastWorks), "ИТОГ_Б"};
}

double ColumnOf(const TOptions& o, std::string_view code) {
  return o.ColumnTotals[static_cast<std::size_t>(DopColumnIndex(code))];
}

double WorkKindTotal(const TOptions& o) {
  double s = 0;
  for (std::string_view c : {"СР", "МР", "ОБ", "ПР", "ГОР", "ПНР", "ПИР"}) s += ColumnOf(o, c);
  return s;
}

constexpr std::string_view kPreviousColumns[7] = {"ПРЕДПЕРСР",  "ПРЕДПЕРМР",  "ПРЕДПЕРОБ", "ПРЕДПЕРПР",
                                                  "ПРЕДПЕРГОР", "ПРЕДПЕРПНР", "ПРЕДПЕРПИР"};

void AddColumnTotalsOfVariable(const Parametr& t, const std::string& n, TCustomerSupplyTotals& out) {
  out.SR += Get(t, Var(n, "СР"));
  out.MR += Get(t, Var(n, "МР"));
  out.OB += Get(t, Var(n, "ОБ"));
  out.PR += Get(t, Var(n, "ПР"));
  out.GOR += Get(t, Var(n, "ГОР"));
  out.PNR += Get(t, Var(n, "ПНР"));
  out.PIR += Get(t, Var(n, "ПИР"));
  double labour = 0;
  for (std::string_view c : {"ТРУДС", "ТРУДМ", "ТРУДГ", "ТРУДПНР", "ТРУДПИР"}) labour += Get(t, Var(n, c));
  out.Labour += labour;
  out.WorkersLabour += labour - Get(t, Var(n, "ТРУДМАШ")) - Get(t, Var(n, "ТРУДНР"));
  out.MachineOperatorsLabour += Get(t, Var(n, "ТРУДМАШ"));
  double wages = 0;
  for (std::string_view c : {"ЗПС", "ЗПМ", "ЗПГ", "ЗППНР", "ЗППИР"}) wages += Get(t, Var(n, c));
  out.Wages += wages;
  out.WagesCopy = out.Wages;
  out.Materials += Get(t, Var(n, "МТ"));
  out.Machines += Get(t, Var(n, "МАШ"));
  out.Overhead += Get(t, Var(n, "НР"));
  out.Profit += Get(t, Var(n, "ПРБ"));
  out.MachineOperatorsWages += Get(t, Var(n, "ЗПМАШ"));
  out.OverheadWages += Get(t, Var(n, "ЗПНР"));
  out.OverheadLabour += Get(t, Var(n, "ТРУДНР"));
}

void DirectAndAdditional(TCustomerSupplyTotals& out) {
  out.DirectCosts = out.Wages + out.Machines + out.Equipment + out.Materials;
  out.AdditionalCosts = out.SummVse - out.DirectCosts - out.Overhead - out.Profit;
  if (out.AdditionalCosts < 0) out.AdditionalCosts = 0;
}

void Collect(const TKvDocument& document, const Parametr& table, TCollectedTotals& out,
             const DopZatratList* list, std::initializer_list<int> kinds) {
  for (const std::string& n : TotalNames(document, LastTotalItem(ListOf(document, list), kinds))) {
    out.Total += Get(table, n);
    out.SR += Get(table, Var(n, "СР"));
    out.MR += Get(table, Var(n, "МР"));
    out.OB += Get(table, Var(n, "ОБ"));
    out.PR += Get(table, Var(n, "ПР"));
    out.GOR += Get(table, Var(n, "ГОР"));
    out.PNR += Get(table, Var(n, "ПНР"));
    out.PIR += Get(table, Var(n, "ПИР"));
    out.MT += Get(table, Var(n, "МТ"));
  }
  out.Returnable += GetReturnableAmount(document, &table);
}

}  // namespace

double CalcCustomerSupplyTotals(const TKvDocument& project, const TKvDocument& calculated,
                                const Parametr* table, TCustomerSupplyTotals& out,
                                const DopZatratList* list) {
  out = {};
  const TOptions& stored = calculated.Options();
  double total = 0;
  if (table == nullptr) {
    total = WorkKindTotal(stored);
    out.SR = ColumnOf(stored, "СР");
    out.MR = ColumnOf(stored, "МР");
    out.OB = ColumnOf(stored, "ОБ");
    out.PR = ColumnOf(stored, "ПР");
    out.GOR = ColumnOf(stored, "ГОР");
    out.PNR = ColumnOf(stored, "ПНР");
    out.PIR = ColumnOf(stored, "ПИР");
    out.Equipment = out.OB;
    const TOptions& p = project.Options();
    for (std::string_view c : {"ТРУДС", "ТРУДМ", "ТРУДГ", "ТРУДПНР", "ТРУДПИР"}) out.Labour += ColumnOf(p, c);
    out.WorkersLabour = out.Labour;
    for (std::string_view c : {"ЗПС", "ЗПМ", "ЗПГ", "ЗППНР", "ЗППИР"}) out.Wages += ColumnOf(p, c);
    out.WagesCopy = out.Wages;
    out.Machines = ColumnOf(p, "МАШ");
    out.MachineOperatorsLabour = ColumnOf(p, "ТРУДМАШ");
    out.MachineOperatorsWages = ColumnOf(p, "ЗПМАШ");
    out.Materials = ColumnOf(p, "МТ");
    out.Overhead = ColumnOf(p, "НР");
    out.Profit = ColumnOf(p, "ПРБ");
    out.OverheadWages = ColumnOf(p, "ЗПНР");
    out.OverheadLabour = ColumnOf(p, "ТРУДНР");
    out.SummVse = total;
    out.StoredSum = total;
    DirectAndAdditional(out);
    return total;
  }

  const DopZatratList* items = ListOf(project, list);
  const std::string a = LastTotalItem(items, {1, 3, 10, 12});
  const std::string v = LastTotalItem(items, {1, 10});
  const std::string t = LastTotalItem(items, {1, 3});
  const std::string e = LastTotalItem(items, {2, 11});
  for (const std::string& n : TotalNames(project, a)) {
    total += Get(*table, n);
    AddColumnTotalsOfVariable(*table, n, out);
  }
  // In a contract price or an act the equipment of the VAT line counts as
  // other costs.
  if (!a.empty() && !e.empty() && (project.Kind == kDocContractPrice || project.Kind == kDocAct)) {
    const double moved = Get(*table, Var(e, "ОБ"));
    out.OB -= moved;
    out.PR += moved;
  }
  out.SummVse = v.empty() ? 0 : Get(*table, v);
  for (const std::string& n : TotalNames(project, t)) out.StoredSum += Get(*table, n);
  out.Equipment = calculated.Totals().GetEquipmentCost();
  DirectAndAdditional(out);
  out.CustomerMaterials = Get(*table, "МТ_ЗАКАЗЧИКА");
  out.CustomerEquipment = Get(*table, "ОБ_ЗАКАЗЧИКА");
  out.CustomerMachines = Get(*table, "МАШ_ЗАКАЗЧИКА");
  const auto kind = SummaryKindOfDocument(project);
  const int k = SummaryChaptersOf(*kind).AdditionalTotal;
  const auto chapterSum = [&](int chapter) {
    const std::string n = kind->GetChapterTotalName(chapter);
    return Get(*table, Var(n, "СР")) + Get(*table, Var(n, "МР")) + Get(*table, Var(n, "ГОР")) +
           Get(*table, Var(n, "ПНР"));
  };
  out.ChapterAfterAdditional = chapterSum(k + 1);
  out.ChapterAfterAdditional2 = chapterSum(k + 2);
  return total;
}

double GetReturnableAmount(const TKvDocument& document, const Parametr* table) {
  if (table == nullptr) return ColumnOf(document.Options(), "МТВ");
  const DopZatratList* list = ListOf(document, nullptr);
  if ((list != nullptr && list->FindByCode("ВОЗВРАТ") != nullptr) || table->IndexOf("ВОЗВРАТ") >= 0)
    return Get(*table, "ВОЗВРАТ");
  double v = 0;
  for (const std::string& n : TotalNames(document, {})) v += Get(*table, Var(n, "МТВ"));
  return v;
}

double CalcVozvratTotal(const TKvDocument& document, const Parametr* table, double& previous,
                        bool withPrevious) {
  previous = 0;
  const double amount = GetReturnableAmount(document, table);
  if (!withPrevious) return amount;
  if (table == nullptr) {
    previous = document.Options().PreviousPeriod.SumReturnable();
  } else {
    const DopZatratList* list = ListOf(document, nullptr);
    if ((list != nullptr && list->FindByCode("ВОЗВРАТ") != nullptr) || table->IndexOf("ВОЗВРАТ") >= 0) {
      previous = Get(*table, "ВОЗВРАТ.ПРЕДПЕРМТВ");
    } else {
      for (const std::string& n : TotalNames(document, {})) previous += Get(*table, Var(n, "ПРЕДПЕРМТВ"));
    }
  }
  return amount + previous;
}

double GetDocumentTotalWithPrevious(const TKvDocument& document, const Parametr* table, double& previous,
                                    bool withPrevious, TDocumentTotalFlags& flags) {
  previous = 0;
  flags = {};
  if (table == nullptr) {
    const TOptions& o = document.Options();
    double total = WorkKindTotal(o);
    flags.HasCommissioning = std::fabs(ColumnOf(o, "ПНР")) > 1e-4 || std::fabs(ColumnOf(o, "ТРУДПНР")) > 1e-4;
    flags.NonZero = total != 0;
    if (withPrevious) {
      TItogoUserInputPred p = o.PreviousPeriod;
      previous = p.GetPrevTotal();
      total += previous;
    }
    return total;
  }
  double total = 0;
  for (const std::string& n :
       TotalNames(document, LastTotalItem(ListOf(document, nullptr), {1, 3, 10, 12}))) {
    const double v = Get(*table, n);
    total += v;
    if (std::fabs(Get(*table, Var(n, "ПНР"))) > 1e-4 || std::fabs(Get(*table, Var(n, "ТРУДПНР"))) > 1e-4)
      flags.HasCommissioning = true;
    if (v != 0) flags.NonZero = true;
    if (withPrevious)
      for (std::string_view c : kPreviousColumns) previous += Get(*table, Var(n, c));
  }
  return total + previous;
}

double RegisterPreviousPeriodTotals(const TKvDocument& document, const Parametr* table,
                                    TPreviousColumns& columns, const DopZatratList* list,
                                    double& firstChapter) {
  columns = {};
  firstChapter = 0;
  double result = 0;
  if (table == nullptr) {
    TItogoUserInputPred p = document.Options().PreviousPeriod;
    result = p.GetPrevTotal();
    firstChapter = result;
    const auto row = [&p](int r) { return p.Results[static_cast<std::size_t>(r)][0]; };
    columns = {row(0), row(1), row(2), row(3), row(8) + row(9), row(5), row(7)};
    return result;
  }
  const DopZatratList* items = ListOf(document, list);
  for (const std::string& n : TotalNames(document, LastTotalItem(items, {1, 3, 10, 12})))
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const double v = Get(*table, Var(n, kPreviousColumns[i]));
      result += v;
      columns[i] += v;
    }
  for (const std::string& n : TotalNames(document, LastTotalItem(items, {1, 3})))
    for (std::string_view c : kPreviousColumns) firstChapter += Get(*table, Var(n, c));
  return result;
}

void CollectTotalsB(const TKvDocument& document, const Parametr& table, TCollectedTotals& out,
                    const DopZatratList* list) {
  Collect(document, table, out, list, {1, 3});
}

void CollectTotalsA(const TKvDocument& document, const Parametr& table, TCollectedTotals& out,
                    const DopZatratList* list) {
  Collect(document, table, out, list, {1});
}

}  // namespace orven
