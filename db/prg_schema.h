#pragma once
// The upgrade of a projects database, run on every connect in two groups:
// the after-connect steps and the create-or-upgrade steps. Every step looks
// its object up in the system tables first and changes the database only
// when the object is missing or has its old form, so an up-to-date database
// is left as it is.
//
// Each step runs in transactions of its own. Firebird makes a table or
// column usable only once its DDL is committed, so a step that fills what it
// made commits its DDL first; when a later part of the step fails, what the
// step made is dropped again. A failed step thus leaves nothing behind, is
// reported, and runs again on the next connect; the steps after it run.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/prg_services.h"

namespace orven {

class FbDatabase;

struct TSchemaStepReport {
  std::string step;  // the object the step makes or repairs
  bool failed = false;
  std::string error;  // Firebird's text for a failed step
};

struct TSchemaReport {
  // The steps that changed the database or failed, in the order they ran.
  std::vector<TSchemaStepReport> steps;
  // Reads of the system tables, and the seconds they took.
  int catalog_reads = 0;
  double catalog_seconds = 0;

  // Some step changed the database; some step failed.
  bool Changed() const;
  bool Failed() const;
  const TSchemaStepReport* Find(std::string_view step) const;
};

// Step names for callers and tests that look a step up in a report.
namespace schema_step {
inline constexpr std::string_view kNameDomain = "BUILDING.NAME domain";
inline constexpr std::string_view kShifrLength = "BUILDING.SHIFR length";
inline constexpr std::string_view kListOptionsKey = "LISTOPTIONS unique key";
inline constexpr std::string_view kOptions2Key = "OPTIONS2 unique key";
inline constexpr std::string_view kDocSyncKey = "DOCSYNC unique key";
inline constexpr std::string_view kProjectNumbers = "PROJECTS numbering";
inline constexpr std::string_view kProjectNumberKey = "PROJECTS.UNIQNUM unique key";
inline constexpr std::string_view kRegisterDays = "REESTRFM3 days";
inline constexpr std::string_view kRightsMigration = "BUILD_USERS.BRIGHTS";
inline constexpr std::string_view kFolderParents = "folder parents";
inline constexpr std::string_view kChainMarker = "BUILDING_UPDO";
}  // namespace schema_step

// The upgrade of one connection. Both groups share one read of the system
// tables until a step changes the database, so that an up-to-date database
// is judged from a single read.
class TPrgSchemaUpgrade {
 public:
  // Empty hooks take their defaults (the time of the upgrade, the message of
  // a failed rights migration).
  TPrgSchemaUpgrade(FbDatabase& db, const TPrgServices& services);
  ~TPrgSchemaUpgrade();
  TPrgSchemaUpgrade(const TPrgSchemaUpgrade&) = delete;
  TPrgSchemaUpgrade& operator=(const TPrgSchemaUpgrade&) = delete;

  // The after-connect group. Never throws: a failed step is in the report.
  void RunAfterConnectSteps();
  // The create-or-upgrade group. Never throws: a failed step is in the
  // report; the one message it shows is the error of a failed rights
  // migration.
  void RunCreateOrUpgradeSteps();

  const TSchemaReport& Report() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The groups on their own, appending to a report.
void RunAfterConnectSteps(FbDatabase& db, const TPrgServices& services, TSchemaReport& report);
void RunCreateOrUpgradeSteps(FbDatabase& db, const TPrgServices& services, TSchemaReport& report);

// Both groups in their order.
TSchemaReport UpgradeProjectsSchema(FbDatabase& db, const TPrgServices& services);

}  // namespace orven
