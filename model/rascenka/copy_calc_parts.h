#pragma once
// The normative content of one rate item copied into another
// (CopyCalcPartsFrom): what a norm gives an item (code, names, unit, kinds
// and flags, state, region, volumes and their formulas, prices, machine
// parameters, material calculation, resources, cost parts and the amounts
// calculated from them) taken from the source, while the item keeps what
// makes it the line it is in its estimate: its id and numbers, line key,
// variable name, coefficient set, comments, classifier sets, the owner
// section and the two kept values and texts the norm does not give. With
// `keepCorrections` the item also keeps its corrections and its
// correction text. The technical report is cleared.
//
// The copy goes through the source's stream form, so every owned record
// (resources, corrections, machine parameters, alternative resources) is a
// copy, never shared. Throws what the stream form throws; the item is then
// left as the reading leaves it.

namespace orven {

class TKvRascenka;

struct TCopyCalcParts {
  bool keepCorrections = false;
};

void CopyCalcPartsFrom(TKvRascenka& item, const TKvRascenka& source, const TCopyCalcParts& how);

}  // namespace orven
