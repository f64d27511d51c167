// The list element of an additional-cost item and the reading of the list's
// XML text that documents store with their calculation results.

#include <charconv>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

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

}  // namespace orven
