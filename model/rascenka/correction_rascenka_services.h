#pragma once
// The rate-item services of a program with corrections: an item put into a
// section, or whose section hands its coefficients down, has its resources
// and coefficients rebuilt from its corrections (build_resources.h). The
// other services keep their defaults (TRascenkaServices).
//
// The switch the callers pass (of the project options, 0 without one) is
// read as the rebuild's "round to 4 decimals": the rebuild itself always
// rebuilds the resources, applies the coefficients and sets their in-force
// flags anew, as an item put into a section needs.

#include "model/rascenka/rascenka_services.h"

namespace orven {

class TCorrectionRascenkaServices : public TRascenkaServices {
 public:
  // Throws EInvalid when a coefficient's value text does not evaluate (the
  // item keeps its resources rebuilt and the coefficients applied so far).
  void BuildResources(TKvRascenka& item, int projectSwitch) override;
};

}  // namespace orven
