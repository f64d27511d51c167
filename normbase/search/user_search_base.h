#pragma once
// The search base of the user-catalog base: table SEARCHBASE with one row of
// search texts per rate of every user catalog, built once for the whole
// base. OPTIONS row -1 says it is built; row -10 is the building lock.
//
// The lock row alone would outlive a workstation that dies while building
// and then stop every later start. So the builder also holds the row locked
// in an open transaction for as long as it builds: another workstation that
// cannot lock the row knows someone is building; a row it can lock is left
// over from a builder that is gone, and is cleared.

#include <cstdint>
#include <functional>

namespace orven {

class FbDatabase;

// SEARCHBASE exists with its column RVAL.
bool HasUserSearchBase(FbDatabase& db);

// The answers of EnsureUserSearchBase.
inline constexpr int kUserSearchBaseReady = 1;
inline constexpr int kUserSearchBaseFailed = 0;
// kSearchBaseBusy (-10) of the upgrades: another workstation builds it.

// Makes sure the search base is built: answers kUserSearchBaseReady when it
// was built before or is built now, kSearchBaseBusy while another
// workstation builds it, kUserSearchBaseFailed when building failed (the
// lock is gone then and the next start tries again). `fill` writes the rows
// of one catalog (its PRICECATALOG id) in transactions of its own.
int EnsureUserSearchBase(FbDatabase& db,
                         const std::function<void(FbDatabase&, std::int32_t catalog_id)>& fill);

}  // namespace orven
