#include "model/records/price_nabor.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/records/calck_material.h"
#include "model/records/record_io.h"
#include "model/records/resource_orders.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr std::int16_t kWriteOffVersion = 2;
// Marker, Perenos, an empty resource run (its end mark) and the quantity.
constexpr std::int64_t kMinWriteOffRecordBytes = 1 + 2 + 2 + 8;

// Work categories outside 0..8 are counted nowhere.
void AddToCategory(TKvResursFull& e, int c, double v) {
  if (c >= 0 && c < static_cast<int>(e.WorkTotals9.size())) e.WorkTotals9[static_cast<std::size_t>(c)] += v;
}

}  // namespace

void TPriceNabor::AssignEnergy(const TPriceNabor& source) {
  Energos = source.Energos;
  EnergosI = source.EnergosI;
  EnergosM = source.EnergosM;
  EnergosGM = source.EnergosGM;
  PLenta = source.PLenta;
}

void TPriceNabor::Clear() {
  Energos.fill(0);
  EnergosI.fill(0);
  EnergosM.fill(0);
  EnergosGM.fill(0);
  PLenta = 0;
  ClearEntries();
}

void TPriceNabor::ClearEntries() {
  AddedCount = 0;
  aliases_.clear();
  aliasesSorted_ = false;
  Resources.clear();
  AvtoG.clear();
  AvtoAXml.clear();
  SettledTransport.clear();
}

int TPriceNabor::CompareEntries(const TKvResursFull& a, const TKvResursFull& b) const {
  switch (GroupMode) {
    case groupmode::GroupingWithChange:
      return CompareForGrouping(a, b, true);
    case groupmode::CodeNameUnit:
      return CompareCodeNameUnit(a, b);
    default:
      return CompareForGrouping(a, b, false);
  }
}

std::int32_t TPriceNabor::Search(const TKvResursFull& key) const {
  std::int32_t low = 0, high = static_cast<std::int32_t>(Resources.size()) - 1;
  while (low <= high) {
    const std::int32_t middle = (low + high) / 2;
    const int c = CompareEntries(Resources[static_cast<std::size_t>(middle)], key);
    if (c < 0)
      low = middle + 1;
    else if (c > 0)
      high = middle - 1;
    else
      return middle;
  }
  return -low - 1;
}

std::int32_t TPriceNabor::IndexOfMatching(const TKvResursFull& r) const { return Search(r); }

TKvResursFull* TPriceNabor::FindMatching(const TKvResursFull& r) {
  const std::int32_t i = Search(r);
  return i >= 0 ? &Resources[static_cast<std::size_t>(i)] : nullptr;
}

namespace {

// Binary search by code, case-insensitive: the index, else -(insertion
// point) - 1.
template <typename TList>
std::int32_t IndexOfCodeIn(const TList& list, std::string_view code) {
  std::int32_t low = 0, high = static_cast<std::int32_t>(list.size()) - 1;
  while (low <= high) {
    const std::int32_t middle = (low + high) / 2;
    const int c = CompareTextCp1251(list[static_cast<std::size_t>(middle)].Obosnov, code);
    if (c < 0)
      low = middle + 1;
    else if (c > 0)
      high = middle - 1;
    else
      return middle;
  }
  return -low - 1;
}

}  // namespace

std::int32_t TPriceNabor::IndexOfCode(std::string_view code) const { return IndexOfCodeIn(Resources, code); }

std::int32_t TPriceNabor::IndexOfLorryByCode(std::string_view code) const {
  return IndexOfCodeIn(AvtoG, code);
}

std::string TPriceNabor::MergeLorry(const TKvResursFull& vehicle, const TTransportWork& work) {
  auto lorry = std::find_if(AvtoG.begin(), AvtoG.end(), [&vehicle](const TKvResursFull& e) {
    return CompareForGrouping(e, vehicle, false) == 0;
  });
  if (lorry == AvtoG.end()) {
    TKvResursFull fresh(kForReading);
    fresh.AssignPrices(vehicle, {.keepChange = false, .withBuildUp = true});
    fresh.DocTotals = {0, 0, 0, 0, 1.0};
    ++AddedCount;
    fresh.EntryId = GetNewId();
    // Vehicles stay in code order; another of the same code goes after it.
    std::int32_t at = IndexOfLorryByCode(fresh.Obosnov);
    at = at < 0 ? -at - 1 : at + 1;
    lorry = AvtoG.insert(AvtoG.begin() + at, std::move(fresh));
  }
  auto& t = lorry->DocTotals;
  t[0] += work.WorkTime;
  t[1] += RoundToDecimals(2, work.Cost);
  t[2] += RoundToDecimals(2, work.Labour);
  t[3] += RoundToDecimals(2, work.Wages);
  t[4] = work.Factor;
  return std::string(lorry->EntryId);
}

TKvResursFull TPriceNabor::NewEntryFrom(const TKvResursFull& r) const {
  TKvResursFull e(kForReading);
  e.AssignPrices(r, {.keepChange = GroupMode != groupmode::GroupingWithChange, .withBuildUp = true});
  return e;
}

void TPriceNabor::MergeQuantities(TKvResursFull& e, const TKvResursFull& r, int c, TMergeSwitches sw) const {
  auto& f = e.WorkTotals4;
  if (e.CustomerVolume != 0) {
    const double v = r.CustomerVolume != 0 ? r.CustomerVolume : r.Norma;
    e.CustomerVolume += v;
    AddToCategory(e, c, v);
    if (sw.A) f[1] += v;
    if (sw.B) f[3] += v;
  } else if (r.CustomerVolume != 0) {
    // The entry's own quantity so far counts as its second quantity.
    e.CustomerVolume = e.Norma + r.CustomerVolume;
    AddToCategory(e, c, r.CustomerVolume);
    if (sw.A) f[1] = f[0] + r.CustomerVolume;
    if (sw.B) f[3] = f[2] + r.CustomerVolume;
  } else {
    AddToCategory(e, c, r.Norma);
  }
  e.Norma += r.Norma;
  e.ExtraQuantity += r.ExtraQuantity;
  if (sw.A) f[0] += r.Norma;
  if (sw.B) f[2] += r.Norma;
}

TKvResursFull& TPriceNabor::AddOrMergeEntry(const TKvResursFull& r, int c, TMergeSwitches sw, int digits) {
  bool merged = false;
  return MergeOrAdd(r, c, sw, digits, merged);
}

void TPriceNabor::SettleTransport(const TKvResursFull& e, const TKvResursFull& r, int digits) {
  // The option bit first: most resources carry no vehicle model.
  if (!r.HasTransportCalculation() || !e.HasTransportCalculation()) return;
  const auto& settle = CalckMaterialServices().SettleTransportModel;
  if (!settle) return;
  auto [at, fresh] = SettledTransport.try_emplace(std::string(e.EntryId));
  try {
    settle(at->second, e, r, digits);
  } catch (...) {
    if (fresh) SettledTransport.erase(at);
    throw;
  }
  if (!at->second.has_value()) SettledTransport.erase(at);
}

TKvResursFull& TPriceNabor::MergeOrAdd(const TKvResursFull& r, int c, TMergeSwitches sw, int digits,
                                       bool& merged) {
  const std::int32_t i = Search(r);
  merged = i >= 0;
  if (merged) {
    TKvResursFull& e = Resources[static_cast<std::size_t>(i)];
    SettleTransport(e, r, digits);
    MergeQuantities(e, r, c, sw);
    return e;
  }
  TKvResursFull e = NewEntryFrom(r);
  e.Norma = r.Norma;
  e.CustomerVolume = r.CustomerVolume;
  e.ExtraQuantity = r.ExtraQuantity;
  e.VariantVolume = r.VariantVolume;
  e.WorkTotals4 = {sw.A ? r.Norma : 0.0, sw.A ? r.CustomerVolume : 0.0, sw.B ? r.Norma : 0.0,
                   sw.B ? r.CustomerVolume : 0.0};
  if (c >= 0 && c < static_cast<int>(e.WorkTotals9.size()))
    e.WorkTotals9[static_cast<std::size_t>(c)] =
        std::fabs(r.CustomerVolume) > 1e-7 ? r.CustomerVolume : r.Norma;
  ++AddedCount;
  e.EntryId = GetNewId();
  SettleTransport(e, r, digits);
  const auto at = Resources.begin() + (-i - 1);
  return *Resources.insert(at, std::move(e));
}

std::string TPriceNabor::AddOrMerge(const TKvResursFull& r, std::string_view documentId, TMergeSwitches sw,
                                    int digits, int c, std::int32_t resourceNumber,
                                    std::string_view itemNumber) {
  bool merged = false;
  TKvResursFull& e = MergeOrAdd(r, c, sw, digits, merged);
  if (merged) {
    e.VariantVolume += r.VariantVolume;
    if (r.PriceFormulaFlag2) e.PriceFormulaFlag2 = true;
  }
  std::string id = e.EntryId;
  if (AliasesOn) {
    aliases_.emplace_back(AliasKey(documentId, itemNumber, resourceNumber, r.Obosnov), id);
    aliasesSorted_ = false;
  }
  return id;
}

void TPriceNabor::AddCostAmounts(const TKvResursFull& r) {
  const std::int32_t i = Search(r);
  if (i >= 0) {
    TKvResursFull& e = Resources[static_cast<std::size_t>(i)];
    e.Norma += r.Norma;
    for (int k : {tprAll, tprOpt, tprTr, tprZag}) e.PriceR[k] += r.Norma * r.PriceR[k];
    return;
  }
  TKvResursFull e = NewEntryFrom(r);
  e.Norma = r.Norma;
  for (int k : {tprAll, tprOpt, tprTr, tprZag}) e.PriceR[k] = r.Norma * r.PriceR[k];
  Resources.insert(Resources.begin() + (-i - 1), std::move(e));
}

void TPriceNabor::MergeTotals(const TKvResursFull& r) {
  const std::int32_t i = IndexOfCode(r.Obosnov);
  if (i >= 0) {
    TKvResursFull& e = Resources[static_cast<std::size_t>(i)];
    e.PriceR = r.PriceR;  // the last resource's unit prices win
    e.SetRegion(r.Region);
    e.CustomerVolume += r.CustomerVolume;
    e.Norma += r.Norma;
    e.ExtraQuantity += r.ExtraQuantity;
    for (std::size_t k = 0; k < e.PriceC.size(); ++k) e.PriceC[k] += r.PriceC[k];
    return;
  }
  TKvResursFull e(kForReading);
  e.AssignPrices(r, {.withBuildUp = true});
  e.EntryId = r.EntryId;
  Resources.insert(Resources.begin() + (-i - 1), std::move(e));
}

void TPriceNabor::Sort() {
  Resources.Sort([](const TKvResursFull& a, const TKvResursFull& b) { return CompareByEntryId(a, b) < 0; });
}

void TPriceNabor::SortAliases() {
  std::sort(aliases_.begin(), aliases_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  aliasesSorted_ = true;
}

std::string TPriceNabor::AliasKey(std::string_view documentId, std::string_view itemNumber,
                                  std::int32_t resourceNumber, std::string_view code) {
  return std::string(documentId) + ";" + std::string(itemNumber) + ";" + std::to_string(resourceNumber) +
         ";" + std::string(code);
}

const TKvResursFull* TPriceNabor::FindResource(std::string_view entryId, std::string_view documentId,
                                               bool useAliases, std::int32_t resourceNumber,
                                               std::string_view code, std::string_view itemNumber) const {
  std::string id(entryId);
  if (id.empty() || useAliases) {
    // An unsorted dictionary finds nothing, and then the own id is not used
    // either.
    id.clear();
    if (aliasesSorted_) {
      const std::string key = AliasKey(documentId, itemNumber, resourceNumber, code);
      const auto it = std::lower_bound(aliases_.begin(), aliases_.end(), key,
                                       [](const auto& pair, const std::string& k) { return pair.first < k; });
      if (it != aliases_.end() && it->first == key) id = it->second;
    }
  }
  if (TrimBlanks(id).empty() || Resources.empty()) return nullptr;
  const auto it =
      std::lower_bound(Resources.begin(), Resources.end(), id,
                       [](const TKvResursFull& e, const std::string& k) { return e.EntryId < k; });
  return it != Resources.end() && it->EntryId == id ? &*it : nullptr;
}

void TPriceNabor::WriteToStream(TStream& stream, const std::string* compensation) const {
  using namespace recio;
  stream.WriteValue<std::int16_t>(kWriteOffVersion);
  WriteInt(stream, static_cast<std::int32_t>(Resources.size()));
  for (const TKvResursFull& e : Resources) {
    stream.WriteValue<std::uint8_t>(1);
    stream.WriteValue<std::int16_t>(e.Perenos);
    e.SaveToStream(stream);
    WriteDouble(stream, e.CustomerVolume);
  }
  const std::size_t length = compensation ? compensation->size() : 0;
  WriteInt(stream, static_cast<std::int32_t>(length));
  if (length > 0) stream.WriteBuffer(compensation->data(), length);
}

void TPriceNabor::ReadFromStream(TStream& stream, std::string* compensation) {
  using namespace recio;
  struct TStored {
    std::int16_t Perenos;
    TKvResursFull Resource;
    double Quantity;
  };
  const std::int16_t version = stream.ReadValue<std::int16_t>();
  const std::int32_t count = CheckedCount(stream, ReadInt(stream), kMinWriteOffRecordBytes);
  std::vector<TStored> stored;
  stored.reserve(static_cast<std::size_t>(count));
  for (std::int32_t n = 0; n < count; ++n) {
    stream.ReadValue<std::uint8_t>();
    TStored s{stream.ReadValue<std::int16_t>(), TKvResursFull(kForReading), 0};
    s.Resource.LoadFromStream(stream);
    s.Quantity = ReadDouble(stream);
    stored.push_back(std::move(s));
  }
  std::optional<std::string> list;
  if (compensation && version >= 2) {
    const std::int32_t length = ReadInt(stream);
    if (length < 0 || length > stream.Remaining()) throw EReadError();
    list.emplace(static_cast<std::size_t>(length), '\0');
    if (length > 0) stream.ReadBuffer(list->data(), list->size());
  }
  // Everything is read: apply it. A payload is written in the set's own
  // order, so the entry after the last one found is tried before a search;
  // no two entries compare equal, so either way finds the same one.
  std::size_t next = 0;
  for (const TStored& s : stored) {
    std::int32_t at = next < Resources.size() && CompareEntries(Resources[next], s.Resource) == 0
                          ? static_cast<std::int32_t>(next)
                          : IndexOfMatching(s.Resource);
    if (at < 0) continue;  // figures of resources no longer in the project go
    TKvResursFull* e = &Resources[static_cast<std::size_t>(at)];
    next = static_cast<std::size_t>(at) + 1;
    if (e->CustomerVolume == 0) {
      e->Perenos = s.Perenos;
      e->CustomerVolume = s.Perenos == 100 ? e->Norma : s.Quantity;
    }
    e->Caption = s.Resource.Caption;
  }
  if (compensation) *compensation = list ? std::move(*list) : std::string();
}

std::string TPriceNabor::CompressedWriteOffs(const std::string* compensation) const {
  TMemoryStream payload;
  WriteToStream(payload, compensation);
  uLongf size = compressBound(static_cast<uLong>(payload.Size()));
  std::string blob(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(blob.data()), &size, payload.Memory(),
                static_cast<uLong>(payload.Size()), Z_BEST_COMPRESSION) != Z_OK)
    throw EWriteError(T("Ошибка сжатия данных (zlib)"));
  blob.resize(size);
  return blob;
}

void TPriceNabor::ApplyCompressedWriteOffs(std::string_view blob, std::string* compensation,
                                           std::int64_t maxBytes) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EReadError();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(blob.data()));
  z.avail_in = static_cast<uInt>(blob.size());
  TMemoryStream payload;
  unsigned char chunk[65536];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t got = sizeof chunk - z.avail_out;
    if ((rc != Z_OK && rc != Z_STREAM_END) || (rc == Z_OK && got == 0 && z.avail_in == 0) ||
        payload.Size() + static_cast<std::int64_t>(got) > maxBytes) {
      inflateEnd(&z);
      throw EReadError();
    }
    payload.WriteBuffer(chunk, got);
  }
  inflateEnd(&z);
  payload.SetPosition(0);
  ReadFromStream(payload, compensation);
}

}  // namespace orven
