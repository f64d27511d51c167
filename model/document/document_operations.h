#pragma once
// Operations of the document tree no other part owns: the nearest object
// estimate of a document, and the eight individual rate tables handed down
// a subtree (four of the options: temporary buildings, winter rise, summer
// rise, risks; four of the coefficient set: profit, administrative costs
// and their second pair). Handing tables down neither marks documents
// changed nor touches collections.

#include "model/records/individual.h"

namespace orven {

class TKvDocument;

// The document itself when it is an object estimate (kind 8); null for kind
// 7 or below; otherwise its parent's answer (null at the top).
TKvDocument* GetObjectEstimate(TKvDocument& doc);

// The classifier sets of the subtree refreshed from the project's
// assignments, and the codes texts rebuilt: `which` 0 both classifiers, 1 the
// first, 2 the second. Both texts are emptied first; with no active
// classifier nothing else happens. The top node reads the project's
// assignments; every node refills its own set, the sets of its loaded
// collection, its children, and then appends its own set's codes to its
// texts (each code followed by "#", a code already there left out).
void GetClassifierTexts(TKvDocument& doc, int which);

enum class TOptionsTable { TemporaryBuildings, Winter, Summer, Risk };
enum class TCoefficientTable { Profit, Admin, SecondProfit, SecondAdmin };

// With a table: `apply` makes the document's table a copy of it, not its
// own; otherwise a table not its own becomes a copy, and the document's
// table is its own exactly when it differs from the given one. Then each
// child with the document's table. Without a table the document is left
// alone and hands its table down.
void PropagateOptionsTable(TKvDocument& doc, TOptionsTable which, const TIndividual* table, bool apply);
// The same without apply, always with a table.
void PropagateCoefficientTable(TKvDocument& doc, TCoefficientTable which, const TIndividual& table);

}  // namespace orven
