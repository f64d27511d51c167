#pragma once
// The registry row of a project (PROJECTS) and the empty project made with
// it. Before a window opens or fills the project of a building, a contract,
// a contract price or an act, EnsureProjectRegistered makes sure the row
// exists: a stale row (one without documents) is dropped, a missing project
// is made empty or derived from its parent project.
//
// The row and the empty project's documents are written in ONE transaction,
// so nobody ever sees a registered project without documents, and a failure
// leaves the database as it was. Failures come back as an error text in the
// interface language, never as a bare false.
//
// Derivation (a contract price from the investor's project, an act from the
// contract's project) belongs to the contracts area: it is handed in as a
// hook; without it a request that needs derivation is refused with a text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/text/delphi_datetime.h"

namespace orven {

class TdmPrg;
class FbTransaction;
class TProject;

// The id a blank parent is stored as (PARENTPRG).
inline constexpr std::string_view kZeroProjectId = "00000000-0000-0000-0000-000000000000";

// Project types (TYPEPRG).
inline constexpr int kProjectTypeInvestor = 1;
inline constexpr int kProjectTypeContractPrice = 2;
inline constexpr int kProjectTypeAct = 3;

// What the caller asks besides the ids. The window that opens kind 3 sets
// none of these.
struct TRegistrationFlags {
  bool derive = false;         // derive from the parent whatever the type
  bool merge = false;          // merge the derived act into its contract price
  bool carry = false;          // carry remainders
  bool copy = false;           // copy the parent's volumes
  bool act = false;            // the project is an act's
  bool contractPrice = false;  // the project is a contract price's
  bool emptyProject = false;   // always make an empty project
};

// One derivation as EnsureProjectRegistered chooses it.
struct TDeriveRequest {
  std::string projectId;
  std::string parentId;
  int projectType = kProjectTypeInvestor;
  // 0 removes remainders, 1 carries or removes them by the project's
  // method, 2 carries the contract remainders (acts), 3 the act remainders.
  int mode = 0;
  bool merge = false;
  // Mode 1 takes the caller's copy flag here, the other modes its carry flag.
  bool carry = false;
  bool operator==(const TDeriveRequest&) const = default;
};

// What registration takes from the areas above, each with a harmless
// default (see WithDefaults).
struct TRegistrationServices {
  // Derives the project; false with an error text when it could not.
  // Default: refused with "Создание производного проекта пока недоступно".
  std::function<bool(TdmPrg&, const TDeriveRequest&, std::string& error)> derive;
  // Completes the defaults of a new empty project that need the normative
  // and price areas: the additional-cost list from the summary kind's
  // chapters, the freight tariffs (newest set, scaled to the wage level),
  // the definition set of the options' version and the factors of its
  // definition 1. Default: nothing (the options' own defaults stay).
  std::function<void(TProject&)> complete_empty_project;
  // Writes the project's calculation parameters in `tr` (not committed).
  // Default: nothing.
  std::function<void(TdmPrg&, FbTransaction&, TProject&)> store_calc_params;
  // The search index of the object after a registration. Default: the
  // database's RebuildSearchIndex of the object, forced.
  std::function<void(TdmPrg&, std::string_view objectId)> rebuild_search_index;
};

TRegistrationServices WithDefaults(TRegistrationServices services);

// Inserts the PROJECTS row in `tr` without committing: EDITDATE today,
// GUID, TYPEPRG, UNIQNUM from the sequence PROJ_NUMBER, PARENTPRG (the
// zero id when the parent is blank) and PASSW. Returns the number. Throws
// EInvalid when writing is refused or an id is empty or longer than 36
// bytes, EFbError (a row of that id exists).
std::int64_t InsertProjectRow(TdmPrg& prg, FbTransaction& tr, std::string_view projectId, int projectType,
                              std::string_view parentId, std::string_view password = {});

// The root document of a new empty project: kind = the project type, the
// zero id as parent, pricing method 1, the variant option 1 for an
// investor's project and 2 otherwise, the guideline option on, the three
// base regions on the averaged-indicators catalog, price variant 13, every
// needs-writing flag set; then the services' completion.
void BuildEmptyProject(TProject& project, std::string_view projectId, int projectType,
                       const TRegistrationServices& services);

// Registers and stores an empty project in one transaction: the row, the
// calculation parameters and the document tree. False with the error text
// when anything fails; nothing is then stored.
bool CreateEmptyProject(TdmPrg& prg, std::string_view projectId, int projectType, std::string_view parentId,
                        std::string& error, const TRegistrationServices& services = {},
                        std::string_view password = {});

// CreateEmptyProject, then the object's search index. An index that cannot
// be written does not undo the project: true with the index's failure in
// `error`.
bool CreateEmptyProjectRegistered(TdmPrg& prg, std::string_view projectId, int projectType,
                                  std::string_view parentId, std::string& error,
                                  const TRegistrationServices& services = {});

// True when the project exists or was made (`error` then empty, or the
// search index's failure); false with the reason in `error` otherwise.
//  1. A PROJECTS row without any document of that id is deleted (and
//     committed): the project counts as absent.
//  2. Present: true.
//  3. Absent and flags.emptyProject: an empty project.
//  4. A parent without a PROJECTS row (or blank): an empty project.
//  5. Without flags.derive: with flags.act derive in mode 2 (merge passed for
//     type 3 only); type 2 in mode 0; type 3 in mode 1 (merge, copy as carry);
//     other types in mode 0 with flags.contractPrice, otherwise empty.
//  6. With flags.derive: type 2 derives in mode 3; other types are refused.
// Throws nothing.
bool EnsureProjectRegistered(TdmPrg& prg, std::string_view projectId, int projectType,
                             std::string_view parentId, const TRegistrationFlags& flags, std::string& error,
                             const TRegistrationServices& services = {});

}  // namespace orven
