#pragma once
// The small questions every walk asks of a rate item beyond its state word
// (kv_rascenka.h has IsActive, IsIncluded, IsDeleted and their setters): its
// transport mode, whether its norm code belongs to the main collections or
// to the renovation ones, and which coefficient factor a resource kind of
// the item takes. Coefficient values are the current ones (Koef). Nothing
// here throws.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/rascenka/kv_rascenka.h"

namespace orven {

// AuxFlags bits of the transport mode.
inline constexpr std::int32_t kTransportMode1Bit = 0x10;
inline constexpr std::int32_t kTransportMode2Bit = 0x20;

// 2 when bit 0x20 of AuxFlags is set, else 1 with bit 0x10, else 0.
int GetTransportMode(const TKvRascenka& item);
inline bool IsTransportMode2(const TKvRascenka& item) { return GetTransportMode(item) == 2; }
// Clears both bits, then sets 0x10 for mode 1 or 0x20 for mode 2; any
// other mode leaves both clear.
void SetTransportMode(TKvRascenka& item, int mode);
void SetOwnTransportDistance(TKvRascenka& item, bool on);
inline double GetUnitFactor(const TKvRascenka& /*item*/) { return 1.0; }
// The display name of the item's price region.
inline std::string GetRegionName(const TKvRascenka& item) { return item.Region.GetDisplayName(); }

// The letters of a code before its first "-" or digit.
std::string CodeSeriesLetters(std::string_view code);

// The code's series letters are one of Е, ЕД, ЕН, КБ and the code is no
// renovation code (Е46-, ГЕ46-, КБ46-).
bool IsMainCollectionNorm(const TKvRascenka& item);
// IsMainCollectionNorm with the code outside the ranges Е9-70-1..Е9-75-2,
// ЕН9-70-1..ЕН9-75-2 and КБ9-70-1..КБ9-75-2 (bounds inside, compared in the
// comparison form); otherwise a code beginning with КА1- or ПРЛ1-.
bool IsMainCollectionNormOutsideRanges(const TKvRascenka& item);
// The code begins with Е46-, ГЕ46- or КБ46-.
bool IsRenovationCode(const TKvRascenka& item);
// One of the item's corrections is КБ46-306..311 or Е46-306..311.
bool HasRenovationCorrection(const TKvRascenka& item);
// 1 for a renovation code with a renovation correction, else coefficient 16.
double GetWorkKindFactor(const TKvRascenka& item);

// The factor of the item's kind of works: 0 GetWorkKindFactor, 1
// coefficient 17, 2 coefficient 18, 3 and 5 coefficient 16, 6 coefficient
// 19, any other 1.
double GetKindOfWorksFactor(const TKvRascenka& item);
// What every resource of the item is multiplied by: the kind-of-works
// factor, the labour factor (coefficients 149 and 151) and the machine
// factor (150 and 152) of the codes that take them.
struct TKindFactors {
  double works = 1.0;
  double labour = 1.0;
  double machines = 1.0;
};
TKindFactors GetKindFactors(const TKvRascenka& item);
// The coefficient factor that resources of kind k take in the item's cost.
double GetResourceKindFactor(const TKvRascenka& item, int resourceKind);
inline double GetResourceKindFactorValue(const TKvRascenka& item, int resourceKind) {
  return GetResourceKindFactor(item, resourceKind);
}
// The coefficients of that factor that differ from 1, "#0.0#####", joined
// by "*"; empty unless the item is a rate by a norm.
std::string GetResourceKindFactorText(const TKvRascenka& item, int resourceKind);

// The target becomes a copy of the source through the stream form. Throws
// as TKvRascenka::LoadFromStream.
void CopyRateItem(TKvRascenka& target, const TKvRascenka& source);

}  // namespace orven
