#pragma once
// The rate items of a local estimate kept as one compressed blob: RawList in
// memory, the LIST column of its DOCUMENTS row in the database. The blob is
// a plain zlib stream (level 1) of the top section's stream form, with no
// header of our own; a blob of 10 bytes or fewer holds nothing. The working
// collection (TKvDocument::Collection) is made from the blob on first use
// and written back when the document is saved or copied.
//
// LoadCollection may run on collection workers for different documents at
// once: it touches only its own document, and fetches a missing blob under
// DocumentListLock().

#include <cstdint>
#include <string>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

class TKvDocument;
class TCollectionRasc;
class TKvRascenka;

// A blob this size or smaller counts as empty.
inline constexpr std::int64_t kEmptyCollectionBlobBytes = 10;
// Inflated size a blob may reach; a section stream of a real estimate stays
// far below. Beyond it the blob is taken as damaged. (Deflate cannot pack
// better than about 1032:1, so the output is bounded by the blob's size as
// well; this cap is what keeps a hostile blob of some megabytes from taking
// gigabytes.)
inline constexpr std::int64_t kMaxInflatedCollectionBytes = std::int64_t{512} << 20;

// ---- the blob codec --------------------------------------------------------

// Empties `out` and writes the collection's section stream into it as a zlib
// stream at level 1; deleted entries are dropped with `purgeDeleted` (and
// once their keeping time has run out in any case). `out` is left at 0.
void DeflateCollection(const TCollectionRasc& collection, TMemoryStream& out, bool purgeDeleted);

// Inflates the blob (from its start) and reads the section stream into
// `into` (which the section reader rebuilds), inflating a chunk at a time as
// the reader goes, so that the section stream is never held whole. A blob
// of 10 bytes or fewer reads nothing. `documentLabel` names the document in
// error texts. The read has a memory budget of its own for the section
// stream's bytes, as its first block's header gives them (model/rascenka/
// object_budget.h): the document's sections, rate items, resources and
// corrections may take kStreamBudgetRate's base plus its rate per byte.
//
// Throws EReadError naming the document when the blob is not a zlib stream,
// is cut short or damaged, or would inflate beyond `maxBytes` (whatever the
// section reader made of it); `into` is then left as far as it was read,
// except beyond `maxBytes`, when it is emptied. Throws
// EObjectBudgetExceeded (a read error) naming the document when the budget
// runs out; `into` is then emptied. Throws as TCollectionRasc::LoadFromStream
// (the text prefixed with the document's name) for a damaged section
// stream. `raw` keeps its bytes and is left at position 0.
void InflateCollection(TMemoryStream& raw, TCollectionRasc& into, std::string_view documentLabel = {},
                       std::int64_t maxBytes = kMaxInflatedCollectionBytes);

// The raw zlib stage alone, for tests and the benchmark: `out` emptied and
// given the level-1 zlib stream of the bytes; and its inverse (a blob of 10
// bytes or fewer gives nothing), which throws as InflateCollection, with
// `out` holding what was inflated before the failure. `out` is left at 0.
void DeflateBytes(std::string_view bytes, TMemoryStream& out);
void InflateBytes(std::string_view blob, TMemoryStream& out, std::string_view documentLabel = {},
                  std::int64_t maxBytes = kMaxInflatedCollectionBytes);

// ---- the document's collection --------------------------------------------

// Makes the document's collection available. Below kind 10: false and no
// collection. Otherwise the collection is created when missing and refilled
// when just created, with `reload` or when not read whole before: emptied;
// with an empty RawList the LIST blob is fetched through
// DocumentListSource() under DocumentListLock(); the blob is read; expired
// deleted entries are purged (ListDirty and the change mark when any went);
// then coefficients are inherited, unique numbers assigned (a new counter
// goes to UniqueCounter with ListDirty and the change mark), classifier sets
// refreshed and rate items numbered.
// Without refilling only the coefficients are inherited. True when the
// collection holds at least one entry. Throws what InflateCollection and
// the list source throw; the collection is then left as InflateCollection
// leaves it (as far as it was read, or empty when over its budget) with
// ReadWhole off, and RawList keeps its bytes.
bool LoadCollection(TKvDocument& doc, bool reload);

struct TStoreCollectionParams {
  bool force = false;         // RawList is rewritten even when ListDirty is off
  bool purgeDeleted = false;  // deleted entries are left out of the blob
};

// With a collection: nothing when it was not read whole (RawList keeps the
// stored blob); else assigns unique numbers (a new counter sets ListDirty
// and the change mark), then with `force` or ListDirty rewrites RawList
// from the collection and sets ListDirty and the change mark. Without one,
// a local estimate with an empty RawList fetches its LIST blob (no lock).
// RawList is left at position 0. Database failures propagate.
void StoreCollection(TKvDocument& doc, const TStoreCollectionParams& params = {});

// Section numbers (dotted) and running rate-item numbers from 1; nothing is
// numbered with `numbering` off; `actMode` fixes the numbers of an act.
void NumberRateItems(TCollectionRasc& collection, bool numbering, bool actMode);

// The numbering switch and act mode LoadCollection uses for the document.
bool RateItemNumberingOn(const TKvDocument& doc);
bool RateItemActMode(const TKvDocument& doc);

// Stores a performed volume for the rate item of a document of the tree
// (divided by the item's coefficient 15 when that is neither 0 nor 1,
// rounded to 8 decimals). True when the value changed by more than 1e-8.
// With UnloadCollections the collection is stored at once and freed.
// Throws what LoadCollection throws.
bool SetRateItemPerformedVolume(TKvDocument& tree, std::string_view documentId, std::string_view rateItemId,
                                double quantity);

// Whether collections loaded only for an operation are released afterwards:
// TDocumentServices::UnloadCollections of the installed document services.
bool UnloadCollections();

// The document's name for error texts: its name, or its id when unnamed.
std::string CollectionDocumentLabel(const TKvDocument& doc);

}  // namespace orven
