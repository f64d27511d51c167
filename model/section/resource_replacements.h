#pragma once
// The project's resource replacement list: records that either delete a
// resource from the rate items of the chosen documents or replace it by
// another resource of a given catalog with a volume coefficient
// (_Titemzamenares), their stored and file forms, and their application to
// a section and everything nested in it. The document-level walk
// (documents skipped when deleted, excluded or not calculated) is in
// model/document/document_replacements.h.
//
// A record's stored form, a run of tagged blocks closed by the end mark:
//   tag 1  strings old code, old unit, old name, new code; the region's
//          own run (blocks and end mark); f64 coefficient; u8 operation.
// Other tags are skipped. The list file (".lstzamen") is an int32 record
// count followed by the records' runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "core/util/service_slot.h"
#include "model/records/region_type.h"

namespace orven {

class TCollectionRasc;
class TCurParam;
class TKvRascenka;
class TKvResursFull;

inline constexpr std::uint8_t kZamenaUndefined = 0;
inline constexpr std::uint8_t kZamenaDelete = 1;
inline constexpr std::uint8_t kZamenaReplace = 2;

// The operation's name: "не определена" / "не визначена", "удаление" /
// "видалення", "замена" / "заміна"; other numbers as undefined.
std::string ZamenaOperationName(int operation, bool ukrainian);

class _Titemzamenares {
 public:
  std::string OldCode;  // the dialog stores it upper-cased
  std::string OldUnit;  // empty matches any
  std::string OldName;  // words that must all occur; empty matches any
  std::uint8_t Operation = kZamenaUndefined;
  std::string NewCode;
  _TRegionType Region;  // catalog and region of the replacing resource
  double Coefficient = 1.0;
  // Shown only; refreshed from the normative base, not stored.
  std::string NewUnit;
  std::string NewName;

  void Clear() { *this = _Titemzamenares(); }
  // The stored fields and the region; not the display texts.
  void Assign(const _Titemzamenares& other);

  // The old code reduced to code characters equals `code`; a non-empty old
  // unit equals `unit` without regard to case; every blank-separated word
  // of the old name occurs in `name` without regard to case.
  bool Matches(std::string_view code, std::string_view unit, std::string_view name) const;

  void SaveToStream(TStream& dest) const;
  // Clears, then reads. Throws EReadError when the run or a block is cut
  // short or the region is damaged.
  void LoadFromStream(TStream& source);

  bool operator==(const _Titemzamenares& o) const {
    return OldCode == o.OldCode && OldUnit == o.OldUnit && OldName == o.OldName && Operation == o.Operation &&
           NewCode == o.NewCode && Region.IsEqual(o.Region) && Coefficient == o.Coefficient;
  }
};

using TZamenaList = std::vector<_Titemzamenares>;

// The target emptied, then a copy of every source record appended in order.
void CopyReplacementList(TZamenaList& target, const TZamenaList& source);

// The list file's form. Reading replaces `list` only when the whole file
// reads; otherwise it throws EReadError and `list` is as it was.
void SaveReplacementListFile(const TZamenaList& list, TStream& dest);
void LoadReplacementListFile(TZamenaList& list, TStream& source);

// What applying a list asks of the normative-base and price areas, with
// defaults that do no harm (no base open: nothing is found).
struct TResourceReplacementServices {
  // Catalog of the replacing resource made ready for the new code (a user
  // catalog resolved, an averaged or missing catalog looked up from the
  // book of the code). Default: the region as recorded.
  std::function<void(_TRegionType& region, std::string_view newCode, const TCurParam* parameters)>
      PrepareRegion{};
  // A fresh rate item for the code from the base of the region, or null
  // when the base does not hold it. Default: null.
  std::function<std::unique_ptr<TKvRascenka>(std::string_view code, const _TRegionType& region,
                                             const TCurParam* parameters)>
      FreshItem{};
  // A rented machine line (not replaced) rebuilt at its rented-machine
  // price when its machine parameters ask for rent; true when it changed.
  // Default: RepriceRentedMachineLine (model/rascenka/rented_machine_line.h),
  // which prices through the resource services.
  std::function<bool(TKvRascenka& line, const TCurParam* parameters)> RepriceRentedLine{};
  // The new resource that replaces a rented machine takes that rent and
  // its rented-machine price. Default: RentReplacingMachine.
  std::function<void(TKvResursFull& replacing, const TKvResursFull& replaced, const TCurParam* parameters)>
      RentReplacingMachine{};
};
TServiceSlot<TResourceReplacementServices>& ResourceReplacementServicesSlot();
inline const TResourceReplacementServices& ResourceReplacementServices() {
  return ResourceReplacementServicesSlot().Get();
}
using TResourceReplacementServicesScope =
    TServiceScope<TResourceReplacementServices, &ResourceReplacementServicesSlot>;

// Applies the list to every rate item of the section and its nested
// sections, in order: resource lines (and lines with a demolition
// correction) as a whole, the resources of rate items by a norm one by one.
// A record whose replacing code the base lacks is set to operation 0 when
// tried on a norm's resource, so it is not tried again. A resource added
// by a replacement is never examined again in the same application, so a
// record that matches its own result (or a chain of records that leads
// back to the start) replaces once and ends. True when an item or resource
// was deleted, excluded or replaced, or a rented machine line priced
// again. Throws what the fresh item's reading
// throws; items already handled stay changed.
bool ApplyResourceReplacements(TCollectionRasc& section, TZamenaList& replacements,
                               const TCurParam* parameters);

}  // namespace orven
