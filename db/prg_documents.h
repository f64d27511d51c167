#pragma once
// The document rows of a project in DOCUMENTS: the place of each document
// among the documents of its parent and chapter (PORIADOK), its bin flag
// (FLOPT), and the rows that hang on a document's id. The bodies (OPTIONS,
// LIST, RASCHET, COMMONO) belong to the document model; here they are only
// read whole for a project.
//
// Every operation runs on the module's default transaction and commits it
// retaining. A failure undoes what the operation had not yet committed (a
// savepoint), so that no half-made move is committed later by another
// statement of the same transaction.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/delphi_datetime.h"

namespace orven {

class TdmPrg;
class FbTransaction;

inline constexpr int kDocumentPresent = 1;
inline constexpr int kDocumentInBin = 100;
// GetNextDocumentOrder's `after` that puts the document first.
inline constexpr std::string_view kPlaceFirst = "*";

// One DOCUMENTS row as stored. NULL numbers read as 0, NULL texts as "".
struct TDocumentRow {
  std::string id;        // SVOI
  std::string parent;    // PARENT
  std::string project;   // PROJECTID
  int order = 0;         // PORIADOK
  int chapter = 0;       // CHAPTER
  int flopt = 0;         // FLOPT: 1 present, 100 in the bin
  TDateTime edited = 0;  // MDEDIT
  bool edited_null = true;
  std::string user_name;  // USERNAME
  // The bodies, as bytes; empty unless asked for.
  std::string options, list, raschet, commono;
};

// The errors common to the writers below: EInvalid when the write is refused
// (TdmPrg::CheckWriteAllowed), when the module is disconnected, when an id is
// longer than its column (36 bytes in windows-1251) or a user name longer
// than 64; EFbError from the database.

// Places the document's row under `parent` and `chapter`: first for
// `after` "*", right after the present sibling `after` names (first when that
// sibling is missing or in the bin), last of the chapter for an empty
// `after`. The rows from that position on move down by one. An existing row
// of the document (under any parent) is moved there, keeping its project and
// bin flag; otherwise a present row of `project` without bodies is made.
void GetNextDocumentOrder(TdmPrg& prg, std::string_view parent, std::string_view document,
                          std::string_view project, std::string_view after, int chapter);

// Closes the gap the document leaves at its place: the present rows of its
// parent and chapter from its position on move up by one (the document
// itself too when it is present). Nothing for a missing row.
void RenumberDocumentsAfterDelete(TdmPrg& prg, std::string_view document);

// Puts a present document into the bin: closes its gap, sets FLOPT 100 with
// the time and `user_name`, and marks its search rows deleted. Nothing for a
// missing row or one already in the bin.
void MarkDocumentDeleted(TdmPrg& prg, std::string_view document, std::string_view user_name);
// The same inside the caller's transaction, without committing: for a save
// that commits all its rows at once.
void MarkDocumentDeleted(TdmPrg& prg, FbTransaction& tr, std::string_view document,
                         std::string_view user_name);

// Brings the document back as the last present row of its chapter (also when
// it was present), with the time and `user_name`, and unmarks its search rows.
// Nothing for a missing row.
void RestoreDocument(TdmPrg& prg, std::string_view document, std::string_view user_name);
// The same inside the caller's transaction, without committing.
void RestoreDocument(TdmPrg& prg, FbTransaction& tr, std::string_view document, std::string_view user_name);

// Removes the document's own rows (DOCUMENTS, OPTDOCSV2, OPTPRGF,
// COMMENTUSR); its children and the positions of its siblings stay.
void DeleteDocumentRows(TdmPrg& prg, std::string_view document);

// Sets CHAPTER of the document's row of that project.
void SetDocumentChapter(TdmPrg& prg, std::string_view document, std::string_view project, int chapter);

// Every DOCUMENTS row of the project (the root, whose id is the project's,
// and the rows carrying it in PROJECTID), in the bin too, ordered by parent,
// chapter and position. In a short transaction of its own. With bodies the
// four blobs are read too. Throws EInvalid when disconnected or the id is too
// long, EFbError.
std::vector<TDocumentRow> LoadProjectDocumentRows(TdmPrg& prg, std::string_view project, bool with_bodies);

}  // namespace orven
