#include "normbase/basewindow/rate_clip.h"

#include "core/errors.h"
#include "core/stream/stream.h"
#include "model/services/shell_services.h"

namespace orven {
namespace {

EInvalid Damaged() { return EInvalid(T("Данные буфера обмена повреждены")); }

void Store(TKvCLipboard& clipboard, const std::vector<TNormsClipRecord>& records) {
  TMemoryStream out;
  WriteNormsList(out, records);
  std::unique_ptr<TGlobalMemBlock> block = StreamToGlobalMem(out, true);
  if (block == nullptr) throw EInvalid(T("Не удалось поместить данные в буфер обмена"));
  clipboard.ClearAll();
  clipboard.SetSlotData(kClipSlotNorms, std::move(block));
}

std::vector<TNormsClipRecord> ReadRecords(const TKvCLipboard& clipboard) {
  const TGlobalMemBlock* block = clipboard.GetSlotData(kClipSlotNorms);
  if (block == nullptr) return {};
  try {
    TMemoryStream ms;
    GlobalMemToStream(ms, *block, true);
    ms.SetPosition(0);
    std::vector<TNormsClipRecord> records = ReadNormsList(ms);
    // Bytes after the last entry mean the count and the entries disagree.
    if (ms.Remaining() != 0) throw Damaged();
    return records;
  } catch (const EReadError&) {
    throw Damaged();
  }
}

}  // namespace

TNormsClipRecord ToNormsRecord(const TRateClipEntry& e) {
  TNormsClipRecord r;
  r.Kind = e.RowKind;
  r.Number = e.Region;
  r.Strings = {e.Code,      e.BaseCode, e.CatalogName, e.PriceDate,  e.Price,
               e.ShownCode, e.Unit,     e.Name,        e.Corrections};
  return r;
}

TRateClipEntry FromNormsRecord(const TNormsClipRecord& r) {
  TRateClipEntry e;
  e.RowKind = r.Kind;
  e.Region = r.Number;
  e.Code = r.Strings[0];
  e.BaseCode = r.Strings[1];
  e.CatalogName = r.Strings[2];
  e.PriceDate = r.Strings[3];
  e.Price = r.Strings[4];
  e.ShownCode = r.Strings[5];
  e.Unit = r.Strings[6];
  e.Name = r.Strings[7];
  e.Corrections = r.Strings[8];
  return e;
}

std::vector<TRateClipEntry> ReadRateClip(const TKvCLipboard& clipboard) {
  std::vector<TRateClipEntry> entries;
  for (const TNormsClipRecord& r : ReadRecords(clipboard)) entries.push_back(FromNormsRecord(r));
  return entries;
}

int AppendRatesToClipboard(TKvCLipboard& clipboard, std::span<const TRateClipEntry> entries) {
  std::vector<TNormsClipRecord> records = ReadRecords(clipboard);
  if (entries.empty()) return static_cast<int>(records.size());
  for (const TRateClipEntry& e : entries) records.push_back(ToNormsRecord(e));
  Store(clipboard, records);
  return static_cast<int>(records.size());
}

void ReplaceClipboardWithEntries(TKvCLipboard& clipboard, std::span<const TRateClipEntry> entries) {
  if (entries.empty()) {
    clipboard.ClearAll();
    return;
  }
  std::vector<TNormsClipRecord> records;
  for (const TRateClipEntry& e : entries) records.push_back(ToNormsRecord(e));
  Store(clipboard, records);
}

}  // namespace orven
