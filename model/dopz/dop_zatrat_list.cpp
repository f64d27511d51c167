#include "model/dopz/dop_zatrat_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

// The smallest stored item is a bare end mark.
constexpr std::int64_t kMinItemBytes = 2;

void WriteFlag32(TStream& s, bool v) { s.WriteValue<std::int32_t>(v ? 1 : 0); }
bool ReadFlag32(TStream& s) { return s.ReadValue<std::int32_t>() == 1; }
void WriteFlag16(TStream& s, bool v) { s.WriteValue<std::int16_t>(v ? 1 : 0); }
bool ReadFlag16(TStream& s) { return s.ReadValue<std::int16_t>() == 1; }

void Flush(TTaggedRunWriter& p, TStream& dest, std::int16_t tag) { WriteTaggedBlock(p, dest, tag); }

int SignedChapter(const TDopZatrat& item) { return static_cast<std::int8_t>(item.Chapter); }

}  // namespace

TDopZatrat* DopZatratList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TDopZatrat* DopZatratList::FindByCode(std::string_view code) const {
  for (const auto& item : items_)
    if (item->Def == code) return item.get();
  return nullptr;
}

TDopZatrat* DopZatratList::FindEnabledByCode(std::string_view code) const {
  for (const auto& item : items_)
    if (item->Def == code && item->Calculate) return item.get();
  return nullptr;
}

TDopZatrat* DopZatratList::FindByCodeAndStd(std::string_view code, int std) const {
  for (const auto& item : items_)
    if (item->Def == code && item->Std == std) return item.get();
  return nullptr;
}

TDopZatrat& DopZatratList::Add(std::unique_ptr<TDopZatrat> item) {
  items_.push_back(std::move(item));
  return *items_.back();
}

TDopZatrat& DopZatratList::InsertItem(int position, std::unique_ptr<TDopZatrat> item) {
  TDopZatrat& ref = *item;
  int firstOfChapter = -1;
  for (int i = 0; i < Count() && firstOfChapter < 0; ++i)
    if (items_[static_cast<std::size_t>(i)]->Chapter == ref.Chapter) firstOfChapter = i;
  if (firstOfChapter < 0) {
    items_.insert(items_.begin(), std::move(item));
    MoveItemToChapterOrder(0);
    return ref;
  }
  int at = position > 0 ? std::min(position, Count()) : firstOfChapter;
  items_.insert(items_.begin() + at, std::move(item));
  return ref;
}

int DopZatratList::RemoveGeneratedItems() {
  const auto generated = [](const std::unique_ptr<TDopZatrat>& item) {
    return item->Std == 2 || item->Std == 4 || item->Std == 5 || item->Std == 6;
  };
  const auto before = items_.size();
  std::erase_if(items_, generated);
  return static_cast<int>(before - items_.size());
}

int DopZatratList::MoveItemToChapterOrder(int index) {
  if (index < 0 || index >= Count()) return -1;
  const int chapter = SignedChapter(*items_[static_cast<std::size_t>(index)]);
  int target = Count();
  for (int i = 0; i < Count(); ++i) {
    if (SignedChapter(*items_[static_cast<std::size_t>(i)]) > chapter) {
      target = i;
      break;
    }
  }
  // As a move: a place behind the old one counts without the item.
  if (target > index) --target;
  auto moved = std::move(items_[static_cast<std::size_t>(index)]);
  items_.erase(items_.begin() + index);
  items_.insert(items_.begin() + target, std::move(moved));
  return target;
}

void DopZatratList::SortItems(const std::function<bool(const TDopZatrat&, const TDopZatrat&)>& less) {
  std::stable_sort(items_.begin(), items_.end(),
                   [&less](const auto& a, const auto& b) { return less(*a, *b); });
}

void DopZatratList::Clear() {
  items_.clear();
  DOGOV = 0;
  DOGOVP = false;
  DOGOVOB = 0;
  DOGOVPOB = false;
}

void DopZatratList::Assign(const DopZatratList& other) {
  if (this == &other) return;
  Clear();
  DOGOV = other.DOGOV;
  DOGOVP = other.DOGOVP;
  DOGOVOB = other.DOGOVOB;
  DOGOVPOB = other.DOGOVPOB;
  for (const auto& source : other.items_) {
    auto copy = std::make_unique<TDopZatrat>();
    copy->Assign(*source);
    items_.push_back(std::move(copy));
  }
}

void DopZatratList::Write(TStream& stream, const TDopTemplateSettings* settings) const {
  // A count that does not fit its 16 bits would store a list that reads
  // back as another one.
  if (Count() > kMaxStoredItems)
    throw EInvalid(T("Список дополнительных затрат не может быть сохранён: статей больше, чем") + " " +
                   std::to_string(kMaxStoredItems));
  TTaggedRunWriter p(stream);
  p.WriteValue<std::int16_t>(static_cast<std::int16_t>(Count()));
  for (const auto& item : items_) item->SaveToStream(p);
  Flush(p, stream, 1);

  p.WriteValue<double>(DOGOV);
  WriteFlag32(p, DOGOVP);
  Flush(p, stream, 2);

  if (settings) {
    p.WriteValue<std::int32_t>(settings->Value1);
    p.WriteValue<std::int32_t>(settings->Value2);
    WriteFlag16(p, settings->Flag1);
    WriteFlag16(p, settings->Flag2);
    WriteFlag16(p, settings->Flag3);
    Flush(p, stream, 3);
  }

  p.WriteValue<double>(DOGOVOB);
  WriteFlag32(p, DOGOVPOB);
  Flush(p, stream, 4);
  WriteTaggedEndMark(stream);
}

TDopTemplateSettings DopZatratList::Read(TStream& stream) {
  Clear();
  TDopTemplateSettings settings;
  TMemoryStream b;
  for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
    switch (tag) {
      case 1: {
        const int count = b.ReadValue<std::int16_t>();
        if (count > 0 && count > b.Remaining() / kMinItemBytes) throw EReadError();
        for (int i = 0; i < count; ++i) {
          auto item = std::make_unique<TDopZatrat>();
          item->LoadFromStream(b);
          items_.push_back(std::move(item));
        }
        break;
      }
      case 2:
        DOGOV = b.ReadValue<double>();
        DOGOVP = ReadFlag32(b);
        break;
      case 3:
        settings.Value1 = b.ReadValue<std::int32_t>();
        settings.Value2 = b.ReadValue<std::int32_t>();
        settings.Flag1 = ReadFlag16(b);
        settings.Flag2 = ReadFlag16(b);
        settings.Flag3 = ReadFlag16(b);
        break;
      case 4:
        DOGOVOB = b.ReadValue<double>();
        DOGOVPOB = ReadFlag32(b);
        break;
      default:
        break;
    }
  }
  return settings;
}

void DopZatratList::SaveToStream(TStream& stream) const { Write(stream, nullptr); }

void DopZatratList::LoadFromStream(TStream& stream) { Read(stream); }

void DopZatratList::SaveTemplateStream(TStream& stream, const TDopTemplateSettings& settings) const {
  Write(stream, &settings);
}

TDopTemplateSettings DopZatratList::LoadTemplateStream(TStream& stream) { return Read(stream); }

void DopZatratList::ResetPreviousPeriods() {
  for (const auto& item : items_) item->IPRD.Clear();
}

bool DopZatratList::HasOtherMarkedItems() const {
  static constexpr std::array<std::string_view, 8> kLateCodes{"РИСК", "П131", "П143",    "П144",
                                                              "П146", "ИНФЛ", "ИТОГОДС", "ИТОГОДСОБ"};
  for (const auto& item : items_) {
    if (!item->Calculate || item->Def.empty() || !item->MsProjectProperty) continue;
    bool late = false;
    for (std::string_view code : kLateCodes) late = late || item->Def == code;
    if (late) continue;
    if (item->SostavSvod.chaper != 7 && item->SostavSvod.chaper != 8) return true;
  }
  return false;
}

void DopZatratList::DisableContractTotals(const TDisableRules& rules) {
  for (const auto& item : items_) {
    if (IsEmptyOrSpaces(item->Def) || !item->Calculate) continue;
    const int chaper = item->SostavSvod.chaper;
    const bool chosen = item->MsProjectProperty || (rules.byChapterIndex && (chaper == 8 || chaper == 9));
    const bool contractTotal = item->Def == "ИТОГОДДС" || item->Def == "ИТОГОДС";
    if (chosen && (!contractTotal || rules.alsoContractTotals)) item->Calculate = false;
  }
}

}  // namespace orven
