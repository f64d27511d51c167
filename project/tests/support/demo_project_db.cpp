#include "project/tests/support/demo_project_db.h"

#include <fstream>

#include "core/ids/new_id.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "db/prg_new_project.h"
#include "db/tests/db_test_support.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_json.h"
#include "model/document/project_options.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/delphi_datetime.h"

namespace orven::project_test {

std::string BuildingRow(const std::string& id, const std::string& name) {
  return "INSERT INTO BUILDING (ID, ID_PARENT_ROOT, NAME, ID_STATUS, DELETED, CREATE_USERID, "
         "CREATE_USERNAME) VALUES ('" +
         id + "', '" + kRootBuilding + "', '" + name + "', 0, 0, 'creator', 'creator')";
}

std::string SaveProjectJson(TdmPrg& prg, const nlohmann::json& demo) {
  TProject project;
  TKvDocument& root = project.Root();
  root.Kind = kDocProject;
  root.Id = GetNewId();
  root.Name = demo.at("name").get<std::string>();
  project.Options().ProjectNumber = demo.at("number").get<std::string>();
  SetAllCoefficients(root.Coefficients, 1.0);
  for (const auto& e : demo.at("estimates")) AddEstimateFromJson(root, e, false);
  FbTransaction tr(prg.dbProjects());
  InsertNewProjectRow(prg, tr, root.Id, 1, Now());
  TDocumentSaveParams params;
  params.projectId = root.Id;
  SaveToDatabase(prg, root, tr, params);
  return root.Id;
}

std::string SaveDemoProject(TdmPrg& prg) {
  std::ifstream in(ORVEN_DEMO_PROJECT);
  const std::string id = SaveProjectJson(prg, nlohmann::json::parse(in));
  db_test::Exec(prg.dbProjects(), {BuildingRow(id, "Будинок"), BuildingRow(kRootBuilding, "Комплекс"),
                                   "UPDATE PROJECTS SET UNIQNUM = 12 WHERE GUID = '" + id + "'"});
  return id;
}

}  // namespace orven::project_test
