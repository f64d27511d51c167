// The section's run of tagged blocks: tag 1 holds the main record with the
// runs of the entries nested in it, tags 2 to 14 the further fields.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/stream/tagged.h"
#include "model/rascenka/object_budget.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/record_io.h"
#include "model/section/collection_rasc.h"
#include "model/section/user_list.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

using namespace recio;

namespace {

// A deleted entry whose keeping time has run out (or that the caller drops).
bool LeftOut(bool deleted, double deletedOn, bool dropDeleted, int days, double now) {
  if (!deleted) return false;
  return dropDeleted || (days > 0 && deletedOn + days < now);
}

void WriteByte(TStream& s, bool v) { s.WriteValue<std::uint8_t>(v ? 1 : 0); }

// The smallest entry a count can announce: its marker.
constexpr std::int64_t kMinEntryBytes = 4;

// At most this many bytes after a section's main block are set aside to read
// the block in place.
constexpr std::int64_t kInPlaceTailBytes = 64 << 10;

// The buffer of a section's blocks. The main block holds every entry of the
// section, megabytes for a large estimate, so each thread keeps one buffer
// per nesting depth for the next section instead of allocating and faulting
// in a new one every time. Buffers that grew very large are not kept, nor
// more than kKeptBytes over all depths: what a thread keeps is memory no
// read's budget sees.
class TSectionBlockBuffer {
 public:
  explicit TSectionBlockBuffer(int depth)
      : depth_(static_cast<std::size_t>(depth)), slot_(Kept().slots[depth_]) {
    if (slot_) {
      buffer_ = std::move(slot_);
      largest_ = Kept().sizes[depth_];
      Kept().total -= largest_;
      Kept().sizes[depth_] = 0;
    } else {
      buffer_ = std::make_unique<TMemoryStream>();
    }
  }
  ~TSectionBlockBuffer() {
    TKept& kept = Kept();
    if (largest_ > kKeptBytes - kept.total || slot_) return;
    buffer_->Clear();
    slot_ = std::move(buffer_);
    kept.sizes[depth_] = largest_;
    kept.total += largest_;
  }
  TSectionBlockBuffer(const TSectionBlockBuffer&) = delete;
  TSectionBlockBuffer& operator=(const TSectionBlockBuffer&) = delete;

  TMemoryStream& Block() { return *buffer_; }
  void Grew() { largest_ = std::max(largest_, buffer_->Size()); }

 private:
  static constexpr std::int64_t kKeptBytes = 64 << 20;
  struct TKept {
    std::array<std::unique_ptr<TMemoryStream>, kMaxSectionDepth + 1> slots;
    std::array<std::int64_t, kMaxSectionDepth + 1> sizes{};
    std::int64_t total = 0;
  };
  static TKept& Kept() {
    thread_local TKept kept;
    return kept;
  }

  std::size_t depth_;
  std::unique_ptr<TMemoryStream>& slot_;
  std::unique_ptr<TMemoryStream> buffer_;
  std::int64_t largest_ = 0;
};

}  // namespace

void TCollectionRasc::SaveToStream(TStream& dest, bool dropDeleted) const {
  SaveToStream(dest, dropDeleted, DeletedKeepingDays(), Now());
}

void TCollectionRasc::SaveToStream(TStream& dest, bool dropDeleted, int keepingDays, double now) const {
  TMemoryStream b;
  WriteInt(b, Num);
  WriteInt(b, FNadzem);
  WriteDouble(b, VolumeUser);
  StrToStream(b, PrintNum);
  StrToStream(b, mName);
  StrToStream(b, mSize);
  Coefficients.SaveToStream(b);
  // Every entry keeps its marker, so readers of the count see them all.
  WriteInt(b, static_cast<std::int32_t>(entries_.size()));
  for (const auto& e : entries_) {
    if (const auto* sp = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      const TCollectionRasc& s = **sp;
      if (LeftOut(s.IsDeleted(), s.ShowAttrib.DateOfDeleted, dropDeleted, keepingDays, now)) {
        WriteInt(b, kEntryLeftOut);
      } else {
        WriteInt(b, kEntrySection);
        s.SaveToStream(b, dropDeleted, keepingDays, now);
      }
    } else {
      const TKvRascenka& r = *std::get<std::unique_ptr<TKvRascenka>>(e);
      if (r.BookType == 0 || LeftOut(r.IsDeleted(), r.ShowAttrib.DateOfDeleted, dropDeleted, keepingDays, now)) {
        WriteInt(b, kEntryLeftOut);
      } else {
        WriteInt(b, kEntryItem);
        r.SaveToStream(b);
      }
    }
  }
  WriteByte(b, Expanded);
  WriteInt(b, FUnicode);
  WriteInt(b, StdFragment ? 1 : 0);
  if (StdFragment) b.WriteBuffer(StdFragment->data(), StdFragment->size());
  WriteInt(b, NUMADA);
  FlushBlock(b, dest, 1);

  WriteByte(b, Zakladka);
  FlushBlock(b, dest, 2);
  WriteInt(b, State);
  FlushBlock(b, dest, 3);
  ShowAttrib.SaveToStream(b);
  FlushBlock(b, dest, 4);
  WriteInt(b, Commissioning ? 1 : 0);
  if (Commissioning) b.WriteBuffer(Commissioning->data(), Commissioning->size());
  FlushBlock(b, dest, 5);
  b.WriteBuffer(CommentsStored.data(), CommentsStored.size());
  FlushBlock(b, dest, 6);
  StrToStream(b, FGUIDCOLLECT);
  FlushBlock(b, dest, 7);
  StrToStream(b, AuxText1);
  FlushBlock(b, dest, 8);
  StrToStream(b, NumFixedMark);
  FlushBlock(b, dest, 9);
  StrToStream(b, AuxText2);
  FlushBlock(b, dest, 10);
  StrToStream(b, AuxText3);
  FlushBlock(b, dest, 11);
  WriteDouble(b, AuxAmount2);
  WriteDouble(b, AuxAmount3);
  WriteDouble(b, PerformedFactor);
  WriteDouble(b, VipUser);
  WriteDouble(b, Ostatok);
  FlushBlock(b, dest, 12);
  StrToStream(b, AuxText4);
  FlushBlock(b, dest, 13);
  WriteDouble(b, AuxAmount);
  WriteInt(b, AuxValue);
  FlushBlock(b, dest, 14);
  WriteTaggedEndMark(dest);
}

void TCollectionRasc::LoadFromStream(TStream& source, int flag) {
  TObjectBudgetScope budget(source.Remaining());
  LoadFromStreamAt(source, flag, 0);
}

void TCollectionRasc::LoadFromStreamAt(TStream& source, int flag, int depth) {
  if (depth > kMaxSectionDepth) {
    throw EReadError("Section stream: sections nested deeper than " + std::to_string(kMaxSectionDepth));
  }
  Zakladka = false;
  StdFragment.reset();
  Commissioning.reset();
  CommentsStored = std::string("\x01\x00\x04\x00\x00\x00\x00\x00\x00\x00\xFF\xFF", 12);
  FGUIDCOLLECT = GetNewId();
  entries_.clear();
  Expanded = false;
  AuxFlag = 0;
  ShowAttrib.Clear();
  AuxText1.clear();

  // The main block holds all the section's entries. From a memory stream
  // with little after the block it is read in place instead of copied: the
  // stream is cut at the block's end while the block is read, so the reading
  // sees the bounds a copy would have, and the bytes after it are put back.
  auto readMainInPlace = [&](std::int32_t len) {
    if (typeid(source) != typeid(TMemoryStream)) return false;
    auto& memory = static_cast<TMemoryStream&>(source);
    const std::int64_t end = memory.Position() + len;
    const std::int64_t tailBytes = memory.Size() - end;
    if (tailBytes > kInPlaceTailBytes) return false;
    const std::string tail(reinterpret_cast<const char*>(memory.Memory()) + end, static_cast<std::size_t>(tailBytes));
    struct TPutBack {
      TMemoryStream& memory;
      std::int64_t end;
      const std::string& tail;
      // Within the capacity the stream had: no allocation, nothing thrown.
      ~TPutBack() {
        memory.SetPosition(end);
        memory.WriteBuffer(tail.data(), tail.size());
        memory.SetPosition(end);
      }
    } putBack{memory, end, tail};
    memory.SetSize(end);
    ReadMainBlock(memory, flag, depth);
    return true;
  };

  TSectionBlockBuffer buffer(depth);
  TMemoryStream& b = buffer.Block();
  for (;;) {
    // ReadTaggedBlock, with the main block read in place where it can be.
    const auto tag = source.ReadValue<std::int16_t>();
    if (tag == kTaggedEndMark) break;
    const auto len = source.ReadValue<std::int32_t>();
    if (tag == 1 && len > 0 && len <= source.Remaining() && readMainInPlace(len)) continue;
    b.Clear();
    // The copy is held while the block is read; the main block holds every
    // entry of the section, and a copy is made at each level of nesting.
    std::optional<TObjectBudgetHold> held;
    if (len > 0) {
      if (len > source.Remaining()) throw EReadError();
      held.emplace(len);
      b.CopyFrom(source, len);
    }
    b.SetPosition(0);
    buffer.Grew();
    switch (tag) {
      case 1:
        ReadMainBlock(b, flag, depth);
        break;
      case 2:
        Zakladka = b.ReadValue<std::uint8_t>() != 0;
        break;
      case 3:
        State = ReadInt(b);
        break;
      case 4:
        ShowAttrib.LoadFromStream(b);
        break;
      case 5:
        if (ReadInt(b) == 1) Commissioning = ReadStoredRun(b);
        break;
      case 6:
        // Read back, so a section keeps its comments through the stream.
        CommentsStored = ReadStoredRun(b);
        break;
      case 7:
        StrFromStream(b, FGUIDCOLLECT);
        break;
      case 8:
        StrFromStream(b, AuxText1);
        break;
      case 9:
        StrFromStream(b, NumFixedMark);
        break;
      case 10:
        StrFromStream(b, AuxText2);
        break;
      case 11:
        StrFromStream(b, AuxText3);
        break;
      case 12:
        AuxAmount2 = ReadDouble(b);
        AuxAmount3 = ReadDouble(b);
        PerformedFactor = ReadDouble(b);
        VipUser = ReadDouble(b);
        Ostatok = ReadDouble(b);
        break;
      case 13:
        StrFromStream(b, AuxText4);
        break;
      case 14:
        AuxAmount = ReadDouble(b);
        AuxValue = ReadInt(b);
        break;
      default:
        break;
    }
  }
}

void TCollectionRasc::ReadMainBlock(TMemoryStream& b, int flag, int depth) {
  const std::int32_t first = ReadInt(b);
  Num = first == kNumEscape ? ReadInt(b) : first;
  FNadzem = ReadInt(b);
  VolumeUser = ReadDouble(b);
  StrFromStream(b, PrintNum);
  StrFromStream(b, mName);
  StrFromStream(b, mSize);
  Coefficients.LoadFromStream(b);
  const std::int32_t n = CheckedCount(b, ReadInt(b), kMinEntryBytes);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t marker = ReadInt(b);
    if (marker == kEntrySection) {
      ChargeObjectBudget(kSectionEntryBytes);
      auto s = std::make_unique<TCollectionRasc>();
      TCollectionRasc& ref = *s;
      // Appended first, so what was read stays when the rest is damaged.
      entries_.emplace_back(std::move(s));
      ref.LoadFromStreamAt(b, flag, depth + 1);
    } else if (marker == kEntryItem) {
      ChargeObjectBudget(kItemEntryBytes);
      auto r = std::make_unique<TKvRascenka>(kForReading);
      TKvRascenka& ref = *r;
      entries_.emplace_back(std::move(r));
      ref.LoadFromStream(b, flag);
    }
  }
  Expanded = b.ReadValue<std::uint8_t>() != 0;
  FUnicode = ReadInt(b);
  if (ReadInt(b) == 1) StdFragment = ReadStoredRun(b);
  NUMADA = ReadInt(b);
}

}  // namespace orven
