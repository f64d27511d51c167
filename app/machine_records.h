#pragma once
// Machine pricing's read of a code's stored operating-cost record from a
// normative base's PRMASH table: the hook TMachinePricing::ReadMachineRecord
// is filled with it once the region base is open.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orven {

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

}  // namespace orven
