#pragma once
// Reads for the registers, the contracts window and the act code: object
// cards with their completion, the titles and numbers of contracts,
// agreements and acts, and the lists of a contract's acts and newest
// supplementary rows. Nothing here writes.
//
// Each operation reads in a short transaction of its own (read_committed,
// rec_version, nowait); ids, dates and marker ids are statement parameters.
// A missing row is no error. Every operation throws EInvalid when the module
// is disconnected and EFbError on a database error.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/delphi_datetime.h"

namespace orven {

class TdmPrg;

// DOGOVOR.D_TYPE values.
inline constexpr int kContractWorks = 1;
inline constexpr int kContractOwnForce = 2;
inline constexpr int kContractSupplement = 11;
inline constexpr int kContractAct = 21;

struct TContractTitle {
  std::string title;    // lines joined by the character 10
  std::string subject;  // trimmed SUBJECT
};

// The title of a contract (D_TYPE 1), own-force contract (2), agreement (11)
// or act (21) in the language of the form: 1 Ukrainian, any other index
// Russian; empty for other types (the subject is still given). Both empty
// for a blank id or a missing row.
TContractTitle GetContractTitle(TdmPrg& prg, std::string_view contractId, int language);

struct TContractNumbers {
  std::string number;       // trimmed NUMBER
  std::string number_dops;  // trimmed NUMBER_DOPS
  std::string start_date;   // STARTDATE "dd.mm.yyyy", empty when none
  std::string dop_date;     // DOPDATE "dd.mm.yyyy", empty when none
};
// All empty for a blank id or a missing row.
TContractNumbers GetContractNumbers(TdmPrg& prg, std::string_view contractId);

struct TObjectCard {
  std::string folder_id;
  std::string code;
  std::string name;
  std::string root_id;
  std::string root_code;
  std::string root_name;
  std::string parent_id;
  std::string parent_code;
  std::string parent_name;
  std::string customer_id;
  std::string investor_id;
  std::string designer_id;
  std::string creator_user_id;  // as stored
  int deleted = 0;
  int type = 0;  // B_TYPE
  double contract = 0;
  double act = 0;
  double remainder = 0;          // contract - act - write-off
  double completion = 0;         // percent, 2 decimals
  double labour_completion = 0;  // percent, 2 decimals
  double write_off = 0;
  std::string creator_name;
  TDateTime created = 0;  // the current time when the row has none
  double investment = 0;  // SUMM_INVESTP at the design stage (STADY 1), else SUMM_INVEST
};

// Fills the card of an object; false (the card keeps its start values) for
// a blank id or a missing row.
bool LoadObjectCard(TdmPrg& prg, std::string_view objectId, TObjectCard& card);

// A signed (105) act of the contract with TIPDC 200, not in the bin.
bool HasSignedActTipDc200(TdmPrg& prg, std::string_view contractId);
// The first act of the contract with TIPDC 200 not in the bin, whatever its
// status; empty when none.
std::string GetActTipDc200(TdmPrg& prg, std::string_view contractId);

// The acts of the contract not in the bin (without200: and not of TIPDC
// 200): with markers, those carrying at least one of them whatever their
// status; without, the signed ones. Trimmed ids in the database's order.
std::vector<std::string> ListContractsByMarkers(TdmPrg& prg, std::string_view contractId, bool without200,
                                                const std::vector<std::string>& markerIds);

// A signed act of the contract not in the bin with STARTDATE in [first,
// last] (without200: and TIPDC other than 200).
bool HasSignedActInPeriod(TdmPrg& prg, std::string_view contractId, bool without200, TDateTime first,
                          TDateTime last);

// The trimmed ids of the signed acts of the contract (DELETED 0 or empty)
// with STARTDATE in [first, last].
std::vector<std::string> ListSignedActs(TdmPrg& prg, std::string_view contractId, TDateTime first,
                                        TDateTime last);

struct TSupplementList {
  std::string first_id;          // the newest row, or the contract itself
  std::vector<std::string> ids;  // the newest month's rows, newest first
};
// The contract's newest supplementary rows (any D_TYPE, not the excluded id,
// not in the bin, signed or with signedOnly false also under signature,
// TIPDC neither 100 nor 200): the newest row and every following row of the
// same month and year. With none, the contract id alone.
TSupplementList ListSupplements(TdmPrg& prg, std::string_view contractId, std::string_view excludedId,
                                bool signedOnly);

struct TResultCostSums {
  double direct = 0;     // SUMM_PR_ZATRAT, corrected
  double overheads = 0;  // SUMM_NR
  double equipment = 0;  // SUMM_OB, corrected
  // DOPZ: the stored XML text of the additional-cost list, as its bytes
  // (the declaration names their encoding).
  std::string list_text;
};
// The stored direct costs, overheads and equipment of a document's results
// (RESULTAT), the negative amounts of its switched-on kind-4 items (except
// the returnable ones) added back from the stored additional-cost list.
// Never throws: any failure leaves what was read so far (callers only show
// these figures).
TResultCostSums ReadResultCostSums(TdmPrg& prg, std::string_view documentId);

}  // namespace orven
