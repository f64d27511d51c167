#pragma once
// Filling the calculation parameters of a project window from the project
// options of its root document before a whole-project calculation.

#include <string>

#include "model/params/cur_param.h"

namespace orven {

class TKvDocument;
class TProjectOptions;

// Takes the switches, digits, regions, coefficients and energy tables of the
// project options into the parameters, and the kind flags, actual
// consumption and printed-form texts of the document. A document without
// project options of its own is read through its root's. Parameters the
// caller sets (FOnlyOtklon, FUseHKoeff, FOprDefault, FOnlyResurs, InBasis,
// Rasshifredinica, PerformedVolumes, the classifier filter, the act figures)
// are left alone. Never throws except std::bad_alloc.
void PrepareCurParam(TCurParam& params, const TProjectOptions& options, const TKvDocument* document);
// The same with the project options of the document's root; a root without
// project options leaves the parameters unchanged and returns false.
bool PrepareCurParam(TCurParam& params, const TKvDocument& document);

// Summary kind number and the chapter limit of its kind object.
int SummaryKindChapterLimit(int tipSvodChN);
// 20.0 for taxation systems 1, 2, 5, 8, 9; else 0.
double VatRateOfTaxSystem(int systemNalog);

}  // namespace orven
