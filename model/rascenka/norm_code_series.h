#pragma once
// Norm-code series: the classification tests other subsystems ask of a
// rate item by its code and kind, and the mapping of codes of the older
// series (Е, ЕН, ЕД, М, РН, В, П) to the current one (КБ, КМ, КР, КВ, КП),
// with the fixed tables of collection 30 (11 whole codes, 97 prefixes).
//
// Settled where the rules leave it open: a collection-30 code with fewer
// than two hyphens is not looked up in the prefix table (its empty prefix
// would match the first new collection without an old counterpart) and is
// mapped by its letters; a code written with leading zeros ("00В12-1")
// loses them with its book part rather than keeping the book part twice;
// for "ТЕ" norms the labour coefficient takes the
// value 30.37 with the text "30.39", as stored projects carry it.

#include <string>
#include <string_view>

namespace orven {

class TKvRascenka;

// The code without leading zeros, cut after its last character that is not
// a digit ("Е30" gives "Е"; digits only give "").
std::string SeriesCodeLetters(std::string_view code);
// The code without leading zeros, from its first "-" or digit on.
std::string SeriesCodeDigits(std::string_view code);

// The code in the current series; the code itself when it has no mapping.
std::string MapRateCodeToNewSeries(std::string_view code);
// A correction's code in the current series: the letter mapping alone.
std::string MapCorrectionCode(std::string_view code);

// The book part of the item's code: its comparison form's first eight
// characters without leading zeros and trailing blanks ("КВ12").
std::string GetNormCollectionCode(const TKvRascenka& item);
// Collections В1 to В30 (КВ1 to КВ30 alike).
bool IsRestorationNorm(const TKvRascenka& item);
// Collections П1 to П9, or kind of works 2.
bool IsRepairNorm(const TKvRascenka& item);
// Position kind 6, or norm source 31.
bool IsSpecialPosition(const TKvRascenka& item);
// Resources present and every unit-cost amount 0.
bool HasResourcesWithoutUnitCost(const TKvRascenka& item);
// The interface-language "Демонтаж" for an item with a demolition
// correction; empty otherwise.
std::string GetDemolitionText(const TKvRascenka& item);

// Mode 1 of the resource-text refresh: a norm whose code begins "ТГ" takes
// coefficient 64 = 29.29, one beginning "ТЕ" 30.37 (text "30.39"); true
// when set. Mode 0 (names and units from the wage tables and the base)
// needs the normative base and is not done here: false.
bool RefreshResourceTexts(TKvRascenka& item, int language, int mode);

}  // namespace orven
