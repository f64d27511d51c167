// Transport mode, norm-collection tests and resource-kind factors of rate
// items.

#include "model/rascenka/rascenka_state.h"

#include <array>

#include "core/number/number_format.h"
#include "core/text/chars.h"
#include "model/rascenka/rate_code_services.h"

namespace orven {

namespace {

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes)
    if (text.starts_with(p)) return true;
  return false;
}

// "%"-enclosed membership, as the lists of codes are tested.
bool InPercentList(std::string_view list, std::string_view code) {
  if (code.empty()) return false;
  std::string key = "%";
  key += code;
  key += '%';
  return list.find(key) != std::string_view::npos;
}

constexpr std::string_view kRenovationCorrections =
    "%КБ46-306%КБ46-307%КБ46-308%КБ46-309%КБ46-310%КБ46-311%%Е46-306%Е46-307%Е46-308%Е46-309%Е46-310%Е46-"
    "311%";

}  // namespace

int GetTransportMode(const TKvRascenka& item) {
  if ((item.AuxFlags & kTransportMode2Bit) != 0) return 2;
  if ((item.AuxFlags & kTransportMode1Bit) != 0) return 1;
  return 0;
}

void SetTransportMode(TKvRascenka& item, int mode) {
  item.AuxFlags &= ~(kTransportMode1Bit | kTransportMode2Bit);
  if (mode == 1) item.AuxFlags |= kTransportMode1Bit;
  if (mode == 2) item.AuxFlags |= kTransportMode2Bit;
}

void SetOwnTransportDistance(TKvRascenka& item, bool on) {
  if (on)
    item.Options |= rascopt::OwnTransportDistance;
  else
    item.Options &= ~rascopt::OwnTransportDistance;
}

std::string CodeSeriesLetters(std::string_view code) {
  const TChars chars = ToChars(code);
  std::size_t end = 0;
  while (end < chars.size() && chars[end] != U'-' && !IsDigitChar(chars[end])) ++end;
  return FromChars(TCharsView(chars).substr(0, end));
}

bool IsRenovationCode(const TKvRascenka& item) {
  return StartsWithAny(item.Obosnov, {"Е46-", "ГЕ46-", "КБ46-"});
}

bool IsMainCollectionNorm(const TKvRascenka& item) {
  return InPercentList("%Е%ЕД%ЕН%КБ%", CodeSeriesLetters(item.Obosnov)) && !IsRenovationCode(item);
}

bool IsMainCollectionNormOutsideRanges(const TKvRascenka& item) {
  if (IsMainCollectionNorm(item)) {
    static const std::array<std::array<std::string_view, 2>, 3> kRanges{{
        {"Е9-70-1", "Е9-75-2"},
        {"ЕН9-70-1", "ЕН9-75-2"},
        {"КБ9-70-1", "КБ9-75-2"},
    }};
    const std::string code = NormalizeRateCode(item.Obosnov);
    for (const auto& range : kRanges) {
      if (code >= NormalizeRateCode(range[0]) && code <= NormalizeRateCode(range[1])) return false;
    }
    return true;
  }
  return StartsWithAny(item.Obosnov, {"КА1-", "ПРЛ1-"});
}

bool HasRenovationCorrection(const TKvRascenka& item) {
  if (!item.Corrections) return false;
  for (int i = 0; i < item.Corrections->Count(); ++i) {
    if (InPercentList(kRenovationCorrections, item.Corrections->Item(i)->Obosnov)) return true;
  }
  return false;
}

double GetWorkKindFactor(const TKvRascenka& item) {
  if (IsRenovationCode(item) && HasRenovationCorrection(item)) return 1.0;
  return item.Coefficients.Koef(16);
}

double GetKindOfWorksFactor(const TKvRascenka& item) {
  switch (item.VidZatrat) {
    case 0:
      return GetWorkKindFactor(item);
    case 1:
      return item.Coefficients.Koef(17);
    case 2:
      return item.Coefficients.Koef(18);
    case 3:
    case 5:
      return item.Coefficients.Koef(16);
    case 6:
      return item.Coefficients.Koef(19);
    default:
      return 1.0;
  }
}

TKindFactors GetKindFactors(const TKvRascenka& item) {
  const THProperties& h = item.Coefficients;
  TKindFactors k;
  k.works = GetKindOfWorksFactor(item);
  if (IsMainCollectionNormOutsideRanges(item)) {
    k.labour = h.Koef(149);
    k.machines = h.Koef(150);
  }
  if (IsMainCollectionNorm(item)) {
    k.labour *= h.Koef(151);
    k.machines *= h.Koef(152);
  }
  return k;
}

double GetResourceKindFactor(const TKvRascenka& item, int k) {
  const THProperties& h = item.Coefficients;
  const auto [c, f, e] = GetKindFactors(item);
  switch (item.TipRasc) {
    case kRascNorm: {
      if (k == 1 || k == 4) return h.Koef(0) * h.Koef(1) * h.Koef(6);
      if (k == 2 || k == 3 || k == 5) return c * h.Koef(0) * h.Koef(1) * h.Koef(5) * e;
      if (k == 12) {
        double m = 1.0;
        switch (item.VidZatrat) {
          case 0:
            m = h.Koef(2);
            break;
          case 1:
            m = h.Koef(3);
            break;
          case 2:
            m = h.Koef(47);
            break;
          case 6:
            m = h.Koef(48);
            break;
          default:
            break;
        }
        return c * h.Koef(0) * f * m;
      }
      return 1.0;
    }
    case kRascMachine:
    case kRascLorry:
    case kRascMachine2:
      return c * h.Koef(5);
    default:
      return 1.0;
  }
}

std::string GetResourceKindFactorText(const TKvRascenka& item, int k) {
  if (item.TipRasc != kRascNorm) return {};
  // Coefficients 0 and 1, and 6 for materials.
  int count = 0;
  if (k == 1 || k == 4)
    count = 3;
  else if (k == 2 || k == 3 || k == 5)
    count = 2;
  else
    return {};
  static constexpr int kNumbers[3] = {0, 1, 6};
  std::string text;
  for (int i = 0; i < count; ++i) {
    const int n = kNumbers[i];
    const double v = item.Coefficients.Koef(n);
    if (v == 1.0) continue;
    if (!text.empty()) text += '*';
    text += FormatFloatLocale("#0.0#####", v);
  }
  return text;
}

void CopyRateItem(TKvRascenka& target, const TKvRascenka& source) {
  TMemoryStream stream;
  source.SaveToStream(stream);
  stream.SetPosition(0);
  target.LoadFromStream(stream);
}

}  // namespace orven
