#pragma once
// The registry row of a new project (PROJECTS). Every creator of a project
// row (a new project, a copy, the demo) takes its number here, from the
// sequence PROJ_NUMBER: a sequence hands each caller its own value, also to
// concurrent creators on other connections, while a number computed from
// the rows (the largest plus one) is the same for two creators at once. The
// schema upgrade keeps the sequence beyond every stored number and a unique
// index on UNIQNUM guards the rest.

#include <cstdint>
#include <string_view>

#include "platform/text/delphi_datetime.h"

namespace orven {

class TdmPrg;
class FbTransaction;

// The next project number. The sequence is not transactional: a number
// taken by a creation that is rolled back stays unused. Throws EFbError.
std::int64_t NewProjectNumber(FbTransaction& tr);

// Inserts the PROJECTS row of a new project (GUID, EDITDATE, TYPEPRG and the
// next number) in `tr` without committing; returns the number. Throws
// EInvalid when the write is refused (CheckWriteAllowed) or the id is empty
// or longer than 36 bytes in windows-1251, EFbError (an id that exists).
std::int64_t InsertNewProjectRow(TdmPrg& prg, FbTransaction& tr, std::string_view id, int typePrg,
                                 TDateTime editDate);

}  // namespace orven
