#pragma once
// The search table of a normative base ("F" and its first catalog's number):
// one row of plain search texts per rate (name, work content, unit,
// resources) and whether the norm is in force, rebuilt from the enciphered
// rate bodies on demand (the normative-base window's command, and the demo
// bases when they are made).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class FbDatabase;
class TDBcontroller;
class TIBRascenka;
class TdmNDI;

// True when the table holds the column SWORK or was made now (an older
// table of that name is dropped first). A failure rolls back and answers
// false.
bool EnsureSearchTable(FbDatabase& db, std::int32_t catalog);

struct TSearchBook {
  std::string basis_code;  // the rates whose code starts with it
  std::int32_t book_type = 1;
};

struct TSearchTableSource {
  std::int32_t catalog = 0;  // the base's first catalog: its rate and search tables
  std::vector<TSearchBook> books;
  // Names the rate's resources (from the resources base); none leaves them
  // as the body holds them.
  std::function<void(TIBRascenka&)> reload_resources;
  // False for a norm listed as cancelled; none: every norm is in force.
  std::function<bool(std::string_view display_code)> in_force;
};

struct TSearchTableReport {
  bool built = false;  // false: the table could not be made
  int rows = 0;
  std::vector<std::string> unreadable;  // display codes of bodies left out
};

// Deletes every row of the search table and writes one per readable rate
// of the books, committed every 50 rows. A body that cannot be read is left
// out and named in the report. Database errors other than a row's propagate.
TSearchTableReport BuildSearchTable(FbDatabase& db, const TSearchTableSource& source);

// The same for a connected base of the controller: its books, resources
// named by the base "802000", cancelled norms from the region base.
TSearchTableReport BuildSearchBase(TDBcontroller& controller, TdmNDI& base);

}  // namespace orven
