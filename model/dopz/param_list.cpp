#include "model/dopz/param_list.h"

#include <pugixml.hpp>

#include "core/errors.h"
#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/number/number_text.h"
#include "core/stream/tagged.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

// The smallest stored parameter is a bare end mark.
constexpr std::int64_t kMinParamBytes = 2;

std::string NumberText(double v) { return FormatFloatPoint("#0.0########", v); }

std::string AttrText(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return text;
}

double FloatAttr(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute a = node.attribute(name);
  if (!a) return 0;
  try {
    return TextToFloat(a.as_string());
  } catch (const EInvalid&) {
    // The exchange readers never fail on a value: an unreadable one reads as a missing one.
    return 0;
  }
}

}  // namespace

// ---- one parameter ------------------------------------------------------------------

void TItemParam::Clear() {
  Npop = 0;
  Nt = 0;
  TipPrn = 0;
  Value = 0;
  Name.clear();
  Formula.clear();
  Variable.clear();
  FormulaStr.clear();
  ParentFormula.clear();
  CalckFormula.clear();
  LEK.Clear();
}

void TItemParam::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  p.WriteValue<std::uint8_t>(Npop);
  p.WriteValue<std::uint8_t>(Nt);
  p.WriteValue<double>(Value);
  for (const std::string* s : {&Name, &Formula, &Variable, &FormulaStr}) StrToStream(p, *s);
  p.WriteValue<std::uint8_t>(TipPrn);
  WriteTaggedBlock(p, stream, 1);
  StrToStream(p, ParentFormula);
  WriteTaggedBlock(p, stream, 2);
  StrToStream(p, CalckFormula);
  WriteTaggedBlock(p, stream, 3);
  WriteTaggedEndMark(stream);
}

void TItemParam::LoadFromStream(TStream& stream) {
  TMemoryStream b;
  for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
    switch (tag) {
      case 1:
        Npop = b.ReadValue<std::uint8_t>();
        Nt = b.ReadValue<std::uint8_t>();
        Value = b.ReadValue<double>();
        for (std::string* s : {&Name, &Formula, &Variable, &FormulaStr}) *s = StrFromStream(b);
        TipPrn = b.ReadValue<std::uint8_t>();
        break;
      case 2:
        ParentFormula = StrFromStream(b);
        break;
      case 3:
        CalckFormula = StrFromStream(b);
        break;
      default:
        break;
    }
  }
}

bool TItemParam::operator==(const TItemParam& o) const {
  if (LEK.Count() != o.LEK.Count()) return false;
  for (int i = 0; i < LEK.Count(); ++i) {
    const TLeksPtr& a = LEK.Token(i);
    const TLeksPtr& b = o.LEK.Token(i);
    if (a.kind != b.kind || a.value != b.value || a.character != b.character || a.text != b.text)
      return false;
  }
  return Npop == o.Npop && Nt == o.Nt && Version == o.Version && TipPrn == o.TipPrn && Name == o.Name &&
         Formula == o.Formula && Variable == o.Variable && FormulaStr == o.FormulaStr && Value == o.Value &&
         ParentFormula == o.ParentFormula && CalckFormula == o.CalckFormula;
}

// ---- the list -------------------------------------------------------------------

TParamList::TParamList(const TParamList& other) { *this = other; }

TParamList& TParamList::operator=(const TParamList& other) {
  if (this == &other) return *this;
  items_.clear();
  for (const auto& item : other.items_) items_.push_back(std::make_unique<TItemParam>(*item));
  kept_ = other.kept_;
  return *this;
}

TItemParam* TParamList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TItemParam* TParamList::FindByVariable(std::string_view name) const {
  for (const auto& item : items_)
    if (item->Variable == name) return item.get();
  return nullptr;
}

TItemParam& TParamList::Add() {
  items_.push_back(std::make_unique<TItemParam>());
  return *items_.back();
}

void TParamList::Clear() {
  items_.clear();
  kept_.Forget();
}

void TParamList::WriteForm(TStream& stream) const {
  // A count that does not fit its 16 bits would store another list.
  if (Count() > kMaxStoredItems)
    throw EInvalid(T("Список параметров расчёта не может быть сохранён: параметров больше, чем") + " " +
                   std::to_string(kMaxStoredItems));
  TTaggedRunWriter p(stream);
  p.WriteValue<std::int16_t>(static_cast<std::int16_t>(Count()));
  for (const auto& item : items_) item->SaveToStream(p);
  WriteTaggedBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void TParamList::SaveToStream(TStream& stream) const {
  TMemoryStream form;
  WriteForm(form);
  kept_.Write(stream, form.View());
}

void TParamList::LoadFromStream(TStream& stream) {
  Clear();
  const std::int64_t start = stream.Position();
  try {
    TMemoryStream b;
    for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
      if (tag != 1) continue;
      const int count = b.ReadValue<std::int16_t>();
      if (count > 0 && count > b.Remaining() / kMinParamBytes) throw EReadError();
      for (int i = 0; i < count; ++i) Add().LoadFromStream(b);
    }
  } catch (...) {
    items_.clear();
    throw;
  }
  std::string read = BytesSince(stream, start);
  TMemoryStream form;
  WriteForm(form);
  kept_.Keep(std::move(read), form.ToString());
}

void TParamList::SaveToXml(pugi::xml_node& parent) const {
  for (const auto& item : items_) {
    pugi::xml_node node = parent.append_child("Item");
    const auto integer = [&node](const char* name, int v) {
      node.append_attribute(name).set_value(std::to_string(v).c_str());
    };
    const auto text = [&node](const char* name, const std::string& v) {
      node.append_attribute(name).set_value(AttrText(v).c_str());
    };
    integer("Npop", item->Npop);
    integer("Nt", item->Nt);
    integer("Version", item->Version);
    integer("TipPrn", item->TipPrn);
    node.append_attribute("Value").set_value(NumberText(item->Value).c_str());
    text("Name", item->Name);
    text("Formula", item->Formula);
    text("Variable", item->Variable);
    text("FormulaStr", item->FormulaStr);
    text("ParentFormula", item->ParentFormula);
    text("CalckFormula", item->CalckFormula);
    pugi::xml_node lek = node.append_child("LEK");
    for (const TLeksPtr& token : item->LEK.Tokens()) {
      pugi::xml_node t = lek.append_child("Item");
      t.append_attribute("Definition").set_value(std::to_string(token.kind).c_str());
      t.append_attribute("Value").set_value(NumberText(token.value).c_str());
      t.append_attribute("Caption").set_value(std::string(1, token.character).c_str());
      t.append_attribute("NameVar").set_value(AttrText(token.text).c_str());
    }
  }
}

void TParamList::LoadFromXml(const pugi::xml_node& list) {
  Clear();
  for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    TItemParam& p = Add();
    p.Npop = static_cast<std::uint8_t>(XmlReadIntAttr(child, "Npop"));
    p.Nt = static_cast<std::uint8_t>(XmlReadIntAttr(child, "Nt"));
    p.Version = static_cast<std::uint8_t>(XmlReadIntAttr(child, "Version"));
    p.TipPrn = static_cast<std::uint8_t>(XmlReadIntAttr(child, "TipPrn"));
    p.Value = FloatAttr(child, "Value");
    p.Name = child.attribute("Name").as_string();
    p.Formula = child.attribute("Formula").as_string();
    p.Variable = child.attribute("Variable").as_string();
    p.FormulaStr = child.attribute("FormulaStr").as_string();
    p.ParentFormula = child.attribute("ParentFormula").as_string();
    p.CalckFormula = child.attribute("CalckFormula").as_string();
    const pugi::xml_node lek =
        child.find_node([](const pugi::xml_node& n) { return std::string_view(n.name()) == "LEK"; });
    for (pugi::xml_node t = lek.first_child(); t; t = t.next_sibling()) {
      if (t.type() != pugi::node_element) continue;
      TLeksPtr token;
      token.kind = static_cast<std::uint8_t>(XmlReadIntAttr(t, "Definition"));
      token.value = FloatAttr(t, "Value");
      const std::string_view caption = t.attribute("Caption").as_string();
      if (!caption.empty()) token.character = caption.front();
      token.text = t.attribute("NameVar").as_string();
      p.LEK.Add(std::move(token));
    }
  }
}

bool TParamList::operator==(const TParamList& o) const {
  if (Count() != o.Count()) return false;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!(*items_[i] == *o.items_[i])) return false;
  return true;
}

}  // namespace orven
