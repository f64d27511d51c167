#pragma once
// What the corrections of rate items ask of the open normative base: the
// rows of its table POPRAVKI and the code forms its keys use. The
// normative-base area installs its implementation at start-up; the default
// stands for "no normative base open", so the model runs headless and in the
// tests.

#include <string>
#include <string_view>

#include "core/util/service_slot.h"

namespace orven {

class TCorrectionBaseServices {
 public:
  virtual ~TCorrectionBaseServices() = default;

  // A normative base is open.
  virtual bool IsOpen() const { return false; }
  // The code in the current series of correction codes.
  virtual std::string MapCorrectionCode(std::string_view code) const { return std::string(code); }
  // The fixed 38-character comparison form of a code (the key of the
  // normative tables).
  virtual std::string NormalizeCode(std::string_view code) const;
  // The display forms of a code in comparison form.
  virtual std::string FormatRateCode(std::string_view code38) const;
  virtual std::string FormatResourceCode(std::string_view code38) const;
  // The row of POPRAVKI whose Obosnov equals the comparison form: its stored
  // Obosnov and the enciphered POPR blob. False when there is no such row.
  // Database failures propagate to the caller.
  virtual bool FindCorrection(std::string_view /*code38*/, std::string& /*obosnov*/, std::string& /*popr*/) {
    return false;
  }
};

// The installed services, or the default. Never throws.
TServiceSlot<TCorrectionBaseServices>& CorrectionBaseServicesSlot();
inline TCorrectionBaseServices& CorrectionBaseServices() { return CorrectionBaseServicesSlot().Get(); }
using TCorrectionBaseServicesScope = TServiceScope<TCorrectionBaseServices, &CorrectionBaseServicesSlot>;

}  // namespace orven
