// The coefficient numbers that apply to a rate item.

#include "model/rascenka/applicable_coefficients.h"

#include <cmath>

#include "core/codes/norm_codes.h"
#include "model/rascenka/rascenka_state.h"

namespace orven {

namespace koeffsets {

TKoeffSet160 Numbers(std::initializer_list<int> numbers) {
  TKoeffSet160 set;
  for (int n : numbers) set.set(static_cast<std::size_t>(n));
  return set;
}

TKoeffSet160 Range(int first, int last) {
  TKoeffSet160 set;
  for (int n = first; n <= last; ++n) set.set(static_cast<std::size_t>(n));
  return set;
}

const TKoeffSet160& G() {
  static const TKoeffSet160 set = Range(114, 140);
  return set;
}
const TKoeffSet160& R3() {
  static const TKoeffSet160 set = Numbers({7, 68, 72}) | Range(31, 35) | Range(63, 65) | Range(91, 93);
  return set;
}
const TKoeffSet160& R3item() {
  static const TKoeffSet160 set = Numbers({7, 68}) | Range(31, 35) | Range(63, 65);
  return set;
}
const TKoeffSet160& M() {
  static const TKoeffSet160 set = Numbers({7, 71, 72, 99}) | Range(31, 38) | Range(63, 68) | Range(91, 93);
  return set;
}
const TKoeffSet160& X() {
  static const TKoeffSet160 set = Numbers({32, 93, 99});
  return set;
}
const TKoeffSet160& Kind2() {
  static const TKoeffSet160 set = Range(76, 81);
  return set;
}
const TKoeffSet160& Kind1() {
  static const TKoeffSet160 set = Numbers({53, 54, 82});
  return set;
}
const TKoeffSet160& Bdoc() {
  static const TKoeffSet160 set = Range(0, 6) | Range(8, 30) | Range(39, 42) | Range(44, 52) | Range(55, 62) |
                                  Range(83, 90) | Range(100, 113) | Range(143, 146) | Range(149, 152);
  return set;
}
const TKoeffSet160& Bsec() {
  static const TKoeffSet160 set = Range(0, 6) | Range(8, 30) | Range(39, 42) | Range(44, 52) |
                                  Numbers({61, 62, 154, 155}) | Range(83, 90) | Range(100, 113) |
                                  Range(143, 146) | Range(149, 152);
  return set;
}

}  // namespace koeffsets

void AddRegimeExtras(TKoeffSet160& set, const THProperties& coefficients, int regime, bool rateItem) {
  if (regime >= 3) return;
  set |= rateItem ? koeffsets::R3item() : koeffsets::R3();
  if (std::fabs(coefficients.Koef(37)) > 1e-6) set.set(37);
  if (std::fabs(coefficients.Koef(38)) > 1e-6) set.set(38);
}

void ApplyProjectMode(TKoeffSet160& set, std::optional<int> overheadMethod) {
  if (!overheadMethod) return;
  if (*overheadMethod > 199) {
    set &= ~koeffsets::M();
    set.set(153);
  } else if (*overheadMethod > 90) {
    set &= ~koeffsets::M();
  }
}

namespace {

// The third amount of cost line n (counted from 1) is not 0.
bool Line(const TKvRascenka& item, int n) { return item.CostLines[static_cast<std::size_t>(n - 1)][2] != 0; }

bool AnyLine(const TKvRascenka& item, std::initializer_list<int> lines) {
  for (int n : lines)
    if (Line(item, n)) return true;
  return false;
}

void Add(TKoeffSet160& set, std::initializer_list<int> numbers) {
  for (int n : numbers) set.set(static_cast<std::size_t>(n));
}

void AddKindNumber(TKoeffSet160& set, const TKvRascenka& item) {
  switch (item.VidZatrat) {
    case 1:
      set.set(17);
      break;
    case 2:
      set.set(18);
      break;
    case 6:
      set.set(19);
      break;
    default:
      set.set(16);
      break;
  }
}

void AddKindSets(TKoeffSet160& set, const TKvRascenka& item, const TItemCoeffQuery& q) {
  if (!q.withKindSets) return;
  if (item.CoefficientFlag2()) set |= koeffsets::Kind2();
  if (item.CoefficientFlag1()) set |= koeffsets::Kind1();
}

void AddNormNumbers(TKoeffSet160& set, const TKvRascenka& item, const TItemCoeffQuery& q) {
  Add(set, {0, 1, 4, 5, 6, 10, 108, 154});
  AddKindSets(set, item, q);
  if (IsPnCode(item.Obosnov)) {
    set.set(141);
    if (std::fabs(item.Coefficients.Koef(141)) > 0.001) set.set(142);
  }
  AddKindNumber(set, item);
  if (IsMainCollectionNorm(item)) Add(set, {151, 152});
  if (IsMainCollectionNormOutsideRanges(item)) Add(set, {149, 150});
  if (AnyLine(item, {7, 8, 28, 29, 30})) Add(set, {11, 18, 47});
  if (Line(item, 28)) set.set(148);
  const bool installation = item.VidZatrat == 1;
  if (installation) {
    if (AnyLine(item, {1, 20, 31, 32, 33})) Add(set, {3, 9});
    if (Line(item, 35)) set.set(145);
  } else if (AnyLine(item, {1, 20, 31, 32, 33})) {
    Add(set, {2, 8});
  }
  if (Line(item, 31)) set.set(148);
  for (int line = 23; line <= 27; ++line) {
    if (!Line(item, line)) continue;
    set.set(installation ? 3 : 2);
    set.set(static_cast<std::size_t>(86 + line - 23));
  }
  if (Line(item, 2))
    Add(set, installation ? std::initializer_list<int>{101, 105} : std::initializer_list<int>{100, 104});
  if (Line(item, 3))
    Add(set, installation ? std::initializer_list<int>{103, 107} : std::initializer_list<int>{102, 106});
  if (Line(item, 4)) Add(set, {13, 49});
  if (Line(item, 5)) Add(set, {40, 51});
  if (Line(item, 6)) Add(set, {39, 50});
  if (Line(item, 9)) Add(set, {41, 52});
  if (Line(item, 19)) Add(set, {61, 62});
  if (Line(item, 22)) Add(set, {84, 85});
  if (Line(item, 10)) Add(set, {12, 19, 48});
  if (Line(item, 11)) Add(set, {109, 148});
  if (Line(item, 12)) set.set(110);
  if (Line(item, 13)) set.set(111);
  if (Line(item, 14)) set.set(112);
  if (Line(item, 15)) set.set(113);
  if (AnyLine(item, {13, 14, 15})) {
    set.set(83);
    if (installation) set.set(146);
  }
  if (Line(item, 18)) Add(set, {61, 62});
  if (Line(item, 21)) Add(set, {29, 30});
  if (Line(item, 34)) set.set(143);
  if (Line(item, 35)) {
    set.set(144);
    if (installation) set.set(145);
  }
  if (q.withRegimeExtras) AddRegimeExtras(set, item.Coefficients, q.regime, true);
}

}  // namespace

TKoeffSet160 GetApplicableCoefficients(const TKvRascenka& item, const TItemCoeffQuery& q) {
  TKoeffSet160 set;
  if (!item.AuxObject) {
    set.set(15);
    if (q.with147) set.set(147);
    switch (item.TipRasc) {
      case kRascNorm:
        AddNormNumbers(set, item, q);
        break;
      case kRascMaterial:
        set.set(154);
        if (item.MatVStr.find_first_not_of(' ') == std::string::npos && item.ShownAsReturnedMaterial)
          set.set(42);
        if (q.withKindSets && item.CoefficientFlag2()) Add(set, {78, 79, 80, 81});
        break;
      case kRascMachine:
        Add(set, {4, 5, 10, 108});
        AddKindSets(set, item, q);
        AddKindNumber(set, item);
        if (Line(item, 23)) set.set(86);
        if (Line(item, 24)) set.set(87);
        if (q.withRegimeExtras) AddRegimeExtras(set, item.Coefficients, q.regime, true);
        break;
      case kRascLorry:
        Add(set, {4, 10, 108});
        if (q.withRegimeExtras) AddRegimeExtras(set, item.Coefficients, q.regime, true);
        break;
      case kRascEquipment:
        Add(set, {24, 25, 27, 155});
        if (item.VidZatrat == 8) set.set(44);
        break;
      default:
        break;
    }
  }
  set &= ~koeffsets::X();
  ApplyProjectMode(set, q.overheadMethod);
  return set;
}

}  // namespace orven
