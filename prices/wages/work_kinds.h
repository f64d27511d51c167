#pragma once
// The two numberings of labour kinds: the work kind a user picks (1..27,
// 32..35, 70, 72), which names a grid and its phrase, and the code kind that
// the prefix of a tariff resource code gives (1..35; calc/engine/tariff_code.h).

#include <string>

namespace orven {

// The code kind a work kind reads: 17 -> 16, 32 -> 2, 33 -> 31, 34 -> 32,
// 35 -> 33, 70 -> 34, 72 -> 35; every other number unchanged.
int WorkKindToCodeKind(int workKind);

// The work kind's name (language 0 Russian, otherwise Ukrainian); empty
// for kinds without a name (10 among them).
std::string WorkKindName(int workKind, int language);

// The grid's description as the object of a verb ("тарифную сетку для ...");
// kinds without their own phrase take that of kind 1.
std::string TariffGridPhrase(int workKind, int language);

}  // namespace orven
