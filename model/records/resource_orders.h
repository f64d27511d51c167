#pragma once
// Comparison orders of resources: which resources count as the same entry of
// a price set, and how statements sort them. Each returns <0, 0 or >0 and is
// used with sorting and binary search.

#include <functional>
#include <string>
#include <string_view>

#include "core/util/service_slot.h"
#include "model/records/kv_resurs_full.h"

namespace orven {

// What the orders ask of the comparison dictionary and the machine
// parameters. Empty members: no name is known under another, no units are
// synonyms, machine parameters compare by their stored bytes.
struct TResourceOrderServices {
  // Both names are known as names of the code (alternative names included).
  std::function<bool(std::string_view code, std::string_view a, std::string_view b)> NamesOfSameCode;
  std::function<bool(std::string_view a, std::string_view b)> UnitsAreSynonyms;
  std::function<int(std::string_view a, std::string_view b)> CompareMachineParams;
};
// Installed by the program through TResourceOrderServicesScope (tests
// install their fakes the same way); every member empty until then.
TServiceSlot<TResourceOrderServices>& ResourceOrderServicesSlot();
inline const TResourceOrderServices& ResourceOrderServices() { return ResourceOrderServicesSlot().Get(); }
using TResourceOrderServicesScope = TServiceScope<TResourceOrderServices, &ResourceOrderServicesSlot>;

// The grouping order of price sets: code (case-sensitive), the service-code
// list, with `withChange` the change type and changed code, then catalog
// flag, formula, total, options, coefficients, customer, crew, kind,
// region, components, name, unit, machine parameters or material
// calculation, texts and colours.
int CompareForGrouping(const TKvResursFull& a, const TKvResursFull& b, bool withChange);
// Code (case-sensitive), then name and unit, each case-insensitive.
int CompareCodeNameUnit(const TKvResursFull& a, const TKvResursFull& b);
// The key of a supply-line list: code (case-sensitive), no-catalog flag,
// kind, customer supply, formula, name and unit joined (case-insensitive),
// mass ascending.
int ComparePriceSetKey(const TKvResursFull& a, const TKvResursFull& b);
int CompareByEntryId(const TKvResursFull& a, const TKvResursFull& b);
int CompareByName(const TKvResursFull& a, const TKvResursFull& b);

}  // namespace orven
