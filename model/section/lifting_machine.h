#pragma once
// The project window's command "Заменить на ручной труд": the leading
// lifting machine of a rate item is replaced by hand labour through a
// correction "Заміна" that excludes the machine and multiplies
// coefficient 2 by the factor the user entered.

#include <string_view>

namespace orven {

class TCollectionRasc;
class TCurParam;
class TKvRascenka;

struct TLiftingMachineReplacement {
  double factor = 1.0;
  bool ukrainian = true;  // the document language the corrections are recalculated in
  const TCurParam* parameters = nullptr;
};

// Nothing for an inactive item, or one without a resource of exactly that
// code in force (0, 5, 6, 7). Otherwise every earlier "Замена" and
// "Заміна" correction is removed and one new "Заміна" appended; the
// corrections are recalculated and the resources and coefficients rebuilt
// from them. Always false, as the command ignores the answer. Throws
// EInvalid when a coefficient text of the item does not evaluate; the item
// then keeps its corrections and resources as they were.
bool ReplaceLiftingMachine(TKvRascenka& item, std::string_view resourceCode,
                           const TLiftingMachineReplacement& how);
// Every rate item of an active section that is no grouped position.
bool ReplaceLiftingMachine(TCollectionRasc& section, std::string_view resourceCode,
                           const TLiftingMachineReplacement& how);

}  // namespace orven
