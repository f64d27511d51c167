#pragma once
// The reference database of companies (DMNTYPE 16): the least the bases and
// the projects read of it, the companies a price row names and the statuses
// whose sums count, and the made-up demo one a new installation gets.

#include <filesystem>
#include <functional>
#include <string_view>

#include "normbase/controller/base_registry.h"

namespace orven {

class FbTransaction;
struct FbConnectParams;

inline constexpr std::string_view kDemoReferenceCode = "ДЕМО-ДОВІДНИК";
inline constexpr int kKindReference = 16;

// COMPANY (ID, NAME, NAMEU) and STATUS_B (ID, SUMMABLE), in `tr`.
void CreateReferenceSchema(FbTransaction& tr);

// Makes the demo reference database in `folder` when it is not there (under
// a temporary name until whole): one made-up company and the statuses
// signed, under signature and written off counting in sums. Returns its
// registration. Throws EInvalid / EFbError; a failed database is dropped.
TRegisteredBase EnsureDemoReferenceDatabase(
    const std::filesystem::path& folder,
    const std::function<FbConnectParams(const std::filesystem::path&)>& connect);

}  // namespace orven
