// The section's run of tagged blocks: tag 1 holds the main record with the
// runs of the entries nested in it, tags 2 to 14 the further fields.
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/stream/tagged.h"
#include "model/rascenka/object_budget.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/record_io.h"
#include "model/section/collection_rasc.h"
#include "model/section/user_list.h"
#include "model/services/shell_services.h"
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

// Copies one run of blocks, up to and with its end mark, from `source` to
// `run` (emptied first). Throws EReadError when the source ends first or a
// length exceeds what remains; `run` then holds what came before.
void GatherRun(TStream& source, TMemoryStream& run) {
  run.Clear();
  for (;;) {
    const auto tag = source.ReadValue<std::int16_t>();
    run.WriteValue(tag);
    if (tag == kTaggedEndMark) return;
    const auto len = source.ReadValue<std::int32_t>();
    run.WriteValue(len);
    if (len <= 0) continue;
    if (len > source.Remaining()) throw EReadError();
    // In pieces, so that a length the bytes do not bear out takes no more
    // memory than the bytes there are.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    for (auto left = static_cast<std::size_t>(len); left > 0;) {
      const std::size_t k = std::min(left, kPiece);
      source.ReadBuffer(run.WritableTail(k), k);
      run.CommitTail(k);
      left -= k;
    }
    run.SetPosition(run.Size());
  }
}

}  // namespace

void TCollectionRasc::SaveToStream(TStream& dest, bool dropDeleted) const {
  SaveToStream(dest, dropDeleted, DeletedKeepingDays(), Now());
}

void TCollectionRasc::SaveToStream(TStream& dest, bool dropDeleted, int keepingDays, double now) const {
  TTaggedRunWriter b(dest);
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
      if (r.BookType == 0 ||
          LeftOut(r.IsDeleted(), r.ShowAttrib.DateOfDeleted, dropDeleted, keepingDays, now)) {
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
  if (Commissioning) Commissioning->SaveToStream(b);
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
  WriteDouble(b, EnlargedUnitCost);
  WriteDouble(b, EnlargedTotal);
  WriteDouble(b, PerformedFactor);
  WriteDouble(b, VipUser);
  WriteDouble(b, Ostatok);
  FlushBlock(b, dest, 12);
  StrToStream(b, AuxText4);
  FlushBlock(b, dest, 13);
  WriteDouble(b, EnteredUnitPrice);
  WriteInt(b, EnteredPriceInForce);
  FlushBlock(b, dest, 14);
  WriteTaggedEndMark(dest);
}

void TCollectionRasc::LoadFromStream(TStream& source, int flag) {
  TObjectBudgetScope budget(source.Remaining());
  LoadFromStreamAt(source, flag, 0);
}

void TCollectionRasc::LoadFromStreamAt(TStream& source, int flag, int depth) {
  if (depth > kMaxSectionDepth) {
    throw EReadError(T("Поток раздела: вложенность разделов больше") + " " +
                     std::to_string(kMaxSectionDepth));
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

  // Every block is read as a view into the source's memory, so a section
  // nested in a main block is read where it lies: no level copies what it
  // holds, and the read's memory is the objects it makes. A source read once (an inflater) has its main block
  // read as it comes, the entries in it one at a time, so the section is never held whole; its other blocks
  // are small and are copied.
  const bool streamed =
      dynamic_cast<TMemoryView*>(&source) == nullptr && dynamic_cast<TMemoryStream*>(&source) == nullptr;
  TTaggedRunReader reader(source);
  TMemoryView b;
  TMemoryStream spare;
  for (;;) {
    if (streamed) {
      const auto tag = source.ReadValue<std::int16_t>();
      if (tag == kTaggedEndMark) break;
      const auto len = source.ReadValue<std::int32_t>();
      if (tag == 1 && len > 0) {
        TBlockReader main(source, len);
        ReadMainBlockFrom(main, flag, depth);
        main.SkipRest();
        continue;
      }
      b.Assign(nullptr, 0);
      if (len > 0) {
        if (len > source.Remaining()) throw EReadError();
        spare.Clear();
        spare.CopyFrom(source, len);
        b.Assign(spare.Memory(), static_cast<std::size_t>(len));
      }
      ReadOtherBlock(tag, b, flag, depth);
      continue;
    }
    const std::int16_t tag = reader.Next(b);
    if (tag == kTaggedEndMark) break;
    ReadOtherBlock(tag, b, flag, depth);
  }
}

void TCollectionRasc::ReadOtherBlock(std::int16_t tag, TMemoryView& b, int flag, int depth) {
  switch (tag) {
    case 1:
      ReadMainBlockFrom(b, flag, depth);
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
      if (ReadInt(b) == 1) {
        TParamPNRASU read;
        read.LoadFromStream(b);
        Commissioning = std::move(read);
      }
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
      EnlargedUnitCost = ReadDouble(b);
      EnlargedTotal = ReadDouble(b);
      PerformedFactor = ReadDouble(b);
      VipUser = ReadDouble(b);
      Ostatok = ReadDouble(b);
      break;
    case 13:
      StrFromStream(b, AuxText4);
      break;
    case 14:
      EnteredUnitPrice = ReadDouble(b);
      EnteredPriceInForce = ReadInt(b);
      break;
    default:
      break;
  }
}

template <typename TSource>
void TCollectionRasc::ReadMainBlockFrom(TSource& b, int flag, int depth) {
  const std::int32_t first = ReadInt(b);
  Num = first == kNumEscape ? ReadInt(b) : first;
  FNadzem = ReadInt(b);
  VolumeUser = ReadDouble(b);
  StrFromStream(b, PrintNum);
  StrFromStream(b, mName);
  StrFromStream(b, mSize);
  Coefficients.LoadFromStream(b);
  const std::int32_t n = CheckedCount(b, ReadInt(b), kMinEntryBytes);
  TMemoryStream run;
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
      if constexpr (std::is_same_v<TSource, TMemoryView>) {
        ref.LoadFromStream(b, flag);
      } else {
        // Streamed: the item's run is gathered into one buffer, kept for
        // every item of the section, and read there in place.
        std::exception_ptr cut;
        try {
          GatherRun(b, run);
        } catch (const EReadError&) {
          cut = std::current_exception();
        }
        TMemoryView view(run.Memory(), static_cast<std::size_t>(run.Size()));
        if (cut) {
          try {
            // What there is, so the item is left as far as it was read.
            ref.LoadFromStream(view, flag);
          } catch (const std::exception&) {
            // Expected: the run is cut short; the cut is the error to pass on.
          }
          std::rethrow_exception(cut);
        }
        ref.LoadFromStream(view, flag);
      }
    }
  }
  Expanded = b.template ReadValue<std::uint8_t>() != 0;
  FUnicode = ReadInt(b);
  if (ReadInt(b) == 1) StdFragment = ReadStoredRun(b);
  NUMADA = ReadInt(b);
}

}  // namespace orven
