#include "project/registration/project_registration.h"

#include <exception>
#include <string>

#include "core/errors.h"
#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "db/prg_new_project.h"
#include "db/prg_search_index.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/profile/user_profile.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

constexpr int kEmptyProjectPricingMethod = 1;
constexpr std::int32_t kEmptyProjectPriceVariant = 13;

void CheckId(std::string_view id) {
  if (id.empty() || Utf8ToCp1251(id).size() > 36)
    throw EInvalid(T("Неверный идентификатор проекта") + ": \"" + std::string(id) + "\".");
}

bool ProjectRowExists(FbTransaction& tr, std::string_view id) {
  FbStatement st(tr, "SELECT 1 FROM PROJECTS WHERE GUID = ?");
  st.Param(0).SetString(id);
  st.Execute();
  const bool found = st.Fetch();
  st.Close();
  return found;
}

bool HasDocuments(FbTransaction& tr, std::string_view id) {
  FbStatement st(tr, "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM DOCUMENTS WHERE SVOI = ?)");
  st.Param(0).SetString(id);
  st.Execute();
  const bool found = st.Fetch();
  st.Close();
  return found;
}

// Step 1: a row that no document backs is what a creation cut short left
// behind; it is dropped so the project is made again.
bool IsRegistered(TdmPrg& prg, std::string_view id) {
  FbTransaction tr(prg.dbProjects());
  if (!ProjectRowExists(tr, id)) {
    tr.Commit();
    return false;
  }
  if (HasDocuments(tr, id)) {
    tr.Commit();
    return true;
  }
  prg.CheckWriteAllowed();
  FbStatement del(tr, "DELETE FROM PROJECTS WHERE GUID = ?");
  del.Param(0).SetString(id);
  del.Execute();
  tr.Commit();
  return false;
}

bool ParentRegistered(TdmPrg& prg, std::string_view parentId) {
  if (IsEmptyOrControl(parentId)) return false;
  FbTransaction tr(prg.dbProjects());
  const bool found = ProjectRowExists(tr, parentId);
  tr.Commit();
  return found;
}

bool Derive(TdmPrg& prg, const TRegistrationServices& services, TDeriveRequest request, std::string& error) {
  return services.derive(prg, request, error);
}

}  // namespace

TRegistrationServices WithDefaults(TRegistrationServices services) {
  if (!services.derive) {
    services.derive = [](TdmPrg&, const TDeriveRequest&, std::string& error) {
      error = T("Создание производного проекта пока недоступно");
      return false;
    };
  }
  if (!services.complete_empty_project) services.complete_empty_project = [](TProject&) {};
  if (!services.store_calc_params) services.store_calc_params = [](TdmPrg&, FbTransaction&, TProject&) {};
  if (!services.rebuild_search_index) {
    services.rebuild_search_index = [](TdmPrg& prg, std::string_view objectId) {
      RebuildSearchIndex(prg, objectId, true, static_cast<int>(TSearchScope::kAll));
    };
  }
  return services;
}

std::int64_t InsertProjectRow(TdmPrg& prg, FbTransaction& tr, std::string_view projectId, int projectType,
                              std::string_view parentId, std::string_view password) {
  prg.CheckWriteAllowed();
  CheckId(projectId);
  const std::string parent = IsEmptyOrControl(parentId) ? std::string(kZeroProjectId) : TrimText(parentId);
  CheckId(parent);
  const std::int64_t number = NewProjectNumber(tr);
  FbStatement st(tr,
                 "INSERT INTO PROJECTS (EDITDATE, GUID, TYPEPRG, UNIQNUM, PARENTPRG, PASSW) "
                 "VALUES (?, ?, ?, ?, ?, ?)");
  st.Param(0).SetDateTime(DateOf(prg.Services().now()));
  st.Param(1).SetString(projectId);
  st.Param(2).SetInt32(projectType);
  st.Param(3).SetInt64(number);
  st.Param(4).SetString(parent);
  st.Param(5).SetString(password);
  st.Execute();
  return number;
}

void BuildEmptyProject(TProject& project, std::string_view projectId, int projectType,
                       const TRegistrationServices& services) {
  TKvDocument& root = project.Root();
  root.Id = std::string(projectId);
  root.ParentId = std::string(kZeroProjectId);
  root.SetKind(static_cast<std::uint8_t>(projectType));
  TProjectOptions& o = project.Options();
  o.PricingMethod = kEmptyProjectPricingMethod;
  o.Calck = projectType == kProjectTypeInvestor ? 1 : 2;
  o.GuidelineOption = true;
  for (auto& region : o.BaseRegions) region.SetAveragedIndicators2023(UserProfile().InterfaceLang);
  o.SetPriceVariant(kEmptyProjectPriceVariant);
  WithDefaults(services).complete_empty_project(project);
  root.SetDirtyFlags(true, kAllDirtyFlags);
}

bool CreateEmptyProject(TdmPrg& prg, std::string_view projectId, int projectType, std::string_view parentId,
                        std::string& error, const TRegistrationServices& services,
                        std::string_view password) {
  error.clear();
  const TRegistrationServices s = WithDefaults(services);
  try {
    TProject project;
    BuildEmptyProject(project, projectId, projectType, s);
    // The row, the parameters and the documents land together: the save
    // commits this transaction only once every row is written, and its
    // destructor rolls back whatever failed before.
    FbTransaction tr(prg.dbProjects());
    InsertProjectRow(prg, tr, projectId, projectType, parentId, password);
    s.store_calc_params(prg, tr, project);
    TDocumentSaveParams params;
    params.projectId = std::string(projectId);
    SaveToDatabase(prg, project.Root(), tr, params);
    return true;
  } catch (const std::exception& e) {
    error = T("Не удалось создать проект") + ": " + e.what();
    return false;
  }
}

bool CreateEmptyProjectRegistered(TdmPrg& prg, std::string_view projectId, int projectType,
                                  std::string_view parentId, std::string& error,
                                  const TRegistrationServices& services) {
  if (!CreateEmptyProject(prg, projectId, projectType, parentId, error, services)) return false;
  try {
    WithDefaults(services).rebuild_search_index(prg, projectId);
  } catch (const std::exception& e) {
    // The index is rebuilt from the rows at any later time; the project
    // stands, so the caller gets true and the reason to show.
    error = T("Не удалось обновить поисковый индекс") + ": " + e.what();
  }
  return true;
}

bool EnsureProjectRegistered(TdmPrg& prg, std::string_view projectId, int projectType,
                             std::string_view parentId, const TRegistrationFlags& flags, std::string& error,
                             const TRegistrationServices& services) {
  error.clear();
  const TRegistrationServices s = WithDefaults(services);
  try {
    CheckId(projectId);
    if (IsRegistered(prg, projectId)) return true;
    if (flags.emptyProject || !ParentRegistered(prg, parentId))
      return CreateEmptyProjectRegistered(prg, projectId, projectType, parentId, error, s);

    TDeriveRequest request;
    request.projectId = std::string(projectId);
    request.parentId = TrimText(parentId);
    request.projectType = projectType;
    request.carry = flags.carry;
    if (flags.derive) {
      if (projectType != kProjectTypeContractPrice) {
        error = T("Проект этого типа не создаётся из родительского проекта");
        return false;
      }
      request.mode = 3;
      return Derive(prg, s, request, error);
    }
    if (flags.act) {
      request.mode = 2;
      request.merge = projectType == kProjectTypeAct && flags.merge;
    } else if (projectType == kProjectTypeContractPrice) {
      request.mode = 0;
    } else if (projectType == kProjectTypeAct) {
      request.mode = 1;
      request.merge = flags.merge;
      request.carry = flags.copy;
    } else if (flags.contractPrice) {
      request.mode = 0;
    } else {
      return CreateEmptyProjectRegistered(prg, projectId, projectType, parentId, error, s);
    }
    return Derive(prg, s, request, error);
  } catch (const std::exception& e) {
    error = T("Не удалось зарегистрировать проект") + ": " + e.what();
    return false;
  }
}

}  // namespace orven
