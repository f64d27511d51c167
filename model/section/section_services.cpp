#include "model/section/section_services.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/expr/calculator.h"
#include "core/expr/parametr.h"
#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rascenka_services.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_owner.h"
#include "model/services/classifiers.h"
#include "platform/text/cp1251.h"

namespace orven {

// ---- owner look-ups -----------------------------------------------------------

namespace {
TSectionOwner* OwnerOf(const TCollectionRasc& section) {
  const TCollectionRasc* s = &section;
  // Owner links form a chain upward; a damaged (cyclic) chain must not hang.
  for (int guard = 0; guard < 4096 && s != nullptr; ++guard) {
    if (TSectionOwner* doc = s->DocumentOwner()) return doc;
    auto* const* parent = std::get_if<TCollectionRasc*>(&s->Owner);
    s = parent != nullptr ? *parent : nullptr;
  }
  return nullptr;
}

TSectionOwner* OwnerOf(const TKvRascenka& item) {
  return item.Owner != nullptr ? OwnerOf(*item.Owner) : nullptr;
}

template <typename T>
TSectionOwner* RootOf(const T& entry) {
  TSectionOwner* d = OwnerOf(entry);
  return d != nullptr ? &d->OwnerRoot() : nullptr;
}

TKvDocument* DocumentOf(TSectionOwner* owner) { return owner != nullptr ? owner->OwnerDocument() : nullptr; }

std::string IdOf(const TSectionOwner* owner) { return owner != nullptr ? owner->OwnerId() : std::string(); }
}  // namespace

TKvDocument* GetOwnerDocument(const TCollectionRasc& section) { return DocumentOf(OwnerOf(section)); }

TKvDocument* GetDocument(const TKvRascenka& item) { return DocumentOf(OwnerOf(item)); }

std::string GetDocumentId(const TCollectionRasc& section) { return IdOf(OwnerOf(section)); }

std::string GetDocumentId(const TKvRascenka& item) { return IdOf(OwnerOf(item)); }

TKvDocument* GetRootDocument(const TCollectionRasc& section) { return DocumentOf(RootOf(section)); }

TKvDocument* GetRootDocument(const TKvRascenka& item) { return DocumentOf(RootOf(item)); }

// ---- classifiers ----------------------------------------------------------------

TServiceSlot<TSectionServices>& SectionServicesSlot() {
  static TServiceSlot<TSectionServices> slot;
  return slot;
}

namespace {
void LoadSetsOf(TSectionClassifierServices& cs, TClassifierList& list, int active1, int active2, int which,
                const std::string& docId, const std::string& objectId, TSectionOwner& owner) {
  if ((which == 0 || which == 1) && active1 > 0) {
    cs.LoadSetForObject(list, 1, 0, docId, objectId, owner.OwnerClassifierCodes(1));
  }
  if ((which == 0 || which == 2) && active1 > 0 && active2 > 0) {
    cs.LoadSetForObject(list, 2, active1, docId, objectId, owner.OwnerClassifierCodes(2));
  }
}

void LoadSectionSets(TSectionClassifierServices& cs, TClassifierList& list, int active1, int active2,
                     TCollectionRasc& section, TSectionOwner& owner, const std::string& docId, int which,
                     bool recurse, int depth) {
  LoadSetsOf(cs, list, active1, active2, which, docId, section.FGUIDCOLLECT, owner);
  if (!recurse || depth >= kMaxSectionDepth * 4) return;
  for (const auto& e : section.Entries()) {
    if (const auto* s = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      LoadSectionSets(cs, list, active1, active2, **s, owner, docId, which, recurse, depth + 1);
    } else {
      const auto& item = std::get<std::unique_ptr<TKvRascenka>>(e);
      LoadSetsOf(cs, list, active1, active2, which, docId, item->FGUIDRASC, owner);
    }
  }
}
}  // namespace

TSectionClassifierServices& SectionClassifierServices() {
  static TSectionClassifierServices defaults;
  TSectionClassifierServices* installed = SectionServices().Classifiers;
  return installed != nullptr ? *installed : defaults;
}

void LoadClassifierSets(TCollectionRasc& section, TSectionOwner& owner, int which, bool recurse) {
  TClassifierList& list = owner.OwnerRoot().OwnerClassifiers();
  if (list.Mode() <= 0) return;
  TSectionClassifierServices& cs = SectionClassifierServices();
  const int active1 = cs.ActiveClassifier(list, 1);
  const int active2 = list.Mode() >= 2 ? cs.ActiveClassifier(list, 2) : 0;
  if (active1 <= 0 && active2 <= 0) return;
  // The document that holds the section, when the section is placed; else
  // the owner handed in (a collection being loaded is not placed yet).
  TSectionOwner* doc = OwnerOf(section);
  const std::string docId = doc != nullptr ? doc->OwnerId() : owner.OwnerId();
  LoadSectionSets(cs, list, active1, active2, section, owner, docId, which, recurse, 0);
}

std::string GetClassifierCodesText(const TSectionOwner& doc, TSectionOwner* root) {
  TSectionOwner& r = root != nullptr ? *root : const_cast<TSectionOwner&>(doc).OwnerRoot();
  const TKvDocument* d = doc.OwnerDocument();
  return d != nullptr ? SectionClassifierServices().MainCodesText(r.OwnerClassifiers(), *d) : std::string();
}

std::string GetClassifierText(const TCollectionRasc& section, TSectionOwner* root) {
  if (root == nullptr) root = RootOf(section);
  return root != nullptr ? SectionClassifierServices().SecondCodesText(root->OwnerClassifiers(), section)
                         : std::string();
}

std::string GetEstimateCodesText(const TCollectionRasc& section, TSectionOwner* root) {
  if (root == nullptr) root = RootOf(section);
  return root != nullptr ? SectionClassifierServices().EstimateCodesText(root->OwnerClassifiers(), section)
                         : std::string();
}

std::string GetClassifierText(const TKvRascenka& item, TSectionOwner* root) {
  if (root == nullptr) root = RootOf(item);
  return root != nullptr ? SectionClassifierServices().RateItemDisplayCodes(root->OwnerClassifiers(), item)
                         : std::string();
}

std::string GetRateItemCodesText(const TKvRascenka& item, TSectionOwner* root) {
  if (root == nullptr) root = RootOf(item);
  return root != nullptr ? SectionClassifierServices().RateItemCodesText(root->OwnerClassifiers(), item)
                         : std::string();
}

std::string BuildClassifierInfoHtml(const TCollectionRasc& section, int parameters) {
  TSectionOwner* root = RootOf(section);
  if (root == nullptr) return {};
  return SectionClassifierServices().ObjectInfoHtml(root->OwnerClassifiers(), section, section.mSize,
                                                    section.Factor, parameters);
}

std::string BuildClassifierInfoHtml(const TKvRascenka& item, int parameters, int mode) {
  TSectionOwner* root = RootOf(item);
  if (root == nullptr) return {};
  return SectionClassifierServices().GroupInfoHtml(root->OwnerClassifiers(), item, mode, item.Size,
                                                   item.VolumeUser, parameters);
}

// ---- volume formulas ------------------------------------------------------------

namespace {
// The expanded display text of one formula: variables replaced by their
// values, or the names kept as written. Empty for a blank or faulty formula.
std::string ExpandedText(const std::string& formula, Parametr* globals, bool valuesText) {
  if (globals == nullptr || TrimText(formula).empty()) return {};
  Parametr table;
  if (globals->Count() > 0) table.Assign(*globals);
  table.SetValue("V", 1);
  Leksema tokens;
  std::string error;
  if (!ParseLeksema(tokens, formula, table, error, true) || !error.empty()) return {};
  return TrimText(valuesText ? LeksemaToValuesText(tokens, table) : LeksemaToNumberText(tokens));
}
}  // namespace

void EvaluateVolumeFormulas(TKvRascenka& item, const TVolumeFormulaSet& which, Parametr* globals,
                            TVolumeTexts* texts) {
  // The texts read the variables as they stand before the item publishes
  // its own VarName.
  if (texts != nullptr) {
    texts->Volume = which.volume ? ExpandedText(item.VolumeT, globals, true) : std::string();
    texts->Performed = which.performed ? ExpandedText(item.VipT, globals, false) : std::string();
  }
  item.EvaluateVolumeFormulas(which, globals);
}

void EvaluateVolumeFormulas(TKvRascenka& item, const TSectionOwner& doc) {
  const TKvDocument* d = doc.OwnerDocument();
  if (Parametr* table = d != nullptr ? DocumentGlobals(*d) : nullptr) {
    EvaluateVolumeFormulas(item, kBothVolumeFormulas, table, nullptr);
    return;
  }
  // The variables the document's options keep, evaluated afresh.
  Parametr table;
  try {
    doc.LoadStoredVariables(table);
  } catch (const EReadError&) {
    // A damaged variables block: the formulas see no variables (and names
    // fail), as for a document without any.
    table.Clear();
  }
  EvaluateVolumeFormulas(item, kBothVolumeFormulas, table.Count() > 0 ? &table : nullptr, nullptr);
}

Parametr* DocumentGlobals(const TKvDocument& doc) {
  const TDocumentGlobalsProvider provider = SectionServices().DocumentGlobals;
  return provider != nullptr ? provider(doc) : nullptr;
}

// ---- rate-item services ---------------------------------------------------------

void SetRegion(TKvRascenka& item, const _TRegionType& region) {
  item.Region.Assign(region);
  item.DisplayCode = RascenkaServices().DisplayCode(item);
}

namespace {
void AddResourceCode(std::vector<std::string>& list, std::string code) {
  if (TrimText(code).empty()) return;
  if (code.starts_with("СН")) {
    code.erase(0, std::string_view("СН").size());
  } else if (code.starts_with("С")) {
    code.erase(0, std::string_view("С").size());
  }
  list.push_back(std::move(code));
}

// Transport mode of a freight line: 2 by bit 0x20, 1 by bit 0x10.
int TransportMode(const TKvRascenka& item) {
  if ((item.AuxFlags & 0x20) != 0) return 2;
  if ((item.AuxFlags & 0x10) != 0) return 1;
  return 0;
}
}  // namespace

std::vector<std::string> GetResourceCodes(const TKvRascenka& item) {
  std::vector<std::string> list;
  for (const auto& r : item.Resources()) AddResourceCode(list, r->GetBaseCode());
  for (const auto& r : item.ExtraResources) {
    const std::string& code = r->Obosnov;
    AddResourceCode(list, code.substr(0, code.find('#')));
  }
  return list;
}

bool GetCoefficientNumbers(const TKvRascenka& item, int& first, int& second) {
  auto pair = [&](int a, int b) {
    first = a;
    second = b;
    return true;
  };
  if (item.TipRasc == kRascTransport && TransportMode(item) == 0) return false;
  switch (item.BookType) {
    case 1:
      if (item.Obosnov.starts_with("Е46-") || item.Obosnov.starts_with("ГЕ46-")) return pair(46, 155);
      if (item.Obosnov.starts_with("Е35-") || item.Obosnov.starts_with("ГЕ35-")) return pair(43, 144);
      return pair(40, 141);
    case 2:
      return pair(41, 142);
    case 3:
      return pair(44, 153);
    case 5:
      return pair(156, 157);
    case 6:
      return pair(42, 143);
    case 7:
      return pair(45, 154);
    default:
      break;
  }
  switch (item.VidZatrat) {
    case 0:
    case 5:
      return pair(40, 141);
    case 1:
      return pair(41, 142);
    case 2:
      return pair(42, 143);
    case 6:
      return pair(43, 144);
    default:
      return false;
  }
}

namespace {
double TariffRule(const TKvRascenka& item, const TFreightTariffs& tariffs) {
  if (item.HasOwnTransportDistance()) return MaterialFacts().OwnFreightFigure(item);
  double figure = 0;
  if (tariffs.FindGroup(item.GruppaTr, figure)) return figure;
  return tariffs.DefaultFigure();
}
}  // namespace

const TMaterialFacts& MaterialFacts() {
  static const TMaterialFacts defaults;
  const TMaterialFacts* installed = SectionServices().MaterialFacts;
  return installed != nullptr ? *installed : defaults;
}

double GetFreightFigure(const TKvRascenka& item, const TFreightTariffs& tariffs) {
  constexpr double kNone = -100;
  const TMaterialFacts& facts = MaterialFacts();
  if (!facts.HasRecord(item)) return kNone;
  double result = 0;
  if (item.TipRasc == kRascMaterial) {
    if (facts.HasOwnPrice(item)) return kNone;
    if (item.HasMaterialOption() && facts.TransportResult(item, result)) return result;
    return TariffRule(item, tariffs);
  }
  if (item.TipRasc == kRascEquipment) {
    if (facts.HasOwnPrice(item)) return kNone;
    if (!item.UsesOwnLorry()) {
      return item.HasMaterialOption() && facts.TransportResult(item, result) ? result : kNone;
    }
    return TariffRule(item, tariffs);
  }
  return kNone;
}

namespace {
// The three summary quantities: "5" construction debris, "6" soil volume,
// "7" soil mass (the amounts the calculation scales and the accumulator
// adds up; the group amounts beside them are another thing).
double* SpecialSlot(TKvRascenka& item, int which) {
  switch (which) {
    case 0:
      return &item.PriceFactor;
    case 1:
      return &item.SoilVolume;
    case 2:
      return &item.SoilMass;
    default:
      return nullptr;
  }
}
}  // namespace

double SpecialAmount(const TKvRascenka& item, int which) {
  double* slot = SpecialSlot(const_cast<TKvRascenka&>(item), which);
  return slot != nullptr ? *slot : 0.0;
}

void AddSpecialResource(TKvRascenka& item, const TKvResursFull& resource) {
  const std::string code = TrimText(resource.Obosnov);
  const double q = resource.Norma;
  if (code == "5" || code == "6" || code == "7") {
    *SpecialSlot(item, code[0] - '5') += q;
  } else if (code == "712") {
    // Columns: with coefficients UnitCost, without UnitCostAlt.
    item.UnitCost[2] += q;
    item.UnitCostAlt[2] += q;
    const double c = q * 0.2843;
    item.UnitCostAlt[3] += c;
    const THProperties& k = item.Coefficients;
    item.UnitCost[3] += c * k.Koef(4) * k.Koef(10) * k.Koef(108);
  } else if (code == "6237") {
    item.UnitCost[4] += q;
    item.UnitCostAlt[4] += q;
  }
}

bool IsPzhTspItem(const TKvRascenka& item) {
  if (item.Obosnov.starts_with("ПЖ5-") || item.Obosnov.starts_with("ПЖ2-")) return true;
  for (const auto& r : item.Resources()) {
    if (r->TipR != 12) return false;
    const std::uint8_t st = r->ChangeType;
    const bool inForce = st == 0 || st == 5 || st == 6 || st == 7;
    if (!r->Obosnov.starts_with("ТСП") && inForce) return false;
  }
  return true;
}

std::string GetComparisonNote(const TKvRascenka& item) {
  std::string text;
  const std::string note = TrimText(item.Primechanie);
  if (!note.empty()) {
    std::string rest;
    std::size_t pos = 0;
    while (pos < note.size()) {
      const std::size_t amp = note.find('&', pos);
      if (amp == std::string::npos) {
        rest.append(note, pos, std::string::npos);
        break;
      }
      rest.append(note, pos, amp - pos);
      const std::size_t close = note.find('&', amp + 1);
      if (close == std::string::npos) break;
      pos = close + 1;
    }
    text += " " + rest;
  }
  if (item.VidZatrat == 2 && !item.ObosnovPrice.empty()) {
    std::string price = item.ObosnovPrice;
    std::replace(price.begin(), price.end(), '#', '\n');
    text = TrimText(text).empty() ? price : text + "\n" + price;
  }
  if (!TrimText(text).empty()) {
    std::replace(text.begin(), text.end(), '#', '\n');
    text = "\n" + text;
  }
  return text;
}

// ---- section services ---------------------------------------------------------

void RefreshFactor(TCollectionRasc& section) {
  section.Factor = section.VolumeUser * section.Coefficients.Koef(15);
}

void CopyFrom(TCollectionRasc& target, const TCollectionRasc& source, bool dropDeleted) {
  TMemoryStream m;
  source.SaveToStream(m, dropDeleted);
  m.SetPosition(0);
  target.ClearEntries();
  target.LoadFromStream(m);
}

namespace {
bool DefaultCodeMatch(std::string_view text, std::string_view code, bool exact) {
  const std::string t = AnsiUpperCase(TrimText(text));
  const std::string c = AnsiUpperCase(TrimText(code));
  return exact ? t == c : c.find(t) != std::string::npos;
}

// Word characters of the whole-word test, on windows-1251 bytes: digits,
// Latin capitals, "_", Cyrillic capitals А-Я, Ґ, Ё, Є, Ї, І.
bool IsWordByte(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || b == '_' || b >= 0xC0 || b == 0xA5 ||
         b == 0xA8 || b == 0xAA || b == 0xAF || b == 0xB2;
}

bool OccursIn(const std::string& name, const std::string& text, bool wholeWords) {
  if (text.empty()) return false;
  std::size_t pos = name.find(text);
  while (pos != std::string::npos) {
    if (!wholeWords) return true;
    const bool beforeOk = pos == 0 || !IsWordByte(static_cast<unsigned char>(name[pos - 1]));
    const std::size_t end = pos + text.size();
    const bool afterOk = end >= name.size() || !IsWordByte(static_cast<unsigned char>(name[end]));
    if (beforeOk && afterOk) return true;
    pos = name.find(text, pos + 1);
  }
  return false;
}
}  // namespace

bool MatchesSearch(const TCollectionRasc& section, const std::vector<std::string>& texts, int mode,
                   bool wholeWords, int stopRule) {
  if (mode == 0) {
    if (!section.StdFragment.has_value() || texts.empty()) return false;
    const TSectionServices& services = SectionServices();
    const std::string name =
        services.FragmentName != nullptr ? services.FragmentName(section) : section.mName;
    TCodeMatcher match = services.CodeMatcher != nullptr ? services.CodeMatcher : &DefaultCodeMatch;
    return match(texts.front(), name, wholeWords);
  }
  if (mode != 1) return false;
  // Compared on windows-1251 bytes, so a Cyrillic capital is one byte.
  const std::string name = Utf8ToCp1251(AnsiUpperCase(section.mName));
  bool result = false;
  for (const std::string& t : texts) {
    result = OccursIn(name, Utf8ToCp1251(AnsiUpperCase(t)), wholeWords);
    if (stopRule == 1 && result) break;
    if (stopRule == 0 && !result) break;
  }
  return result;
}

namespace {
// The item's own record of a special position takes the table unless it is
// already individual at the same rate.
bool ApplyToSpecial(TIndividualPribul& own, const TIndividual& table) {
  if (own.FChekIndividual && std::fabs(own.Pokazatel - table.Pokazatel) <= 1e-5) return false;
  own.FChekIndividual = true;
  own.Pokazatel = table.Pokazatel;
  own.PokazatelTrud = table.PokazatelTrud;
  own.Koeff = table.Koeff;
  own.FUslovie = table.FUslovie;
  return true;
}

bool ApplyNorms(TCollectionRasc& section, const TIndividual& table, bool profit, int depth) {
  if (section.Grouping != nullptr) return false;
  bool changed =
      profit ? section.Coefficients.SetProfitNorm(table) : section.Coefficients.SetAdminNorm(table);
  if (depth >= kMaxSectionDepth * 4) return changed;
  for (const auto& e : section.Entries()) {
    if (const auto* s = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      changed = ApplyNorms(**s, table, profit, depth + 1) || changed;
      continue;
    }
    TKvRascenka& item = *std::get<std::unique_ptr<TKvRascenka>>(e);
    if (item.TipRasc == kRascSpecial || item.BookType == 31) {
      changed =
          ApplyToSpecial(profit ? item.Coefficients.ProfitNorm() : item.Coefficients.AdminNorm(), table) ||
          changed;
    } else {
      changed = (profit ? item.Coefficients.SetProfitNorm(table) : item.Coefficients.SetAdminNorm(table)) ||
                changed;
    }
  }
  return changed;
}

void CollectRegionNames(const TCollectionRasc& section, std::vector<std::string>& names, int depth) {
  if (depth > kMaxSectionDepth * 4) return;
  for (const auto& e : section.Entries()) {
    if (const auto* s = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      CollectRegionNames(**s, names, depth + 1);
      continue;
    }
    const TKvRascenka& item = *std::get<std::unique_ptr<TKvRascenka>>(e);
    if (!item.IsActive() || item.TipRasc == kRascNoCost || item.TipRasc == kRascRemovedOutright) continue;
    if (item.Region.IsUserCatalog()) continue;
    const std::string& name = item.Region.RegionName;
    if (TrimText(name).empty()) continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
}
}  // namespace

bool ApplyProfitNorms(TCollectionRasc& section, const TIndividual& table) {
  return ApplyNorms(section, table, true, 0);
}

bool ApplyAdminNorms(TCollectionRasc& section, const TIndividual& table) {
  return ApplyNorms(section, table, false, 0);
}

std::string GetRegionNames(const TCollectionRasc& collection) {
  std::vector<std::string> names;
  CollectRegionNames(collection, names, 0);
  std::string text;
  for (const auto& n : names) {
    if (!text.empty()) text += ",";
    text += n;
  }
  return text;
}

std::string GetRegionNames(TSectionOwner& doc) {
  const TCollectionRasc* collection = doc.OwnerCollection();
  return collection != nullptr ? GetRegionNames(*collection) : std::string();
}

}  // namespace orven
