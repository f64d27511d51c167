#pragma once
// The calculation settings a project keeps beside its document tree: the
// OPTDOCSV2 row of its root (the wage-grade tables, the additional-cost
// definitions and the carriage tariffs of the calculation parameters, three
// XML texts) and the TFM3 row of its act figures.

#include <string_view>

namespace orven {

class TdmPrg;
class FbTransaction;
class TCurParam;
class VipolRecN1;

// UPDATE OR INSERT of the root's row in the caller's transaction.
void SaveCurParamToOptDocs(FbTransaction& tr, std::string_view rootId, const TCurParam& params);
// The root's row into the parameters. Without a row the parameters as they
// are (the defaults of their parts) are stored at once, so the next read
// finds the row. A damaged text throws EInvalid naming the document; the
// row stays as it was.
void LoadCurParamFromOptDocs(TdmPrg& prg, std::string_view rootId, TCurParam& params);

// The act figures of the project (ROUNDER and the stream form in INCL;
// the form-3 totals of the other columns belong to the acts) in the
// caller's transaction.
void SaveActFiguresToTfm3(FbTransaction& tr, std::string_view projectId, const VipolRecN1& figures);

}  // namespace orven
