#include "app/project_commands.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "calc/document/document_calc.h"
#include "calc/engine/cur_param_bridge.h"
#include "calc/engine/rascenka_calc.h"
#include "core/errors.h"
#include "core/ids/new_id.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "model/document/collection_thread.h"
#include "model/document/kv_document.h"
#include "model/document/project_json.h"
#include "model/document/project_options.h"
#include "model/params/cur_param.h"
#include "model/params/cur_param_prepare.h"
#include "model/services/document_list_source.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/delphi_datetime.h"
#include "platform/text/format_float.h"
#include "prices/wages/edition_wage_grades.h"
#include "prices/wages/wage_editions.h"

namespace orven {

namespace {

const TEditionWageGrades& WageGrades() {
  static const TEditionWageGrades grades(kLatestWageEdition);
  return grades;
}

// A root with its project options, which the tree does not own.
struct TProjectTree {
  TProjectOptions options;
  TKvDocument root;
  TProjectTree() { root.ProjectOptions = &options; }
  ~TProjectTree() { root.ProjectOptions = nullptr; }
};

}  // namespace

void InstallProjectServices(TdmPrg& prg) {
  static std::unique_ptr<TPrgDocumentListSource> source;
  source = std::make_unique<TPrgDocumentListSource>(prg);
  SetDocumentListSource(source.get());
  InstallCalcEngine(&WageGrades());
  InstallDocumentCalculation();
}

std::string CreateDemoProject(TdmPrg& prg, const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw EInvalid("Не удалось открыть файл демонстрационного проекта: " + file.string());
  const nlohmann::json demo = nlohmann::json::parse(in);

  TProjectTree tree;
  TKvDocument& root = tree.root;
  root.Kind = kDocProject;
  root.Id = GetNewId();
  root.Name = demo.value("name", std::string("Проект"));
  tree.options.ProjectNumber = demo.value("number", std::string());
  SetAllCoefficients(root.Coefficients, 1.0);
  for (const auto& e : demo.at("estimates")) AddEstimateFromJson(root, e, false);

  // The registry row and the document rows land together or not at all.
  FbTransaction tr(prg.dbProjects());
  {
    FbStatement st(tr, "INSERT INTO PROJECTS (GUID, EDITDATE, TYPEPRG, UNIQNUM) VALUES (?, ?, 1, "
                       "(SELECT COALESCE(MAX(UNIQNUM), 0) + 1 FROM PROJECTS))");
    st.Param(0).SetString(root.Id);
    st.Param(1).SetDateTime(Now());
    st.Execute();
  }
  TDocumentSaveParams params;
  params.projectId = root.Id;
  params.noProgress = true;
  SaveToDatabase(prg, root, tr, params);
  return root.Id;
}

void RecalculateProject(TdmPrg& prg, const std::string& projectId, int threadCount, std::ostream& out) {
  TProjectTree tree;
  TKvDocument& root = tree.root;
  root.Id = projectId;
  TTreeLoadParams load;
  load.withList = false;  // collections are fetched when unpacked
  if (!LoadDocumentTreeFromDatabase(prg, root, projectId, load))
    throw EInvalid("Проект не прочитан из базы данных: " + projectId);
  if (root.Kind == 0) throw EInvalid("Проект не найден: " + projectId);

  for (const TCollectionLoadFailure& f : PrepareCollections(root, false, threadCount))
    out << "Документ " << f.Document->Id << ": " << f.Error << "\n";

  TCurParam params;
  PrepareCurParam(params, root);
  const TCalcParams engine = MakeCalcParams(params, &WageGrades());
  TDocumentCalcRun run;
  run.Engine = &engine;
  CalculateDocument(root, params, run);

  FbTransaction tr(prg.dbProjects());
  SaveCalculationResults(prg, root, tr, true);

  const auto& names = SummaryColumnNames();
  out << "Проект " << root.Id << " " << root.Name << "\n";
  for (std::size_t i = 0; i < names.size(); ++i)
    if (root.Options.ColumnTotals[i] != 0)
      out << "  " << names[i] << " = " << FormatFloat("0.00", root.Options.ColumnTotals[i]) << "\n";
  out << "  Всего = " << FormatFloat("0.00", root.Totals.GetCostWithOverhead()) << "\n";
}

void ListProjects(TdmPrg& prg, std::ostream& out) {
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr,
                 "SELECT P.GUID, (SELECT COUNT(*) FROM DOCUMENTS D WHERE D.PROJECTID = P.GUID AND D.FLOPT <> 100) "
                 "FROM PROJECTS P ORDER BY P.UNIQNUM, P.GUID");
  st.Execute();
  while (st.Fetch())
    out << "  " << st.Column(0).AsString() << " (документов: " << st.Column(1).AsInt64() << ")\n";
  st.Close();
  tr.Commit();
}

}  // namespace orven
