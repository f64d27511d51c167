#include "model/params/cur_param.h"

#include <sstream>

#include "core/errors.h"
#include "core/ids/stream_helpers.h"
#include "model/params/price_set_xml.h"
#include "model/services/classifiers.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

const char* const kRegionNodes[7] = {"edSalesMT1", "edSalesMT2", "edSalesOb1", "edSalesOb2",
                                     "edSalesMS1", "edSalesMS2", "edSalesEN1"};

// Children of CurParam that are not part of the grade collection's XML.
bool IsOwnCurParamChild(std::string_view name) {
  static const char* const kOwn[] = {"DEFIN",      "GRUZ",       "Prices",     "Energos",
                                     "EnergosM",   "EnergosI",   "EnergosGM",  "edSalesMT1",
                                     "edSalesMT2", "edSalesOb1", "edSalesOb2", "edSalesMS1",
                                     "edSalesMS2", "edSalesEN1", "Paramus1",   "PSNB"};
  for (const char* n : kOwn) {
    if (name == n) return true;
  }
  return false;
}

std::string NodeText(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

// Appends the elements of an XML fragment (several top-level elements
// allowed) to the node. A fragment that does not parse is dropped: it was
// produced by NodeText, so this only happens to a hand-edited value.
void AppendFragment(pugi::xml_node node, const std::string& fragment) {
  if (fragment.empty()) return;
  pugi::xml_document doc;
  if (!doc.load_buffer(fragment.data(), fragment.size(), pugi::parse_default | pugi::parse_fragment,
                       pugi::encoding_utf8)) {
    return;
  }
  for (pugi::xml_node child : doc.children()) node.append_copy(child);
}

void WriteFloatAttr(pugi::xml_node node, const char* name, double value) {
  node.append_attribute(name).set_value(value);
}

void ReadFloatAttr(const pugi::xml_node& node, const char* name, double& value) {
  const pugi::xml_attribute a = node.attribute(name);
  if (a) value = a.as_double(value);
}

template <std::size_t N>
void WriteEnergyTable(pugi::xml_node parent, const char* name, const std::array<double, N>& table) {
  pugi::xml_node node = parent.append_child(name);
  for (std::size_t i = 0; i < N; ++i) {
    pugi::xml_node item = node.append_child("item");
    item.append_attribute("NUM").set_value(static_cast<int>(i + 1));
    item.append_attribute("Val").set_value(table[i]);
  }
}

template <std::size_t N>
void ReadEnergyTable(const pugi::xml_node& parent, const char* name, std::array<double, N>& table) {
  const pugi::xml_node node = parent.child(name);
  for (pugi::xml_node item : node.children("item")) {
    const int num = item.attribute("NUM").as_int(0);
    if (num < 1 || num > static_cast<int>(N)) continue;
    ReadFloatAttr(item, "Val", table[static_cast<std::size_t>(num - 1)]);
  }
}

std::string StoredText(const char* root, const std::function<void(pugi::xml_node)>& fillSostav) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version").set_value("1.0");
  decl.append_attribute("encoding").set_value("windows-1251");
  pugi::xml_node r = doc.append_child(root);
  const std::string caption =
      CurParamServices().ProgramCaption ? CurParamServices().ProgramCaption() : "OrvenUA8";
  r.append_attribute("FROM").set_value(caption.c_str());
  fillSostav(r.append_child("SOSTAV"));
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

// The SOSTAV node of a stored text; an empty node for an empty text.
pugi::xml_node ParseStored(pugi::xml_document& doc, const std::string& text) {
  if (text.empty()) return {};
  const pugi::xml_parse_result ok =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!ok) throw EInvalid(T("Неверный формат XML") + ": " + ok.description());
  return doc.document_element().child("SOSTAV");
}

}  // namespace

TServiceSlot<TDefaultEnergyTables>& DefaultEnergyTablesSlot() {
  static TServiceSlot<TDefaultEnergyTables> slot;
  return slot;
}

TServiceSlot<TCurParamPartFactory>& CurParamPartsSlot() {
  static TServiceSlot<TCurParamPartFactory> slot;
  return slot;
}

namespace {

std::unique_ptr<TCurParamPart> MakePart(const std::function<std::unique_ptr<TCurParamPart>()>& make) {
  return make ? make() : nullptr;
}

std::unique_ptr<TCurParamPart> ClonePart(const std::unique_ptr<TCurParamPart>& part) {
  return part ? part->Clone() : nullptr;
}

}  // namespace

TServiceSlot<TCurParamServices>& CurParamServicesSlot() {
  static TServiceSlot<TCurParamServices> slot;
  return slot;
}

TCurParam::TCurParam()
    : GradesPart(MakePart(CurParamParts().Grades)),
      TariffsPart(MakePart(CurParamParts().Tariffs)),
      DefinitionsPart(MakePart(CurParamParts().Definitions)) {
  const TDefaultEnergyTables& d = DefaultEnergyTables();
  Prices.Energos = d.Carriers;
  Prices.EnergosI = d.Machines;
  Prices.EnergosM = d.Machines;
  Prices.EnergosGM = d.Machines;
  Prices.PLenta = 0;
  // The user's own grade tables, when stored, replace the default set.
  if (CurParamServices().LoadUserGradesXml) {
    const std::string text = CurParamServices().LoadUserGradesXml();
    if (!text.empty()) {
      pugi::xml_document doc;
      if (doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) {
        const pugi::xml_node sostav = doc.document_element().child("SOSTAV");
        ReadGradesXml(sostav ? sostav : doc.document_element(), 0);
      }
    }
  }
}

TCurParam::~TCurParam() = default;

void TCurParam::Assign(const TCurParam& s, bool withPrices) {
  if (&s == this) return;
  // Scalars, texts and regions: everything below the owned parts.
  PricingMethod = s.PricingMethod;
  CostRulesLevelSet = s.CostRulesLevelSet;
  FRaschetLetnih = s.FRaschetLetnih;
  FRaschetZimnih = s.FRaschetZimnih;
  FShowIndividual = s.FShowIndividual;
  RoadRepair = s.RoadRepair;
  DocumentText = s.DocumentText;
  Dist = s.Dist;
  Zagot = s.Zagot;
  ZagotMet = s.ZagotMet;
  StateNumber = s.StateNumber;
  FollowsKNU = s.FollowsKNU;
  InvertedSwitches = s.InvertedSwitches;
  ModeByte = s.ModeByte;
  PriceVariant = s.PriceVariant;
  TipZatratSv = s.TipZatratSv;
  Block1Extra = s.Block1Extra;
  TipSvodChN = s.TipSvodChN;
  PairSwitch = s.PairSwitch;
  PairSecond = s.PairSecond;
  AutoNumbering = s.AutoNumbering;
  ActVatMode = s.ActVatMode;
  KindOfConstruction = s.KindOfConstruction;
  KindOfObject = s.KindOfObject;
  SummaryKindNumber = s.SummaryKindNumber;
  SummaryChapterLimit = s.SummaryChapterLimit;
  IsProjectDocument = s.IsProjectDocument;
  IsContractOrAct = s.IsContractOrAct;
  IsContractOrActWithState = s.IsContractOrActWithState;
  ActMode = s.ActMode;
  ActualConsumption = s.ActualConsumption;
  SupplierRegion = s.SupplierRegion;
  SecondRegion = s.SecondRegion;
  RounderVartistEdinica = s.RounderVartistEdinica;
  RounderVartistVsego = s.RounderVartistVsego;
  RounderTrudEdinica = s.RounderTrudEdinica;
  RounderTrudVsegoR = s.RounderTrudVsegoR;
  RounderTrudTotals = s.RounderTrudTotals;
  DocumentLanguage = s.DocumentLanguage;
  CalcVariant1Or2 = s.CalcVariant1Or2;
  CommercialIndex = s.CommercialIndex;
  Version7Compatible = s.Version7Compatible;
  Block33Switch = s.Block33Switch;
  SalesRegions = s.SalesRegions;
  KSalesMt1 = s.KSalesMt1;
  KSalesMT2 = s.KSalesMT2;
  KSalesOB1 = s.KSalesOB1;
  KSalesOB2 = s.KSalesOB2;
  RounderTransport = s.RounderTransport;
  ElectricityWithMobileStations = s.ElectricityWithMobileStations;
  DefMashinGora26 = s.DefMashinGora26;
  DefMashinGora27 = s.DefMashinGora27;
  HozSposobP = s.HozSposobP;
  HozSposobA = s.HozSposobA;
  PreviousZatrat = s.PreviousZatrat;
  PreviousTrud = s.PreviousTrud;
  PreviousZp = s.PreviousZp;
  KSocStrah = s.KSocStrah;
  Calck = s.Calck;
  PreviousZatratPom = s.PreviousZatratPom;
  Uranium = s.Uranium;
  Mining = s.Mining;
  KMtTransport = s.KMtTransport;
  DefaultRazriadPerevozki = s.DefaultRazriadPerevozki;
  OprMethod = s.OprMethod;
  FRounderTrudVsegoDopZt = s.FRounderTrudVsegoDopZt;
  TemporaryDisability = s.TemporaryDisability;
  chAutoCalckMashin = s.chAutoCalckMashin;
  ContractPriceSwitches = s.ContractPriceSwitches;
  RoundVolMt = s.RoundVolMt;
  RoundVolOb = s.RoundVolOb;
  RoundVolMash = s.RoundVolMash;
  RounderPrice = s.RounderPrice;
  FOnlyOtklon = s.FOnlyOtklon;
  FUseHKoeff = s.FUseHKoeff;
  PerformedVolumes = s.PerformedVolumes;
  FOprDefault = s.FOprDefault;
  FOnlyResurs = s.FOnlyResurs;
  InBasis = s.InBasis;
  Rasshifredinica = s.Rasshifredinica;
  ProfitRate = s.ProfitRate;
  AdminRate = s.AdminRate;
  VatRate = s.VatRate;
  PrintNumber = s.PrintNumber;
  PrintDocumentText = s.PrintDocumentText;
  PrintTaxText = s.PrintTaxText;
  GroupedMode = s.GroupedMode;
  UsesGuidelineOption = s.UsesGuidelineOption;
  MoneyFormat = s.MoneyFormat;
  BuildFormulaTexts = s.BuildFormulaTexts;
  AccumulateSummer = s.AccumulateSummer;
  ApplyVolumeShares = s.ApplyVolumeShares;
  // Owned parts copied always.
  GradesXml = s.GradesXml;
  DefinitionXml = s.DefinitionXml;
  TariffXml = s.TariffXml;
  GradesPart = ClonePart(s.GradesPart);
  TariffsPart = ClonePart(s.TariffsPart);
  DefinitionsPart = ClonePart(s.DefinitionsPart);
  TariffsReset = s.TariffsReset;
  TariffWageLevel = s.TariffWageLevel;
  RoadNormsXml = s.RoadNormsXml;
  RoadNormsStored = s.RoadNormsStored;
  RegionItemsText = s.RegionItemsText;
  Prices.AssignEnergy(s.Prices);
  if (withPrices) {
    Prices.Resources = s.Prices.Resources;
    Prices.AvtoG = s.Prices.AvtoG;
    Prices.AvtoAXml = s.Prices.AvtoAXml;
    DefaultPriceKeys = s.DefaultPriceKeys;
    ActFigures = s.ActFigures;
    CompensationXml = s.CompensationXml;
  }
}

bool TCurParam::IsLowBitModeFlag(std::uint8_t mode) { return (mode & 2) == 0 && (mode & 1) != 0; }
bool TCurParam::IsPlainModeFlag(std::uint8_t mode) { return (mode & 2) == 0 && (mode & (1 | 4 | 16)) == 0; }
bool TCurParam::IsModeBit1(std::uint8_t mode) { return (mode & 2) != 0; }

namespace {
bool InSet(std::uint32_t set, std::int32_t n) {
  const std::uint32_t bit = static_cast<std::uint32_t>(((n % 32) + 32) % 32);
  return (set >> bit) & 1U;
}
}  // namespace

bool TCurParam::IsHozSposobA(std::int32_t n) const { return InSet(HozSposobA, n); }
bool TCurParam::IsHozSposobP(std::int32_t n) const { return InSet(HozSposobP, n); }

int TCurParam::CargoClassOfGroupCode(std::string_view code) {
  const std::string key = "/" + std::string(code) + "/";
  static const std::string kClass1 = "/П23/П32/П33.1/П33.2/П34.1/П34.2/П38.2/П38.1/П39/П40.1/П40.2/";
  static const std::string kClass2 = "/П25/П30.1/П30.2/П31/П35/П36/П37/П41/П42/П43/";
  if (kClass1.find(key) != std::string::npos) return 1;
  if (kClass2.find(key) != std::string::npos) return 2;
  if (key == "/П34.3/") return 4;
  return 3;
}

void TCurParam::SetMachineSlotValue(double value) {
  const auto& hook = CurParamServices().SetMachineSlot;
  if (!hook) return;
  for (TKvResursFull& r : Prices.Resources) {
    if (r.TipR == 2 || r.TipR == 5) hook(r, value);
  }
}

void TCurParam::ApplyReturnFlags(const std::array<bool, 12>& f) {
  enum { Mt, MtOpt, MtTr, MtZgh, Mash, VarElectro, VarVozduh, VarOb };
  const auto& getSw = CurParamServices().GetSupplySwitches;
  const auto& setSw = CurParamServices().SetSupplySwitches;
  bool anyOfEight = false;
  for (int i = 0; i < 8; ++i) anyOfEight = anyOfEight || f[static_cast<std::size_t>(i)];
  for (TKvResursFull& r : Prices.Resources) {
    if (!anyOfEight) {
      if (r.TipR == 4 && r.Customer && setSw) setSw(r, {r.Customer, r.Customer, r.Customer});
      continue;
    }
    if (r.TipR == 1 && r.HasMaterial && getSw && setSw) {
      const TSupplySwitches cur = getSw(r);
      if (cur.Storage || cur.Transport || cur.ReleasePrice) {
        setSw(r, {f[Mt] || f[MtZgh], f[Mt] || f[MtTr], f[Mt] || f[MtOpt]});
      }
    } else if (r.TipR == 2 && r.Customer) {
      r.Customer = f[Mash];
    } else if (r.TipR == 4 && r.Customer) {
      r.Customer = f[VarOb];
      if (setSw) setSw(r, {f[VarOb], f[VarOb], f[VarOb]});
    }
  }
}

namespace {

// Prices a resource from its machine parameters with the energy table, then
// copies the components and fills or clears the customer-supply amounts.
void PriceFromMachine(TKvResursFull& r, const std::array<double, kMachineEnergySlots>& energy) {
  const TCurParamServices& s = CurParamServices();
  if (s.PriceMachine) s.PriceMachine(r, energy);
  r.PriceC = r.PriceR;
  if (s.SetCustomerSupplyAmounts) s.SetCustomerSupplyAmounts(r, r.Customer);
}

}  // namespace

void TCurParam::PrepareMaterialResource(TKvResursFull& r, void* haulage) const {
  r.HasMaterial = true;
  if (r.TipR == 2) PriceFromMachine(r, Prices.EnergosM);
  if (haulage != nullptr && CurParamServices().RecalcHaulage)
    CurParamServices().RecalcHaulage(haulage, Prices.Energos);
}

bool TCurParam::PrepareMachineResource(TKvResursFull& r) {
  if (r.TipR != 5) return false;
  r.HasMaterial = true;
  PriceFromMachine(r, Prices.EnergosI);
  return true;
}

bool TCurParam::SetResourceCargoClass(TKvResursFull& r) const {
  if ((r.TipR != 1 && r.TipR != 4) || !r.HasMaterial) return false;
  const TCurParamServices& s = CurParamServices();
  std::string code;
  if (!s.FindFreightGroup || !s.FindFreightGroup(*this, r, code)) return false;
  if (s.SetCargoClass) s.SetCargoClass(r, CargoClassOfGroupCode(code));
  return true;
}

bool TCurParam::SameGradeTables(const TCurParam& a, const TCurParam& b) {
  if (a.GradesPart && b.GradesPart) return a.GradesPart->Equals(*b.GradesPart);
  if (a.GradesPart || b.GradesPart) return false;
  return a.GradesXml == b.GradesXml;
}

// ---- XML --------------------------------------------------------------------

void TCurParam::WriteExchangeXml(pugi::xml_node parent) const {
  pugi::xml_node n = parent.append_child("CurParam");
  WriteGradesXml(n);
  WriteDefinitionXml(n);
  WriteTariffXml(n);
  if (CurParamServices().WritePriceSetXml)
    CurParamServices().WritePriceSetXml(Prices, n);
  else
    SavePriceSetXml(Prices, n, this);
}

void TCurParam::ReadExchangeXml(const pugi::xml_node& node, int mode) {
  if (!node) return;
  ReadGradesXml(node, mode);
  ReadDefinitionXml(node);
  ReadTariffXml(node);
  if (CurParamServices().ReadPriceSetXml)
    CurParamServices().ReadPriceSetXml(Prices, node, mode);
  else
    LoadPriceSetXml(Prices, node, this, true);
}

void TCurParam::WriteGradesXml(pugi::xml_node node) const {
  if (GradesPart) {
    GradesPart->WriteXml(node);
  } else {
    AppendFragment(node, GradesXml);
  }
}

void TCurParam::ReadGradesXml(const pugi::xml_node& node, int /*mode*/) {
  if (GradesPart) {
    GradesPart->ReadXml(node);
    return;
  }
  GradesXml.clear();
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element && IsOwnCurParamChild(child.name())) continue;
    GradesXml += NodeText(child);
  }
}

void TCurParam::WriteDefinitionXml(pugi::xml_node parent) const {
  if (DefinitionsPart) {
    DefinitionsPart->WriteXml(parent);
  } else if (!DefinitionXml.empty()) {
    AppendFragment(parent, DefinitionXml);
  } else {
    parent.append_child("DEFIN");
  }
}

bool TCurParam::ReadDefinitionXml(const pugi::xml_node& parent) {
  if (!parent) return false;
  if (DefinitionsPart) {
    DefinitionsPart->ReadXml(parent);
    return true;
  }
  const pugi::xml_node node = parent.child("DEFIN");
  DefinitionXml = node ? NodeText(node) : std::string();
  return true;
}

void TCurParam::WriteTariffXml(pugi::xml_node parent) const {
  if (TariffsPart) {
    TariffsPart->WriteXml(parent);
  } else if (!TariffXml.empty()) {
    AppendFragment(parent, TariffXml);
  } else {
    parent.append_child("GRUZ");
  }
}

bool TCurParam::ReadTariffXml(const pugi::xml_node& parent) {
  if (!parent) return false;
  if (TariffsPart) {
    TariffsPart->ReadXml(parent);
    TariffsReset = false;
    return true;
  }
  const pugi::xml_node node = parent.child("GRUZ");
  TariffXml = node ? NodeText(node) : std::string();
  TariffsReset = false;
  return true;
}

void TCurParam::WriteXml(pugi::xml_node parent) const {
  pugi::xml_node n = parent.append_child("CurParam");
  const std::pair<const char*, bool> switches[] = {
      {"FOnlyOtklon", FOnlyOtklon}, {"FUseHKoeff", FUseHKoeff},           {"FOprDefault", FOprDefault},
      {"FOnlyResurs", FOnlyResurs}, {"Rasshifredinica", Rasshifredinica}, {"InBasis", InBasis}};
  for (const auto& [name, on] : switches) {
    if (on) n.append_attribute(name).set_value("1");
  }
  WriteGradesXml(n);
  WriteDefinitionXml(n);
  WriteTariffXml(n);
  WriteFloatAttr(n.append_child("Prices"), "PLenta", Prices.PLenta);
  WriteEnergyTable(n, "Energos", Prices.Energos);
  WriteEnergyTable(n, "EnergosM", Prices.EnergosM);
  WriteEnergyTable(n, "EnergosI", Prices.EnergosI);
  WriteEnergyTable(n, "EnergosGM", Prices.EnergosGM);
  for (int i = 0; i < 7; ++i) {
    const _TRegionType& r = SalesRegions[static_cast<std::size_t>(i)];
    pugi::xml_node e = n.append_child(kRegionNodes[i]);
    e.append_attribute("FRegion").set_value(r.FRegion);
    e.append_attribute("FRegionZonesMax").set_value(r.FRegionZonesMax);
    e.append_attribute("FIDBase").set_value(r.FIDBase.c_str());
    e.append_attribute("FZonaName").set_value(r.FZonaName.c_str());
    e.append_attribute("RegionName").set_value(r.RegionName.c_str());
  }
  pugi::xml_node p = n.append_child("Paramus1");
  if (chAutoCalckMashin) p.append_attribute("chAutoCalckMashin").set_value("1");
  WriteFloatAttr(p, "KSalesMt1", KSalesMt1);
  WriteFloatAttr(p, "KSalesMT2", KSalesMT2);
  WriteFloatAttr(p, "KSalesOB1", KSalesOB1);
  WriteFloatAttr(p, "KSalesOB2", KSalesOB2);
  WriteFloatAttr(p, "KMtTransport", KMtTransport);
  WriteFloatAttr(p, "DefMashinGora26", DefMashinGora26);
  WriteFloatAttr(p, "DefMashinGora27", DefMashinGora27);
  WriteFloatAttr(p, "DefaultRazriadPerevozki", DefaultRazriadPerevozki);
  WriteFloatAttr(p, "Dist", Dist);
  WriteFloatAttr(p, "Zagot", Zagot);
  WriteFloatAttr(p, "ZagotMet", ZagotMet);
  n.append_child("PSNB").append_attribute("DATUS").set_value(RegionItemsText.c_str());
}

void TCurParam::ReadXml(const pugi::xml_node& parent) {
  const pugi::xml_node n = parent.child("CurParam");
  if (!n) return;
  const auto sw = [&](const char* name) { return std::string_view(n.attribute(name).as_string("0")) == "1"; };
  FOnlyOtklon = sw("FOnlyOtklon");
  FUseHKoeff = sw("FUseHKoeff");
  FOprDefault = sw("FOprDefault");
  FOnlyResurs = sw("FOnlyResurs");
  Rasshifredinica = sw("Rasshifredinica");
  InBasis = sw("InBasis");
  ReadGradesXml(n, 0);
  ReadDefinitionXml(n);
  ReadTariffXml(n);
  ReadFloatAttr(n.child("Prices"), "PLenta", Prices.PLenta);
  ReadEnergyTable(n, "Energos", Prices.Energos);
  ReadEnergyTable(n, "EnergosM", Prices.EnergosM);
  ReadEnergyTable(n, "EnergosI", Prices.EnergosI);
  ReadEnergyTable(n, "EnergosGM", Prices.EnergosGM);
  for (int i = 0; i < 7; ++i) {
    const pugi::xml_node e = n.child(kRegionNodes[i]);
    if (!e) continue;
    _TRegionType& r = SalesRegions[static_cast<std::size_t>(i)];
    r.FRegion = CheckedStoredRegionCode(e.attribute("FRegion").as_llong(r.FRegion));
    r.FRegionZonesMax = e.attribute("FRegionZonesMax").as_int(r.FRegionZonesMax);
    if (auto a = e.attribute("FIDBase")) r.FIDBase = a.as_string();
    if (auto a = e.attribute("FZonaName")) r.FZonaName = a.as_string();
    if (auto a = e.attribute("RegionName")) r.RegionName = a.as_string();
  }
  if (const pugi::xml_node p = n.child("Paramus1")) {
    chAutoCalckMashin = std::string_view(p.attribute("chAutoCalckMashin").as_string("0")) == "1";
    ReadFloatAttr(p, "KSalesMt1", KSalesMt1);
    ReadFloatAttr(p, "KSalesMT2", KSalesMT2);
    ReadFloatAttr(p, "KSalesOB1", KSalesOB1);
    ReadFloatAttr(p, "KSalesOB2", KSalesOB2);
    ReadFloatAttr(p, "KMtTransport", KMtTransport);
    ReadFloatAttr(p, "DefMashinGora26", DefMashinGora26);
    ReadFloatAttr(p, "DefMashinGora27", DefMashinGora27);
    ReadFloatAttr(p, "DefaultRazriadPerevozki", DefaultRazriadPerevozki);
    ReadFloatAttr(p, "Dist", Dist);
    ReadFloatAttr(p, "Zagot", Zagot);
    ReadFloatAttr(p, "ZagotMet", ZagotMet);
  }
  if (const pugi::xml_node psnb = n.child("PSNB")) {
    if (auto a = psnb.attribute("DATUS")) RegionItemsText = a.as_string();
  }
}

// ---- stored form -------------------------------------------------------------

std::array<std::string, 3> TCurParam::StoredTexts() const {
  return {StoredText("PROPERTY1", [&](pugi::xml_node s) { WriteGradesXml(s); }),
          StoredText("PROPERTY2", [&](pugi::xml_node s) { WriteDefinitionXml(s); }),
          StoredText("PROPERTY3", [&](pugi::xml_node s) { WriteTariffXml(s); })};
}

void TCurParam::SaveToStream(TStream& stream) const {
  for (const std::string& text : StoredTexts()) WriteLongString(stream, text);
}

void TCurParam::LoadStoredTexts(const std::array<std::string, 3>& texts) {
  const auto& [grades, definitions, tariffs] = texts;
  {
    pugi::xml_document doc;
    const pugi::xml_node s = ParseStored(doc, grades);
    if (s) ReadGradesXml(s, 0);
  }
  {
    pugi::xml_document doc;
    const pugi::xml_node s = ParseStored(doc, definitions);
    if (s) ReadDefinitionXml(s);
  }
  if (tariffs.empty()) {
    TariffXml.clear();
    TariffsPart = MakePart(CurParamParts().Tariffs);
    TariffsReset = true;
    TariffWageLevel = CurParamServices().CurrentGradeWage ? CurParamServices().CurrentGradeWage(*this) : 0.0;
  } else {
    pugi::xml_document doc;
    const pugi::xml_node s = ParseStored(doc, tariffs);
    if (s) ReadTariffXml(s);
  }
}

void TCurParam::LoadFromStream(TStream& stream) {
  std::array<std::string, 3> texts;
  for (std::string& text : texts) text = ReadLongString(stream);
  LoadStoredTexts(texts);
}

}  // namespace orven
