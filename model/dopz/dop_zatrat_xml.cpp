// The list element of an additional-cost item and the reading of the list's
// XML text that documents store with their calculation results.

#include <array>
#include <charconv>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "core/errors.h"
#include "core/markup/xml_document.h"
#include "core/number/number_text.h"
#include "core/text/text_util.h"
#include "model/dopz/dop_columns.h"
#include "model/dopz/dop_zatrat.h"
#include "model/dopz/dop_zatrat_list.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

constexpr std::string_view kAmountMask = "#0.0#######";

std::string StripControls(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return text;
}

std::int32_t IntAttr(const pugi::xml_node& node, const char* name) {
  const std::string_view text = node.attribute(name).as_string();
  std::int32_t value = 0;
  const auto* first = text.data();
  const auto* last = text.data() + text.size();
  while (first != last && *first == ' ') ++first;
  if (std::from_chars(first, last, value).ec != std::errc()) return 0;
  return value;
}

bool FlagAttr(const pugi::xml_node& node, const char* name) {
  return std::string_view(node.attribute(name).as_string()) == "1";
}

std::string AmountsText(const double* values, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += FormatFloat(kAmountMask, values[i]);
    text += '#';
  }
  return text;
}

// Parts beyond the count are ignored; a missing or unreadable part leaves
// its amount as it was.
void ReadAmounts(std::string_view text, double* values, int count) {
  int index = 0;
  while (index < count && !text.empty()) {
    const std::size_t end = text.find('#');
    const std::string_view part = TrimTextView(text.substr(0, end));
    if (!part.empty()) {
      try {
        values[index] = TextToFloat(part);
      } catch (const EInvalid&) {
        // A damaged amount keeps the value the item had.
      }
    }
    ++index;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

pugi::xml_node FindDescendant(const pugi::xml_node& root, const char* name) {
  return root.find_node([name](const pugi::xml_node& n) { return std::string_view(n.name()) == name; });
}

// Every "DPZ" below the section, in document order; the walk is iterative,
// so a deeply nested text cannot exhaust the stack.
class TItemCollector : public pugi::xml_tree_walker {
 public:
  explicit TItemCollector(DopZatratList& list) : list_(list) {}
  bool for_each(pugi::xml_node& node) override {
    if (node.type() == pugi::node_element && std::string_view(node.name()) == "DPZ") {
      auto item = std::make_unique<TDopZatrat>();
      item->ReadListXml(node);
      list_.Add(std::move(item));
    }
    return true;
  }

 private:
  DopZatratList& list_;
};

}  // namespace

double TDopZatrat::GetSumOfColumns() const {
  double sum = 0;
  for (int c = 0; c < kDopCostColumnCount; ++c) sum += Itogo[static_cast<std::size_t>(c)];
  return sum;
}

double TDopZatrat::GetSumWithoutTen() const { return GetSumOfColumns() - Itogo[kDopEquipmentColumn]; }

void TDopZatrat::WriteListXml(pugi::xml_node& node) const {
  const auto text = [&node](const char* name, const std::string& value) {
    node.append_attribute(name).set_value(StripControls(value).c_str());
  };
  const auto integer = [&node](const char* name, std::int32_t value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str());
  };
  const auto flag = [&node](const char* name, bool value) {
    if (value) node.append_attribute(name).set_value("1");
  };
  text("Name", Name);
  text("Def", Def);
  text("Obosnov", Obosnov);
  text("Expr", Expr);
  text("NameRaschet", NameRaschet);
  text("NumRaschet", NumRaschet);
  text("NamePrimA", NamePrimA);
  integer("Chapter", Chapter);
  integer("TipVid", TipVid);
  integer("TipZt", TipZt);
  integer("Std", Std);
  integer("VidOkrugl", Params.RoundingKind);
  flag("Align", Align);
  flag("Separate", Separate);
  flag("Calculate", Calculate);
  flag("Include", Include);
  flag("PrintF", PrintF);
  flag("InObjSmt", InObjSmt);
  flag("InSvodSmt", InSvodSmt);
  flag("InLocSmet", InLocSmet);
  flag("InShapka", InShapka);
  flag("OnePeriod", OnePeriod);
  flag("CommandUAUsred", CommandUAUsred);
  flag("ustpredel", ustpredel);
  flag("MsProjectProperty", MsProjectProperty);
  node.append_attribute("Itogo").set_value(AmountsText(Itogo.data(), kSvodColumnCount).c_str());
  node.append_attribute("ItogoGz").set_value(
      AmountsText(Itogo.data() + kSvodColumnCount, kDopColumnCount - kSvodColumnCount).c_str());
  text("Resa", Resa);
}

void TDopZatrat::ReadListXml(const pugi::xml_node& node) {
  Name = node.attribute("Name").as_string();
  Def = node.attribute("Def").as_string();
  Obosnov = node.attribute("Obosnov").as_string();
  Expr = node.attribute("Expr").as_string();
  NameRaschet = node.attribute("NameRaschet").as_string();
  NumRaschet = node.attribute("NumRaschet").as_string();
  NamePrimA = node.attribute("NamePrimA").as_string();
  // The stored integers are bytes in the item; wider values wrap as they did.
  Chapter = static_cast<std::uint8_t>(IntAttr(node, "Chapter"));
  TipVid = static_cast<std::uint8_t>(IntAttr(node, "TipVid"));
  TipZt = IntAttr(node, "TipZt");
  Std = static_cast<std::uint8_t>(IntAttr(node, "Std"));
  Params.RoundingKind = IntAttr(node, "VidOkrugl");
  Align = FlagAttr(node, "Align");
  Separate = FlagAttr(node, "Separate");
  Calculate = FlagAttr(node, "Calculate");
  Include = FlagAttr(node, "Include");
  PrintF = FlagAttr(node, "PrintF");
  InObjSmt = FlagAttr(node, "InObjSmt");
  InSvodSmt = FlagAttr(node, "InSvodSmt");
  if (node.attribute("IsEkological")) InSvodSmt = FlagAttr(node, "IsEkological");
  InLocSmet = FlagAttr(node, "InLocSmet");
  InShapka = FlagAttr(node, "InShapka");
  OnePeriod = FlagAttr(node, "OnePeriod");
  CommandUAUsred = FlagAttr(node, "CommandUAUsred");
  ustpredel = FlagAttr(node, "ustpredel");
  MsProjectProperty = FlagAttr(node, "MsProjectProperty");
  ReadAmounts(node.attribute("Itogo").as_string(), Itogo.data(), kSvodColumnCount);
  ReadAmounts(node.attribute("ItogoGz").as_string(), Itogo.data() + kSvodColumnCount,
              kDopColumnCount - kSvodColumnCount);
  Resa = node.attribute("Resa").as_string();
}

DopZatratList::TOverheadFigures DopZatratList::LoadFromXmlText(std::string_view text) {
  Clear();
  TOverheadFigures figures;
  if (TrimTextView(text).empty()) return figures;
  pugi::xml_document doc;
  LoadXmlFromBytes(doc, text);
  const pugi::xml_node items = FindDescendant(doc, "SOSTAVR");
  if (!items) return figures;
  TItemCollector collector(*this);
  pugi::xml_node(items).traverse(collector);
  if (const pugi::xml_node work = FindDescendant(doc, "SOSTAVWER")) {
    const auto number = [&work](const char* name) {
      const std::string_view value = TrimTextView(work.attribute(name).as_string());
      if (value.empty()) return 0.0;
      try {
        return TextToFloat(value);
      } catch (const EInvalid&) {
        return 0.0;  // an unreadable figure counts as missing
      }
    };
    figures.ZTOPR = number("ZTOPR");
    figures.ZPOPR = number("ZPOPR");
    figures.ZPMASH = number("ZPMASH");
  }
  return figures;
}

namespace {

constexpr std::array<const char*, 8> kWorkKinds{"VDC", "VDM", "VDG", "VDP", "VDO", "VDU", "VDR", "VDF"};

std::string ListNumber(double v) { return FormatFloat("#0.0########", v); }

void PutNumber(pugi::xml_node& node, const char* name, double v) {
  node.append_attribute(name).set_value(ListNumber(v).c_str());
}

double NumberAttr(const pugi::xml_node& node, const char* name) {
  const std::string_view value = TrimTextView(node.attribute(name).as_string());
  if (value.empty()) return 0.0;
  try {
    return TextToFloat(value);
  } catch (const EInvalid&) {
    return 0.0;  // an unreadable figure counts as missing
  }
}

// The document of a stored text, or false when it is blank or does not parse.
bool ParseListText(std::string_view text, pugi::xml_document& doc) {
  if (TrimTextView(text).empty()) return false;
  try {
    LoadXmlFromBytes(doc, text);
  } catch (const EInvalid&) {
    // Readers of the compositions report nothing: a damaged text has none.
    return false;
  }
  return true;
}

}  // namespace

std::string DopZatratList::SaveToXml(const TXmlFigures& figures) const {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("LISTDOPZ");
  root.append_attribute("VERSION").set_value("1");
  if (figures.withCommercial) root.append_attribute("DASISTCOMERCE").set_value("1");
  root.append_attribute("CODEPRODUCT").set_value("83");
  root.append_attribute("VERSIONPROD").set_value("66");
  root.append_attribute("VERSIONDT").set_value("20.01.2026");
  pugi::xml_node items = root.append_child("SOSTAVR");
  PutNumber(items, "DOGOV", DOGOV);
  if (DOGOVP) items.append_attribute("DOGOVP").set_value("1");
  PutNumber(items, "DOGOVOB", DOGOVOB);
  if (DOGOVPOB) items.append_attribute("DOGOVPOB").set_value("1");
  for (const auto& item : items_) {
    if (!item->Calculate) continue;
    pugi::xml_node dpz = items.append_child("DPZ");
    item->WriteListXml(dpz);
  }
  pugi::xml_node work = root.append_child("SOSTAVWER");
  for (std::size_t i = 0; i < kWorkKinds.size(); ++i) PutNumber(work, kWorkKinds[i], figures.work.current[i]);
  PutNumber(work, "ZTOPR", figures.overheads.ZTOPR);
  PutNumber(work, "ZPOPR", figures.overheads.ZPOPR);
  PutNumber(work, "ZPMASH", figures.overheads.ZPMASH);
  pugi::xml_node previous = root.append_child("SOSTAVWERPRED");
  for (std::size_t i = 0; i < kWorkKinds.size(); ++i)
    PutNumber(previous, kWorkKinds[i], figures.work.previous[i]);
  if (figures.withCommercial) {
    const TCommercialComposition& c = figures.commercial;
    pugi::xml_node comm = root.append_child("SOSTAVCOMM");
    PutNumber(comm, "DAll", c.DAll);
    PutNumber(comm, "DMT", c.DMT);
    PutNumber(comm, "Work", c.Work);
    PutNumber(comm, "Trud", c.Trud);
    PutNumber(comm, "DEN", c.DEN);
    PutNumber(comm, "DDS", c.DDS);
    PutNumber(comm, "NDS", c.NDS);
    PutNumber(comm, "DCUST", c.DCUST);
    PutNumber(comm, "INSHI", c.INSHI);
    comm.append_attribute("POKEN").set_value(StripControls(c.POKEN).c_str());
    comm.append_attribute("POKDS").set_value(StripControls(c.POKDS).c_str());
    comm.append_attribute("POKNDS").set_value(StripControls(c.POKNDS).c_str());
  }
  return SaveXmlToBytes(doc, TXmlEncoding::kWindows1251);
}

DopZatratList::TWorkComposition DopZatratList::ReadWorkComposition(std::string_view text) {
  TWorkComposition w;
  pugi::xml_document doc;
  if (!ParseListText(text, doc)) return w;
  if (const pugi::xml_node work = FindDescendant(doc, "SOSTAVWER"))
    for (std::size_t i = 0; i < kWorkKinds.size(); ++i) w.current[i] = NumberAttr(work, kWorkKinds[i]);
  if (const pugi::xml_node previous = FindDescendant(doc, "SOSTAVWERPRED"))
    for (std::size_t i = 0; i < kWorkKinds.size(); ++i) w.previous[i] = NumberAttr(previous, kWorkKinds[i]);
  return w;
}

DopZatratList::TCommercialComposition DopZatratList::ReadCommercialComposition(std::string_view text) {
  TCommercialComposition c;
  pugi::xml_document doc;
  if (!ParseListText(text, doc)) return c;
  const pugi::xml_node comm = FindDescendant(doc, "SOSTAVCOMM");
  if (!comm) return c;
  for (auto [name, field] :
       {std::pair{"DAll", &c.DAll}, std::pair{"DMT", &c.DMT}, std::pair{"Work", &c.Work},
        std::pair{"Trud", &c.Trud}, std::pair{"DEN", &c.DEN}, std::pair{"DDS", &c.DDS},
        std::pair{"NDS", &c.NDS}, std::pair{"DCUST", &c.DCUST}, std::pair{"INSHI", &c.INSHI}})
    *field = NumberAttr(comm, name);
  c.POKEN = comm.attribute("POKEN").as_string();
  c.POKDS = comm.attribute("POKDS").as_string();
  c.POKNDS = comm.attribute("POKNDS").as_string();
  return c;
}

}  // namespace orven
