#pragma once
// The project's price blobs in table OPTPRGF (one row per project, key
// PGUID): OPTIONS1 holds the default-price cache as the single block of its
// container, OPTIONS2 the write-off figures of the project's price sets as
// keyed blocks (model/records/block_container.h).
//
// A change of a blob is one transaction that locks the row (inserted when
// missing, then SELECT ... WITH LOCK), reads the container, builds the new
// one from it, writes it and commits. Two workstations saving different
// blocks therefore both keep theirs: the second one waits for the first and
// builds on what the first stored. Any failure rolls the transaction back
// and leaves the row as it was.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orven {

class FbDatabase;

enum class TPriceOptionsColumn { DefaultPrices = 1, PriceSets = 2 };

// Gives the new container from the stored one ("" when the row or the blob
// is missing). May throw; nothing is then written.
using TContainerUpdate = std::function<std::string(const std::string& stored)>;

// Runs the update in one locking transaction and commits it. A conflict
// with another transaction (the row being written elsewhere, or inserted by
// another workstation at the same moment) rolls back and runs the update
// again on what is stored then, for a few seconds; after that, and on any
// other error, the error is thrown and the row stays as it was.
void UpdatePriceOptions(FbDatabase& db, std::string_view projectId, TPriceOptionsColumn column,
                        const TContainerUpdate& update);

// The stored container; none when the project has no row.
std::optional<std::string> ReadPriceOptions(FbDatabase& db, std::string_view projectId,
                                            TPriceOptionsColumn column);

// A price set's keyed block (block number, block name): stored in place of
// the block with the same key or appended, every other block kept as it
// was; and read back (none without a row or block).
void SavePriceSetBlock(FbDatabase& db, std::string_view projectId, std::int32_t blockNumber,
                       std::string_view blockName, std::string_view payload);
std::optional<std::string> LoadPriceSetBlock(FbDatabase& db, std::string_view projectId,
                                             std::int32_t blockNumber, std::string_view blockName);

}  // namespace orven
