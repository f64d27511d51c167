#pragma once
// The figures of the previous period for the act being calculated, taken
// from the newest KB-3 certificate of its contract (REESTRFM3).

#include <string_view>

namespace orven {

class TdmPrg;
class VipolRecN1;

// Reads the newest certificate head row of the contract (REESTRFM3 with an
// empty ID; by MYEAR, MMONTH, MENDDAY, MSTARTDAY descending) in a read-only
// concurrency, nowait transaction and turns its total into previous-period
// figures: Haspredvar and Calculated set, DATUS the period's first day,
// predYear/Obpredyear the work before this year and predmonth/Obpredmonth
// the work of this year up to the certificate, the digits copied. False,
// with the figures unchanged, when the contract has no certificate.
// Throws EInvalid when disconnected, for a certificate text that does not
// read or a period that is no date; EFbError on a database error. The
// figures are unchanged on any failure.
bool LoadLatestCertificateFigures(TdmPrg& prg, std::string_view contractId, VipolRecN1& figures);

}  // namespace orven
