#pragma once
// The rates of a book as the normative-base window pages through them: the
// count of a code prefix and the bodies of one page, read from the rate
// table of the base section ("S" and the section in four digits) in code
// order. Only one page of bodies is ever read.
//
// The prefix is matched as a prefix (STARTING WITH), never as a LIKE
// pattern, so "%" and "_" typed by the user are plain characters.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "normbase/basewindow/rate_paging.h"
#include "normbase/rate/ib_rascenka.h"

namespace orven {

class TdmNDI;

// The rate table of a section; empty for a section that has none (a
// negative or too large number, or no such table in the base).
std::string SectionRateTable(TdmNDI& base, int section);

// The number of rates whose stored code begins with the prefix; 0 without
// a rate table. Throws EFbError.
std::int64_t CountRates(TdmNDI& base, int section, std::string_view prefix);

// One row of a page: the rate read from its body (section, book type and
// stored code set), or marked damaged when its body cannot be read.
struct TPageRate {
  std::unique_ptr<TIBRascenka> rate;
  std::string storedCode;  // OBOSNOV
  bool damaged = false;
};

// The rows of records rows.firstRecord .. + rows.rowCount - 1 (1-based, in
// code order) of the prefix. Throws EFbError.
std::vector<TPageRate> ReadRatePage(TdmNDI& base, int section, int bookType, std::string_view prefix,
                                    const TRatePageRows& rows);

// The 1-based record number of a stored code among the prefix's rates, 0
// when there is no such rate.
std::int64_t RecordOfCode(TdmNDI& base, int section, std::string_view prefix, std::string_view storedCode);

}  // namespace orven
