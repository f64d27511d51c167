// Code forms and base resources for rate items, with their defaults.

#include "model/rascenka/rate_code_services.h"

#include "core/text/chars.h"
#include "core/text/text_util.h"
#include "model/records/kv_resurs_full.h"

namespace orven {

namespace {

constexpr int kWidths[7] = {8, 8, 6, 4, 4, 4, 4};
constexpr int kFormLength = 38;

std::string DefaultNormalize(std::string_view code) {
  const TChars chars = UpperChars(TrimCharsView(ToChars(code)));
  TChars out;
  std::size_t pos = 0;
  for (int width : kWidths) {
    TChars segment;
    if (pos <= chars.size()) {
      const std::size_t dash = chars.find(U'-', pos);
      const std::size_t end = dash == TChars::npos ? chars.size() : dash;
      segment = chars.substr(pos, end - pos);
      pos = dash == TChars::npos ? chars.size() + 1 : dash + 1;
    }
    if (segment.size() < static_cast<std::size_t>(width)) segment.insert(0, width - segment.size(), U'0');
    out += segment;
  }
  if (out.size() > kFormLength) out.resize(kFormLength);
  return FromChars(out);
}

std::string DefaultFormat(std::string_view code) {
  const TChars chars = ToChars(code);
  if (chars.size() != kFormLength || chars.find(U'-') != TChars::npos) return std::string(code);
  TChars out;
  std::size_t pos = 0;
  for (int width : kWidths) {
    TChars segment = chars.substr(pos, width);
    pos += width;
    const std::size_t first = segment.find_first_not_of(U'0');
    if (first == TChars::npos) break;
    if (!out.empty()) out += U'-';
    out += segment.substr(first);
  }
  return FromChars(out);
}

}  // namespace

TServiceSlot<TRateCodeServices>& RateCodeServicesSlot() {
  static TServiceSlot<TRateCodeServices> slot;
  return slot;
}

std::string NormalizeRateCode(std::string_view code) {
  const auto& fn = RateCodeServices().NormalizeCode;
  return fn ? fn(code) : DefaultNormalize(code);
}

std::string FormatRateCodeForm(std::string_view code) {
  const auto& fn = RateCodeServices().FormatRateCode;
  return fn ? fn(code) : DefaultFormat(code);
}

bool IsStandardResourceCode(std::string_view code) {
  const auto& fn = RateCodeServices().IsStandardResource;
  return fn ? fn(code) : false;
}

std::unique_ptr<TKvResursFull> MakeResourceFromBase(std::string_view code, const TCurParam* parameters) {
  const auto& fn = RateCodeServices().MakeResourceFromBase;
  return fn ? fn(code, parameters) : nullptr;
}

}  // namespace orven
