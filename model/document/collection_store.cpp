// The compressed collection of a local estimate: the zlib codec of the LIST
// blob and the loading, storing and numbering of the document's collection.
#include "model/document/collection_store.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include "core/errors.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "core/stream/zlib_stream.h"
#include "model/document/document_services.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/rascenka/object_budget.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_services.h"
#include "model/section/user_list.h"
#include "model/services/document_list_source.h"
#include "model/services/shell_services.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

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

// The document's own flag only, since collection workers must not touch
// the root's project options. A deleted document stays so.
void MarkListChanged(TKvDocument& doc) { doc.MarkListChanged(); }

// Gives unique numbers from the collection's counter (or the document's,
// when that is further on, so that no number is handed out twice); the
// document always takes the counter. The blob counts as changed only when
// the collection's counter moved: the blob stores that counter, while the
// document's copy is not stored in its row, so a document read from the
// database holds 0 there and would otherwise count as changed on every
// reading.
void AssignUniqueNumbers(TKvDocument& doc, TCollectionRasc& c) {
  const std::int32_t stored = c.FUnicode;
  std::int32_t counter = std::max(c.FUnicode, doc.UniqueCounter);
  c.AssignNumbers(counter);
  doc.UniqueCounter = counter;
  if (counter != stored) {
    c.FUnicode = counter;
    MarkListChanged(doc);
  }
}

void FetchList(TKvDocument& doc) {
  DocumentListSource().FetchDocumentList(doc.Id, doc.RawList);
  doc.RawList.SetPosition(0);
}

// The bytes of the section stream's first block with its header, as its
// header tells (no more than the cap), read ahead without moving the
// stream; what there is when it is the end mark. Throws EReadError when the
// stream is too short for a tag or fails to inflate.
std::int64_t FirstBlockBytes(TInflateStream& plain, std::int64_t maxBytes) {
  std::array<char, 6> header{};
  const std::string_view ahead = plain.Peek(header.size());
  if (ahead.size() < 2) throw EReadError();
  std::memcpy(header.data(), ahead.data(), ahead.size());
  std::int16_t tag = 0;
  std::memcpy(&tag, header.data(), sizeof tag);
  if (tag == kTaggedEndMark || ahead.size() < header.size()) return static_cast<std::int64_t>(ahead.size());
  std::int32_t length = 0;
  std::memcpy(&length, header.data() + sizeof tag, sizeof length);
  return std::min<std::int64_t>(maxBytes, static_cast<std::int64_t>(header.size()) + std::max(length, 0));
}

}  // namespace

// ---- codec --------------------------------------------------------------------

void DeflateBytes(std::string_view bytes, TMemoryStream& out) {
  out.Clear();
  z_stream z{};
  if (deflateInit(&z, 1) != Z_OK) throw EWriteError(T("Не удалось начать сжатие данных (zlib)"));
  const uLong bound = deflateBound(&z, static_cast<uLong>(bytes.size()));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  // Room for the whole bound, left uninitialised: deflate fills what it
  // reports.
  z.next_out = out.WritableTail(static_cast<std::size_t>(bound));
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
  if (rc != Z_STREAM_END) throw EWriteError(T("Ошибка сжатия данных (zlib)"));
  out.CommitTail(static_cast<std::size_t>(written));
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
    // One byte past the cap is room enough to see the cap exceeded. The
    // room is left uninitialised: inflate fills what it reports.
    const std::int64_t room =
        std::min<std::int64_t>(static_cast<std::int64_t>(kInflateChunk), maxBytes - produced + 1);
    z.next_out = out.WritableTail(static_cast<std::size_t>(room));
    z.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&z, Z_NO_FLUSH);
    const std::int64_t got = room - static_cast<std::int64_t>(z.avail_out);
    out.CommitTail(static_cast<std::size_t>(got));
    produced += got;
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
  // One pass: a block's length comes before its bytes and the first block
  // holds nearly the whole stream, so the deflater keeps what is written
  // until that length is filled in and then packs it in one go. Writing
  // the stream a second time only to learn the lengths cost more than
  // holding its bytes for the moment.
  TMemoryStream packed;
  TDeflateStream zlib(packed, 1);
  collection.SaveToStream(zlib, purgeDeleted, DeletedKeepingDays(), Now());
  zlib.Finish();
  out = std::move(packed);
  out.SetPosition(0);
}

void InflateCollection(TMemoryStream& raw, TCollectionRasc& into, std::string_view documentLabel,
                       std::int64_t maxBytes) {
  TRewind rewind{raw};
  if (raw.Size() <= kEmptyCollectionBlobBytes) return;
  // The section stream is inflated as the reader takes it, a chunk at a
  // time, and never held whole.
  TInflateStream plain(raw.View(), maxBytes);
  const auto blobFailure = [&] {
    std::string detail;
    switch (plain.Failure()) {
      case TInflateStream::TFailure::NotZlib:
        detail = T("данные не сжаты zlib");
        break;
      case TInflateStream::TFailure::CutShort:
        ThrowBlobError(documentLabel, T("сжатые данные обрываются"));
      case TInflateStream::TFailure::TooLarge:
        // Output cut at the cap is not read: the blob is no collection of
        // ours.
        into.ClearEntries();
        ThrowBlobError(documentLabel,
                       T("распакованные данные больше") + " " + std::to_string(maxBytes) + " " + T("байт"));
      default:
        detail = T("сжатые данные повреждены");
        break;
    }
    if (!plain.FailureDetail().empty()) detail += " (" + plain.FailureDetail() + ")";
    ThrowBlobError(documentLabel, detail);
  };
  // The document's own budget, for the bytes the blob inflates to: nearly
  // all of them are the first block's, whose length its header gives.
  std::int64_t formBytes = 0;
  try {
    formBytes = FirstBlockBytes(plain, maxBytes);
  } catch (const EReadError&) {
    if (plain.Failure() != TInflateStream::TFailure::None) blobFailure();
    // A stream too short for a header: the reader below says so.
  }
  TObjectBudgetScope budget(formBytes, kStreamBudgetRate, true);
  // Whatever the section reader makes of a blob that fails to inflate, the
  // inflater's error is the one that counts; the collection is left as far
  // as it was read.
  const auto inflaterFirst = [&] {
    if (plain.Failure() == TInflateStream::TFailure::None) {
      try {
        plain.Finish();
      } catch (const EReadError&) {
        // Reported just below.
      }
    }
    if (plain.Failure() != TInflateStream::TFailure::None) blobFailure();
  };
  try {
    into.LoadFromStream(plain, kCurrentSectionForm);
    plain.Finish();
  } catch (const EObjectBudgetExceeded& e) {
    // What was made is junk the size of the budget: let it go now.
    into.ClearEntries();
    inflaterFirst();
    throw EObjectBudgetExceeded(DocumentPrefix(documentLabel) + ": " + e.what());
  } catch (const EReadError& e) {
    inflaterFirst();
    throw EReadError(DocumentPrefix(documentLabel) + ": " + e.what());
  } catch (const EInvalid& e) {
    inflaterFirst();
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
  const TProjectOptions* po = doc.GetRoot().ProjectOptions();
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
    if (params.force || doc.ListDirty()) {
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

bool UnloadCollections() { return DocumentServices().UnloadCollections; }

}  // namespace orven
