#pragma once
// The price reset of a rate item before a whole-tree recalculation: every
// price given to the line goes, so that the next calculation takes prices
// afresh, while the line's supply options survive (customer supply, general
// contractor supply, main resource, contractor crew, separate line, own
// transport distance with its distance, and the switches of the material
// calculation of materials and equipment).

#include <array>

namespace orven {

class TCalckMaterial;
class TKvRascenka;

// Sets the item's computed amounts to 0 (technical report, cost lines and
// pairs, derived and auxiliary amounts, PriceFactor, Vsego and, unless
// `keepUnitAmounts`, UnitCost and UnitCostAlt), empties ObosnovPrice and
// AuxText4 and clears bit value 1 of ChangeMarks.
void ClearItemResults(TKvRascenka& item, bool keepUnitAmounts);

// The seven switches of a material calculation a reset keeps: loading,
// packing, the three customer parts (procurement, transport, release price)
// and the two VAT exemptions that follow them in the stored form
// (procurement, release price).
using TMaterialSwitches = std::array<bool, 7>;
TMaterialSwitches MaterialSwitchesOf(const TCalckMaterial& calc);
void SetMaterialSwitches(TCalckMaterial& calc, const TMaterialSwitches& switches);

// The item's results cleared (ClearItemResults, unit amounts not kept); an
// item with its own calculation object stops there. Otherwise Edinica and
// UnitCostAlt become UnitCost (zeros), MatVStr is emptied and, by position
// kind:
// - a rate (kind 0): every resource loses its explicit-price option, both
//   price blocks, its price mark (back to 32), its price-source and supplier
//   texts (Note, Note2), the name and zone texts of its region (the code
//   stays) and its rented-machine option; its material calculation is freed
//   and, for materials and equipment with a switch or the own distance on,
//   made anew with only those; machine parameters go back to their defaults
//   (TKvResursServices::ResetMachineParams; kept without one). The item's
//   own Options keep their four lowest bits (only when it has resources).
// - a single-resource line (kinds 1 to 5): the explicit-price option and the
//   price components go (a lorry, kind 3, keeps transport and procurement),
//   the material calculation is rebuilt as for a resource (kinds 1 and 4),
//   machine parameters reset, PopravkaOB, AuxText8 and the region's name and
//   zone texts emptied.
// - a transport line (kind 9): as kinds 1 to 5 with all five components 0,
//   the material calculation rebuilt whatever the kind, Options cut to their
//   four lowest bits before the kept options go back, the transport-model
//   option and the recalculation mark cleared.
// A material calculation stored damaged counts as one with every switch
// off (the reset drops it). Never throws.
void ResetForRecalculation(TKvRascenka& item);

}  // namespace orven
