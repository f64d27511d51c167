#pragma once
// A resource made from a line that is itself a resource, and the rent pass
// over machine lines: a rented machine line (or the machine that replaces a
// rented one) priced again at its rented-machine price. The price and the
// rent setting of the machine record come through the resource services
// (TKvResursServices, installed by the program); without them nothing
// changes.

namespace orven {

class TCurParam;
class TKvRascenka;
class TKvResursFull;

// The resource takes the line's code, texts, kind, prices, region, mass,
// storage basis, marks, options, cargo group, machine record and material
// calculation (copies; none when the line has none), with `quantity` as its
// norm. The inverse of AssignFromResource (model/rascenka/rate_item_refresh.h).
void AssignFromEstimateLine(TKvResursFull& resource, const TKvRascenka& line, double quantity);

// A machine line marked as rented whose machine record's rent setting is at
// least 1: a resource is made from the line, priced as a rented machine and
// the line made from it again. False, the line untouched, otherwise or when
// the program installed no rent pricing.
bool RepriceRentedMachineLine(TKvRascenka& line, const TCurParam* parameters);

// The machine that replaces a rented one with a positive rent setting is
// rented too, at its rented-machine price. False, unchanged, otherwise.
bool RentReplacingMachine(TKvResursFull& replacing, const TKvResursFull& replaced,
                          const TCurParam* parameters);

}  // namespace orven
