#pragma once
// Machine pricing's read of a code's stored operating-cost record from a
// normative base's PRMASH table: the hook TMachinePricing::ReadMachineRecord
// is filled with it once the region base is open. A resource's price and
// record go back to the user-catalog base, and the rate items' transport
// refresh reloads a carried machine's record from the project's machine
// regions through the program's bases.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "prices/transport/rate_item_transport.h"

namespace orven {

class TCurParam;
class TDBcontroller;
class TdmNDI;
class TKvResursFull;

using TMachineRecordRead =
    std::function<std::optional<std::string>(std::int32_t region, std::string_view code)>;

// Reads through the recalculation cache and the base's read transaction
// while a pricing run is on (TPricingRunScope), so one run asks the base
// once per code and region. None when the base has no row. `base` must
// outlive the hook; database errors propagate.
TMachineRecordRead MachineRecordReader(TdmNDI& base);

// Gives the resource a cleared machine record and applies to it the
// record `base` keeps for the resource's code in `region` (read as
// MachineRecordReader reads): the record's explicit-price flag moves to
// the resource; an explicit price makes the estimate price the release
// price, otherwise the price is the record's machine-hour cost, its wage
// part, the machinists' labour and the crew grade. False when the base has
// no row: the prices stay. Throws EReadError on a damaged record, leaving
// the resource as it was; database errors propagate.
bool LoadResourceMachineCalc(std::int32_t region, TKvResursFull& resource, TdmNDI& base);

// Writes the resource's price as the price of its code in its region of
// the user-catalog base (the machine form for kinds 2, 3, 5 and 11, the
// resource form for the others) and, for machines of kinds 2 and 5, its
// record (a cleared one when it has none) as the code's stored calculation
// there. The record keeps the resource's explicit-price flag, so that
// LoadResourceMachineCalc gives the resource back as it was saved. Each
// write is one committed transaction; database errors propagate.
void SaveResourceMachineCalc(const TKvResursFull& resource, TdmNDI& userCatalogBase);
// The same in the controller's user-catalog base; false (nothing written)
// when it has none open.
bool SaveResourceMachineCalc(const TKvResursFull& resource, TDBcontroller& bases);

// TransportRefreshOf the parameters, with the program's bases (BaseOfRegion):
// a carried vehicle's calculation from the transport regions, a carried machine
// (kinds 2 and 5) its record from the first of the project's two machine
// regions whose base keeps one (LoadResourceMachineCalc; a machine none
// keeps one for stays as it was), each reload in a pricing run over the
// connected bases. `params` and `bases` must outlive
// the result.
TTransportRefresh TransportRefreshWithBases(const TCurParam& params, TDBcontroller& bases);
// What the program installs for the rate items once its bases are open:
// RateItemRefreshServicesOfPrices with TransportRefreshWithBases.
TRateItemRefreshServices RateItemRefreshServicesWithBases(TDBcontroller& bases);

}  // namespace orven
