// The tagged stream forms of a document: the tree layout (a node with its
// nested children and the project options) and the node layout (one node).

#include <limits>
#include <string>
#include <vector>

#include "core/stream/tagged.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/section/collection_rasc.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

constexpr std::int16_t kTagRecord = 1;
constexpr std::int16_t kTagReserved = 2;
constexpr std::int16_t kTagProjectOptions = 3;

// The smallest child stream is its end mark alone.
constexpr std::int64_t kMinChildStreamBytes = 2;

// A document label in an error text: at most this many characters of a name.
constexpr std::size_t kLabelNameLength = 80;

void WriteBlob(TStream& record, const TMemoryStream& blob) {
  const std::int64_t size = blob.Size();
  if (size > std::numeric_limits<std::int32_t>::max()) throw EWriteError();
  record.WriteValue<std::int32_t>(static_cast<std::int32_t>(size));
  if (size > 0) record.WriteBuffer(blob.Memory(), static_cast<std::size_t>(size));
}

// The bytes of a memory-held stream, so blocks are read in place.
const std::uint8_t* InPlaceBytes(TStream& stream) {
  if (auto* view = dynamic_cast<TMemoryView*>(&stream)) return view->Memory();
  if (auto* mem = dynamic_cast<TMemoryStream*>(&stream)) return mem->Memory();
  return nullptr;
}

}  // namespace

// Reads document streams, keeping the path of the document being read so
// that a damaged stream is reported with the document it broke in.
class TDocumentStreamReader {
 public:
  void ReadTree(TKvDocument& doc, TStream& source, int depth);
  void ReadNode(TKvDocument& doc, TStream& source);

  // Runs a read and turns any stream failure into EReadError naming the
  // document.
  template <typename Read>
  void Guarded(const Read& read) {
    try {
      read();
    } catch (const EReadError& e) {
      throw EReadError(Message(e.what()));
    } catch (const EInvalid& e) {
      throw EReadError(Message(e.what()));
    }
  }

 private:
  // Reads the next block header; false at the end mark. `block` is left over
  // the payload (in place for memory-held sources, else in `holder`).
  static bool NextBlock(TStream& source, std::int16_t& tag, TMemoryStream& holder, TMemoryView& block);
  void ReadTreeRecord(TKvDocument& doc, TMemoryView& record, int depth);
  void ReadCommonFields(TKvDocument& doc, TStream& record, bool withReservedByte);
  void ReadBlob(TKvDocument& doc, TStream& record);
  // Adds documents to the count; throws EReadError beyond the limit.
  void CountDocument(std::int32_t more);
  void Label(const TKvDocument& doc);
  void NoteFailure();
  std::string Message(const char* what) const;

  template <typename Read>
  void Tracked(const Read& read) {
    try {
      read();
    } catch (const EReadError&) {
      NoteFailure();
      throw;
    } catch (const EInvalid&) {
      NoteFailure();
      throw;
    }
  }

  std::vector<std::string> path_;
  std::string failure_;
  std::int64_t documents_ = 0;
};

bool TDocumentStreamReader::NextBlock(TStream& source, std::int16_t& tag, TMemoryStream& holder,
                                      TMemoryView& block) {
  tag = source.ReadValue<std::int16_t>();
  if (tag == kTaggedEndMark) return false;
  const std::int32_t length = source.ReadValue<std::int32_t>();
  if (length <= 0) {
    block = TMemoryView(nullptr, 0);
    return true;
  }
  if (length > source.Remaining()) throw EReadError();
  const std::int64_t at = source.Position();
  if (const std::uint8_t* bytes = InPlaceBytes(source)) {
    block = TMemoryView(bytes + at, static_cast<std::size_t>(length));
    source.SetPosition(at + length);
  } else {
    holder.Clear();
    holder.CopyFrom(source, length);
    block = TMemoryView(holder.Memory(), static_cast<std::size_t>(length));
  }
  return true;
}

void TDocumentStreamReader::CountDocument(std::int32_t more) {
  documents_ += more;
  if (documents_ > kMaxDocumentsInStream) {
    throw EReadError(std::string(EReadError().what()) + ": " + T("документов в потоке больше") + " " +
                     std::to_string(kMaxDocumentsInStream));
  }
}

void TDocumentStreamReader::Label(const TKvDocument& doc) {
  if (!IsEmptyOrSpaces(doc.Name)) {
    std::string name = Utf8ToCp1251(doc.Name);
    if (name.size() > kLabelNameLength) name = name.substr(0, kLabelNameLength) + "...";
    path_.back() = "\"" + Cp1251ToUtf8(name) + "\"";
  } else if (!doc.Id.empty()) {
    path_.back() = Cp1251ToUtf8(Utf8ToCp1251(doc.Id).substr(0, kLabelNameLength));
  }
}

void TDocumentStreamReader::NoteFailure() {
  if (!failure_.empty()) return;
  for (const std::string& part : path_) {
    if (!failure_.empty()) failure_ += " / ";
    failure_ += part;
  }
}

std::string TDocumentStreamReader::Message(const char* what) const {
  std::string text = T("Ошибка чтения документа");
  if (!failure_.empty()) text += " " + failure_;
  return text + ": " + what;
}

void TDocumentStreamReader::ReadTree(TKvDocument& doc, TStream& source, int depth) {
  if (path_.empty()) path_.push_back("№1");
  Tracked([&] {
    if (depth > kMaxDocumentDepth) {
      throw EReadError(std::string(EReadError().what()) + ": " + T("вложенность документов больше") + " " +
                       std::to_string(kMaxDocumentDepth));
    }
    doc.ClearChildren();
    TMemoryStream holder;
    TMemoryView block(nullptr, 0);
    std::int16_t tag = 0;
    while (NextBlock(source, tag, holder, block)) {
      if (tag == kTagRecord) {
        ReadTreeRecord(doc, block, depth);
      } else if (tag == kTagProjectOptions && doc.ProjectOptions() != nullptr) {
        doc.ProjectOptions()->LoadFromStream(block);
      }
    }
  });
}

void TDocumentStreamReader::ReadCommonFields(TKvDocument& doc, TStream& record, bool withReservedByte) {
  doc.Kind = record.ReadValue<std::uint8_t>();
  StrFromStream(record, doc.Name);
  Label(doc);
  const std::string number = StrFromStream(record);
  doc.SetId(StrFromStream(record));
  Label(doc);
  if (withReservedByte) record.ReadValue<std::uint8_t>();
  doc.options_.LoadFromStream(record);
  // The options' own number wins over the record's.
  if (doc.GetNumber().empty()) doc.SetNumber(number);
  doc.Coefficients.LoadFromStream(record);
  doc.totals_.Edit().LoadFromStream(record);
  ReadBlob(doc, record);
}

void TDocumentStreamReader::ReadBlob(TKvDocument& doc, TStream& record) {
  const std::int32_t n = record.ReadValue<std::int32_t>();
  // A working collection made from the old blob would overwrite the new one
  // at the next store.
  doc.Collection.reset();
  doc.RawList.Clear();
  if (n > 0) {
    if (n > record.Remaining()) throw EReadError();
    doc.RawList.CopyFrom(record, n);
  }
  doc.RawList.SetPosition(0);
}

void TDocumentStreamReader::ReadTreeRecord(TKvDocument& doc, TMemoryView& record, int depth) {
  ReadCommonFields(doc, record, false);
  const std::int32_t count = record.ReadValue<std::int32_t>();
  if (count <= 0) return;
  if (count > record.Remaining() / kMinChildStreamBytes) {
    throw EReadError(std::string(EReadError().what()) + ": " + T("число документов") + " " +
                     std::to_string(count) + " " + T("больше оставшихся байт") + " (" +
                     std::to_string(record.Remaining()) + ")");
  }
  // Refused before any is made: every document costs far more memory than
  // the two bytes a child stream needs at least.
  if (count > kMaxDocumentsInStream - documents_) CountDocument(count);
  for (std::int32_t i = 0; i < count; ++i) {
    CountDocument(1);
    auto child = std::make_unique<TKvDocument>();
    path_.push_back("№" + std::to_string(i + 1));
    ReadTree(*child, record, depth + 1);
    path_.pop_back();
    // Attaching lets the child's subtree inherit from this node.
    doc.AddChild(std::move(child));
  }
}

void TDocumentStreamReader::ReadNode(TKvDocument& doc, TStream& source) {
  if (path_.empty()) path_.push_back("№1");
  Tracked([&] {
    doc.ClearChildren();
    TMemoryStream holder;
    TMemoryView block(nullptr, 0);
    std::int16_t tag = 0;
    while (NextBlock(source, tag, holder, block)) {
      if (tag == kTagRecord) ReadCommonFields(doc, block, true);
    }
  });
}

// ---- TKvDocument ------------------------------------------------------------------

void TKvDocument::WriteTreeRecord(TStream& record, const TTreeSaveParams& params) {
  record.WriteValue<std::uint8_t>(Kind);
  StrToStream(record, Name);
  StrToStream(record, GetNumber());
  StrToStream(record, Id);
  options_.SaveToStream(record);
  Coefficients.SaveToStream(record);
  Totals().SaveToStream(record);
  StoreCollection(*this, {.purgeDeleted = params.purgeDeleted});
  WriteBlob(record, RawList);
  if (params.withoutChildren) {
    record.WriteValue<std::int32_t>(0);
    return;
  }
  record.WriteValue<std::int32_t>(Count());
  for (auto& child : children_)
    child->SaveToStream(record, {.purgeDeleted = params.purgeDeleted, .job = params.job});
}

void TKvDocument::SaveToStream(TStream& stream, const TTreeSaveParams& params) {
  (params.job != nullptr ? *params.job : NoJob()).Advance();
  // Written in place: nested documents are not copied once per level.
  TTaggedRunWriter block(stream);
  WriteTreeRecord(block, params);
  WriteTaggedBlock(block, stream, kTagRecord);
  WriteTaggedBlock(block, stream, kTagReserved);
  if (ProjectOptions() != nullptr) ProjectOptions()->SaveToStream(block);
  WriteTaggedBlock(block, stream, kTagProjectOptions);
  WriteTaggedEndMark(stream);
}

void TKvDocument::LoadFromStream(TStream& stream) {
  // One event for the whole read, not one per node.
  TDocumentChangeScope scope(*this, TDocumentEventKind::Changed, true);
  TDocumentStreamReader reader;
  reader.Guarded([&] { reader.ReadTree(*this, stream, 0); });
}

void TKvDocument::SaveNodeToStream(TStream& stream) {
  StoreCollection(*this);
  TTaggedRunWriter record(stream);
  record.WriteValue<std::uint8_t>(Kind);
  StrToStream(record, IsEmptyOrSpaces(Name) ? std::string(".") : Name);
  StrToStream(record, GetNumber());
  StrToStream(record, Id);
  record.WriteValue<std::uint8_t>(0);  // reserved
  options_.SaveToStream(record);
  Coefficients.SaveToStream(record);
  Totals().SaveToStream(record);
  WriteBlob(record, RawList);
  WriteTaggedBlock(record, stream, kTagRecord);
  WriteTaggedEndMark(stream);
}

void TKvDocument::LoadNodeFromStream(TStream& stream) {
  TDocumentChangeScope scope(*this, TDocumentEventKind::Changed, true);
  TDocumentStreamReader reader;
  reader.Guarded([&] { reader.ReadNode(*this, stream); });
}

void TKvDocument::CopyNodeFrom(TKvDocument& source) {
  TMemoryStream copy;
  source.SaveNodeToStream(copy);
  copy.SetPosition(0);
  LoadNodeFromStream(copy);
}

void TKvDocument::Assign(TKvDocument& source) {
  TMemoryStream copy;
  source.SaveToStream(copy, {.withoutChildren = true});
  copy.SetPosition(0);
  LoadFromStream(copy);
}

}  // namespace orven
