#pragma once
// The caption table of the coefficient set (internal to model/records).

namespace orven {

struct TKoeffCaption {
  const char* Ru;
  const char* Ua;
};
extern const TKoeffCaption kKoeffCaptions[156];

}  // namespace orven
