#include "model/records/block_container.h"

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

// One block of a container walk: where it starts and its header; the stream
// stands at its payload. Throws EReadError when the header is cut short or
// the payload would run past the end.
struct TBlockAt {
  std::int64_t Start = 0;
  TRecHeaderBlockKv Header;
};

TBlockAt ReadBlockAt(TStream& container) {
  TBlockAt at;
  at.Start = container.Position();
  ReadBlockHeader(container, at.Header);
  if (static_cast<std::int64_t>(at.Header.Length) > container.Remaining()) throw EReadError();
  return at;
}

// TStream::CopyFrom takes a count of 0 as "the whole source".
void CopyBytes(TStream& dest, TStream& source, std::int64_t n) {
  if (n > 0) dest.CopyFrom(source, n);
}

void SkipPayload(TStream& container, const TBlockAt& at) {
  container.SetPosition(container.Position() + static_cast<std::int64_t>(at.Header.Length));
}

// Copies the whole block (header as stored and payload) byte for byte.
void CopyBlock(TStream& container, const TBlockAt& at, TStream& dest) {
  const std::int64_t end = container.Position() + static_cast<std::int64_t>(at.Header.Length);
  container.SetPosition(at.Start);
  CopyBytes(dest, container, end - at.Start);
}

[[noreturn]] void ThrowDamaged() { throw EInvalid(T("Блок данных проекта повреждён")); }

}  // namespace

void ReadBlockHeader(TStream& stream, TRecHeaderBlockKv& header) {
  header.Magic = stream.ReadValue<std::uint32_t>();
  header.Version = stream.ReadValue<std::uint32_t>();
  header.Reserved1 = stream.ReadValue<std::uint32_t>();
  header.Id = stream.ReadValue<std::int32_t>();
  header.Reserved2 = stream.ReadValue<std::uint32_t>();
  StrFromStream(stream, header.Key);
  StrFromStream(stream, header.Key2);
  header.Length = stream.ReadValue<std::uint32_t>();
}

void WriteBlockHeader(TStream& stream, const TRecHeaderBlockKv& header) {
  stream.WriteValue(header.Magic);
  stream.WriteValue(header.Version);
  stream.WriteValue(header.Reserved1);
  stream.WriteValue(header.Id);
  stream.WriteValue(header.Reserved2);
  StrToStream(stream, header.Key);
  StrToStream(stream, header.Key2);
  stream.WriteValue(header.Length);
}

bool HeadersMatch(const TRecHeaderBlockKv& a, const TRecHeaderBlockKv& b) {
  return a.Magic == b.Magic && a.Version == b.Version && a.Reserved1 == b.Reserved1 && a.Id == b.Id &&
         a.Reserved2 == b.Reserved2 && a.Key == b.Key && a.Key2 == b.Key2;
}

bool FindBlock(const TRecHeaderBlockKv& wanted, TStream& container, TMemoryStream& out) {
  try {
    container.SetPosition(0);
    while (container.Position() < container.Size()) {
      const TBlockAt at = ReadBlockAt(container);
      if (HeadersMatch(at.Header, wanted)) {
        // The whole payload is there (checked above), so `out` never gets a
        // payload cut short.
        out.Clear();
        CopyBytes(out, container, at.Header.Length);
        out.SetPosition(0);
        return true;
      }
      SkipPayload(container, at);
    }
  } catch (const EReadError&) {
    // A damaged container holds no block from the damage on.
  }
  return false;
}

bool StoreBlock(TRecHeaderBlockKv wanted, TStream& container, TStream& dest, TStream& payload) {
  if (payload.Size() > static_cast<std::int64_t>(UINT32_MAX)) ThrowDamaged();
  wanted.Length = static_cast<std::uint32_t>(payload.Size());
  TMemoryStream result;
  bool replaced = false;
  try {
    container.SetPosition(0);
    while (container.Position() < container.Size()) {
      const TBlockAt at = ReadBlockAt(container);
      if (HeadersMatch(at.Header, wanted)) {
        WriteBlockHeader(result, wanted);
        payload.SetPosition(0);
        CopyBytes(result, payload, payload.Size());
        SkipPayload(container, at);
        replaced = true;
      } else {
        CopyBlock(container, at, result);
      }
    }
  } catch (const EReadError&) {
    ThrowDamaged();
  }
  if (!replaced) {
    WriteBlockHeader(result, wanted);
    payload.SetPosition(0);
    CopyBytes(result, payload, payload.Size());
  }
  payload.SetPosition(0);
  dest.WriteBuffer(result.Memory(), static_cast<std::size_t>(result.Size()));
  return true;
}

bool FilterBlocks(bool all, TStream& container, TStream& dest) {
  TMemoryStream result;
  try {
    container.SetPosition(0);
    while (container.Position() < container.Size()) {
      const TBlockAt at = ReadBlockAt(container);
      if (all || at.Header.Magic == kBlockMagicPlain)
        CopyBlock(container, at, result);
      else
        SkipPayload(container, at);
    }
  } catch (const EReadError&) {
    return false;
  }
  dest.WriteBuffer(result.Memory(), static_cast<std::size_t>(result.Size()));
  return true;
}

TRecHeaderBlockKv KeyedBlockHeader(std::int32_t id, std::string_view key) {
  TRecHeaderBlockKv h;
  h.Magic = kBlockMagicKeyed;
  h.Id = id;
  h.Key = std::string(key);
  return h;
}

TRecHeaderBlockKv SingleBlockHeader() {
  TRecHeaderBlockKv h;
  h.Magic = kBlockMagicSingle;
  return h;
}

bool FindKeyedBlock(TStream& container, TMemoryStream& out, std::int32_t id, std::string_view key) {
  return FindBlock(KeyedBlockHeader(id, key), container, out);
}

bool StoreKeyedBlock(TStream& container, TStream& dest, TStream& payload, std::string_view key,
                     std::int32_t id) {
  return StoreBlock(KeyedBlockHeader(id, key), container, dest, payload);
}

bool FindSingleBlock(TStream& container, TMemoryStream& out) {
  return FindBlock(SingleBlockHeader(), container, out);
}

bool StoreSingleBlock(TStream& container, TStream& dest, TStream& payload) {
  return StoreBlock(SingleBlockHeader(), container, dest, payload);
}

}  // namespace orven
