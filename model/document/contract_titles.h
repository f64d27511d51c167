#pragma once
// The contract line that heads contract prices and acts, in the project's
// document language (Ukrainian when it is 1): a contract number and date, a
// supplementary agreement to a main contract, or the blank form to be
// filled in by hand. Nothing passes through the interface translation.

#include <string>

#include "model/document/kv_document.h"

namespace orven {

// Empty without project options (the root carries them), and, when open
// dates are honoured, for a contract price whose project prints its dates
// open or an act whose project prints its contract date open. The blank
// form for those otherwise; "Доп. соглашение № …" when the main contract's
// number (trimmed) is not empty, else "Договор № …". A blank contract
// number reads "_______"; dates "dd.mm.yyyy".
std::string GetContractTitle(const TKvDocument& doc, bool honourOpenDates);

}  // namespace orven
