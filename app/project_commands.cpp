#include "app/project_commands.h"

#include <array>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "app/cli_texts.h"
#include "calc/document/document_calc.h"
#include "calc/engine/cur_param_bridge.h"
#include "calc/engine/rascenka_calc.h"
#include "calc/summary/summary_calc.h"
#include "calc/summary/vat_formula_texts.h"
#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "db/prg_new_project.h"
#include "db/prg_opt_docs.h"
#include "db/prg_resultat.h"
#include "model/document/collection_thread.h"
#include "model/document/document_titles.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_json.h"
#include "model/document/project_options.h"
#include "model/dopz/dop_columns.h"
#include "model/params/cur_param.h"
#include "model/params/cur_param_prepare.h"
#include "model/services/job_context.h"
#include "model/services/shell_services.h"
#include "normbase/prices/pricing_run.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"
#include "platform/text/delphi_datetime.h"
#include "platform/text/format_float.h"
#include "prices/params/price_parts.h"
#include "prices/resources/estimate_statement.h"

namespace orven {

// The engine prices labour with the grids of the calculation's own
// parameters and freight with their tariffs; parameters made before the
// parts were installed fall back to grids without figures.
void FillFromProjectParts(TCalcParams& target, const TCurParam& source) {
  FillCalcParams(target, source, GradesOf(source));
  target.Prices = PriceServicesOf(source);
}

namespace {

// The command line runs its jobs on the main thread and names what they
// report on the error stream, through the shell.
class TShellMessagesJob : public TJobContext {
 public:
  void Message(const std::string& text) override { ShellServices().ShowMessage(text); }
};

// Man-hours; every other column is money.
bool IsLabourColumn(std::size_t column) {
  return column == 8 || column == 10 || column == 12 || column == 14 || column == 16 || column == 19 ||
         column == 23;
}

// The resource-statement totals of one local estimate, from the price set
// its rate items were poured into once calculated.
struct TEstimateStatementTotals {
  std::string Title;
  TStatementTotals Totals;
};

// Stored and exchanged number form: '.' and two decimals.
std::string AmountText(double v) { return FormatFloat("0.00", v); }

// One line per total line of the summary, after the column totals.
void PrintSummaryLines(const std::vector<TSummaryLine>& lines, std::ostream& out) {
  for (const TSummaryLine& l : lines) out << "  " << l.Code << " = " << AmountText(l.Amount) << "\n";
}

void PrintStatementTotals(const std::vector<TEstimateStatementTotals>& estimates, std::ostream& out) {
  for (const TEstimateStatementTotals& e : estimates) {
    out << CliText("Ведомость ресурсов") << ": " << e.Title << "\n"
        << "  ВЕДРЕСМТ = " << AmountText(e.Totals.Materials) << "\n"
        << "  ВЕДРЕСМАШ = " << AmountText(e.Totals.Machines) << "\n"
        << "  ВЕДРЕСОБ = " << AmountText(e.Totals.Equipment) << "\n";
  }
}

void PrintTotals(const TKvDocument& root, const TProjectRef& project, std::ostream& out) {
  out << CliText("Проект") << " № " << project.number << " «" << root.Name << "» (" << project.id << ")\n";
  const auto& names = SummaryColumnNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const double v = root.Options().ColumnTotals[i];
    if (v == 0) continue;
    out << "  " << names[i] << " (" << CliText(kDopColumnNamesRu[i])
        << "): " << (IsLabourColumn(i) ? LabourText(v) : MoneyText(v)) << "\n";
  }
  out << "  " << CliText("Всего работ с общепроизводственными расходами") << ": "
      << MoneyText(root.Totals().GetCostWithOverhead()) << "\n"
      << "  " << CliText("Оборудование") << ": " << MoneyText(root.Totals().GetEquipmentCost()) << "\n"
      << "  " << CliText("Всего с оборудованием") << ": " << MoneyText(root.Totals().GetTotalWithEquipment())
      << "\n";
}

}  // namespace

std::string CreateDemoProject(TdmPrg& prg, const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in)
    throw EInvalid(CliFormat("Не удалось открыть файл демонстрационного проекта: %1", {file.string()}));
  TProject project;
  TKvDocument& root = project.Root();
  try {
    const nlohmann::json demo = nlohmann::json::parse(in);
    root.Kind = kDocProject;
    root.Id = GetNewId();
    root.Name = demo.value("name", std::string("Проект"));
    project.Options().ProjectNumber = demo.value("number", std::string());
    SetAllCoefficients(root.Coefficients, 1.0);
    for (const auto& e : demo.at("estimates")) AddEstimateFromJson(root, e, false);
    // The demo's summary: the standard list with VAT on.
    AddCatalogVatItem(root, project.Options().DopZatrat, demo.value("vat", 20.0));
  } catch (const nlohmann::json::exception& e) {
    throw EInvalid(CliFormat("Файл демонстрационного проекта %1 повреждён: %2", {file.string(), e.what()}));
  }

  // The registry row and the document rows land together or not at all:
  // the save commits the transaction only once every row is written.
  FbTransaction tr(prg.dbProjects());
  InsertNewProjectRow(prg, tr, root.Id, 1, Now());
  TDocumentSaveParams params;
  params.projectId = root.Id;
  SaveToDatabase(prg, root, tr, params);
  return root.Id;
}

TProjectRef FindProject(TdmPrg& prg, std::string_view text) {
  const std::string key = AnsiUpperCase(TrimText(text));
  TProjectRef found;
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr, "SELECT GUID, UNIQNUM FROM PROJECTS WHERE UPPER(TRIM(GUID)) = ?");
  st.Param(0).SetString(key);
  st.Execute();
  const bool any = !key.empty() && st.Fetch();
  if (any) {
    found.id = TrimText(st.Column(0).AsString());
    found.number = st.Column(1).IsNull() ? 0 : st.Column(1).AsInt64();
  }
  st.Close();
  tr.Commit();
  if (!any) {
    throw EInvalid(
        CliFormat("Проект не найден: %1. Коды проектов показывает команда --list.", {TrimText(text)}));
  }
  return found;
}

void RecalculateProject(TdmPrg& prg, std::string_view projectText, int threadCount, std::ostream& out,
                        std::span<TdmNDI* const> priceBases) {
  const TProjectRef project = FindProject(prg, projectText);
  TProject tree;
  TKvDocument& root = tree.Root();
  root.Id = project.id;
  std::vector<TUnplacedRow> unplaced;
  TTreeLoadParams load;
  load.withList = false;  // collections are fetched when unpacked
  load.unplaced = &unplaced;
  TShellMessagesJob reading;  // names a row that cannot be read
  load.job = &reading;
  if (!LoadDocumentTreeFromDatabase(prg, root, project.id, load))
    throw EInvalid(CliFormat("Проект не прочитан из базы данных: %1", {project.id}));

  // Whatever cannot be read, placed or calculated is named, and then the
  // totals, which would leave it out, are not stored.
  std::size_t problems = unplaced.size();
  for (const TUnplacedRow& r : unplaced)
    ShellServices().ShowMessage(CliText("Строка документа не помещена в проект") + ": " + r.id + ": " +
                                UnplacedReasonText(prg, r.reason));

  std::vector<TDocumentCalcFailure> unread;
  for (const TCollectionLoadFailure& f : PrepareCollections(root, false, threadCount))
    unread.push_back({f.Document, f.Error});
  if (!unread.empty()) ShellServices().ShowMessage(DocumentCalcFailureText(unread));
  problems += unread.size();

  std::vector<TEstimateStatementTotals> statements;
  std::vector<TSummaryLine> summary;
  TProjectResults results;
  TCurParam params;
  if (problems == 0) {
    PrepareCurParam(params, root);
    // The project's grade tables, definitions and tariffs; a first
    // calculation stores the defaults.
    LoadCurParamFromOptDocs(prg, root.Id, params);
    TCalcParams engine;
    FillFromProjectParts(engine, params);
    TShellMessagesJob job;
    TDocumentCalcRun run;
    run.Engine = &engine;
    run.Context.Job = &job;
    // Each local estimate's resources go into a price set of its own once
    // its items are priced; the set gives the estimate's statement totals.
    run.EstimateCalculated = [&statements](TKvDocument& d, TCollectionRasc& c, const TCalcParams& e) {
      TEstimateStatement statement;
      statement.Pour(c, e, d.Id);
      std::string title = GetTitle(d);
      if (!d.Name.empty()) title += (title.empty() ? "" : " ") + std::string("«") + d.Name + "»";
      statements.push_back({title, statement.Totals(e.TotalDigits)});
    };
    // The summary calculates the tree first and then its chapters, over a
    // working copy of the project's list: the generated lines are not stored.
    TProjectOptions& options = tree.Options();
    options.WorkDopZatrat.Assign(options.DopZatrat);
    Parametr table;
    TSummaryRun sum;
    sum.Document = &root;
    sum.List = &options.WorkDopZatrat;
    sum.Table = &table;
    sum.Params = &params;
    sum.IncludeEquipment = options.IncOborud;
    sum.CalculateDocuments = [&params, &run](TKvDocument& d) { CalculateDocument(d, params, run); };
    if (params.RoadRepair) {
      TAvtoDor norms;
      norms.LoadFromRun(options.AvtoDor);
      sum.RoadNormTable = RoadNormTableOf(norms);
    }
    {
      // One pricing run: the bases' reads see one state and ask each code once.
      const TPricingRunScope pricing(priceBases);
      CalculateSummary(sum);
    }
    summary = SummaryTotalLines(options.WorkDopZatrat);
    TCustomerSupplyTotals supply;
    results.Total = CalcCustomerSupplyTotals(root, root, &table, supply, &options.WorkDopZatrat);
    results.Resultat = ResultatRowOf(supply, 0);
    problems += run.Failures.size();
  }
  if (problems > 0) {
    throw EInvalid(CliFormat(
        "Итоги проекта не сохранены: документов, которые не удалось прочитать, поместить в проект или "
        "рассчитать: %1.",
        {std::to_string(problems)}));
  }

  results.Params = &params;
  StoreCalculationResults(prg, root, results);
  PrintTotals(root, project, out);
  PrintSummaryLines(summary, out);
  PrintStatementTotals(statements, out);
  out << CliText("Итоги проекта сохранены.") << "\n";
}

bool ListProjects(TdmPrg& prg, std::ostream& out) {
  struct TRowOfList {
    std::string id;
    std::int64_t number = 0;
    std::int64_t documents = 0;
  };
  std::vector<TRowOfList> rows;
  {
    FbTransaction tr(prg.dbProjects());
    FbStatement st(tr,
                   "SELECT P.GUID, P.UNIQNUM, (SELECT COUNT(*) FROM DOCUMENTS D WHERE D.PROJECTID = P.GUID "
                   "AND D.FLOPT IS DISTINCT FROM 100) FROM PROJECTS P ORDER BY P.UNIQNUM, P.GUID");
    st.Execute();
    while (st.Fetch())
      rows.push_back({TrimText(st.Column(0).AsString()), st.Column(1).IsNull() ? 0 : st.Column(1).AsInt64(),
                      st.Column(2).AsInt64()});
    st.Close();
    tr.Commit();
  }
  if (rows.empty()) out << CliText("Проектов нет.") << "\n";
  bool whole = true;
  for (const TRowOfList& r : rows) {
    TKvDocument root;
    std::string name;
    try {
      if (LoadFromDatabase(prg, root, r.id, {})) name = root.Name;
    } catch (const std::exception& e) {
      ShellServices().ShowMessage(CliText("Название проекта не прочитано") + ": " + r.id + ": " + e.what());
      whole = false;
    }
    out << "  № " << r.number << "  " << name << "  (" << CliText("документов") << ": " << r.documents
        << ")  " << r.id << "\n";
  }
  return whole;
}

}  // namespace orven
