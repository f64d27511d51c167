#pragma once
// A machine resource priced from its operating-cost record: the record read
// from the resource's stored form, its machine-hour cost calculated with the
// calculation's tariff grids, and the cost, its wage part, the machinists'
// labour and the crew grade written into the resource's estimate price.

#include "calc/engine/machine_hour_costs.h"

namespace orven {

class TKvResursFull;
class TParamMash;
class _uTCollectionRaz;

// Reads the resource's stored record into `record`; false (record
// untouched) when the resource carries none. Throws EReadError when the
// stored record is damaged.
bool ReadMachineRecord(const TKvResursFull& resource, TParamMash& record);

// False (nothing changed) when the resource carries no record or its price
// is explicit. Throws EReadError when the stored record is damaged; the
// resource is then left as it was.
bool PriceMachineFromRecord(TKvResursFull& resource, const _uTCollectionRaz& grades);

// The engine's machine-hour costs from a machine's stored record: the
// energy of the carriers that count and the compressed air of an hour. The
// program installs them at start-up (TMachineHourCostsScope). They keep the
// figures of each record they read, by its stored bytes.
TMachineHourCosts MachineHourCostsFromRecords();

}  // namespace orven
