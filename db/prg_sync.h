#pragma once
// Links of contracts, supplementary agreements, acts and objects to their
// copies in the online document service (table DOCSYNC), on the default
// transaction of the module.

#include <string>
#include <string_view>

namespace orven {

class TdmPrg;

// The link of the local record with the earliest REC: `web_id` is cleared on
// entry and set from the row; `global_parent_id` is set only when a row is
// found. An empty local id, or a failed read (the default transaction is then
// rolled back, retaining), leaves `web_id` empty. Throws nothing.
void GetDocSyncLink(TdmPrg& prg, std::string_view local_id, std::string& global_parent_id,
                    std::string& web_id);

// GLOBAL_PARENT_ID of a link of the building; empty for an empty id, when
// none is found or when the read fails. Throws nothing.
std::string GetBuildingGlobalParent(TdmPrg& prg, std::string_view building_id);

// ID_DOC of the latest link whose online id or online parent is `web_id`;
// empty for an empty id, when none is found or when the read fails. Throws
// nothing.
std::string FindDocByWebId(TdmPrg& prg, std::string_view web_id);

// ID_BUILD of the latest link filed under the online parent; empty as above.
// Throws nothing.
std::string FindBuildingByGlobalParent(TdmPrg& prg, std::string_view global_parent_id);

// Writes the one link of (local id, online id) with the building, the parent
// and the time now, and commits the default transaction (retaining). Throws
// EInvalid when the write is refused, when the local or online id is empty or
// when a value is longer than its column (36 bytes); EFbError after rolling
// the default transaction back (retaining).
void SaveDocSync(TdmPrg& prg, std::string_view local_id, std::string_view web_id,
                 std::string_view building_id, std::string_view global_parent_id);

}  // namespace orven
