#include "model/params/default_prices.h"

#include <utility>
#include <vector>

#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "core/stream/zlib_stream.h"
#include "model/records/block_container.h"
#include "model/records/calck_material.h"
#include "model/records/record_io.h"

namespace orven {

namespace {

using namespace recio;

// The smallest stored entry: one empty block and the end mark.
constexpr std::int64_t kMinEntryBytes = 8;

std::string ClearedMaterialRun() {
  TMemoryStream out;
  TCalckMaterial().SaveToStream(out);
  return out.ToString();
}

void WriteRun(TStream& p, const std::optional<std::string>& run) {
  WriteInt(p, run ? 1 : 0);
  if (run) p.WriteBuffer(run->data(), run->size());
}

std::optional<std::string> ReadRun(TMemoryStream& b) {
  if (ReadInt(b) <= 0) return std::nullopt;
  return ReadStoredRun(b);
}

// Entries read whole, in stored order.
std::vector<std::unique_ptr<TKvDefaultPrice>> ReadEntries(TStream& stream) {
  std::vector<std::unique_ptr<TKvDefaultPrice>> entries;
  ReadTaggedRun(stream, [&](std::int16_t tag, TMemoryStream& b) {
    if (tag != 1) return;
    const std::int32_t n = CheckedCount(b, ReadInt(b), kMinEntryBytes);
    entries.clear();
    entries.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
      auto e = std::make_unique<TKvDefaultPrice>();
      e->LoadFromStream(b);
      entries.push_back(std::move(e));
    }
  });
  return entries;
}

}  // namespace

// ---- one entry --------------------------------------------------------------

void TKvDefaultPrice::Clear() {
  Key.clear();
  Prices = {};
  Region.Clear();
  Massa = 0;
  ParamMash.reset();
  Material.reset();
  StorageBasis = false;
  State = 0;
}

void TKvDefaultPrice::AssignFromResource(const TKvResursFull& r) {
  Key = r.Obosnov;
  Prices = r.PriceR;
  Region = r.Region;
  Massa = r.Massa;
  StorageBasis = r.GetStorageCostBasis();
  ParamMash = r.ParamMashStored;
  if (r.HasMaterial)
    Material = r.MaterialStored.empty() ? ClearedMaterialRun() : r.MaterialStored;
  else
    Material.reset();
}

void TKvDefaultPrice::Assign(const TKvDefaultPrice& o) {
  const std::int32_t state = State;
  Key = o.Key;
  Prices = o.Prices;
  Region = o.Region;
  Massa = o.Massa;
  ParamMash = o.ParamMash;
  Material = o.Material;
  StorageBasis = o.StorageBasis;
  State = state;
}

bool TKvDefaultPrice::Matches(const TKvResursFull& r) const {
  if (IsWithdrawn()) return false;
  if (r.PriceR[tprAll] != Prices[tprAll]) return false;
  if (!Region.IsEqual(r.Region)) return false;
  if (RoundToDecimals(7, r.Massa) != RoundToDecimals(7, Massa)) return false;
  return r.GetStorageCostBasis() == StorageBasis;
}

void TKvDefaultPrice::SaveToStream(TStream& stream) const {
  TMemoryStream p;
  StrToStream(p, Key);
  for (double v : Prices) WriteDouble(p, v);
  WriteInt(p, Region.FRegion);
  WriteDouble(p, Massa);
  p.WriteValue<std::uint8_t>(StorageBasis ? 1 : 0);
  FlushBlock(p, stream, 1);
  WriteRun(p, ParamMash);
  FlushBlock(p, stream, 2);
  WriteRun(p, Material);
  FlushBlock(p, stream, 3);
  Region.SaveToStream(p);
  FlushBlock(p, stream, 4);
  WriteTaggedEndMark(stream);
}

void TKvDefaultPrice::LoadFromStream(TStream& stream) {
  TKvDefaultPrice read;
  ReadTaggedRun(stream, [&](std::int16_t tag, TMemoryStream& b) {
    switch (tag) {
      case 1:
        StrFromStream(b, read.Key);
        for (double& v : read.Prices) v = ReadDouble(b);
        read.Region.FRegion = ReadInt(b);
        read.Massa = ReadDouble(b);
        read.StorageBasis = b.ReadValue<std::uint8_t>() != 0;
        break;
      case 2:
        read.ParamMash = ReadRun(b);
        break;
      case 3:
        read.Material = ReadRun(b);
        break;
      case 4:
        read.Region.LoadFromStream(b);
        break;
      default:
        break;  // a later block: skipped
    }
  });
  Assign(read);
  State = 0;
}

// ---- the cache -------------------------------------------------------------

TKvDefaultPrice* TCashePrices::Find(std::string_view code) const {
  return static_cast<TKvDefaultPrice*>(items_.Find(code));
}

bool TCashePrices::MatchesResource(const TKvResursFull& r) const {
  const TKvDefaultPrice* e = Find(r.Obosnov);
  return e && !e->IsWithdrawn() && e->Matches(r);
}

void TCashePrices::SetFromResource(const TKvResursFull& r) {
  TKvDefaultPrice* e = Find(r.Obosnov);
  if (!e) {
    auto item = std::make_unique<TKvDefaultPrice>();
    e = item.get();
    item->Key = r.Obosnov;
    items_.Add(std::move(item));
  }
  e->AssignFromResource(r);
  e->State = defprice::SetSinceLoad;
}

void TCashePrices::RemoveWithdrawn() {
  for (int i = Count() - 1; i >= 0; --i)
    if ((Item(i).State & (defprice::Withdrawn | defprice::Suspended)) != 0) items_.Delete(i);
}

void TCashePrices::ClearSuspendMarks() {
  for (int i = 0; i < Count(); ++i) Item(i).State &= ~defprice::Suspended;
}

void TCashePrices::SetAllStates(std::int32_t state) {
  for (int i = 0; i < Count(); ++i) Item(i).State = state;
}

void TCashePrices::CopyFrom(const TCashePrices& other) {
  TMemoryStream s;
  other.SaveToStream(s);
  s.SetPosition(0);
  LoadFromStream(s);
}

void TCashePrices::SaveToStream(TStream& stream) const {
  TMemoryStream p;
  WriteInt(p, Count());
  for (int i = 0; i < Count(); ++i) Item(i).SaveToStream(p);
  FlushBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void TCashePrices::LoadFromStream(TStream& stream) {
  std::vector<std::unique_ptr<TKvDefaultPrice>> entries = ReadEntries(stream);
  items_.ClearItems();
  // One entry per code: a code stored twice keeps its first entry.
  for (auto& e : entries) items_.Add(std::move(e));
}

void TCashePrices::MergeStored(TStream& stream) {
  for (auto& stored : ReadEntries(stream)) {
    if (TKvDefaultPrice* mine = Find(stored->Key)) {
      if (mine->State == 0) mine->Assign(*stored);
    } else {
      items_.Add(std::move(stored));
    }
  }
}

std::string TCashePrices::Compressed() const {
  TMemoryStream out;
  {
    TDeflateStream z(out, 9);
    SaveToStream(z);
    z.Finish();
  }
  return out.ToString();
}

void TCashePrices::LoadCompressed(std::string_view blob, std::int64_t maxBytes) {
  TInflateStream z(blob, maxBytes);
  LoadFromStream(z);
}

void TCashePrices::MergeCompressed(std::string_view blob, std::int64_t maxBytes) {
  TInflateStream z(blob, maxBytes);
  MergeStored(z);
}

std::string TCashePrices::StoreInContainer(const std::string& container) const {
  TMemoryStream stored(container), block(Compressed()), dest;
  StoreSingleBlock(stored, dest, block);
  return dest.ToString();
}

std::optional<std::string> TCashePrices::BlockOf(const std::string& container) {
  TMemoryStream stored(container), out;
  if (!FindSingleBlock(stored, out)) return std::nullopt;
  return out.ToString();
}

}  // namespace orven
