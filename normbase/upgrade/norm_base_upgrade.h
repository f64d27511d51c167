#pragma once
// The upgrades of the normative bases, run on every connect: the region
// base (kind 17), the user-catalog base (kind 30), and every base other than
// the user-catalog base. Nothing records a schema version: each step looks
// its object up in the system tables and changes the base only when the
// object is missing or has its old form, so an up-to-date base is left as
// it is.
//
// Each step runs in a transaction of its own. Firebird makes a table or
// column usable only once its DDL is committed, so a step that fills what it
// made commits its DDL first; when a later part of the step fails, what the
// step made is dropped again. A failed step is recorded in the report and
// the steps after it run. Column types change with ALTER TABLE ... ALTER
// COLUMN ... TYPE: Firebird 3 refuses writes to the system tables.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class FbDatabase;

struct TNormUpgradeStep {
  std::string step;  // the object the step makes or repairs
  bool failed = false;
  std::string error;
};

struct TNormUpgradeReport {
  // The steps that changed the base or failed, in the order they ran.
  std::vector<TNormUpgradeStep> steps;
  bool Changed() const;
  bool Failed() const;
  const TNormUpgradeStep* Find(std::string_view step) const;
  const TNormUpgradeStep* FirstFailure() const;
};

// The answer of the search-base preparation while another workstation
// builds the search rows.
inline constexpr int kSearchBaseBusy = -10;
// Version of the user catalogs' search rows in OPTIONS row 100000.
inline constexpr std::int32_t kUserSearchRowsVersion = 2;

struct TNormUpgradeHooks {
  // The program's folder, which may hold "Upgrades/valrasc.sql"; empty:
  // no file.
  std::filesystem::path program_folder;
  // Prepares the user-catalog base's search base; kSearchBaseBusy while
  // another workstation builds it. Empty: nothing to prepare.
  std::function<int(FbDatabase&)> ensure_user_search_base;
  // Rebuilds the search rows of one user catalog (its id in PRICECATALOG).
  // Empty: the rows are not rebuilt and the version stays unset.
  std::function<void(FbDatabase&, std::int32_t catalog_id)> reindex_catalog;
};

// The steps of the region base, then those of every base.
TNormUpgradeReport UpgradeRegionBase(FbDatabase& db, const TNormUpgradeHooks& hooks);
// The steps of the user-catalog base; the last one rebuilds its search rows
// when their version is old. Throws EInvalid with the user's message when
// another workstation builds the search base (the program cannot go on).
TNormUpgradeReport UpgradeUserCatalogBase(FbDatabase& db, const TNormUpgradeHooks& hooks);
// The steps of every base other than the user-catalog base.
TNormUpgradeReport UpgradeBase(FbDatabase& db);
// The upgrade of a base of that kind: the region or user-catalog steps,
// then, for every kind but the user-catalog base, the common ones.
TNormUpgradeReport UpgradeNormBase(FbDatabase& db, int kind, const TNormUpgradeHooks& hooks);

// Rebuilds the search rows of every user catalog when their version is
// below kUserSearchRowsVersion, then records the version. False when
// nothing was to be done or there is no rebuild hook. Errors propagate and
// leave the version unset, so the rebuild starts over next time.
bool ReindexUserNormSearch(FbDatabase& db, const TNormUpgradeHooks& hooks);

// The Ukrainian names of the price regions of catalog 899 and the notes of
// the freight tariff sets the region upgrade writes.
struct TRegionNameUa {
  std::int32_t code;
  std::string_view name;
};
struct TTariffNoteUa {
  std::int32_t code;
  std::string_view note;
};
const std::vector<TRegionNameUa>& RegionNamesUa();
const std::vector<TTariffNoteUa>& TariffNotesUa();

}  // namespace orven
