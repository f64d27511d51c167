#pragma once
// Copying a project in the projects database: its document rows under fresh
// ids and the rows keyed by the project id, in one transaction; and the copy
// of its classifier assignments to a derived project, translating document
// ids through a map of old to new ids.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orven {

class TdmPrg;
class FbTransaction;

// Document ids of a source project and of its copy: pairs (old id, new id).
// The copies walk them sorted by old id.
using TDocumentIdMap = std::vector<std::pair<std::string, std::string>>;

struct TCopyProjectOptions {
  // A transaction the caller started (the module's ibSQLCompTr1): when it is
  // active the copy runs inside it and leaves its end to the caller; on a
  // failure it is rolled back all the same. Null or inactive: the copy runs
  // in a transaction of its own and commits it.
  FbTransaction* transaction = nullptr;
  // Fresh ids of the copied documents (default GetNewId).
  std::function<std::string()> new_id;
  // Called as the last thing of each step (1 to 6) with the step's number,
  // inside the step: what it throws fails that step. For tests.
  std::function<void(int step)> after_step;
};

// Copies the project `old_id` as `new_id` (PARENTPRG = `parent_project`):
// step 1 the document tree (the root gets the new project id, every other
// document a fresh id; bin flags, positions, chapters and bodies as they are),
// 2 OPTDOCS, 3 OPTDOCSV2, 4 OPTPRGF, 5 PROJECTS (a new UNIQNUM), 6 TFM3,
// RESULTAT and the list options of kind 9. A source row that does not exist
// is no failure. Throws nothing: a failure (the write refused, a bad id, a
// database error, a step failure) rolls the transaction back, shows "Ошибка
// копирования проекта!" with the step's text ("Ошибка: 1." ...) in round
// brackets, and gives false. Nothing of the copy stays then (the project
// number sequence is not transactional: a number may be skipped).
bool CopyProject(TdmPrg& prg, std::string_view old_id, std::string_view new_id,
                 std::string_view parent_project, const TCopyProjectOptions& options = {});

// The failure text of a copy step.
std::string CopyStepFailureText(int step);

// Copies the project's classifiers (PROJ_CLASSIFIERS) and, for each pair of
// the map, its items of that document (PROJ_CLAS_ITEMS), in a transaction of
// its own committed after the classifiers and after each pair. Throws
// EInvalid when the write is refused, an id is too long or the module is
// disconnected; EFbError (what was committed before stays).
void CopyProjectClassifiers(TdmPrg& prg, std::string_view old_id, std::string_view new_id,
                            const TDocumentIdMap& map);

// Copies the bill-of-quantities classifier items for a project derived in
// mode 0 to 3 (any other mode copies nothing): the project items
// (BOQ_PROJ_CLAS_ITEMS, completed volumes kept only for a contract price,
// new_kind 2), then for each pair the document items (BOQ_DOC_CLAS_ITEMS)
// of CHECKIN below 0 with volume "0.0", then those of CHECKIN 0 or more with
// their volumes. On the module's default transaction, committed retaining
// after each part. Errors as CopyProjectClassifiers.
void CopyBoqClassifierItems(TdmPrg& prg, std::string_view old_id, std::string_view new_id,
                            std::string_view unused, const TDocumentIdMap& map, int mode, int new_kind);

}  // namespace orven
