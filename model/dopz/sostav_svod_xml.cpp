// The XML forms of an item's chapter data and the list of chapter data keyed
// by variable name.

#include <array>
#include <cmath>
#include <pugixml.hpp>

#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "model/dopz/item_of_sostav_svod.h"
#include "model/dopz/parametrs_dop_zt.h"

namespace orven {

namespace {

// The exchange bit of each taxation system, by member.
constexpr std::array<std::uint32_t, TInfoOfSostavSvod::kTaxSystemCount> kExchangeBits{
    16, 1, 2, 4, 8, 32, 64, 256, 128, 512, 2048};

std::string NumberText(double v) { return FormatFloatPoint("#0.0########", v); }

std::string AttrText(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return text;
}

int IntAttr(const pugi::xml_node& node, const char* name, int missing) {
  return node.attribute(name) ? XmlReadIntAttr(node, name) : missing;
}

bool FlagAttr(const pugi::xml_node& node, const char* name) {
  return std::string_view(node.attribute(name).as_string()) == "1";
}

}  // namespace

std::uint32_t TaxSystemsToExchangeBits(const std::bitset<TInfoOfSostavSvod::kTaxSystemCount>& systems) {
  std::uint32_t bits = 0;
  for (std::size_t m = 0; m < kExchangeBits.size(); ++m)
    if (systems[m]) bits |= kExchangeBits[m];
  return bits;
}

std::bitset<TInfoOfSostavSvod::kTaxSystemCount> TaxSystemsFromExchangeBits(std::uint32_t bits) {
  std::bitset<TInfoOfSostavSvod::kTaxSystemCount> systems;
  for (std::size_t m = 0; m < kExchangeBits.size(); ++m)
    if (bits & kExchangeBits[m]) systems.set(m);
  return systems;
}

void TItemOfSostavSvod::LoadFromXml(const pugi::xml_node& node) {
  const pugi::xml_node item = node.child("InfoOfSostavSvod").child("Item");
  if (!item) return;
  OBOSNOV = item.attribute("OBOSNOV").as_string();
  NAME = item.attribute("NAME").as_string();
  OBOSNOVUA = item.attribute("OBOSNOVUA").as_string();
  NAMEUA = item.attribute("NAMEUA").as_string();
  IBD = item.attribute("IBD").as_string();
  tSelect = static_cast<std::uint8_t>(IntAttr(item, "tSelect", 5));
  CodSelect = static_cast<std::uint8_t>(IntAttr(item, "CodSelect", 0));
  CodRaschet = static_cast<std::uint8_t>(IntAttr(item, "CodRaschet", 0));
  chaper = static_cast<std::uint8_t>(IntAttr(item, "chaper", 2));
  GOR = FlagAttr(item, "GOR");
  STR = FlagAttr(item, "STR");
  MNT = FlagAttr(item, "MNT");
  OB = FlagAttr(item, "OB");
  PR = FlagAttr(item, "PR");
  PNR = FlagAttr(item, "PNR");
  USR = FlagAttr(item, "flUser");
  if (const int bits = IntAttr(item, "sysNalog", 0); bits != 0)
    sysNalog = TaxSystemsFromExchangeBits(static_cast<std::uint32_t>(bits));
}

void WriteSostavSvodExchangeItem(const TItemOfSostavSvod& info, pugi::xml_node& parent,
                                 TParametrsDopZt* params, int language) {
  pugi::xml_node node = parent.append_child("Item");
  const auto integer = [&node](const char* name, int v) {
    node.append_attribute(name).set_value(std::to_string(v).c_str());
  };
  const auto text = [&node](const char* name, const std::string& v) {
    node.append_attribute(name).set_value(AttrText(v).c_str());
  };
  const auto number = [&node](const char* name, double v) {
    node.append_attribute(name).set_value(NumberText(v).c_str());
  };
  const auto flag = [&node](const char* name, bool on) {
    if (on) node.append_attribute(name).set_value("1");
  };
  integer("tSelect", info.tSelect);
  integer("CodSelect", info.CodSelect);
  integer("CodRaschet", info.CodRaschet);
  integer("chaper", info.chaper);
  text("IBD", info.IBD);
  text("VARNAME", info.VARNAME);
  text("OBOSNOV", info.OBOSNOV);
  text("NAME", info.NAME);
  text("OBOSNOVUA", info.OBOSNOVUA);
  text("NAMEUA", info.NAMEUA);
  flag("GOR", info.GOR);
  flag("STR", info.STR);
  flag("MNT", info.MNT);
  flag("OB", info.OB);
  flag("PR", info.PR);
  flag("PNR", info.PNR);
  integer("sysNalog", static_cast<int>(TaxSystemsToExchangeBits(info.sysNalog)));
  if (!params) return;
  TParametrsDopZt& p = *params;
  text("Ident", p.Ident);
  text("Opis", language == 1 ? p.DescriptionUa : p.DescriptionRu);
  number("Val", p.Val);
  const std::string& code = info.VARNAME;
  if (code == "ВРЕМ") {
    if (p.Linear) {
      p.HozSposob = 1;
      text("lineynoe", "1");
      number("Val2", p.Coefficient);
      number("Val3", p.ValueC);
    } else {
      text("lineynoe", "0");
      number("Val3", 1.0);
      number("Val2", 1.0);
    }
    integer("Zona", p.SwitchB ? 0 : 1);
    number("Val4", p.SwitchB ? p.NormValue : 0);
  } else if (code == "ЗИМА") {
    integer("Zona", p.Zone - 1);
    const double product = (p.Linear ? p.Coefficient : 1) * (p.SwitchB ? p.FactorB : 1) * p.ValueD * p.ValueC;
    const bool one = std::fabs(product - 1) <= 0.0001;
    text("fCheckVal3", one ? "0" : "1");
    number("Val3", one ? 1.0 : product);
    integer("LParam", p.LParamBase * 16);
    number("Val4", p.ValueG);
  } else if (code == "ЛЕТО") {
    integer("Zona", p.Zone - 1);
    text("fCheckVal3", p.Linear ? "1" : "0");
    number("Val3", p.Linear ? p.Coefficient : 1.0);
    integer("LParam", p.LParamBase * 4 + 4);
    number("Val2", p.ValueG);
    if (p.SwitchB) text("lineynoe", "1");
  } else if (code == "ПРИБ") {
    integer("HozSposob", p.HozSposob);
    number("Val3", p.Linear ? p.Coefficient : 1.0);
  } else if (code == "АДМИН") {
    integer("HozSposob", p.HozSposob);
    number("Val2", p.Linear ? p.Coefficient : 1.0);
  } else if (code == "ЭКСП") {
    number("Val2", p.HozSposob == 1 ? p.ValueC : 0);
    number("Val4", p.SwitchC == 1 ? p.ValueD : 1.0);
    integer("Zona", p.Zone + 18);
  }
}

TItemOfSostavSvod* TCollectionOfSostavSvod::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TItemOfSostavSvod& TCollectionOfSostavSvod::AddInfo(const TInfoOfSostavSvod& entry) {
  if (TItemOfSostavSvod* existing = FindByVarName(entry.VARNAME)) return *existing;
  auto item = std::make_unique<TItemOfSostavSvod>();
  item->AssignInfo(entry);
  items_.push_back(std::move(item));
  return *items_.back();
}

int TCollectionOfSostavSvod::IndexOfVarName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->VARNAME == name) return i;
  return -1;
}

TItemOfSostavSvod* TCollectionOfSostavSvod::FindByVarName(std::string_view name) const {
  return GetItem(IndexOfVarName(name));
}

}  // namespace orven
