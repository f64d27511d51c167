#pragma once
// Small services of sections and rate items that are not arithmetic: the
// document above them (reached through TSectionOwner, section_owner.h),
// their classifier sets and codes texts, the volume formulas evaluated with
// the document's global variables, the coefficient numbers of an item's
// kind of works, the freight figure, special resource codes, search tests
// and a few flags. Classifier work, the document's variables, material
// facts and fragment names belong to higher areas: they are handed down in
// one TSectionServices (at the end of this header), installed through
// TSectionServicesScope, with headless defaults (nothing loaded, no texts,
// no tariffs).

#include <cstdint>
#include <functional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/service_slot.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/individual.h"

namespace orven {

class Parametr;
class TClassifierList;
class TClassifierSet;
class TCurParam;
class TCollectionRasc;
class TKvDocument;
class TKvRascenka;
class TKvResursFull;
class _TRegionType;
class TSectionOwner;

// ---- owner look-ups ---------------------------------------------------------

// The document that holds the section (through its parent sections); null
// when the chain ends elsewhere.
TKvDocument* GetOwnerDocument(const TCollectionRasc& section);
// The document of the item's section; null without one.
TKvDocument* GetDocument(const TKvRascenka& item);
// Id of that document; empty when none.
std::string GetDocumentId(const TCollectionRasc& section);
std::string GetDocumentId(const TKvRascenka& item);
// Top document of the tree above the owning document; null when none.
TKvDocument* GetRootDocument(const TCollectionRasc& section);
TKvDocument* GetRootDocument(const TKvRascenka& item);

// ---- classifiers --------------------------------------------------------------

// What sections and items ask of the classifier subsystem, which installs
// its implementation at start-up. Defaults: no sets, no texts.
class TSectionClassifierServices {
 public:
  virtual ~TSectionClassifierServices() = default;
  // Number of the active classifier `which` (1 or 2) of the root's list; 0
  // when there is none.
  virtual int ActiveClassifier(TClassifierList& /*rootList*/, int /*which*/) { return 0; }
  // Loads the assignments of active classifier `which` for the object
  // (document id, object id) into the object's set (`parentClassifier` is the
  // first active classifier's number when `which` is 2, else 0) and appends
  // the set's codes to `codesText`. The object's set is the classifier
  // subsystem's business (it keeps one per object id); false when the object
  // has none.
  virtual bool LoadSetForObject(TClassifierList& /*rootList*/, int /*which*/, int /*parentClassifier*/,
                                const std::string& /*documentId*/, const std::string& /*objectId*/,
                                std::string& /*codesText*/) {
    return false;
  }
  // Reads the project's assignments of active classifier `which` (1 or 2)
  // for the project id, so that the objects' sets can be filled from them.
  virtual void LoadAssignments(TClassifierList& /*rootList*/, int /*which*/,
                               const std::string& /*projectId*/) {}
  // The classifier texts the list builds; empty by default.
  virtual std::string MainCodesText(TClassifierList& /*rootList*/, const TKvDocument& /*doc*/) { return {}; }
  virtual std::string SecondCodesText(TClassifierList& /*rootList*/, const TCollectionRasc& /*s*/) {
    return {};
  }
  virtual std::string EstimateCodesText(TClassifierList& /*rootList*/, const TCollectionRasc& /*s*/) {
    return {};
  }
  virtual std::string RateItemDisplayCodes(TClassifierList& /*rootList*/, const TKvRascenka& /*item*/) {
    return {};
  }
  virtual std::string RateItemCodesText(TClassifierList& /*rootList*/, const TKvRascenka& /*item*/) {
    return {};
  }
  // The information blocks of an object: a section with its unit and its
  // factor, an item with a mode, its unit and its volume before the section
  // factor. Empty by default.
  virtual std::string ObjectInfoHtml(TClassifierList& /*rootList*/, const TCollectionRasc& /*s*/,
                                     const std::string& /*unit*/, double /*factor*/, int /*parameters*/) {
    return {};
  }
  virtual std::string GroupInfoHtml(TClassifierList& /*rootList*/, const TKvRascenka& /*item*/, int /*mode*/,
                                    const std::string& /*unit*/, double /*volume*/, int /*parameters*/) {
    return {};
  }
};
// The installed classifier services (TSectionServices::Classifiers), or the
// defaults.
TSectionClassifierServices& SectionClassifierServices();

// Refreshes the classifier sets of the section (and, recursing, of its
// nested sections and rate items) from the assignments the project's
// classifier list keeps; `which` 0 both, 1 first, 2 second active
// classifier. The loaded codes are appended to the owner's
// ClassifierCodes / ClassifierCodes2. Nothing without an active classifier.
void LoadClassifierSets(TCollectionRasc& section, TSectionOwner& owner, int which = 0, bool recurse = true);

// Texts of the classifier codes; `root` may be null (looked up). Empty when
// there is no root document.
std::string GetClassifierCodesText(const TSectionOwner& doc, TSectionOwner* root = nullptr);
std::string GetClassifierText(const TCollectionRasc& section, TSectionOwner* root = nullptr);
std::string GetEstimateCodesText(const TCollectionRasc& section, TSectionOwner* root = nullptr);
std::string GetClassifierText(const TKvRascenka& item, TSectionOwner* root = nullptr);
std::string GetRateItemCodesText(const TKvRascenka& item, TSectionOwner* root = nullptr);
// Classifier information blocks (HTML); empty without a root document.
// A section shows its factor as the last calculation applied it; an item
// its volume before the section factor.
std::string BuildClassifierInfoHtml(const TCollectionRasc& section, int parameters);
std::string BuildClassifierInfoHtml(const TKvRascenka& item, int parameters, int mode);

// ---- volume formulas ------------------------------------------------------------

// The expanded texts of the two formulas (unstored display texts).
struct TVolumeTexts {
  std::string Volume;     // variables replaced by their values
  std::string Performed;  // variable names kept as written
};

// Evaluates VolumeT into VolumeUser and VipT into VipUser with the global
// variables (copied; "V" = 1). A formula that does not parse gives 0 and
// change mark 2 and does not stop the other. With globals, an item's
// VarName publishes VolumeUser into them (also when VolumeT is blank).
// `texts` (optional) receives the expanded texts. Never throws.
void EvaluateVolumeFormulas(TKvRascenka& item, const TVolumeFormulaSet& which, Parametr* globals,
                            TVolumeTexts* texts = nullptr);
// Both formulas with the global variables of the document: the table the
// installed provider keeps for it, else the variables stored in the
// document's options (none when their block is missing or damaged).
void EvaluateVolumeFormulas(TKvRascenka& item, const TSectionOwner& doc);

// The global-variable table of a document (the formula-variables area
// installs it); null when the document has none. Default: null.
using TDocumentGlobalsProvider = Parametr* (*)(const TKvDocument& doc);
Parametr* DocumentGlobals(const TKvDocument& doc);

// ---- rate-item services ---------------------------------------------------------

// The item's region becomes a copy of the given one; displayed code
// refreshed.
void SetRegion(TKvRascenka& item, const _TRegionType& region);
// Base codes of the item's resources and of its kept-apart resources (cut at
// the first "#"), blanks skipped; "СН" and then "С" dropped from the front.
std::vector<std::string> GetResourceCodes(const TKvRascenka& item);
// The pair of coefficient numbers holding the item's two work-kind
// coefficients; false when the item has none.
bool GetCoefficientNumbers(const TKvRascenka& item, int& first, int& second);

// Freight tariffs the freight figure looks up (the transport-costs area
// installs them). Default: no groups, default figure -100.
class TFreightTariffs {
 public:
  virtual ~TFreightTariffs() = default;
  // The figure of the freight group; false when the group is not found.
  virtual bool FindGroup(std::int32_t /*group*/, double& /*figure*/) const { return false; }
  virtual double DefaultFigure() const { return -100; }
};
// The facts of an item's material record the freight figure needs (the
// price services install them). Default: no record.
class TMaterialFacts {
 public:
  virtual ~TMaterialFacts() = default;
  virtual bool HasRecord(const TKvRascenka& /*item*/) const { return false; }
  virtual bool HasOwnPrice(const TKvRascenka& /*item*/) const { return false; }  // own price flag or text
  // Result of the item's transport calculation; false when it has none.
  virtual bool TransportResult(const TKvRascenka& /*item*/, double& /*value*/) const { return false; }
  virtual double OwnFreightFigure(const TKvRascenka& /*item*/) const { return -100; }
};
// The installed facts (TSectionServices::MaterialFacts), or the defaults.
const TMaterialFacts& MaterialFacts();

// Freight figure used by comparisons; -100 = none.
double GetFreightFigure(const TKvRascenka& item, const TFreightTariffs& tariffs);
// Adds a special resource ("5", "6", "7", "712", "6237") into the item's
// summary quantities (PriceFactor, SoilVolume, SoilMass) or cost columns;
// other codes change nothing.
void AddSpecialResource(TKvRascenka& item, const TKvResursFull& resource);
// The three summary quantities of an item: 0 construction debris ("5"),
// 1 soil volume ("6"), 2 soil mass ("7").
double SpecialAmount(const TKvRascenka& item, int which);
bool IsPzhTspItem(const TKvRascenka& item);
std::string GetComparisonNote(const TKvRascenka& item);

// ---- section services ---------------------------------------------------------

// Factor := VolumeUser × coefficient 15.
void RefreshFactor(TCollectionRasc& section);
// Copies the source through its stream form (`dropDeleted` as the writer
// takes it). Throws as TCollectionRasc::LoadFromStream.
void CopyFrom(TCollectionRasc& target, const TCollectionRasc& source, bool dropDeleted);
// The comments of a section are written by SaveComments
// (model/document/user_comments.h), beside the comment list.
// Search test: mode 0 the standard fragment's name (code match), mode 1 the
// upper-cased name; stopRule 1 stops at the first match, 0 at the first
// miss; the result is the outcome of the last text examined.
bool MatchesSearch(const TCollectionRasc& section, const std::vector<std::string>& texts, int mode,
                   bool wholeWords, int stopRule);
// Code match of the standard fragment's name (the totals area installs it).
// Default: equality when exact, containment otherwise, upper-cased.
using TCodeMatcher = bool (*)(std::string_view text, std::string_view code, bool exact);
// The name of a section's standard fragment (the fragments area installs
// it). Default: the section's own name.
using TStdFragmentName = std::string (*)(const TCollectionRasc& section);

// The individual profit / administrative table applied to the section and
// everything in it; nothing (false) for a section with a Grouping record.
// True when anything changed.
bool ApplyProfitNorms(TCollectionRasc& section, const TIndividual& table);
bool ApplyAdminNorms(TCollectionRasc& section, const TIndividual& table);

// Comma text of the distinct region names of the active items (kinds other
// than 7 and 13, regions not a user catalog), in first-seen order.
std::string GetRegionNames(const TCollectionRasc& collection);
// The same for a local estimate whose collection can be loaded
// (LoadCollection); empty for other documents. Throws what LoadCollection
// throws.
std::string GetRegionNames(TSectionOwner& doc);

// ---- what the areas above hand down -----------------------------------------

// Reads a rate item from its XML element: (item, element, parameters, mode,
// flag). Installed by the exchange layer; without it a POSITION element is
// refused with EInvalid.
using TRascenkaXmlReader =
    std::function<void(TKvRascenka&, const pugi::xml_node&, const TCurParam*, int, int)>;

// Writes a rate item into its element (the one reading takes back): (item,
// element). Installed by the exchange layer; without it sections are not
// written with their rate items.
using TRascenkaXmlWriter = std::function<void(const TKvRascenka&, pugi::xml_node)>;

// A member left null takes its default (named where its type is declared).
struct TSectionServices {
  TSectionClassifierServices* Classifiers = nullptr;
  TDocumentGlobalsProvider DocumentGlobals = nullptr;
  const TMaterialFacts* MaterialFacts = nullptr;
  TCodeMatcher CodeMatcher = nullptr;
  TStdFragmentName FragmentName = nullptr;
  TRascenkaXmlReader RascenkaXmlReader{};
  TRascenkaXmlWriter RascenkaXmlWriter{};
};
TServiceSlot<TSectionServices>& SectionServicesSlot();
inline const TSectionServices& SectionServices() { return SectionServicesSlot().Get(); }
using TSectionServicesScope = TServiceScope<TSectionServices, &SectionServicesSlot>;

}  // namespace orven
