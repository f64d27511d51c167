#pragma once
// Which coefficient numbers make sense for an object: the coefficient panes
// of the project window show, and the corrections texts list, only these.
// This header has the named number sets and the rate item's rule; sections
// (model/section/section_state.h) and documents
// (model/document/document_state.h) have theirs beside their classes.
//
// The project mode step takes the general-production-cost method of the
// root's project options (TProjectOptions::OverheadMethod): above 199 it
// removes M and adds 153, above 90 it removes M. The lower layers cannot
// reach the project options, so they take the method as an argument (none:
// the step is skipped); the document layer's overloads look it up.

#include <bitset>
#include <initializer_list>
#include <optional>

#include "model/rascenka/kv_rascenka.h"

namespace orven {

// Coefficient numbers 0..159.
using TKoeffSet160 = std::bitset<160>;

namespace koeffsets {
TKoeffSet160 Numbers(std::initializer_list<int> numbers);
// Numbers first..last inclusive.
TKoeffSet160 Range(int first, int last);
const TKoeffSet160& G();       // 114..140
const TKoeffSet160& R3();      // 7, 31..35, 63..65, 68, 72, 91..93
const TKoeffSet160& R3item();  // 7, 31..35, 63..65, 68
const TKoeffSet160& M();       // 7, 31..38, 63..68, 71, 72, 91..93, 99
const TKoeffSet160& X();       // 32, 93, 99
const TKoeffSet160& Kind2();   // 76..81
const TKoeffSet160& Kind1();   // 53, 54, 82
const TKoeffSet160& Bdoc();
const TKoeffSet160& Bsec();
}  // namespace koeffsets

// The regime extras: below regime 3 the regime set (R3, or R3item for rate
// items), then 37 and 38 when those coefficients of the set differ from 0
// (tolerance 1e-6).
void AddRegimeExtras(TKoeffSet160& set, const THProperties& coefficients, int regime, bool rateItem);
// The project mode step; nothing without a method.
void ApplyProjectMode(TKoeffSet160& set, std::optional<int> overheadMethod);

struct TItemCoeffQuery {
  bool withRegimeExtras = false;
  int regime = 0;      // RegimeNaklad of the project options
  bool dropX = false;  // X goes in every case; kept for the callers' symmetry
  bool with147 = false;
  bool withKindSets = false;
  // The general-production-cost method of the root's project options; none
  // skips the project mode step.
  std::optional<int> overheadMethod{};
};

TKoeffSet160 GetApplicableCoefficients(const TKvRascenka& item, const TItemCoeffQuery& query);

}  // namespace orven
