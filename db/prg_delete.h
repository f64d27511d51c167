#pragma once
// Deleting in the projects database: the deletion marks of folders, objects
// and contracts (the bin), the removal for good of contracts and object trees
// with everything that hangs on them, and the removal of one project's rows.
//
// Every operation checks TdmPrg::CheckWriteAllowed before its first write. An
// operation given a transaction works in it and leaves its end to the caller;
// given none, it runs in a short transaction of its own ("read_committed",
// "rec_version", "nowait") that it commits at the end and rolls back on any
// failure, so a failed operation leaves the database as it found it.

#include <string>
#include <string_view>

namespace orven {

class TdmPrg;
class FbTransaction;

// The user written beside the time of a mark or restore into CREATE_USERID
// and CREATE_USERNAME (the creator stays in OBJCREATOR).
struct TChangeUser {
  std::string id;
  std::string name;
};

// Removes the rows of one project, in numbered steps in one transaction:
// 1 its documents (the whole tree, bin rows included), 2 OPTDOCS, 3
// OPTDOCSV2, 4 OPTPRGF (the rows of the project and of each of its
// documents), 5 PROJECTS, 6 TFM3 (the project's row and its suffixed rows),
// RESULTAT (project and documents), LISTOPTIONS of kind 9 and the
// completed-volume records, 7 its classifier and bill-of-quantities rows.
// Returns true. Throws EInvalid when the write is refused or the project id
// is blank, EInvalid "Ошибка: N." (the database's error nested) when step N
// fails; with its own transaction it has rolled back then.
bool DeleteProject(TdmPrg& prg, std::string_view project_id, FbTransaction* tr = nullptr);

// Marks a folder (value 1) with its sub-folders, deepest first, and what lies
// in them: in the contracts register (register_mode not empty) the folders'
// contracts without their acts, in the buildings register the folders'
// object trees. Value 0 restores the folder row only. Returns true. Throws
// EInvalid (refused write, a value other than 0 or 1), EFbError.
bool MarkFolderDeleted(TdmPrg& prg, std::string_view folder_id, std::string_view register_mode,
                       FbTransaction* tr, int value, const TChangeUser& user);

// With a root id: every object, contract and building-folder row of that
// root's tree. With an empty root id: MarkObjectDeleted. Throws as
// MarkFolderDeleted.
void MarkTreeDeleted(TdmPrg& prg, std::string_view object_id, std::string_view root_id, int value,
                     bool object_only, FbTransaction* tr, const TChangeUser& user);

// Marks the object; restoring (0) also restores the folder row of the same
// id; unless object_only, also the objects whose parent it is. Throws as
// MarkFolderDeleted.
void MarkObjectDeleted(TdmPrg& prg, std::string_view object_id, int value, bool object_only,
                       FbTransaction* tr, const TChangeUser& user);

// Marks the contract and, with children, its supplementary agreements and
// acts. Throws as MarkFolderDeleted.
void MarkContractDeleted(TdmPrg& prg, std::string_view contract_id, int value, bool children,
                         FbTransaction* tr, const TChangeUser& user);

// Marks the one contract row in the default transaction and commits it
// (retaining). Throws as MarkFolderDeleted.
void MarkContractRowDeleted(TdmPrg& prg, std::string_view contract_id, int value, const TChangeUser& user);

// Removes the contract, its supplementary agreements and acts, and their
// projects, markers, comments, attached files, rights, team and
// completed-volume rows. A failure of a statement rolls the transaction back
// (retaining), shows "Ошибка удаления!" with the error text and returns
// false. Throws EInvalid when the write is refused (nothing is changed).
bool DeleteContractPhysically(TdmPrg& prg, std::string_view contract_id, FbTransaction* tr = nullptr);

// With a root id: removes the whole tree of that root (objects, contracts,
// their projects, rights, markers, comments, files, folder row and team).
// With an empty root id: the object and every object below it, their
// projects (sections have none), markers, comments, rights and files;
// nothing for a blank object id. Failures as DeleteContractPhysically.
bool DeleteBuildingPhysically(TdmPrg& prg, std::string_view object_id, std::string_view root_id,
                              FbTransaction* tr = nullptr);

}  // namespace orven
