#pragma once
// The columns of the document tree of the project window and the texts of
// their cells, so that the tree's widget only draws what is decided here.

#include <string>

namespace orven {

class TKvDocument;

// Fixed column indexes of the document tree (dxTreePrg).
enum TDocumentTreeColumn : int {
  kPrgColMarks = 0,
  kPrgColSeason = 1,
  kPrgColNumber = 2,
  kPrgColArchiveNumber = 3,
  kPrgColName = 4,
  kPrgColComplex = 5,
  kPrgColAll = 6,
  kPrgColCount = 7,
};

// The caption of a column (translated); empty for the marks column.
std::string DocumentTreeColumnCaption(int column);

// The text of a document's cell: its number, archive number, name (on one
// line) and total (under the window's money format, with a decimal comma
// and blanks between thousands); empty for the columns not filled yet.
std::string DocumentTreeCellText(const TKvDocument& doc, int column, const std::string& moneyFormat);

}  // namespace orven
