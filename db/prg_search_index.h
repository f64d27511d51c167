#pragma once
// The search index of buildings, contracts and their estimate documents
// (SEARCH_BLD): a head row per building and contract, a row per document of
// kind above 3 of a project building (B_TYPE 3) or of a contract, with the
// normalised texts the search window looks in. One implementation for the
// program (after a connect, and object by object as they change) and for
// the network service's maintenance, which adds the rows that are missing.

#include <string>
#include <string_view>
#include <vector>

namespace orven {

class TdmPrg;
class FbTransaction;

// The fields of a document the index takes, from its DOCUMENTS row:
// COMMONO (kind byte, name) and the first block of OPTIONS (number,
// archive number, basis text); a missing row gives kind 0 and empty texts.
struct TDocumentSearchFields {
  int kind = 0;
  std::string name;
  std::string number;
  std::string archive_number;
  std::string basis;
  bool deleted = false;  // FLOPT 100
};
TDocumentSearchFields ReadDocumentSearchFields(FbTransaction& tr, std::string_view document_id);

// The text of a building or contract: values normalised as names are for
// comparing, joined by line feeds; empty when there is no such row.
std::string BuildingSearchText(FbTransaction& tr, std::string_view building_id);
std::string ContractSearchText(FbTransaction& tr, std::string_view contract_id);

// Scope of a rebuild.
enum class TSearchScope { kAll = 0, kBuildings = 1, kContracts = 2 };

// Writes the head rows (and document rows) of one object (an id) or of
// every object of the scope (empty id; nothing when the index has a row
// and force is false), matching rows on (ID_BLD, ID_DOC). In `tr`, or in
// a transaction of its own that it commits. Throws EInvalid when writing
// is refused, EFbError.
void RebuildSearchIndex(TdmPrg& prg, std::string_view object_id, bool force, int scope,
                        FbTransaction* tr = nullptr);

struct TSearchIndexReport {
  int indexed = 0;
  // One text per object whose rows could not be written; the others are
  // written all the same.
  std::vector<std::string> failures;
};

// Indexes every building without a head row (or of B_TYPE 3 with an empty
// number in it) and every contract without one (or with an empty number),
// each in a transaction of its own.
TSearchIndexReport IndexMissingSearchEntries(TdmPrg& prg);

}  // namespace orven
