#pragma once
// Component records for the estimate comparison and cost-composition
// analysis windows: one record per rate item (or per document standing as
// one item), grouped by norm code, unit and a sign marker, in thirty
// separate collections (one per column or source a window compares). The
// section calculation fills them while it gathers resources, the document
// calculation adds one per document whose costs are set by hand; the
// windows read the groups and their totals.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text_util.h"
#include "model/records/region_type.h"

namespace orven {

// The cost-composition sums of an item (the fixed record of the
// additional-cost subsystem). Held here until that subsystem carries it;
// only its arithmetic is needed by the groups.
struct TSvodColumnSums {
  static constexpr int kSubRows = 19;
  struct TSubRow {
    std::array<double, 4> Amounts{};
    std::int32_t Digits = 0;  // largest rounding-digit count of the contributors
  };
  std::array<double, 13> A{};
  std::array<double, 15> B{};
  std::array<double, 2> C{};  // C[1] is not scaled
  std::array<TSubRow, kSubRows> SubRows{};
  std::array<double, 9> D{};
  std::array<double, 15> E{};
  std::array<double, 6> F{};
  std::array<double, 15> G{};
  std::array<std::array<double, 24>, 4> H{};
  std::array<double, 14> I{};
  std::array<double, 15> J{};
  std::array<double, 5> K{};
  std::array<double, 4> L{};
  double M = 0;

  void Clear() { *this = TSvodColumnSums{}; }
  // Element by element; a sub-row's digit count becomes the larger one.
  void Add(const TSvodColumnSums& other);
  void Subtract(const TSvodColumnSums& other);
  // Every amount times the factor except C[1]; digit counts stay.
  void Scale(double factor);
  void Assign(const TSvodColumnSums& other) { *this = other; }
};

inline constexpr int kRascCompCosts = 9;
using TRascCompCosts = std::array<double, kRascCompCosts>;

// One component record.
class _TKvRascComp {
 public:
  std::string Obosnov;  // norm code (grouping key)
  std::string Name;
  std::string Size;             // unit (grouping key)
  std::string CorrectionsText;  // "#" marks line breaks
  std::string PriceText;        // "#" marks line breaks
  double Volume = 0;
  double Volume2 = 0;           // performed volume
  double Volume3 = 0;           // remaining volume
  TRascCompCosts Costs{};       // totals by the nine cost components
  TRascCompCosts UnitCosts{};   // unit costs by the same components
  std::string Number;           // running number of the item in its estimate
  std::string NumberSmt;        // number of the estimate
  std::string GuidDudez;        // id of the estimate document
  std::string GuidRasc;         // id of the rate item
  std::string SourceId;         // UIDSRC of the estimate document
  std::int32_t SignMarker = 0;  // 1 for a negative volume when signs are separated
  std::array<double, 3> MaterialAmounts{};
  std::uint8_t MaterialFlag = 0;
  TSvodColumnSums Sums;
  _TRegionType Region;

  // Copies every number and text, the region and the sums; name and unit
  // are trimmed (the code is copied as it is) and every "#" of the
  // corrections and price texts becomes "<br>".
  void Assign(const _TKvRascComp& other);
};

// One group of records with the same code, unit and sign marker.
class _TKvRascCompG {
 public:
  _TKvRascCompG() { Clear(); }

  // Frees the members; texts empty, sums 0, marker 0, shown byte 1.
  void Clear();
  // Appends an Assign copy of the record; the flag becomes the group's
  // last-member flag.
  void AddMember(const _TKvRascComp& record, std::int32_t flag);
  int Count() const { return static_cast<int>(Members.size()); }
  // Sums of the members' volumes, costs and cost-composition sums; name and
  // unit (trimmed) from the first member.
  void Recompute();
  // Empties the list and writes, per member i from 0, "GuidDudez<i>=...",
  // "GuidRasc<i>", "NumberSmt<i>", "Number<i>", "Obosnov<i>", "Name<i>",
  // "Size<i>", "Volume<i>" (the second volume when asked), "Stoimost<i>" (the
  // first cost times the factor) and "Cena<i>" (that over the chosen volume;
  // 0 for a zero volume); then "COUNT". Numbers in general form with up to
  // 15 significant digits and the user's decimal separator.
  void WriteKeyValues(TStringList& list, bool useSecondVolume, double factor) const;

  std::vector<std::unique_ptr<_TKvRascComp>> Members;
  std::string Obosnov;  // as first given, trimmed
  std::string Size;
  std::string Name;
  std::array<double, 3> Volumes{};
  TRascCompCosts Costs{};
  std::uint8_t Shown = 1;
  std::int32_t LastFlag = 0;
  std::int32_t SignMarker = 0;
  TSvodColumnSums Sums;
};

// A set of groups kept in the order of (code, unit, sign marker); codes and
// units compare trimmed and upper-cased.
class _TKvCollectionRascComp {
 public:
  explicit _TKvCollectionRascComp(int signMode = 0) : SignMode(signMode != 0 ? 1 : 0) {}

  void Clear() { groups_.clear(); }
  int Count() const { return static_cast<int>(groups_.size()); }
  // Null outside 0..Count()-1.
  _TKvRascCompG* GetGroup(int index) const;
  // The group of the key; a new one (trimmed code and unit, the marker) when
  // absent.
  _TKvRascCompG& FindOrAddGroup(std::string_view code, std::string_view unit, std::int32_t marker);
  _TKvRascCompG& AddComponent(const _TKvRascComp& record, std::int32_t flag);
  // The group of the key; failing that, the first group of the code's new
  // form (then of its old form) with the same marker, whatever its unit;
  // null when none.
  _TKvRascCompG* FindGroup(std::string_view code, std::string_view unit, std::int32_t marker) const;
  void RecomputeAll();

  int SignMode = 0;  // 1: negative volumes form their own groups

 private:
  // Index of the key or -(p + 1) with p its insertion place.
  int Find(const std::string& codeKey, const std::string& unitKey, std::int32_t marker) const;
  std::vector<std::unique_ptr<_TKvRascCompG>> groups_;
};

// Exactly thirty collections, numbered 0 to 29, with one sign mode.
class _TKvCollectionRascCompSuper {
 public:
  static constexpr int kCollections = 30;
  explicit _TKvCollectionRascCompSuper(int signMode = 0);

  // Null outside 0..29.
  _TKvCollectionRascComp* GetCollection(int index);
  const _TKvCollectionRascComp* GetCollection(int index) const;
  void Clear();
  void RecomputeAll();

 private:
  std::vector<std::unique_ptr<_TKvCollectionRascComp>> collections_;
};

}  // namespace orven
