#include "calc/engine/rate_item_xml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "calc/engine/tariff_code.h"
#include "core/codes/norm_codes.h"
#include "core/markup/xml_util.h"
#include "core/number/rounding.h"
#include "core/stream/stream.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/norm_code_series.h"
#include "model/rascenka/object_budget.h"
#include "model/rascenka/popr_collect.h"
#include "model/rascenka/rascenka_services.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/price_nabor.h"
#include "model/records/variant_of_resurses.h"
#include "platform/text/format_float.h"
#include "platform/text/ui_language.h"

namespace orven {

std::string GradeCodeFromSummaryLine(const pugi::xml_node& resources, std::string_view key,
                                     std::string& name) {
  pugi::xml_node line;
  for (const pugi::xml_node& child : resources.children())
    if (key == child.attribute("Obosnov").as_string()) {
      line = child;
      break;
    }
  if (!line) return "1-0";
  double grade = line.attribute("Norma").as_double();
  if (!std::isfinite(grade)) grade = 0;
  const double whole = std::trunc(grade);
  const std::string fraction = FormatFloat("#.#####", grade - whole);
  std::string coded = fraction;
  for (char& c : coded) {
    if (c == '.' || c == ',') c = '-';
    if (c == '0') c = 'O';
  }
  const std::string integer = FormatFloat("#0", whole);
  if (fraction.size() > 2) {
    std::string decimal = fraction;
    for (char& c : decimal)
      if (c == '.') c = ',';
    name += std::string(UiChoice(" (разряда ", " (розряду ")) + integer + decimal + ")";
  }
  return integer + coded;
}

namespace {

constexpr std::uint8_t kLineGroupSummary = 0;
constexpr std::uint8_t kStateExcluded = 1;
constexpr std::uint8_t kKindLabour = 12;

double Number(const pugi::xml_node& node, const char* name) {
  const double v = node.attribute(name).as_double(0);
  return std::isfinite(v) ? v : 0;
}

std::int32_t Whole(const pugi::xml_node& node, const char* name) { return node.attribute(name).as_int(0); }

std::uint8_t Byte(const pugi::xml_node& node, const char* name) {
  return static_cast<std::uint8_t>(std::clamp(node.attribute(name).as_int(0), 0, 255));
}

std::string Text(const pugi::xml_node& node, const char* name) { return node.attribute(name).as_string(); }

const TKvResursFull* FromPriceSet(const TCurParam* parameters, std::string_view code) {
  if (parameters == nullptr || code.empty()) return nullptr;
  const TPriceNabor& set = parameters->Prices;
  const std::int32_t i = set.IndexOfCode(code);
  if (i < 0 || static_cast<std::size_t>(i) >= set.Resources.size()) return nullptr;
  return &set.Resources[static_cast<std::size_t>(i)];
}

void SetCoefficient(TKvRascenka& item, int n, double value, const std::string& text) {
  TParamKoefItem& k = item.Coefficients.Item(n);
  k.Value = value;
  k.Changed = true;
  k.ValueText = text;
}

std::optional<TCalckMaterial> ItemMaterial(const TKvRascenka& item) {
  if (!item.MaterialCalc) return TCalckMaterial();
  TCalckMaterial calc;
  try {
    TMemoryStream in(*item.MaterialCalc);
    calc.LoadFromStream(in);
  } catch (const EReadError&) {
    return std::nullopt;
  }
  return calc;
}

void StoreItemMaterial(TKvRascenka& item, const TCalckMaterial& calc) {
  TMemoryStream out;
  calc.SaveToStream(out);
  item.MaterialCalc = out.ToString();
}

bool InRange(std::string_view code, std::string_view from, std::string_view to) {
  return code >= from && code <= to;
}

// The resource a child of FResurse gives, or none.
std::unique_ptr<TKvResursFull> ResourceOf(const pugi::xml_node& line, const pugi::xml_node& resources,
                                          const TCurParam* parameters) {
  const std::string c = Text(line, "Obosnov");
  auto r = std::make_unique<TKvResursFull>();
  if (line.attribute("TipI")) {
    r->SetCode(c);
    if (const TKvResursFull* priced = FromPriceSet(parameters, c))
      r->AssignPrices(*priced, {.keepChange = false, .withBuildUp = true});
    r->SourceKind = Byte(line, "TipI");
    return r;
  }
  const auto labour = [&](std::string_view key, const std::string& prefix) {
    std::string name;
    if (const TKvResursFull* s = FromPriceSet(parameters, c)) {
      name = std::string(s->Name);
      r->Size = s->Size;
    }
    const std::string grade = GradeCodeFromSummaryLine(resources, key, name);
    r->SetCode(prefix + grade);
    r->Name = name;
    r->TipR = kKindLabour;
  };
  if (c == "3" || c == "5" || c == "6" || c == "7" || c == "712" || c == "6237") {
    r->SetCode(c);
    r->SourceKind = kLineGroupSummary;
    if (const TKvResursFull* s = FromPriceSet(parameters, c)) r->TipR = s->TipR;
  } else if (c == "1" || c == "27") {
    labour("2", "ТСО-");
  } else if (c == "27.1") {
    labour("2.1", "ТСО-");
  } else if (c.starts_with("1.")) {
    labour("2" + c.substr(1), TariffCodeOfSummaryLine(c));
  } else if (c.starts_with("70")) {
    labour("71", TariffCodeOfSummaryLine(c));
  } else if (c.starts_with("72")) {
    labour("73", TariffCodeOfSummaryLine(c));
  } else if (InRange(c, "109", "130") || InRange(c, "201", "254") || InRange(c, "300", "371") || c == "28") {
    // The ranges compare as text, so they also hold other summary lines
    // ("11" tonnes, "12", "31"): only a tariff of the table makes labour.
    const std::string tariff = TariffCodeOfSummaryLine(c);
    if (tariff == "ТСО-") return nullptr;
    r->SetCode(tariff);
    r->TipR = kKindLabour;
  } else {
    return nullptr;
  }
  return r;
}

void ReadResources(TKvRascenka& item, const pugi::xml_node& element, const TCurParam* parameters) {
  item.FreeResources();
  const pugi::xml_node resources = element.child("FResurse");
  const bool fact = parameters != nullptr && parameters->ActualConsumption;
  for (const pugi::xml_node& line : resources.children()) {
    // A document of many small lines cannot make more than its budget allows.
    ChargeObjectBudget(static_cast<std::int64_t>(sizeof(TKvResursFull)));
    std::unique_ptr<TKvResursFull> r = ResourceOf(line, resources, parameters);
    if (!r) continue;
    r->Norma = Number(line, "Norma");
    r->CustomerVolume = Number(line, "Fact");
    r->ChangeType = Byte(line, "StatusQ");
    r->ChangedCode = CutAtHash(Text(line, "chgObosnov"));
    r->SetCode(CutAtHash(std::string(r->Obosnov)));
    if (fact && r->TipR >= 1 && r->TipR <= 5 && std::abs(r->CustomerVolume) > 1e-7) {
      item.EvaluateVolumeFormulas(kBothVolumeFormulas, nullptr);
      const double v =
          (parameters->PerformedVolumes ? item.VipUser : item.VolumeUser) * item.Coefficients.Koef(15);
      if (std::abs(v) > 1e-8) r->Norma = RoundToDecimals(9, r->CustomerVolume / v);
    }
    const bool excluded = r->Obosnov == "6237" || r->Obosnov == "712";
    TKvResursFull& added = *item.GetResource(item.AddResource(std::move(r), false));
    if (excluded) added.ChangeType = kStateExcluded;
  }
}

// A material or equipment line's transport and procurement coefficients
// follow its material calculation.
void MaterialLineCoefficients(TKvRascenka& item) {
  std::optional<TCalckMaterial> calc = ItemMaterial(item);
  if (!calc) return;
  if (!item.MaterialCalc) StoreItemMaterial(item, *calc);
  const std::string mask = "#0.0#####";
  // An own formula, an own distance or the vehicle model gives the transport.
  if (calc->Calc1.empty() && !item.HasOwnTransportDistance() && !item.HasMaterialOption()) {
    if (std::abs(item.Price[tprTr]) < 1e-5)
      SetCoefficient(item, 24, 0, "0.0");
    else
      SetCoefficient(item, 24, calc->NormaTransOb, FormatFloat(mask, calc->NormaTransOb));
    SetCoefficient(item, 25, item.Coefficients.Koef(25), "0.0");
  }
  if (calc->Calc2.empty()) {
    if (std::abs(item.Price[tprZag]) < 1e-5)
      SetCoefficient(item, 27, 0, "0.0");
    else
      SetCoefficient(item, 27, calc->NormaZagotOb, FormatFloat(mask, calc->NormaZagotOb));
  }
}

// The averaged price of a line priced by variants is kept to kopecks.
void RoundVariantPrices(TKvRascenka& item) {
  std::optional<TCalckMaterial> calc = ItemMaterial(item);
  if (!calc || !calc->HasPriceVariants()) return;
  TVariantOfResurses variants;
  try {
    variants = VariantsOf(*calc);
  } catch (const EReadError&) {
    return;
  }
  std::array<double, 12> values = variants.Price.Values();
  for (double& v : values) v = RoundToDecimals(2, v);
  variants.Price.SetValues(values);
  StoreVariants(*calc, variants);
  StoreItemMaterial(item, *calc);
}

}  // namespace

void LoadRateItemXml(TKvRascenka& item, const pugi::xml_node& element, const TCurParam* parameters, int mode,
                     int flag) {
  item.Clear();
  item.FUnicode = Whole(element, "FUnicode");
  item.BookType = Byte(element, "BookType");
  item.VidZatrat = Byte(element, "VidZatrat");
  item.TipRasc = Byte(element, "TipRasc");
  item.FDefinition = Whole(element, "FDefinition");
  item.Num = Whole(element, "Num");
  const std::string fullCode = Text(element, "Obosnov");
  item.ObosnovPrice = Text(element, "ObosnovPrice");
  item.Name = Text(element, "Name");
  item.Size = Text(element, "Size");
  const pugi::xml_node attr = element.child("ATTR");
  item.VolumeUser = Number(attr, "VolumeUser");
  item.K1Nk = Number(attr, "K1Nk");
  item.K2Nk = Number(attr, "K2Nk");
  item.VipUser = Number(attr, "VipUser");
  item.MatV = Number(attr, "MatV");
  item.Massa = Number(attr, "Massa");
  const double massa = item.Massa;
  item.Ostatok = Number(attr, "Ostatok");
  item.VolumeT = Text(attr, "VolumeT");
  item.VipT = Text(attr, "VipT");
  item.NumUVR = Text(attr, "NumUVR");
  item.VarName = Text(attr, "VarName");
  item.Primechanie = Text(attr, "Primechanie");
  item.SsulkaNaCherteshi = Text(attr, "SsulkaNaCherteshi");
  item.Sostav = Text(attr, "Sostav");
  item.MatVStr = Text(attr, "MatVStr");
  item.PopravkaOB = Text(attr, "PopravkaOB");
  item.chgObosnov = Text(attr, "chgObosnov");
  if (const std::string guid = Text(attr, "FGUIDRASC"); !guid.empty()) item.FGUIDRASC = guid;
  item.ClassG = Whole(attr, "ClassG");
  item.GruppaTr = Whole(attr, "GruppaTr");
  item.FVozvratMateriala = Whole(attr, "FVozvratMateriala");
  item.FBulChange = Whole(attr, "FBulChange");
  item.FTipGronayaPNR = Whole(attr, "FTipGronayaPNR");
  item.SetIncluded((Whole(attr, "FCalculatedStatus") & 1) == 0);
  item.Zakladka = Text(attr, "Zakladka") == "1";
  if (const pugi::xml_node shown = element.child("FShowAttrib")) {
    pugi::xml_document holder;
    holder.append_copy(shown).set_name("ShowAttrib");
    item.ShowAttrib.ReadXml(holder);
  }
  const pugi::xml_node price = element.child("Price");
  item.Price = {Number(price, "tprAll"), Number(price, "tprOpt"), Number(price, "tprTara"),
                Number(price, "tprTr"), Number(price, "tprZag")};
  const pugi::xml_node unit = element.child("Edinica");
  for (int i = 0; i < kCostComponents; ++i) {
    item.Edinica[static_cast<std::size_t>(i)] = Number(unit, ("Edinica" + std::to_string(i)).c_str());
    item.Vsego[static_cast<std::size_t>(i)] = Number(unit, ("Vsego" + std::to_string(i)).c_str());
  }
  item.SummaObTransport = Number(unit, "SummaObTransport");
  item.ObTransport = Number(unit, "ObTransport");
  const std::string code = CutAtHash(fullCode);
  item.Obosnov = code;
  item.DisplayCode = code;

  const TKvResursFull* own = FromPriceSet(parameters, fullCode);
  if (own != nullptr &&
      ((item.TipRasc >= kRascMaterial && item.TipRasc <= kRascSpecial) || item.TipRasc == 10)) {
    const std::string matVStr = item.MatVStr;
    AssignFromResource(item, *own);
    item.MatVStr = matVStr;
  } else if (item.TipRasc == kRascTransport) {
    if (own != nullptr) AssignFromResource(item, *own);
    if (own == nullptr || !item.MaterialCalc) {
      std::optional<TCalckMaterial> calc = ItemMaterial(item);
      if (!calc) calc.emplace();
      calc->LocDist = massa;
      StoreItemMaterial(item, *calc);
      item.Options |= rascopt::OwnTransportDistance;
    }
  }

  item.Coefficients.LoadFromXml(element, flag != 0, mode);
  if (item.TipRasc == kRascLorry)
    for (const int n : {4, 10, 108}) SetCoefficient(item, n, 1.0, "1.0");

  ReadResources(item, element, parameters);
  if (item.TipRasc == kRascEquipment) MaterialLineCoefficients(item);
  if (const pugi::xml_node stoimp = element.child("TStoimPerevoz").child("STOIMP")) {
    if (!item.MaterialCalc) StoreItemMaterial(item, TCalckMaterial());
    if (const auto& read = RateItemRefreshServices().ReadTransportModelXml) read(item, stoimp, parameters);
  }
  if (const pugi::xml_node corrections = element.child("TPoprCollect")) {
    item.Corrections = std::make_unique<_TPoprCollect>();
    item.Corrections->LoadFromXml(corrections);
  }
  item.Obosnov = code;
  item.DisplayCode = code;
  if (IsRepairNorm(item)) SetCoefficient(item, 0, 1.0, "1.0");
  if (item.TipRasc == kRascMaterial || item.TipRasc == kRascEquipment) RoundVariantPrices(item);
}

void SaveRateItemXml(const TKvRascenka& item, pugi::xml_node element) {
  XmlSetInt(element, "FUnicode", item.FUnicode);
  XmlSetInt(element, "BookType", item.BookType);
  XmlSetInt(element, "VidZatrat", item.VidZatrat);
  XmlSetInt(element, "TipRasc", item.TipRasc);
  XmlSetInt(element, "FDefinition", item.FDefinition);
  XmlSetInt(element, "Num", item.Num);
  XmlSetText(element, "Obosnov", item.Obosnov);
  XmlSetText(element, "ObosnovPrice", item.ObosnovPrice);
  XmlSetText(element, "Name", item.Name);
  XmlSetText(element, "Size", item.Size);

  pugi::xml_node attr = element.append_child("ATTR");
  XmlSetFloat(attr, "VolumeUser", item.VolumeUser);
  XmlSetFloat(attr, "K1Nk", item.K1Nk);
  XmlSetFloat(attr, "K2Nk", item.K2Nk);
  XmlSetFloat(attr, "VipUser", item.VipUser);
  XmlSetFloat(attr, "MatV", item.MatV);
  XmlSetFloat(attr, "Massa", item.Massa);
  XmlSetFloat(attr, "Ostatok", item.Ostatok);
  XmlSetText(attr, "VolumeT", item.VolumeT);
  XmlSetText(attr, "VipT", item.VipT);
  XmlSetText(attr, "NumUVR", item.NumUVR);
  XmlSetText(attr, "VarName", item.VarName);
  XmlSetText(attr, "Primechanie", item.Primechanie);
  XmlSetText(attr, "SsulkaNaCherteshi", item.SsulkaNaCherteshi);
  XmlSetText(attr, "Sostav", item.Sostav);
  XmlSetText(attr, "MatVStr", item.MatVStr);
  XmlSetText(attr, "PopravkaOB", item.PopravkaOB);
  XmlSetText(attr, "chgObosnov", item.chgObosnov);
  XmlSetText(attr, "FGUIDRASC", item.FGUIDRASC);
  XmlSetInt(attr, "ClassG", item.ClassG);
  XmlSetInt(attr, "GruppaTr", item.GruppaTr);
  XmlSetInt(attr, "FVozvratMateriala", item.FVozvratMateriala);
  XmlSetInt(attr, "FBulChange", item.FBulChange);
  XmlSetInt(attr, "FTipGronayaPNR", item.FTipGronayaPNR);
  XmlSetInt(attr, "FCalculatedStatus", item.IsIncluded() ? 0 : 1);
  XmlSetText(attr, "Zakladka", item.Zakladka ? "1" : "0");

  // The reader takes the display attributes from the element itself.
  pugi::xml_document shown;
  if (const pugi::xml_node written = item.ShowAttrib.WriteXml(shown)) {
    pugi::xml_node own = element.append_child("FShowAttrib");
    for (const pugi::xml_attribute a : written.attributes()) own.append_copy(a);
    for (const pugi::xml_node c : written.children()) own.append_copy(c);
  }

  pugi::xml_node price = element.append_child("Price");
  XmlSetFloat(price, "tprAll", item.Price[tprAll]);
  XmlSetFloat(price, "tprOpt", item.Price[tprOpt]);
  XmlSetFloat(price, "tprTara", item.Price[tprTara]);
  XmlSetFloat(price, "tprTr", item.Price[tprTr]);
  XmlSetFloat(price, "tprZag", item.Price[tprZag]);
  pugi::xml_node unit = element.append_child("Edinica");
  for (int i = 0; i < kCostComponents; ++i) {
    XmlSetFloat(unit, ("Edinica" + std::to_string(i)).c_str(), item.Edinica[static_cast<std::size_t>(i)]);
    XmlSetFloat(unit, ("Vsego" + std::to_string(i)).c_str(), item.Vsego[static_cast<std::size_t>(i)]);
  }
  XmlSetFloat(unit, "SummaObTransport", item.SummaObTransport);
  XmlSetFloat(unit, "ObTransport", item.ObTransport);

  item.Coefficients.SaveToXml(element, true, 0);

  pugi::xml_node resources = element.append_child("FResurse");
  for (int i = 0; i < item.ResourceCount(); ++i) {
    const TKvResursFull& r = *item.GetResource(i);
    pugi::xml_node line = resources.append_child("item");
    XmlSetText(line, "Obosnov", r.Obosnov.view());
    XmlSetFloat(line, "Norma", r.Norma);
    XmlSetFloat(line, "Fact", r.CustomerVolume);
    XmlSetInt(line, "StatusQ", r.ChangeType);
    XmlSetText(line, "chgObosnov", r.ChangedCode.view());
    XmlSetInt(line, "TipI", r.SourceKind);
  }
  if (item.Corrections && item.Corrections->Count() > 0)
    item.Corrections->SaveToXml(element.append_child("TPoprCollect"));
}

}  // namespace orven
