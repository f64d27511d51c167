#include "db/prg_resultat.h"

#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "db/prg_lookups.h"
#include "db/prg_opt_docs.h"
#include "db/prg_status.h"
#include "model/document/kv_document.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

// The list-option kind of a project's calculation mark ("C" calculated).
constexpr int kCalculationMarkKind = 2;

// The columns and the row's fields declared once, for the write and the read.
struct TResultatColumn {
  const char* Name;
  double TResultatRow::*Field;
};
constexpr TResultatColumn kColumns[] = {
    {"SUMM_VSE_S_NDS", &TResultatRow::SummVseSNds},
    {"SUMM_VSE", &TResultatRow::SummVse},
    {"SUMM_PR_ZATRAT", &TResultatRow::PrZatrat},
    {"SUMM_ZP", &TResultatRow::Zp},
    {"SUMM_ZT_RAB", &TResultatRow::ZtRab},
    {"SUMM_MASH", &TResultatRow::Mash},
    {"SUMM_ZT_MASH", &TResultatRow::ZtMash},
    {"SUMM_MT", &TResultatRow::Mt},
    {"SUMM_OB", &TResultatRow::Ob},
    {"SUMM_NR", &TResultatRow::Nr},
    {"SUMM_SP", &TResultatRow::Sp},
    {"SUMM_DZ", &TResultatRow::Dz},
    {"SUMM_MASH_Z", &TResultatRow::MashZ},
    {"SUMM_MT_Z", &TResultatRow::MtZ},
    {"SUMM_OB_Z", &TResultatRow::ObZ},
};

std::string ColumnList() {
  std::string s;
  for (const TResultatColumn& c : kColumns) {
    s += ", ";
    s += c.Name;
  }
  return s;
}

}  // namespace

TResultatRow ResultatRowOf(const TCustomerSupplyTotals& t, double totalWithVat) {
  TResultatRow r;
  r.SummVseSNds = totalWithVat;
  r.SummVse = t.SummVse;
  r.PrZatrat = t.DirectCosts;
  r.Zp = t.Wages;
  r.ZtRab = t.WorkersLabour;
  r.Mash = t.Machines;
  r.ZtMash = t.MachineOperatorsLabour;
  r.Mt = t.Materials;
  r.Ob = t.Equipment;
  r.Nr = t.Overhead;
  r.Sp = t.Profit;
  r.Dz = t.AdditionalCosts < 0 ? 0 : t.AdditionalCosts;
  r.MashZ = t.CustomerMachines;
  r.MtZ = t.CustomerMaterials;
  r.ObZ = t.CustomerEquipment;
  return r;
}

void SaveResultat(FbTransaction& tr, std::string_view projectId, const TResultatRow& row) {
  std::string marks = "?";
  for (std::size_t i = 0; i < std::size(kColumns); ++i) marks += ", ?";
  FbStatement st(
      tr, "UPDATE OR INSERT INTO RESULTAT (ID" + ColumnList() + ") VALUES (" + marks + ") MATCHING (ID)");
  st.Param(0).SetString(projectId);
  for (std::size_t i = 0; i < std::size(kColumns); ++i)
    st.Param(static_cast<int>(i) + 1).SetDouble(row.*kColumns[i].Field);
  st.Execute();
}

std::optional<TResultatRow> LoadResultat(TdmPrg& prg, std::string_view projectId) {
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr, "SELECT ID" + ColumnList() + " FROM RESULTAT WHERE ID = ?");
  st.Param(0).SetString(projectId);
  st.Execute();
  std::optional<TResultatRow> row;
  if (st.Fetch()) {
    row.emplace();
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
      const FbColumn c = st.Column(static_cast<int>(i) + 1);
      (*row).*kColumns[i].Field = c.IsNull() ? 0 : c.AsDouble();
    }
  }
  st.Close();
  tr.Commit();
  return row;
}

void StoreCalculationResults(TdmPrg& prg, TKvDocument& project, const TProjectResults& results) {
  prg.CheckWriteAllowed();
  const int kind = project.Kind >= kDocProject && project.Kind <= kDocAct ? project.Kind : kDocProject;
  const std::string id = TrimText(project.Id);
  TObjectSums sums;
  const std::string owner = id;
  const std::string root = TrimText(GetRootObjectId(prg, id, kind));
  if (kind == kDocProject) {
    (GetBuildingStage(prg, owner) == 1 ? sums.invest_design : sums.invest) = results.Total;
  } else {
    double& total = kind == kDocContractPrice ? sums.contract : sums.act;
    double& labour = kind == kDocContractPrice ? sums.contract_labor : sums.act_labor;
    double& podr = kind == kDocContractPrice ? sums.contract_podr : sums.act_podr;
    total = results.Total;
    labour = results.Labour;
    podr = results.ActPodr;
  }
  // One transaction: the documents' totals, the owner's sums and the
  // results row land together or not at all.
  FbTransaction tr(prg.dbProjects());
  if (results.MarkCalculated) prg.SetListOption(tr, "ALL", id, "C", kCalculationMarkKind);
  WriteObjectSums(prg, tr, kind, owner, sums, root, results.Statuses);
  SaveResultat(tr, id, results.Resultat);
  if (results.ActFigures != nullptr && kind != kDocProject) SaveActFiguresToTfm3(tr, id, *results.ActFigures);
  if (results.Params != nullptr) SaveCurParamToOptDocs(tr, id, *results.Params);
  SaveCalculationResults(prg, project, tr);
}

}  // namespace orven
