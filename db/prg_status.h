#pragma once
// Statuses, the edit lock and single fields of objects (BUILDING) and
// contracts, agreements and acts (DOGOVOR). Ids are always parameters.
//
// Unless said otherwise an operation runs in the module's default transaction
// and throws EInvalid when the module is disconnected and EFbError on a
// database error; a missing row is no error. Writes first call
// CheckWriteAllowed (EInvalid, nothing changed) and commit retaining.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/delphi_datetime.h"

namespace orven {

class TdmPrg;

// Lock codes handed to the edit guard.
inline constexpr int kLockNoRights = 101000;
inline constexpr int kLockDeleted = 100000;

// Status sets (pure tests on a status id).
bool IsLockedStatus(int status);
bool IsRootLockingStatus(int status);  // the locked set without 5 and 6
bool IsClosedStatus(int status);
bool IsSignedStatus(int status);

// Kind 1: a BUILDING row; any other kind: a DOGOVOR row.
void SetObjectStatus(TdmPrg& prg, std::string_view id, int kind, int status);
// ID_STATUS of the row (0 when none); `deleted` gets DELETED (0 when none).
int GetObjectStatus(TdmPrg& prg, std::string_view id, int kind, int& deleted);
// ID_STATUS of the BUILDING row, else of the DOGOVOR row; 0 when the row
// found is marked deleted or there is none.
int GetLiveStatus(TdmPrg& prg, std::string_view id);
// True when the object may not be edited; `code` gets kLockDeleted, the
// object's status, or the status of a root building that locks it.
bool GetObjectLock(TdmPrg& prg, std::string_view id, int kind, int& code);
// ID_STATUS (0 when missing) and "SHIFR NAME" (trimmed, one blank between
// when both are given).
void GetBuildingStatusAndTitle(TdmPrg& prg, std::string_view id, int& status, std::string& title);

// Fields of the building; for kind other than 1, of the contract's building.
std::string GetBuildingName(TdmPrg& prg, std::string_view id, int kind);  // trimmed
std::string GetBuildingCode(TdmPrg& prg, std::string_view id, int kind);  // trimmed
int GetBuildingSteps(TdmPrg& prg, std::string_view id, int kind);
int GetBuildingStage(TdmPrg& prg, std::string_view id);
// Apostrophes become backquotes; cut to 2047 windows-1251 characters.
void SetBuildingName(TdmPrg& prg, std::string_view id, std::string_view name);

struct TRootBuildingInfo {
  std::string address;  // ADR of the root building, untrimmed
  std::string root_id;  // trimmed
  std::string name;     // NAME of the root building, untrimmed
};
TRootBuildingInfo GetRootBuildingInfo(TdmPrg& prg, std::string_view id, int kind);

// Company ids, trimmed, empty when not set.
struct TObjectParties {
  std::string investor;
  std::string customer;
  std::string contractor;
  std::string general_contractor;
  std::string designer;
};
TObjectParties GetObjectParties(TdmPrg& prg, std::string_view id, int kind);
// ID_GENPODR found by walking up the tree at most 6 steps; empty when none.
std::string GetGeneralContractor(TdmPrg& prg, std::string_view building_id);
// ID_PARENT of the contract (trimmed); empty for a blank id or no row.
std::string GetContractParentId(TdmPrg& prg, std::string_view contract_id);
// CREATE_DATE of the building; 1 January 2000 when missing. In a short
// transaction of its own.
TDateTime GetBuildingCreateDate(TdmPrg& prg, std::string_view building_id);

// Who changes a row: written into CREATE_USERID and CREATE_USERNAME.
struct TChangeUser {
  std::string id;
  std::string name;
};
// CREATE_DATE now and the user on the BUILDING and DOGOVOR rows of the id.
void StampObjectChange(TdmPrg& prg, std::string_view id, const TChangeUser& user);
// UNIQNUM of the project; -1 when there is no row.
std::int64_t GetProjectNumber(TdmPrg& prg, std::string_view project_id);
// The name text of COMMONO (a leading byte, a 16-bit length, the bytes);
// empty when missing, empty, or damaged (the blob's errors are swallowed).
std::string GetDocumentCommonName(TdmPrg& prg, std::string_view document_id);
// The code text as NormalizeBuildingCodes stores it: Latin look-alikes
// made Cyrillic, runs of blanks one blank, trimmed.
std::string NormalizeBuildingCode(std::string_view code);
// Rewrites every non-blank SHIFR of BUILDING; commits retaining after every
// 200 rows and at the end. Returns the number of rows written.
int NormalizeBuildingCodes(TdmPrg& prg);

}  // namespace orven
