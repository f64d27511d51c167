#pragma once
// Single facts about objects of the building tree, folders and contracts,
// the updates that carry a root object's parties and address down its tree,
// the number generator of the online exchange.
//
// "Shared" reads run in the module's default transaction; "own" reads in a
// short read_committed transaction of their own, committed. All throw
// EInvalid when the module is disconnected and EFbError on database errors;
// a missing row is no error (outputs keep their start values). Updates call
// CheckWriteAllowed first (EInvalid, nothing changed) and commit retaining.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/delphi_datetime.h"

namespace orven {

class FbDatabase;
class TdmPrg;

// The date a look-up keeps when it finds no row: 1 January of the year 100.
TDateTime MinimumDate();

// Object reads (shared): NAME / SHIFR untrimmed, B_TYPE (0 when no row).
std::string ReadBuildingName(TdmPrg& prg, std::string_view id);
std::string ReadBuildingCode(TdmPrg& prg, std::string_view id);
int ReadBuildingType(TdmPrg& prg, std::string_view id);
// Own. Trimmed SHIFR and NAME, given when `type_filter` is 0 or equals
// B_TYPE; a negative filter or a blank id gives nothing. Outputs cleared.
void ReadBuildingCodeAndName(TdmPrg& prg, std::string_view id, int type_filter, std::string& code,
                             std::string& name);
// Own. Trimmed SHIFR, NAME and B_TYPE; `type` unchanged when there is no row.
void ReadBuildingCodeNameType(TdmPrg& prg, std::string_view id, std::string& code, std::string& name,
                              int& type);
// Own. Trimmed ID_PARENT_ROOT and ID_DIRECTORY of the object.
void GetObjectRootAndDirectory(TdmPrg& prg, std::string_view id, std::string& root, std::string& directory);
// Own. ID_BUILDING of the folder; `building` untouched when there is no row.
void GetDirectoryBuilding(TdmPrg& prg, std::string_view folder_id, std::string& building);
// Own. The object's folder, else the folder of the contract's root object;
// "0" when neither is found.
std::string GetObjectDirectory(TdmPrg& prg, std::string_view id);
// Own. The contract's folder; "0" when there is none.
std::string GetContractDirectory(TdmPrg& prg, std::string_view contract_id);
// Kind 1: ID_PARENT_ROOT of the object; else ID_BUILD_ROOT of the contract.
std::string GetRootObjectId(TdmPrg& prg, std::string_view id, int kind);

struct TObjectParentIds {
  std::string root;
  std::string object;
  std::string parent;   // contracts only: ID_PARENT, or the id itself
  std::string section;  // contracts only
};
TObjectParentIds GetObjectParentIds(TdmPrg& prg, std::string_view id, int kind);

// Contract reads (shared).
std::string GetSubject(TdmPrg& prg, std::string_view id, int kind);  // kind 1: empty
std::string GetParentContract(TdmPrg& prg, std::string_view contract_id);
std::string GetContractBuilding(TdmPrg& prg, std::string_view contract_id);

struct TContractParties {
  std::string customer, contractor, subject, root, section, object, city, contract_id;
};
// Fills `parties` (city is the one output not cleared first); false when
// there is no row.
bool GetContractParties(TdmPrg& prg, std::string_view contract_id, TContractParties& parties);
// Trimmed CREATE_USERNAME and CREATE_DATE (now when there is no row).
bool GetContractCreator(TdmPrg& prg, std::string_view contract_id, std::string& user, TDateTime& date);

struct TContractLinks {
  int type = 0;
  int deleted = 0;
  std::string parent, building, section, root, directory, customer, contractor;
};
// Commits retaining the default transaction first, so the read sees the
// latest committed state. False when there is no row.
bool LoadContractLinks(TdmPrg& prg, std::string_view contract_id, TContractLinks& links);

struct TParentContractInfo {
  std::string parent_id;
  double vat_amount = 0;
  double contract_amount = 0;
  TDateTime supplement_date = MinimumDate();
  TDateTime start_date = MinimumDate();
  std::string supplement_number;
  std::string number;
};
TParentContractInfo GetParentContractInfo(TdmPrg& prg, std::string_view id, int kind);

struct TContractDates {
  std::string id;
  std::string number;
  TDateTime start_date = MinimumDate();
  TDateTime period_start = MinimumDate();
  TDateTime period_end = MinimumDate();
  std::string operation_code;
  std::string activity_kind;
  int act_nds = 0;
  double act_amount = 0;
};
TContractDates GetContractDates(TdmPrg& prg, std::string_view id, int kind);

// "ДП", "ХС", "ДС", "Акт" for D_TYPE 1, 2, 11, 21; empty otherwise.
std::string ContractTypeLabel(int d_type);
std::string GetContractTypeLabel(TdmPrg& prg, std::string_view id, int kind);
// The name of the top folder above the contract's root object; the host
// name when that is the root folder "0"; empty when something is missing.
std::string GetContractTopDirectoryName(TdmPrg& prg, std::string_view contract_id,
                                        std::string_view host_name);

// Tree updates after a root object was saved (type: its B_TYPE).
void PropagateCustomer(TdmPrg& prg, std::string_view root_id, std::string_view customer_id,
                       std::string_view customer_name, std::string_view old_customer_id, int type);
void PropagateContractCustomer(TdmPrg& prg, std::string_view root_id, std::string_view customer_id,
                               std::string_view old_customer_id, int type);
void PropagateGeneralContractor(TdmPrg& prg, std::string_view object_id, std::string_view contractor_id,
                                std::string_view old_contractor_id, int type);
void PropagateInvestor(TdmPrg& prg, std::string_view root_id, std::string_view investor_id);
void PropagateAddress(TdmPrg& prg, std::string_view root_id, std::string_view address);

// The next value of G_BUILD_ONLINE of `db` as 15 digits with leading zeros,
// in a short transaction of its own; "-1" when no row came. Throws EFbError.
std::string NewOnlineBuildingNumber(FbDatabase& db);
// The 15-digit form of a generator value.
std::string FormatOnlineBuildingNumber(std::int64_t value);

bool IsDisconnected(const TdmPrg& prg);

}  // namespace orven
