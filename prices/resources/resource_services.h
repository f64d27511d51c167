#pragma once
// What the resource record asks of pricing (TKvResursServices,
// model/records/kv_resurs_full.h), answered from the material calculation
// and machine record the resource carries: whether its price variants are in
// force, whether its estimate price is given explicitly, its VAT rate text,
// the rent mode of a rented machine's record, the reset of a machine record
// and the interface translation.
// The program installs them at start-up (app/services_setup.h).
//
// Not answered yet: the XML keys of the material calculation and machine
// record (kept as stored) and the names of averaged-indicator regions, which
// need the normative bases.

#include "model/records/kv_resurs_full.h"

namespace orven {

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
// A machine record's stored run back to its defaults; a run that does not
// read gives a fresh record's.
std::string ResetMachineRecord(std::string_view stored);

}  // namespace orven
