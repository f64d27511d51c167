#pragma once
// The base of a projects database: the domains, generators and tables that
// every projects database has before its upgrade runs. A new installation
// creates an empty database from it; the upgrade then brings it up to date
// as it does any older database.

#include <span>
#include <string_view>

namespace orven {

class FbDatabase;
struct FbConnectParams;

struct TDdlStatement {
  std::string_view object;  // the domain, generator, table or index it makes
  std::string_view sql;
};

// The statements in the order they run.
std::span<const TDdlStatement> ProjectsBaseSchema();

// Runs the base statements in one transaction on an empty database. Throws
// EFbError (an object exists already...); nothing is made then.
void CreateProjectsBaseSchema(FbDatabase& db);

// Creates the database file (or the database on a server) with the base
// schema and returns the attachment. Throws EFbError; a database whose base
// failed is dropped again.
FbDatabase CreateProjectsDatabase(const FbConnectParams& params);

}  // namespace orven
