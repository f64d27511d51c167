#pragma once
// Filling a rate item from a single resource and copying one item's
// calculation data into another. What the user set on the item stays where
// the operation says so; owned parts (resources, machine parameters,
// material calculation, corrections) are always copies, never shared with
// the source. Nothing here calculates: the amounts wait for the next
// calculation, except in CopyCalcPartsFrom, which copies them too.
//
// The resource's two notes are the item's two correction texts: Note goes
// to PopravkaOB, Note2 to the second correction text (AuxText8). A resource
// "carries its own price record" when it has no catalog price
// (NoCatalogPrice). Nothing throws but allocation.

namespace orven {

class TKvRascenka;
class TKvResursFull;

// Kind of norm of a freight line whose vehicle is "any" ("*").
inline constexpr int kAnyVehicleFreightDefinition = 8412;

// The item becomes a line of the resource: code, texts, prices, region,
// machine parameters and material calculation from the resource. A special
// line (kind 6) keeps its kind; made from equipment it takes the release
// price as its materials unit cost.
void AssignFromResource(TKvRascenka& item, const TKvResursFull& resource);

// The same for a line already made from a resource: the code stays, the
// texts only change when the resource has them, a material line's norm
// source is always 11, and the returnable-material text and the freight
// texts stay the item's.
void UpdateFromResource(TKvRascenka& item, const TKvResursFull& resource);

// A full copy of the source's calculation data (codes, texts, volumes,
// prices, resources, amounts, overhead row). With `keepOwnCorrections` the
// item keeps its corrections and both correction texts. The remaining
// volume becomes 0 and the technical report is cleared.
void CopyCalcPartsFrom(TKvRascenka& item, const TKvRascenka& source, bool keepOwnCorrections);

// Resources of the item that match a source resource by base code (of a
// kind in `kinds` when that is not 0: bit n for resource kind n) take the
// source's prices, keeping their own transport settings: the loading,
// container and customer-supply switches, the two formulas and the own
// distance. A resource whose material calculation does not read keeps its
// own prices. Returns how many resources took new prices.
int UpdateResourcePricesFrom(TKvRascenka& item, const TKvRascenka& source, unsigned kinds);

}  // namespace orven
