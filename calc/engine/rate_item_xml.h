#pragma once
// Pieces of reading a rate item from the XML exchange document that older
// writers left for the reader to rebuild.

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace orven {

class TCurParam;
class TKvRascenka;

// The grade code of a labour summary line: the average grade g is the
// "Norma" of the child of `resources` whose "Obosnov" is `key`; the code is
// the integer part of g followed by its fraction ("#.#####") with "." and
// "," turned into "-" and "0" into "O" (3.8 gives "3-8", 3.05 "3-O5"); "1-0"
// without such a line. A fraction of more than one digit adds
// " (разряда 3,85)" to `name` (" (розряду 3,85)" in the Ukrainian
// interface). Never throws; a grade that is no number counts as 0.
std::string GradeCodeFromSummaryLine(const pugi::xml_node& resources, std::string_view key,
                                     std::string& name);

// Fills a rate item from its element of the XML exchange document: the
// attributes and their children, the coefficients (`keepPercents` and
// `mode` as THProperties::LoadFromXml takes them), resources in the form
// this writer keeps and the labour summary lines of older writers as
// labour by grade; lines of one resource take their prices from the
// project's price set. The item is cleared first. Missing attributes read
// as 0 or empty; throws EInvalid when a coefficient or correction holds a
// value that is no number. The carried transport model (STOIMP) is read
// through the installed rate-item services (RateItemRefreshServices); by
// default the line keeps its material calculation without one. A line
// priced by variants keeps their averaged price to kopecks.
void LoadRateItemXml(TKvRascenka& item, const pugi::xml_node& element, const TCurParam* parameters, int mode,
                     int flag);

// Writes the item into `element` in the form LoadRateItemXml reads: the
// attributes FUnicode to Size (the code as it stands), ATTR, FShowAttrib
// (the display attributes on the element itself, left out when they hold
// only reset values), Price, Edinica, the coefficient set in full (HKOEFFI),
// FResurse with one line per resource (Obosnov, Norma, Fact, StatusQ,
// chgObosnov, TipI: the reader takes names and prices from the project's
// price set) and TPoprCollect when the item has corrections. Values in the
// exchange forms (core/markup/xml_util.h). Never throws but std::bad_alloc.
void SaveRateItemXml(const TKvRascenka& item, pugi::xml_node element);

}  // namespace orven
