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
  kPrgColConstruction = 7,
  kPrgColInstallation = 8,
  kPrgColEquipment = 9,
  kPrgColCommissioning = 10,
  kPrgColOther = 11,
  kPrgColMining = 12,            // hidden
  kPrgColDesign = 13,            // hidden
  kPrgColTemporary = 14,         // hidden: not filled yet
  kPrgColSeasonal = 15,          // hidden: not filled yet
  kPrgColTotal = 16,             // hidden
  kPrgColWithoutEquipment = 17,  // hidden
  kPrgColEquipmentOnly = 18,     // hidden
  kPrgColCount = 19,
};

// Money columns show right-aligned.
constexpr bool IsDocumentTreeMoneyColumn(int column) { return column >= kPrgColAll; }
// Columns the tree shows unless the user asks otherwise.
bool DocumentTreeColumnShown(int column);

// The caption of a column (translated); empty for the marks column.
std::string DocumentTreeColumnCaption(int column);

// The text of a document's cell: its number, archive number, name (on one
// line), and its amounts under the window's money format (decimal comma,
// blanks between thousands): the total, the works of each kind (blocks 0
// construction, 1 installation, 2 commissioning, 3 design, 4 mining, 6 to 8
// other), equipment, and the total without equipment. A deleted document,
// one excluded from calculation or below an excluded one shows no amounts.
// Empty for the columns not filled yet.
std::string DocumentTreeCellText(const TKvDocument& doc, int column, const std::string& moneyFormat);

}  // namespace orven
