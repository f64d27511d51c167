#include "model/records/resource_orders.h"

#include <string>

#include "core/names/name_normalize.h"
#include "model/records/calck_material.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }
int Order(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
template <typename T>
int OrderInt(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}
int Order(bool a, bool b) { return a == b ? 0 : (a ? 1 : -1); }
int Bytes(std::string_view a, std::string_view b) { return Sign(a.compare(b)); }

bool IsMachineLike(int kind) { return kind == 2 || kind == 3 || kind == 5; }

// Service codes (5, 6, 7, 9, 10, 11) match every resource of the same code.
bool IsServiceCode(const std::string& code) {
  return std::string("%5%6%7%9%10%11%").find("%" + code + "%") != std::string::npos;
}

int FormulaStep(const TKvResursFull& a, const TKvResursFull& b) {
  if (int c = Order(a.HasPriceFormula, b.HasPriceFormula)) return c;
  if (!a.HasPriceFormula) return 0;
  if (int c = Order(a.PriceFactor, b.PriceFactor)) return c;
  if (a.PriceFormula == b.PriceFormula) return 0;
  return Sign(CompareCp1251(AnsiUpperCase(a.PriceFormula), AnsiUpperCase(b.PriceFormula)));
}

// Equal texts are equal under every normalisation: the dear normalising
// of the steps below is left to texts that differ.
int NameStep(const TKvResursFull& a, const TKvResursFull& b) {
  if (a.Name == b.Name) return 0;
  const int c =
      Sign(CompareTextCp1251(NormalizeNameForFuzzyMatch(a.Name), NormalizeNameForFuzzyMatch(b.Name)));
  if (c == 0) return 0;
  const auto& known = ResourceOrderServices().NamesOfSameCode;
  return known && known(a.Obosnov, a.Name, b.Name) ? 0 : c;
}

int UnitStep(const TKvResursFull& a, const TKvResursFull& b) {
  if (a.TipR == 2 || a.TipR == 5 || a.Size == b.Size) return 0;
  const int c = Sign(CompareTextCp1251(NormalizeLookalikes(a.Size), NormalizeLookalikes(b.Size)));
  if (c == 0) return 0;
  const auto& synonyms = ResourceOrderServices().UnitsAreSynonyms;
  return synonyms && synonyms(a.Size, b.Size) ? 0 : c;
}

int ParamsStep(const TKvResursFull& a, const TKvResursFull& b) {
  if (int c = Order(a.ParamMashStored.has_value(), b.ParamMashStored.has_value())) return c;
  if (!a.ParamMashStored) return 0;
  const auto& cmp = ResourceOrderServices().CompareMachineParams;
  return cmp ? Sign(cmp(*a.ParamMashStored, *b.ParamMashStored))
             : Bytes(*a.ParamMashStored, *b.ParamMashStored);
}

int MachineStep(const TKvResursFull& a, const TKvResursFull& b) {
  const bool ea = a.IsExplicitPrice(), eb = b.IsExplicitPrice();
  if (ea || eb) return Order(ea, eb);
  return ParamsStep(a, b);
}

int MaterialStep(const TKvResursFull& a, const TKvResursFull& b) {
  // Kind 9 lines without a calculation compare as with an empty one.
  const bool ha = a.HasMaterial || a.TipR == 9, hb = b.HasMaterial || b.TipR == 9;
  if (int c = Order(ha, hb)) return c;
  if (!ha) return 0;
  // Equal stored forms are equal calculations: most merges stop here
  // without reading either.
  if (a.MaterialStored == b.MaterialStored) return 0;
  return Sign(MaterialOf(a).Compare(MaterialOf(b), {.isEquipment = a.TipR == 4, .withCustomerPart = true}));
}

int TextsStep(const TKvResursFull& a, const TKvResursFull& b) {
  for (auto field : {&TKvResursFull::Kind3Correction, &TKvResursFull::Note, &TKvResursFull::Note2})
    if (a.*field != b.*field)
      if (int c = Sign(CompareCp1251(AnsiUpperCase(a.*field), AnsiUpperCase(b.*field)))) return c;
  return 0;
}

}  // namespace

TServiceSlot<TResourceOrderServices>& ResourceOrderServicesSlot() {
  static TServiceSlot<TResourceOrderServices> slot;
  return slot;
}

int CompareForGrouping(const TKvResursFull& a, const TKvResursFull& b, bool withChange) {
  if (int c = Sign(CompareCp1251(a.Obosnov, b.Obosnov))) return c;
  if (IsServiceCode(b.Obosnov)) return 0;
  if (withChange) {
    if (int c = OrderInt(a.ChangeType, b.ChangeType)) return c;
    if (int c = Sign(CompareTextCp1251(a.ChangedCode, b.ChangedCode))) return c;
  }
  if (int c = Order(a.NoCatalogPrice, b.NoCatalogPrice)) return c;
  if (int c = FormulaStep(a, b)) return c;
  if (int c = Order(a.PriceR[tprAll], b.PriceR[tprAll])) return c;
  constexpr std::uint32_t kIgnored = resopt::IndividualPrice | resopt::TransportFromCustomerVolume;
  if (int c = OrderInt(a.Options & ~kIgnored, b.Options & ~kIgnored)) return c;
  if (IsMachineLike(a.TipR)) {
    if (int c = Order(a.PriceCoef, b.PriceCoef)) return c;
    if (int c = Order(a.WageCoef, b.WageCoef)) return c;
  }
  if (int c = Order(a.Customer, b.Customer)) return c;
  if (a.Customer && IsMachineLike(a.TipR))
    if (int c = Order(a.HasContractorCrew(), b.HasContractorCrew())) return c;
  if (int c = OrderInt(a.TipR, b.TipR)) return c;
  if (a.TipR != 0 && a.TipR != 12)
    if (int c = Sign(a.Region.Compare(b.Region))) return c;
  for (int i : {tprOpt, tprTara, tprTr, tprZag})
    if (int c = Order(a.PriceR[i], b.PriceR[i])) return c;
  if (int c = NameStep(a, b)) return c;
  if (int c = UnitStep(a, b)) return c;
  if (a.TipR == 2 || a.TipR == 5) {
    if (int c = MachineStep(a, b)) return c;
  } else {
    if (int c = ParamsStep(a, b)) return c;
    if (a.TipR != 3 && a.TipR != 12)
      if (int c = MaterialStep(a, b)) return c;
  }
  if (int c = TextsStep(a, b)) return c;
  if (int c = OrderInt(a.FTextColor, b.FTextColor)) return c;
  return OrderInt(a.FBackColor, b.FBackColor);
}

int CompareCodeNameUnit(const TKvResursFull& a, const TKvResursFull& b) {
  if (int c = Sign(CompareCp1251(a.Obosnov, b.Obosnov))) return c;
  if (int c = Sign(CompareTextCp1251(a.Name, b.Name))) return c;
  return Sign(CompareTextCp1251(a.Size, b.Size));
}

int ComparePriceSetKey(const TKvResursFull& a, const TKvResursFull& b) {
  if (int c = Sign(CompareCp1251(a.Obosnov, b.Obosnov))) return c;
  if (int c = Order(a.NoCatalogPrice, b.NoCatalogPrice)) return c;
  if (int c = OrderInt(a.TipR, b.TipR)) return c;
  if (int c = Order(a.Customer, b.Customer)) return c;
  if (int c = FormulaStep(a, b)) return c;
  const std::string na = std::string(a.Name) + std::string(a.Size);
  const std::string nb = std::string(b.Name) + std::string(b.Size);
  if (int c = Sign(CompareTextCp1251(na, nb))) return c;
  return Order(a.Massa, b.Massa);
}

int CompareByEntryId(const TKvResursFull& a, const TKvResursFull& b) { return Bytes(a.EntryId, b.EntryId); }

int CompareByName(const TKvResursFull& a, const TKvResursFull& b) {
  return Sign(CompareTextCp1251(a.Name, b.Name));
}

}  // namespace orven
