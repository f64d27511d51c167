#pragma once
// The XML form of documents, the element DOCUM. Two shapes exist and they are
// not mirror images of each other:
// - the export's: the root document as DOCUM with POPT (the project options
//   and the root's own settings under their keys, each a child element with
//   the value in "VAL") and STM (the cost text), SaveProjectXml;
// - the exchange tree: DOCUM with OPT (the document options), Collect (the
//   rate items' root section, model/section/collection_rasc.h) and DCMS (one
//   DOCUM-shaped child per child document), which LoadDocumentXml reads and
//   WriteDocumentTreeXml writes (Collect for a loaded collection when the
//   rate items' writer is installed, TSectionServices::RascenkaXmlWriter).
//
// Values: texts with every character below code 32 written as a blank;
// integers as decimal text; floats "#0.0########" with a point (2 gives
// "2.0", at most nine decimals); every attribute written also when empty or
// 0. On reading, element names compare without regard to letter case, OPT,
// Collect and DCMS must be direct children of DOCUM while the option
// elements are looked up anywhere below OPT (depth first, each child before
// what lies below it); a missing element or attribute gives 0 or an empty
// text, a number that does not read gives 0.
//
// A whole text is read by ReadDocumentXmlText into a new tree, which the
// caller takes only when the reading succeeded: a damaged or foreign text
// changes nothing. The text is capped (kMaxDocumentXmlBytes), DCMS nesting
// is capped at kMaxDocumentDepth and the documents at kMaxDocumentsInStream,
// and the sections and rate items made are held to the memory budget of the
// section reader.

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "model/document/project.h"

namespace orven {

class TCurParam;
class THProperties;
class TKvDocument;
class TProjectOptions;

// The largest text ReadDocumentXmlText takes.
inline constexpr std::size_t kMaxDocumentXmlBytes = 256u << 20;

struct TDocumentXmlReadParams {
  // Handed to the section reader (prices, language); may be null.
  const TCurParam* parameters = nullptr;
  // The coefficient set's reader keeps the percentages (the parameters'
  // old-overhead-method flag).
  bool keepPercents = false;
  // The import read "MethodRascheta" above 1: the newer reading of the
  // coefficient sets and sections.
  bool newerReading = false;
  // Coefficients 24 and 27 of the project document, read by the import from
  // the keys "TranspOb" and "ZagotOb".
  double transpOb = 0;
  double zagotOb = 0;
};

// What a read hands back beside the documents.
struct TDocumentXmlReadState {
  // The act number: the first "ActNum" (trimmed) or "Act2Name" (as written)
  // not blank, in reading order over the whole tree.
  std::string actNumber;
  int documents = 0;  // documents read so far, for the cap
};

// Fills a new document from a DOCUM element, then reads its children from
// DCMS (each takes over this document's coefficients). A project document
// (one that carries project options, the root of a TProject) clears the act
// number first and gets the import's fixed coefficients (24, 27 from the
// params, 20 := 1, 21, 22, 23, 25, 26 := 0, every other in force with its
// text; coefficient 36 not 0 makes the general-production-cost method 3 with
// its row number). `parentCoefficients`, when given, are taken over after
// the document's own set is read. Throws EInvalid (naming the document)
// when a kind is outside 0..12, nesting or the document count passes its
// cap, or a reader refuses its element (a number attribute that is no
// number, the section budget); the tree is then left as far as it was read.
void LoadDocumentXml(TKvDocument& doc, const pugi::xml_node& docum, const TDocumentXmlReadParams& params,
                     TDocumentXmlReadState& state, const THProperties* parentCoefficients = nullptr);

// Reads a whole DOCUM text (bytes in its declared encoding, windows-1251
// without one) into a new project. Throws EInvalid with a text for the user
// when the text is over the cap, no XML, its root is no DOCUM, or as
// LoadDocumentXml; nothing outside the new project is touched.
std::unique_ptr<TProject> ReadDocumentXmlText(std::string_view bytes, const TDocumentXmlReadParams& params,
                                              TDocumentXmlReadState* state = nullptr);

// Appends the exchange tree's DOCUM of the document and its subtree.
pugi::xml_node WriteDocumentTreeXml(const TKvDocument& doc, pugi::xml_node parent);
// The same as a whole text in windows-1251.
std::string WriteDocumentTreeXmlText(const TKvDocument& doc);

// Appends the export's DOCUM of a project (root) document: attributes, POPT,
// STM (the cost text with `moneyDigits`). Throws EInvalid when the document
// carries no project options.
pugi::xml_node SaveProjectXml(const TKvDocument& root, pugi::xml_node parent, int moneyDigits);

// The import's reading of the profit keys of POPT, for a list with the
// additional-cost item "ПРИБ" (nothing without it): its zone switch
// (TParametrsDopZt::SwitchB, which "checkPribul" mirrors) := the key's VAL
// is not "1"; true when "MethodRascheta" is above 1, the newer reading of
// the coefficient sets and sections (TDocumentXmlReadParams::newerReading).
// "MethodRascheta" is written 1 when the item's variant (Ident) is one of
// "1" to "11", else 2.
bool ReadProfitKeys(const pugi::xml_node& popt, TProjectOptions& po);

// The import's reading of the sales regions of POPT: CodesSale1 fills the
// first calculation region, CodesSale2 the second; the third and fifth then
// copy the first, the fourth and sixth the second. A region's code is
// |SCODE| + 89900000 (SCODE missing: 89900007), its catalog "899000", its
// name the trimmed SNAME. SCODE 89900000 is what the writer gives a region
// without a code (89900000 − 0), and reads back as that: no code.
void ReadSalesRegions(const pugi::xml_node& popt, TProjectOptions& po);

}  // namespace orven
