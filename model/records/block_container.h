#pragma once
// The headed block container: several independent payloads kept in one blob
// of a project's options row (the price sets' write-off figures as keyed
// blocks, the default-price cache as the single block of its kind). The
// container does not interpret the payloads.
//
// Layout: blocks from position 0 to the end, no count and no end mark. Each
// block is a header and `Length` payload bytes. Header, little-endian, in
// stream order: Magic (4), Version (4), Reserved1 (4), Id (4), Reserved2 (4),
// Key (string field), Key2 (string field), Length (4). String fields are a
// 16-bit byte count and windows-1251 bytes (core/stream/tagged.h).
//
// Readers treat the container as untrusted: a length beyond the bytes left
// is damage, never an allocation. Blocks that are copied unchanged are copied
// byte for byte.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

inline constexpr std::uint32_t kBlockMagicPlain = 0xAABB5500;
inline constexpr std::uint32_t kBlockMagicKeyed = 0xAABB5501;
inline constexpr std::uint32_t kBlockMagicReserved = 0xAABB5505;
inline constexpr std::uint32_t kBlockMagicSingle = 0xAABB5506;

// In memory `Length` precedes `Id`; on the stream it is written last.
struct TRecHeaderBlockKv {
  std::uint32_t Magic = 0;
  std::uint32_t Version = 1;
  std::uint32_t Reserved1 = 0;
  std::uint32_t Length = 0;
  std::int32_t Id = 0;
  std::uint32_t Reserved2 = 0;
  std::string Key;  // UTF-8 in memory, windows-1251 on the stream
  std::string Key2;
};

// Throws EReadError when the stream ends inside the header.
void ReadBlockHeader(TStream& stream, TRecHeaderBlockKv& header);
void WriteBlockHeader(TStream& stream, const TRecHeaderBlockKv& header);

// Magic, Version, Reserved1, Id, Reserved2 equal and Key, Key2 equal texts
// (case-sensitive); Length takes no part.
bool HeadersMatch(const TRecHeaderBlockKv& a, const TRecHeaderBlockKv& b);

// Copies the payload of the first block matching `wanted` into `out` (left at
// position 0) and returns true. False when no block matches, or when the
// container is damaged before or inside the matching block: a payload cut
// short is never handed out. Never throws except std::bad_alloc.
bool FindBlock(const TRecHeaderBlockKv& wanted, TStream& container, TMemoryStream& out);

// Writes to `dest` the container with every block matching `wanted` replaced
// by the whole payload (so duplicates keep one copy each), or with the block
// appended when none matched. Returns true. Throws EInvalid when the
// container is damaged; `dest` is then left as it was.
bool StoreBlock(TRecHeaderBlockKv wanted, TStream& container, TStream& dest, TStream& payload);

// Copies every block (`all`) or only the plain blocks (Magic 0xAABB5500) to
// `dest`. False when the container is damaged; `dest` is then left as it was.
bool FilterBlocks(bool all, TStream& container, TStream& dest);

TRecHeaderBlockKv KeyedBlockHeader(std::int32_t id, std::string_view key);
TRecHeaderBlockKv SingleBlockHeader();

bool FindKeyedBlock(TStream& container, TMemoryStream& out, std::int32_t id, std::string_view key);
bool StoreKeyedBlock(TStream& container, TStream& dest, TStream& payload, std::string_view key,
                     std::int32_t id);
bool FindSingleBlock(TStream& container, TMemoryStream& out);
bool StoreSingleBlock(TStream& container, TStream& dest, TStream& payload);

}  // namespace orven
