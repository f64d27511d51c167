#pragma once
// Inclusion in calculation, coefficients set through a subtree, general
// contractor's supply and the applicable coefficient numbers of documents;
// and the overloads for sections and rate items that look the project's
// general-production-cost method up from the root document that owns them.
//
// Documents excluded from calculation (bit 0 of FCalculateDoc) are left
// alone with their subtree by the walks here.

#include <optional>

#include "model/document/kv_document.h"
#include "model/rascenka/applicable_coefficients.h"
#include "model/section/section_state.h"

namespace orven {

bool IsIncludedInCalculation(const TKvDocument& doc);
// The bit alone, as a reader sets it: nothing is marked for writing.
void SetIncludedInCalculation(TKvDocument& doc, bool on);
// The bit, then the options are marked for writing and the state is 1
// (unless deleted).
void SetIncludedAndMark(TKvDocument& doc, bool on);

// The general-production-cost method of the project options of the root
// above the document; none when the root carries none.
std::optional<int> ProjectOverheadMethod(const TKvDocument& doc);

// For a document included in calculation: the coefficient on its own set as
// given; for a local estimate the collection is loaded and every section and
// item below takes it not in force (a change there marks the list changed
// and, with UnloadCollections, stores and releases the collection); then
// every child document takes it not in force. The document's options are
// marked changed. True when the document's collection had the coefficient
// in force somewhere. Throws what LoadCollection and StoreCollection throw.
bool SetCoefficientInTree(TKvDocument& doc, const TCoefficientSetting& setting);

// False for a document excluded from calculation; a local estimate's
// collection is loaded for the test (and released again when it was not
// loaded before); true when it or a child document holds such a supply.
// Throws what LoadCollection throws.
bool HasGeneralContractorSupply(TKvDocument& doc);

struct TDocumentCoeffQuery {
  int regime = 0;  // RegimeNaklad of the project options
  bool with147 = false;
  bool dropX = false;
};
// Kind 14: the regime extras only; kind 13: G and the regime extras; any
// other: Bdoc, 147 when asked, 148, 154, 155, G below kind 10, Kind2 and
// Kind1 by the set's season flags, the regime extras and the project mode
// step. X removed when asked.
TKoeffSet160 GetApplicableCoefficients(const TKvDocument& doc, const TDocumentCoeffQuery& query);
// The section and rate-item rules with the project's method looked up from
// the document that owns them (none when there is none).
TKoeffSet160 GetApplicableCoefficientsInProject(const TCollectionRasc& section, TSectionCoeffQuery query);
TKoeffSet160 GetApplicableCoefficientsInProject(const TKvRascenka& item, TItemCoeffQuery query);

}  // namespace orven
