#include "core/clipboard/kv_clipboard.h"

#include "core/stream/tagged.h"
#include "core/text/text_util.h"

namespace orven {
namespace {

// Smallest record of the norms list: kind byte, number, nine empty strings.
constexpr std::int64_t kMinNormsRecordSize = 1 + 4 + 9 * 2;

std::string HintLine(const TNormsClipRecord& r) {
  return r.Strings[5] + " - " + CutAtWordEnd(r.Strings[7], 64);
}

}  // namespace

void WriteNormsList(TStream& stream, const std::vector<TNormsClipRecord>& records) {
  stream.WriteValue<std::int32_t>(static_cast<std::int32_t>(records.size()));
  for (const auto& r : records) {
    stream.WriteValue<std::uint8_t>(r.Kind);
    stream.WriteValue<std::int32_t>(r.Number);
    for (const auto& s : r.Strings) StrToStream(stream, s);
  }
}

std::vector<TNormsClipRecord> ReadNormsList(TStream& stream) {
  const auto count = stream.ReadValue<std::int32_t>();
  if (count < 0 || count > stream.Remaining() / kMinNormsRecordSize) throw EReadError();
  std::vector<TNormsClipRecord> records(static_cast<std::size_t>(count));
  for (auto& r : records) {
    r.Kind = stream.ReadValue<std::uint8_t>();
    r.Number = stream.ReadValue<std::int32_t>();
    for (auto& s : r.Strings) StrFromStream(stream, s);
  }
  return records;
}

int TKvCLipboard::RegisterSlot(std::string_view name) {
  for (const auto& slot : slots_)
    if (slot.SlotName == name) return slot.SlotIndex;
  TRecClpBCL slot;
  slot.SlotName = std::string(name);
  slot.SlotIndex = static_cast<std::int32_t>(slots_.size());
  slots_.push_back(std::move(slot));
  return slots_.back().SlotIndex;
}

const TGlobalMemBlock* TKvCLipboard::GetSlotData(int index) const {
  if (index < 0 || index >= SlotCount()) return nullptr;
  const TRecClpBCL& slot = slots_[static_cast<std::size_t>(index)];
  return slot.Filled ? slot.Data.get() : nullptr;
}

void TKvCLipboard::SetSlotData(int index, std::unique_ptr<TGlobalMemBlock> block) {
  if (index < 0 || index >= SlotCount()) return;
  TRecClpBCL& slot = slots_[static_cast<std::size_t>(index)];
  slot.Data = std::move(block);
  slot.Filled = slot.Data != nullptr;
}

bool TKvCLipboard::HasSlotData(int index) const {
  return index >= 0 && index < SlotCount() && slots_[static_cast<std::size_t>(index)].Filled;
}

void TKvCLipboard::ClearAll() {
  for (auto& slot : slots_) {
    slot.Data.reset();
    slot.Filled = false;
  }
  Hints.clear();
}

std::string TKvCLipboard::GetHintText() const {
  std::string text;
  for (std::size_t i = 0; i < Hints.size(); ++i) {
    if (i > 0) text += '\n';
    text += Hints[i];
  }
  return text;
}

void TKvCLipboard::RebuildHints(const std::vector<TNormsClipRecord>& records) {
  Hints.clear();
  for (const auto& r : records) Hints.push_back(HintLine(r));
}

void TKvCLipboard::ShowNormsInGrid(std::vector<TNormsGridRow>& grid) {
  grid.clear();
  const TGlobalMemBlock* block = GetSlotData(kClipSlotNorms);
  if (block == nullptr) return;
  TMemoryStream ms;
  GlobalMemToStream(ms, *block, true);
  ms.SetPosition(0);
  const std::vector<TNormsClipRecord> records = ReadNormsList(ms);
  grid.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TNormsClipRecord& r = records[i];
    TNormsGridRow row;
    row.Columns[0] = r.Strings[5];
    row.Columns[1] = r.Strings[6];
    row.Columns[2] = r.Strings[7];
    row.Columns[3] = std::to_string(r.Number);
    row.Columns[4] = r.Strings[0];
    row.Columns[5] = r.Strings[1];
    row.Columns[7] = r.Strings[4];
    row.Columns[8] = r.Strings[3];
    row.Columns[9] = r.Strings[2];
    row.Columns[10] = std::to_string(i);
    row.Kind = r.Kind;
    grid.push_back(std::move(row));
  }
  RebuildHints(records);
}

template <class Keep>
void TKvCLipboard::RewriteNorms(Keep&& keep, bool only_when_removing) {
  const TGlobalMemBlock* block = GetSlotData(kClipSlotNorms);
  if (block == nullptr) return;
  TMemoryStream in;
  GlobalMemToStream(in, *block, true);
  in.SetPosition(0);
  const std::vector<TNormsClipRecord> records = ReadNormsList(in);
  std::vector<TNormsClipRecord> kept;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (keep(i)) kept.push_back(records[i]);
  if (only_when_removing && kept.size() == records.size()) return;
  if (kept.empty()) {
    ClearAll();
    return;
  }
  TMemoryStream out;
  // The count written is always that of the records kept, so the list
  // stays readable whatever was asked to be removed.
  WriteNormsList(out, kept);
  SetSlotData(kClipSlotNorms, StreamToGlobalMem(out, true));
  RebuildHints(kept);
}

void TKvCLipboard::RemoveNormAt(int position) {
  // A position outside the records leaves the list alone rather than
  // writing a count that no longer matches the records.
  if (position < 0) return;
  RewriteNorms([&](std::size_t i) { return i != static_cast<std::size_t>(position); }, true);
}

void TKvCLipboard::RemoveItems(std::string_view markers) {
  RewriteNorms(
      [&](std::size_t i) {
        const std::string marker = "%" + std::to_string(i) + "%";
        return markers.find(marker) == std::string_view::npos;
      },
      false);
}

void TKvCLipboard::ClearSlots(std::string_view text) {
  const auto notify = [this] {
    if (notifier_) notifier_(kMsgClipboardChanged, {kWindowKindNormBase, kWindowKindUserNorms});
  };
  try {
    if (text == "all") {
      ClearAll();
    } else if (!text.empty()) {
      RemoveItems(text);
    }
  } catch (...) {
    notify();  // the windows show the clipboard as it stands, then the error goes on
    throw;
  }
  notify();
}

void RegisterStandardSlots(TKvCLipboard& clipboard) {
  for (const std::string_view name : kClipSlotNames) clipboard.RegisterSlot(name);
}

TKvCLipboard& GlobalClipboard() {
  static TKvCLipboard clipboard;
  static const bool registered = (RegisterStandardSlots(clipboard), true);
  (void)registered;
  return clipboard;
}

}  // namespace orven
