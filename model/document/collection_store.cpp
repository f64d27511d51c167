// The compressed collection of a local estimate: the zlib codec of the LIST
// blob and the loading, storing and numbering of the document's collection.
#include "model/document/collection_store.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "core/errors.h"
#include "core/number/rounding.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/rascenka/object_budget.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_services.h"
#include "model/services/document_list_source.h"
#include "model/services/shell_services.h"

namespace orven {
namespace {

std::atomic<bool> gUnloadCollections{false};

// The section reader's switch for the current stream form; always on here.
constexpr int kCurrentSectionForm = 1;
constexpr std::size_t kInflateChunk = 256 * 1024;

std::string DocumentPrefix(std::string_view label) {
  std::string text = T("Ошибка чтения позиций документа");
  if (!label.empty()) text += " " + std::string(label);
  return text;
}

[[noreturn]] void ThrowBlobError(std::string_view label, const std::string& what) {
  throw EReadError(std::string(EReadError().what()) + ": " + DocumentPrefix(label) + ": " + what);
}

// RFC 1950 header: deflate method, a window zlib takes, check bits right.
bool HasZlibHeader(std::string_view blob) {
  if (blob.size() < 2) return false;
  const auto cmf = static_cast<unsigned char>(blob[0]);
  const auto flg = static_cast<unsigned char>(blob[1]);
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

// Keeps RawList at its start whatever way the caller leaves.
struct TRewind {
  TMemoryStream& stream;
  ~TRewind() { stream.SetPosition(0); }
};

void MarkListChanged(TKvDocument& doc) {
  doc.ListDirty = true;
  // Set directly: the document's own flag only, since collection workers
  // must not touch the root's project options. A deleted document stays so.
  if (doc.ChangeState != kDocDeleted) doc.ChangeState = kDocChanged;
}

// Gives unique numbers from the collection's counter; a new counter goes to
// both the collection and the document, and the blob counts as changed.
void AssignUniqueNumbers(TKvDocument& doc, TCollectionRasc& c) {
  std::int32_t counter = c.FUnicode;
  c.AssignNumbers(counter);
  if (counter != doc.UniqueCounter || counter != c.FUnicode) {
    c.FUnicode = counter;
    doc.UniqueCounter = counter;
    MarkListChanged(doc);
  }
}

void FetchList(TKvDocument& doc) {
  DocumentListSource().FetchDocumentList(doc.Id, doc.RawList);
  doc.RawList.SetPosition(0);
}

}  // namespace

// ---- codec --------------------------------------------------------------------

void DeflateBytes(std::string_view bytes, TMemoryStream& out) {
  out.Clear();
  z_stream z{};
  if (deflateInit(&z, 1) != Z_OK) throw EWriteError("zlib: deflateInit failed");
  const uLong bound = deflateBound(&z, static_cast<uLong>(bytes.size()));
  out.SetSize(static_cast<std::int64_t>(bound));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.next_out = out.Memory();
  int rc = Z_OK;
  // avail_in is 32 bits wide; larger inputs go in pieces. The output has
  // room for the whole bound, so every call takes all the input it gets.
  std::size_t left = bytes.size();
  for (;;) {
    if (z.avail_in == 0 && left > 0) {
      const uInt piece = static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max() / 2));
      z.avail_in = piece;
      left -= piece;
    }
    z.avail_out =
        static_cast<uInt>(std::min<std::uint64_t>(bound - z.total_out, std::numeric_limits<uInt>::max()));
    rc = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
    if (rc == Z_BUF_ERROR && z.avail_out == 0) break;
  }
  const uLong written = z.total_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw EWriteError("zlib: deflate failed");
  out.SetSize(static_cast<std::int64_t>(written));
  out.SetPosition(0);
}

void InflateBytes(std::string_view blob, TMemoryStream& out, std::string_view documentLabel,
                  std::int64_t maxBytes) {
  out.Clear();
  if (static_cast<std::int64_t>(blob.size()) <= kEmptyCollectionBlobBytes) return;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) ThrowBlobError(documentLabel, T("не удалось начать распаковку"));
  struct TEnd {
    z_stream& z;
    ~TEnd() { inflateEnd(&z); }
  } end{z};
  // A section stream packs some 10 to 25 times; growing from a guess
  // saves most of the copies.
  out.Reserve(static_cast<std::size_t>(
      std::min<std::int64_t>(maxBytes, static_cast<std::int64_t>(blob.size()) * 16)));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(blob.data()));
  std::size_t inLeft = blob.size();
  std::int64_t produced = 0;
  for (;;) {
    if (z.avail_in == 0 && inLeft > 0) {
      const uInt piece =
          static_cast<uInt>(std::min<std::size_t>(inLeft, std::numeric_limits<uInt>::max() / 2));
      z.avail_in = piece;
      inLeft -= piece;
    }
    // One byte past the cap is room enough to see the cap exceeded.
    const std::int64_t room =
        std::min<std::int64_t>(static_cast<std::int64_t>(kInflateChunk), maxBytes - produced + 1);
    out.SetSize(produced + room);
    z.next_out = out.Memory() + produced;
    z.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&z, Z_NO_FLUSH);
    produced += room - static_cast<std::int64_t>(z.avail_out);
    out.SetSize(produced);
    if (produced > maxBytes) {
      out.SetSize(maxBytes);
      out.SetPosition(0);
      ThrowBlobError(documentLabel,
                     T("распакованные данные больше") + " " + std::to_string(maxBytes) + " " + T("байт"));
    }
    if (rc == Z_STREAM_END) break;
    if (rc == Z_OK) continue;
    out.SetPosition(0);
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && inLeft == 0) {
      ThrowBlobError(documentLabel, T("сжатые данные обрываются"));
    }
    std::string detail =
        produced == 0 && !HasZlibHeader(blob) ? T("данные не сжаты zlib") : T("сжатые данные повреждены");
    if (z.msg != nullptr) detail += std::string(" (") + z.msg + ")";
    ThrowBlobError(documentLabel, detail);
  }
  out.SetPosition(0);
}

void DeflateCollection(const TCollectionRasc& collection, TMemoryStream& out, bool purgeDeleted) {
  TMemoryStream plain;
  collection.SaveToStream(plain, purgeDeleted);
  DeflateBytes(plain.View(), out);
}

void InflateCollection(TMemoryStream& raw, TCollectionRasc& into, std::string_view documentLabel,
                       std::int64_t maxBytes) {
  TRewind rewind{raw};
  if (raw.Size() <= kEmptyCollectionBlobBytes) return;
  TMemoryStream plain;
  std::exception_ptr inflateFailure;
  try {
    InflateBytes(raw.View(), plain, documentLabel, maxBytes);
  } catch (const EReadError&) {
    inflateFailure = std::current_exception();
  }
  plain.SetPosition(0);
  // The document's own budget, for the bytes the blob inflated to.
  TObjectBudgetScope budget(plain.Size(), kStreamBudgetRate, true);
  if (inflateFailure) {
    // Read what could be inflated, so the collection is left as far as the
    // blob was readable; the inflater's error is the one that counts. Output
    // cut at the cap is not read: the blob is no collection of ours.
    if (plain.Size() > 0 && plain.Size() < maxBytes) {
      try {
        into.LoadFromStream(plain, kCurrentSectionForm);
      } catch (const EObjectBudgetExceeded&) {
        into.ClearEntries();
      } catch (const std::exception&) {
        // Expected: the section stream is cut where inflation stopped.
      }
    }
    std::rethrow_exception(inflateFailure);
  }
  try {
    into.LoadFromStream(plain, kCurrentSectionForm);
  } catch (const EObjectBudgetExceeded& e) {
    // What was made is junk the size of the budget: let it go now.
    into.ClearEntries();
    throw EObjectBudgetExceeded(DocumentPrefix(documentLabel) + ": " + e.what());
  } catch (const EReadError& e) {
    throw EReadError(DocumentPrefix(documentLabel) + ": " + e.what());
  } catch (const EInvalid& e) {
    throw EInvalid(DocumentPrefix(documentLabel) + ": " + e.what());
  }
}

// ---- the document's collection --------------------------------------------

std::string CollectionDocumentLabel(const TKvDocument& doc) {
  std::string label;
  if (!doc.Name.empty()) label = "\"" + doc.Name + "\"";
  if (!doc.Id.empty()) label += label.empty() ? doc.Id : " (" + doc.Id + ")";
  return label;
}

bool RateItemNumberingOn(const TKvDocument& doc) {
  const TProjectOptions* po = doc.GetRoot().ProjectOptions;
  // The second inverted switch of the options' first block turns it off.
  return po == nullptr || !po->IsRateNumberingOff();
}

bool RateItemActMode(const TKvDocument& doc) { return doc.GetRoot().Kind == kDocAct; }

void NumberRateItems(TCollectionRasc& collection, bool numbering, bool actMode) {
  std::int32_t sectionCounter = 1;
  std::int32_t itemCounter = 1;
  // The root section itself takes no printed number: its sections are 1, 2…
  collection.NumberItems("", sectionCounter,
                         {.fixNumbers = actMode, .numberThis = numbering, .skipThis = true}, itemCounter);
}

bool LoadCollection(TKvDocument& doc, bool reload) {
  if (doc.Kind < kDocLocalEstimate) return false;
  bool refill = reload;
  if (!doc.Collection) {
    doc.Collection = std::make_unique<TCollectionRasc>();
    refill = true;
  }
  TCollectionRasc& c = *doc.Collection;
  // A collection an earlier load left part-read is read again: used as it
  // is, it would price less than the document holds.
  if (!c.ReadWhole) refill = true;
  if (!refill) {
    c.InheritCoefficients(&doc);
    return c.HasEntries();
  }
  c.ClearEntries();
  c.ReadWhole = false;
  {
    TRewind rewind{doc.RawList};
    if (doc.RawList.Size() == 0) {
      std::lock_guard<std::mutex> hold(DocumentListLock());
      FetchList(doc);
    }
    if (doc.RawList.Size() > kEmptyCollectionBlobBytes) {
      InflateCollection(doc.RawList, c, CollectionDocumentLabel(doc));
    }
  }
  c.ReadWhole = true;
  if (c.PurgeExpiredDeleted()) MarkListChanged(doc);
  c.InheritCoefficients(&doc);
  AssignUniqueNumbers(doc, c);
  LoadClassifierSets(c, doc);
  NumberRateItems(c, RateItemNumberingOn(doc), RateItemActMode(doc));
  return c.HasEntries();
}

void StoreCollection(TKvDocument& doc, const TStoreCollectionParams& params) {
  TRewind rewind{doc.RawList};
  if (doc.Collection) {
    // Written, a part-read collection would take the rest of the blob with
    // it: the blob stays as stored.
    if (!doc.Collection->ReadWhole) return;
    AssignUniqueNumbers(doc, *doc.Collection);
    if (params.force || doc.ListDirty) {
      DeflateCollection(*doc.Collection, doc.RawList, params.purgeDeleted);
      MarkListChanged(doc);
    }
  } else if (doc.Kind >= kDocLocalEstimate && doc.RawList.Size() == 0) {
    FetchList(doc);
  }
}

bool SetRateItemPerformedVolume(TKvDocument& tree, std::string_view documentId, std::string_view rateItemId,
                                double quantity) {
  TKvDocument* doc = tree.FindById(documentId);
  if (doc == nullptr) return false;
  bool changed = false;
  const bool unload = UnloadCollections();
  if (LoadCollection(*doc, false)) {
    if (TKvRascenka* item = doc->Collection->FindItemById(rateItemId)) {
      EvaluateVolumeFormulas(*item, *doc);
      const double k15 = item->Coefficients.Koef(15);
      if (k15 != 0 && k15 != 1) quantity /= k15;
      quantity = RoundToDecimals(8, quantity);
      if (std::fabs(quantity - item->VipUser) > 1e-8) {
        item->VipUser = quantity;
        item->VipT.clear();
        MarkListChanged(*doc);
        changed = true;
      }
    }
  }
  if (unload && doc->Collection) {
    // Whatever the collection holds that the blob does not (earlier edits
    // included) is written before it goes, so nothing is lost.
    StoreCollection(*doc, {.force = changed});
    doc->Collection.reset();
  }
  return changed;
}

bool UnloadCollections() { return gUnloadCollections.load(std::memory_order_relaxed); }
void SetUnloadCollections(bool on) { gUnloadCollections.store(on, std::memory_order_relaxed); }

}  // namespace orven
