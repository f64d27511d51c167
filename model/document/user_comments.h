#pragma once
// User comments: short notes that users attach to a document, a section or a
// rate item. They live in the projects database table COMMENTUSR; in memory a
// list is held by the document options, by every rate item and by every
// section, and travels inside their streams when items are copied and pasted.
//
// The database side is reached through TCommentStore, which the projects
// database module implements; the model never builds SQL itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

// Category of a personal comment, shown only to its author; categories below
// it are visible to everybody.
inline constexpr std::int32_t kPersonalCommentCategory = 1000;
// IdPosition of a comment on the document itself.
inline constexpr std::int32_t kDocumentCommentPosition = -1;
// Most comments a stored list may hold; a larger count is taken as damage
// (real lists hold a handful).
inline constexpr std::int32_t kMaxCommentsInList = 100000;

// One comment; one row of COMMENTUSR.
class UTItemOfComments {
 public:
  // Defaults, stamped with the moment of creation.
  UTItemOfComments();

  // Every field back to its default; DataUs becomes the present moment.
  void Reset();

  // Block 1: texts IdUser, IdComment, IdGPosition, NameUs, then DataUs
  // (double), CategoryComment and IdPosition (int32); end mark.
  void SaveToStream(TStream& stream) const;
  // Resets, then reads blocks to the end mark; other tags are passed over.
  // Throws EReadError when the run or its block ends early.
  void LoadFromStream(TStream& stream);

  bool operator==(const UTItemOfComments&) const = default;

  std::string IdUser;       // author, trimmed
  std::string IdComment;    // GUID text of the comment
  std::string IdGPosition;  // text key of the commented position; "*" when none
  std::string NameUs;       // the text (the comment windows store at most 254 characters)
  double DataUs = 0;        // TDateTime
  std::int32_t CategoryComment = 0;
  std::int32_t IdPosition = 0;  // position number in the document; -1 for the document
};

class TCommentStore;

// The comments of one document or one position, in the order added or loaded.
class UTListOfComments {
 public:
  void Clear() { Items.clear(); }
  int Count() const { return static_cast<int>(Items.size()); }
  bool Empty() const { return Items.empty(); }

  // Appends one comment; the user name is trimmed.
  UTItemOfComments& Add(std::string_view user, std::string_view commentId, std::string_view positionKey,
                        std::string_view text, double dateTime, std::int32_t category,
                        std::int32_t positionId);

  // True when a comment on the position is visible to the current user: any
  // category but the personal one, or a personal comment whose author equals
  // the user's name (trimmed, case-insensitive).
  bool HasCommentFor(std::int32_t positionId, std::string_view currentUser) const;

  // Block 1: int32 count, then the comments' runs one after the other; end
  // mark. An empty list is block 1 with the count 0.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark; other tags are passed over.
  // Throws EReadError when the run ends early or the count is negative,
  // above kMaxCommentsInList or larger than the comments the block can hold.
  void LoadFromStream(TStream& stream);

  // Replaces the list with the comments of the document (all positions, or
  // the one position when given). Store failures propagate; the list is then
  // left empty.
  void LoadFromStore(TCommentStore& store, std::string_view documentId,
                     std::optional<std::int32_t> positionId = std::nullopt);
  // Gives every comment a new id (and, for one position, that position) and
  // replaces the document's rows (all, or the position's) by the list. Store
  // failures propagate.
  void SaveToStore(TCommentStore& store, std::string_view projectId, std::string_view documentId,
                   std::optional<std::int32_t> positionId = std::nullopt);

  // The comments of one rate item or section of a document, read before it
  // goes to the clipboard. The project id is accepted and not used.
  void LoadForPosition(TCommentStore& store, std::string_view projectId, std::string_view documentId,
                       std::int32_t positionId);
  // The same, written back when it is pasted.
  void SaveForPosition(TCommentStore& store, std::string_view projectId, std::string_view documentId,
                       std::int32_t positionId);

  bool operator==(const UTListOfComments&) const = default;

  std::vector<UTItemOfComments> Items;
};

// The rows of COMMENTUSR as the comment operations read and write them. The
// projects database module implements it over its comments statement and
// write transaction; the statements it stands for are given below.
class TCommentStore {
 public:
  virtual ~TCommentStore() = default;

  // The rows of the document, or of one position of it, in the order the
  // database returns them (every column as stored; the caller trims).
  // Database failures propagate.
  virtual std::vector<UTItemOfComments> SelectComments(std::string_view documentId,
                                                       std::optional<std::int32_t> positionId) = 0;

  // Deletes the rows of the document (or of its one position) and inserts
  // the items with the project and document ids, as one unit: when an insert
  // fails, the deleted rows must not stay deleted. Database failures
  // propagate.
  virtual void ReplaceComments(std::string_view projectId, std::string_view documentId,
                               std::optional<std::int32_t> positionId,
                               const std::vector<UTItemOfComments>& items) = 0;
};

// The statements behind TCommentStore, with named parameters.
inline constexpr std::string_view kSelectDocumentCommentsSql =
    "SELECT * FROM COMMENTUSR WHERE IDDOCUMENT = :IDDOCUMENT";
inline constexpr std::string_view kSelectPositionCommentsSql =
    "SELECT * FROM COMMENTUSR WHERE IDDOCUMENT = :IDDOCUMENT AND IDPOSITION = :IDPOSITION";
inline constexpr std::string_view kDeleteDocumentCommentsSql =
    "DELETE FROM COMMENTUSR WHERE IDDOCUMENT = :IDDOCUMENT";
inline constexpr std::string_view kDeletePositionCommentsSql =
    "DELETE FROM COMMENTUSR WHERE IDDOCUMENT = :IDDOCUMENT AND IDPOSITION = :IDPOSITION";
inline constexpr std::string_view kInsertCommentSql =
    "INSERT INTO COMMENTUSR (IDPROJECT, IDDOCUMENT, IDUSER, IDCOMMENT, NAMEUS, DATAUS, CATEGORYCOMMENT, "
    "IDPOSITION, IDGPOSITION) VALUES (:IDPROJECT, :IDDOCUMENT, :IDUSER, :IDCOMMENT, :NAMEUS, :DATAUS, "
    ":CATEGORYCOMMENT, :IDPOSITION, :IDGPOSITION)";

class TCollectionRasc;

// Writes the comments of the section under its FUnicode and, recursively,
// those of every nested section and rate item under theirs (each
// position's rows replaced by its list). Throws EReadError when a stored
// comment run is damaged; store failures propagate.
void SaveComments(const TCollectionRasc& section, TCommentStore& store, std::string_view documentId,
                  std::string_view projectId);

}  // namespace orven
