#include "model/document/user_comments.h"

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "platform/text/cp1251.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

// The shortest comment run: a bare end mark.
constexpr std::int64_t kMinCommentRunBytes = 2;

std::string UpperTrimmed(std::string_view text) { return AnsiUpperCase(TrimText(text)); }

}  // namespace

UTItemOfComments::UTItemOfComments() { Reset(); }

void UTItemOfComments::Reset() {
  IdUser.clear();
  IdComment.clear();
  IdGPosition.clear();
  NameUs.clear();
  DataUs = Now();
  CategoryComment = 0;
  IdPosition = 0;
}

void UTItemOfComments::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  StrToStream(p, IdUser);
  StrToStream(p, IdComment);
  StrToStream(p, IdGPosition);
  StrToStream(p, NameUs);
  p.WriteValue<double>(DataUs);
  p.WriteValue<std::int32_t>(CategoryComment);
  p.WriteValue<std::int32_t>(IdPosition);
  WriteTaggedBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void UTItemOfComments::LoadFromStream(TStream& stream) {
  Reset();
  TMemoryStream b;
  for (;;) {
    const std::int16_t tag = ReadTaggedBlock(stream, b);
    if (tag == kTaggedEndMark) break;
    if (tag != 1) continue;
    StrFromStream(b, IdUser);
    StrFromStream(b, IdComment);
    StrFromStream(b, IdGPosition);
    StrFromStream(b, NameUs);
    DataUs = b.ReadValue<double>();
    CategoryComment = b.ReadValue<std::int32_t>();
    IdPosition = b.ReadValue<std::int32_t>();
  }
}

UTItemOfComments& UTListOfComments::Add(std::string_view user, std::string_view commentId,
                                        std::string_view positionKey, std::string_view text, double dateTime,
                                        std::int32_t category, std::int32_t positionId) {
  UTItemOfComments& item = Items.emplace_back();
  item.IdUser = TrimText(user);
  item.IdComment = commentId;
  item.IdGPosition = positionKey;
  item.NameUs = text;
  item.DataUs = dateTime;
  item.CategoryComment = category;
  item.IdPosition = positionId;
  return item;
}

bool UTListOfComments::HasCommentFor(std::int32_t positionId, std::string_view currentUser) const {
  const std::string user = UpperTrimmed(currentUser);
  for (const auto& item : Items) {
    if (item.IdPosition != positionId) continue;
    if (item.CategoryComment != kPersonalCommentCategory) return true;
    if (UpperTrimmed(item.IdUser) == user) return true;
  }
  return false;
}

void UTListOfComments::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  p.WriteValue<std::int32_t>(static_cast<std::int32_t>(Items.size()));
  for (const auto& item : Items) item.SaveToStream(p);
  WriteTaggedBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void UTListOfComments::LoadFromStream(TStream& stream) {
  Clear();
  TMemoryStream b;
  for (;;) {
    const std::int16_t tag = ReadTaggedBlock(stream, b);
    if (tag == kTaggedEndMark) break;
    if (tag != 1) continue;
    const std::int32_t n = b.ReadValue<std::int32_t>();
    // Every comment takes at least its end mark, so a count beyond that is
    // damage; the list grows only by comments actually read.
    if (n < 0 || n > kMaxCommentsInList || n > b.Remaining() / kMinCommentRunBytes) throw EReadError();
    Items.clear();
    for (std::int32_t i = 0; i < n; ++i) Items.emplace_back().LoadFromStream(b);
  }
}

void UTListOfComments::LoadFromStore(TCommentStore& store, std::string_view documentId,
                                     std::optional<std::int32_t> positionId) {
  Clear();
  for (const auto& row : store.SelectComments(documentId, positionId)) {
    Add(row.IdUser, row.IdComment, row.IdGPosition, row.NameUs, row.DataUs, row.CategoryComment,
        row.IdPosition);
  }
}

void UTListOfComments::SaveToStore(TCommentStore& store, std::string_view projectId,
                                   std::string_view documentId, std::optional<std::int32_t> positionId) {
  for (auto& item : Items) {
    item.IdComment = GetNewId();
    if (positionId) item.IdPosition = *positionId;
  }
  store.ReplaceComments(projectId, documentId, positionId, Items);
}

void UTListOfComments::LoadForPosition(TCommentStore& store, std::string_view /*projectId*/,
                                       std::string_view documentId, std::int32_t positionId) {
  LoadFromStore(store, documentId, positionId);
}

void UTListOfComments::SaveForPosition(TCommentStore& store, std::string_view projectId,
                                       std::string_view documentId, std::int32_t positionId) {
  SaveToStore(store, projectId, documentId, positionId);
}

namespace {
void SavePositionComments(const std::string& run, std::int32_t position, TCommentStore& store,
                          std::string_view documentId, std::string_view projectId) {
  UTListOfComments list;
  if (!run.empty()) {
    TMemoryStream m;
    m.WriteBuffer(run.data(), run.size());
    m.SetPosition(0);
    list.LoadFromStream(m);
  }
  list.SaveForPosition(store, projectId, documentId, position);
}

void SaveCommentsAt(const TCollectionRasc& section, TCommentStore& store, std::string_view documentId,
                    std::string_view projectId, int depth) {
  SavePositionComments(section.CommentsStored, section.FUnicode, store, documentId, projectId);
  if (depth >= kMaxSectionDepth * 4) return;
  for (const auto& e : section.Entries()) {
    if (const auto* s = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      SaveCommentsAt(**s, store, documentId, projectId, depth + 1);
    } else {
      const TKvRascenka& item = *std::get<std::unique_ptr<TKvRascenka>>(e);
      SavePositionComments(item.CommentsStored, item.FUnicode, store, documentId, projectId);
    }
  }
}
}  // namespace

void SaveComments(const TCollectionRasc& section, TCommentStore& store, std::string_view documentId,
                  std::string_view projectId) {
  SaveCommentsAt(section, store, documentId, projectId, 0);
}

}  // namespace orven
