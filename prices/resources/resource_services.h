#pragma once
// What the resource record asks of pricing (TKvResursServices,
// model/records/kv_resurs_full.h), answered from the material calculation
// and machine record the resource carries: whether its price variants are in
// force, whether its estimate price is given explicitly, its VAT rate text,
// the rent mode of a rented machine's record and its rented-machine price
// (the rent pass of replacements and price updates), the reset of a machine record
// and the interface translation.
// The program installs them at start-up (app/services_setup.h).
//
// The vehicle transport model ("STOIMP") and the machine record ("PARM") of
// a resource's XML form are written and read here too.
//
// Not answered yet: the names of averaged-indicator regions, which need the
// normative bases.

#include "model/records/kv_resurs_full.h"

namespace orven {

class TPriceNabor;
class TStoimPerevoz;

// Every hook throws EReadError when the stored calculation or record it
// reads is damaged; the resource is then left as it was.
TKvResursServices ResourceRecordServices();

// The hooks one by one, for the program's and the tests' use.
bool ResourceHasActiveVariants(const TKvResursFull& resource);
bool ResourceHasExplicitEstimatePrice(const TKvResursFull& resource);
// "20"; " 7" for the reduced rate; " - " when any part is exempt.
std::string ResourceVatRateText(const TKvResursFull& resource);
// The machine record in rent mode (made when missing), the rent payment the
// estimate price unless that is explicit; with `clearWages` the record's
// wage amounts cleared. A record already in rent mode keeps its payment.
void EnsureResourceRentMode(TKvResursFull& resource, bool clearWages);
// The rent setting (rent limit mode) of the resource's machine record; 0
// without one.
int ResourceRentSetting(const TKvResursFull& resource);
// The rented-machine price with the machine pricing of `params` (none: the
// defaults, no grade tables, no base record).
void PriceRentedResource(TKvResursFull& resource, const TCurParam* params);
// A machine record's stored run back to its defaults; a run that does not
// read gives a fresh record's.
std::string ResetMachineRecord(std::string_view stored);
// The resource's vehicle transport model (with parameters given) and its
// machine record as their own elements under "Prices".
void WriteResourceXmlExtras(const TKvResursFull& resource, pugi::xml_node prices, const TCurParam* params);
// The model's vehicle, by its key, from the price set: a priced vehicle
// first, then an automatically priced one; the copy's code loses its
// variant suffix and becomes the model's key. False when the set holds
// neither (the model is left as it was).
bool TakeVehicleFromSet(TStoimPerevoz& model, const TPriceNabor& set);
// Reads them back: the model's vehicle is taken by its key from the price
// set of the parameters (a priced vehicle, else an automatically priced
// one), its code without the variant suffix. Equipment read for calculation
// (not `asStored`) is priced from its norms; a material's stored transport
// and procurement parts are kept as formulas where the calculation without
// tariffs would give others.
void ReadResourceXmlExtras(TKvResursFull& resource, const pugi::xml_node& element, const TCurParam* params,
                           bool asStored);

}  // namespace orven
