#include "model/records/koeff_hooks.h"

#include <utility>

namespace orven {

namespace {
TOldKoeffNumberMapper& Mapper() {
  static TOldKoeffNumberMapper mapper;
  return mapper;
}
}  // namespace

void SetOldKoeffNumberMapper(TOldKoeffNumberMapper mapper) { Mapper() = std::move(mapper); }

int MapOldCoefficientNumber(int oldNumber) { return Mapper() ? Mapper()(oldNumber) : -1; }

}  // namespace orven
