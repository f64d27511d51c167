#pragma once
// Balancing a rounded total against its rounded parts.

namespace orven {

// When `digits` is at most 12 and total − wages − machines − materials is
// not 0, the difference goes into one part: with a sign unlike the total's,
// into materials when |materials| ≥ 1, else machines when |machines| ≥ 1,
// else wages; with the total's sign, into materials when `unitMaterials` is
// not 0, else machines. Never throws.
void DistributeRoundingRemainder(double total, double& wages, double& machines, int digits,
                                 double unitMaterials, double& materials);

}  // namespace orven
