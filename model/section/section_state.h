#pragma once
// State marks, volume scaling, coefficients through a subtree and the
// applicable coefficient numbers of sections, and the search test of a rate
// item. The section's own state word and its SetDeleted/SetIncluded are in
// collection_rasc.h; the same tests of documents are in
// model/document/document_state.h.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/rascenka/applicable_coefficients.h"
#include "model/section/collection_rasc.h"

namespace orven {

// The excluded bit of the section only; when including, also of every
// enclosing section up the owner chain while the owner is a section.
void SetIncludedUpwards(TCollectionRasc& section, bool on);

// Every item (recursively): with keepAsFormula the volume formula is
// extended by "* factor" (VolumeUser stays); otherwise VolumeUser (its
// formula evaluated with "V" = 1 when it has one) times the factor, rounded
// to 9 decimals, and the formula cleared.
void ScaleVolumes(TCollectionRasc& section, bool keepAsFormula, double factor);
// Performed quantities := factor × entered ones, rounded to 9 decimals:
// each nested section's, and each item's other than equipment (position kind
// 4, kinds of works 4, 7, 8), whose performed formula is cleared.
void SetPerformedShare(TCollectionRasc& section, double factor);

struct TCoefficientSetting {
  int number = 0;
  std::string valueText{};  // taken only when in force
  std::uint8_t option = 0;  // the coefficient's hidden switch when not 0
  bool inForce = false;
  double value = 1.0;
};
// Sets coefficient n on the section's set as given, then on every nested
// section and item (recursively) with in force false. A coefficient not in
// force has its text cleared and its normative value set to the value too;
// 31 sets 99 the same way. True when any of these sets had n in force
// before.
bool SetCoefficientInTree(TCollectionRasc& section, const TCoefficientSetting& setting);
// The same step on one coefficient set; returns whether n was in force.
bool SetCoefficientOnSet(THProperties& set, const TCoefficientSetting& setting);

// False for an inactive section; true when a nested section, an item or a
// resource in force (status 0, 5 to 7) of an item is supplied by the general
// contractor.
bool HasGeneralContractorSupply(const TCollectionRasc& section);

struct TSectionCoeffQuery {
  int regime = 0;  // RegimeNaklad of the project options
  bool with147 = false;
  bool dropX = false;  // X goes in every case but for a grouped position
  // The general-production-cost method of the root's project options; none
  // skips the project mode step.
  std::optional<int> overheadMethod{};
};
// {147} for a section standing for a grouped rate item; G and the regime
// extras with AuxObject set; else Bsec, 148, 147 when asked, Kind2 / Kind1
// with the set's season flags, the regime extras. X removed, then the
// project mode step.
TKoeffSet160 GetApplicableCoefficients(const TCollectionRasc& section, const TSectionCoeffQuery& query);

// Search over an item: mode 0 its displayed code (the installed code
// matcher, exact with whole words), else the code of its first resource
// that matches; mode 1 its upper-cased name, else each resource's name, the
// texts tried in order and, with allTexts, stopping at the first text not
// found, otherwise at the first found. Resources not in force count only
// with includeInactive. `foundCode` gets the matching resource's code.
struct TItemSearch {
  std::vector<std::string> texts{};
  int mode = 0;
  bool includeInactive = false;
  bool wholeWords = false;
  bool allTexts = false;
};
bool MatchesSearch(const TKvRascenka& item, const TItemSearch& search, std::string& foundCode);

}  // namespace orven
