// The rate-item filter of the project window's grid.

#include "model/rascenka/filter_kvb.h"

#include <utility>

#include "model/rascenka/kv_rascenka.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {
constexpr std::uint8_t kTextSource = 31;
}  // namespace

bool _TFilterKVB::IsIncomplete() const {
  const bool source = ShowText || ShowUserNorms || ShowSnbNorms;
  const bool kind = ShowWork || ShowMaterial || ShowEquipment || ShowMachine || ShowTransport;
  return !(source && kind);
}

std::string _TFilterKVB::ComposeCaption() const {
  const std::pair<bool, const char*> words[] = {{ShowWork, "работы"},
                                                {ShowMaterial, "материалы"},
                                                {ShowEquipment, "оборудование"},
                                                {ShowTransport, "перевозки"},
                                                {ShowMachine, "механизмы"},
                                                {ShowText, "текст"},
                                                {ShowUserNorms, "нормы пользователя"},
                                                {ShowSnbNorms, "нормы СНБ"}};
  std::string caption;
  for (const auto& [on, word] : words) {
    if (!on) continue;
    if (!caption.empty()) caption += ", ";
    caption += T(word);
  }
  return caption;
}

int _TFilterKVB::TakeDialogResult(const _TFilterKVB& edited, bool accepted) {
  if (!accepted) {
    if (IsIncomplete()) Active = 0;
    return 2;
  }
  Assign(edited);
  Active = IsIncomplete() ? 0 : 1;
  return Active;
}

bool _TFilterKVB::Admits(const TKvRascenka& item) const {
  bool kind = false;
  switch (item.TipRasc) {
    case kRascNorm:
      kind = ShowWork;
      break;
    case kRascMaterial:
      kind = ShowMaterial;
      break;
    case kRascEquipment:
      kind = ShowEquipment;
      break;
    case kRascMachine:
    case kRascMachine2:
      kind = ShowMachine;
      break;
    case kRascLorry:
    case kRascTransport:
    case 11:
      kind = ShowTransport;
      break;
    default:
      break;
  }
  if (!kind) return false;
  const bool userCatalog = item.Region.IsUserCatalog();
  const bool text = item.BookType == kTextSource;
  return (ShowUserNorms && userCatalog) || (ShowText && text) || (ShowSnbNorms && !userCatalog && !text);
}

}  // namespace orven
