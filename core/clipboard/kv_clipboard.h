#pragma once
// The in-process clipboard: copy and paste between the program's own
// windows. Named slots each hold at most one memory block (a 32-bit count
// and the bytes, core/ids/global_mem_block.h); the clipboard holds one
// copied thing at a time, since every writer empties it first.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ids/global_mem_block.h"
#include "core/stream/stream.h"

namespace orven {

// The six slots of GlobalClipboard, registered in this order at start.
inline constexpr int kClipSlotRateItems = 0;   // rate items of a local estimate
inline constexpr int kClipSlotNorms = 1;       // norms of a normative base or user norms
inline constexpr int kClipSlotDocuments = 2;   // documents of the project tree
inline constexpr int kClipSlotSigners = 3;     // signers of a document
inline constexpr int kClipSlotClassifier = 4;  // classifier items
inline constexpr int kClipSlotSfParams = 5;    // parameters of a standard fragment
inline constexpr std::array<std::string_view, 6> kClipSlotNames = {
    "Bmt AVN MCTK2",    "The RON ORVD8",           "The D ORVD8",
    "The LOPodp ORVD8", "The Classificator Items", "The Param Of SF"};

// The message the main window sends to the normative-base and user-norm
// windows (kinds 1 and 11) so that they show the clipboard again.
inline constexpr int kMsgClipboardChanged = 1237;
inline constexpr int kWindowKindNormBase = 1;
inline constexpr int kWindowKindUserNorms = 11;

// One record of the norms list (the payload of the norms slot): a kind
// byte, a 32-bit number and nine string fields in the order the copying
// window fills them.
struct TNormsClipRecord {
  std::uint8_t Kind = 0;
  std::int32_t Number = 0;
  std::array<std::string, 9> Strings;
};

// Norms list: a 32-bit little-endian count, then the records (kind byte,
// 32-bit number, nine string fields of a 16-bit length and windows-1251
// bytes).
void WriteNormsList(TStream& stream, const std::vector<TNormsClipRecord>& records);
// Throws EReadError when the count is negative, cannot fit in what remains,
// or a record ends early.
std::vector<TNormsClipRecord> ReadNormsList(TStream& stream);

// One row of the clipboard grid of the normative-base windows: eleven
// columns of text (column 6 stays empty) and the record's kind byte.
struct TNormsGridRow {
  std::array<std::string, 11> Columns;
  std::uint8_t Kind = 0;
};

class TRecClpBCL {
 public:
  std::string SlotName;
  std::int32_t SlotIndex = 0;
  bool Filled = false;
  std::unique_ptr<TGlobalMemBlock> Data;
};

class TKvCLipboard {
 public:
  // (message, window kinds): the main window's sending of a message to its
  // child windows of those kinds. The default does nothing.
  using TWindowNotifier = std::function<void(int message, const std::vector<int>& window_kinds)>;

  TKvCLipboard() = default;
  TKvCLipboard(const TKvCLipboard&) = delete;
  TKvCLipboard& operator=(const TKvCLipboard&) = delete;
  ~TKvCLipboard() { ClearAll(); }

  // The index of the slot with exactly this name, or a new empty slot.
  int RegisterSlot(std::string_view name);
  int SlotCount() const { return static_cast<int>(slots_.size()); }
  const TRecClpBCL& Slot(int index) const { return slots_.at(static_cast<std::size_t>(index)); }

  // The slot's block, owned by the slot; nothing when the index is outside
  // the slots or the slot is empty.
  const TGlobalMemBlock* GetSlotData(int index) const;
  // Stores the block (freeing the one held before) and marks the slot
  // filled; for an index outside the slots the block is dropped.
  void SetSlotData(int index, std::unique_ptr<TGlobalMemBlock> block);
  bool HasSlotData(int index) const;

  // Frees every block, marks all slots empty and empties Hints.
  void ClearAll();
  void Clear() { ClearAll(); }

  // The hint lines joined by line feeds.
  std::string GetHintText() const;

  // Empties the grid and, when the norms slot is filled, adds one row per
  // record: columns 0-2 the sixth to eighth strings, 3 the number, 4 and 5
  // the first and second strings, 7 the fifth, 8 the fourth, 9 the third,
  // 10 the record's position. Rebuilds Hints (one line per record).
  // Throws EReadError for a damaged norms list (the grid is left empty).
  void ShowNormsInGrid(std::vector<TNormsGridRow>& grid);
  // Rewrites the norms list without the record at the position; a position
  // outside the records changes nothing. Empties the whole clipboard when no
  // record remains. Throws EReadError for a damaged norms list (unchanged).
  void RemoveNormAt(int position);
  // Rewrites the norms list without every record whose marker "%i%"
  // (i its position) occurs in the text; empties the whole clipboard when no
  // record remains. Throws EReadError for a damaged norms list (unchanged).
  void RemoveItems(std::string_view markers);
  // "all" empties the whole clipboard, another non-empty text goes to
  // RemoveItems; then, in every case, message 1237 goes to the windows of
  // kinds 1 and 11.
  void ClearSlots(std::string_view text);

  void SetWindowNotifier(TWindowNotifier notifier) { notifier_ = std::move(notifier); }

  // Lines that describe the current content for the paste hint.
  std::vector<std::string> Hints;

 private:
  template <class Keep>
  void RewriteNorms(Keep&& keep, bool only_when_removing);
  void RebuildHints(const std::vector<TNormsClipRecord>& records);

  std::vector<TRecClpBCL> slots_;
  TWindowNotifier notifier_;
};

// Registers the six slots in their order (kClipSlotNames).
void RegisterStandardSlots(TKvCLipboard& clipboard);

// The program-wide clipboard with its six slots. Main thread only.
TKvCLipboard& GlobalClipboard();

}  // namespace orven
