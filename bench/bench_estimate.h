#pragma once
// The rate items the calculation and loading benchmarks generate: a norm
// with two labour lines, two machines with their crews, six materials and
// an energy line (ten resources), every coefficient 1; and estimates of
// such items in sections.

#include <cstdint>
#include <memory>
#include <string>

#include "model/rascenka/kv_rascenka.h"
#include "model/records/h_properties.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"

namespace orven::bench {

inline constexpr int kResourcesPerItem = 10;

inline void AllCoefficients(THProperties& set) {
  for (int n = 0; n < kKoeffCount; ++n) set.Item(n).Value = 1.0;
}

inline void AddResource(TKvRascenka& item, const std::string& code, int kind, double quantity,
                        TPriceBlock price, bool crew = false) {
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(code);
  r->TipR = static_cast<std::uint8_t>(kind);
  r->SourceKind = 1;
  r->Norma = quantity;
  r->PriceR = price;
  if (crew) r->SetContractorCrew(true);
  item.AddResource(std::move(r), false);
}

inline std::unique_ptr<TKvRascenka> MakeItem(int n) {
  auto item = std::make_unique<TKvRascenka>();
  AllCoefficients(item->Coefficients);
  item->TipRasc = kRascNorm;
  item->BookType = 1;
  item->VidZatrat = static_cast<std::uint8_t>(n % 3 == 2 ? 1 : 0);
  item->Obosnov = "Е" + std::to_string(1 + n % 40) + "-" + std::to_string(n);
  item->Name = "Позиція " + std::to_string(n);
  item->Size = "м3";
  item->VolumeT = std::to_string(1 + n % 17) + ".25";
  const double f = 1 + (n % 7) * 0.1;
  AddResource(*item, "ТСО-3-8", 12, 2.1 * f, {});
  AddResource(*item, "ТСО-4-2-1", 12, 0.7 * f, {});
  AddResource(*item, "С200-1", 2, 0.2 * f, {500, 0, 60, 1.5, 4}, true);
  AddResource(*item, "С200-7", 2, 0.05 * f, {820.4, 0, 71.3, 1.1, 5}, true);
  for (int m = 0; m < 5; ++m)
    AddResource(*item, "С111-" + std::to_string(m), 1, 0.3 * (m + 1) * f, {40.0 + m, 0, 0, 0, 0});
  AddResource(*item, "С300-1", 5, 1.5 * f, {3.2, 0, 0, 0, 0});
  return item;
}

// A top section of `sections` sections of `itemsPerSection` rate items each,
// numbered on from `firstItem` (so that the documents of a project differ).
inline std::unique_ptr<TCollectionRasc> MakeSections(int sections, int itemsPerSection, int firstItem = 0) {
  auto top = std::make_unique<TCollectionRasc>();
  int n = firstItem;
  for (int s = 0; s < sections; ++s) {
    auto section = std::make_unique<TCollectionRasc>();
    section->mName = "Розділ " + std::to_string(s + 1);
    for (int i = 0; i < itemsPerSection; ++i) section->AddItem(MakeItem(n++));
    top->AddItem(std::move(section));
  }
  return top;
}

}  // namespace orven::bench
