#include "core/markup/xml_util.h"

#include "core/errors.h"
#include "core/number/number_format.h"
#include "core/number/number_text.h"
#include "core/text/int_text.h"
#include "core/text/text_util.h"

namespace orven {
namespace {

pugi::xml_attribute ChildVal(const pugi::xml_node& node, std::string_view name) {
  return node.child(std::string(name).c_str()).attribute("VAL");
}

std::int32_t IntOf(const pugi::xml_attribute& a) { return a ? TextToIntDef(a.value(), 0) : 0; }

double FloatOrZero(const pugi::xml_attribute& a) {
  if (!a) return 0;
  try {
    return TextToFloat(a.value());
  } catch (const EInvalid&) {
    return 0;  // a damaged value reads as the default, as a missing one does
  }
}

}  // namespace

std::string XmlReadChildValue(const pugi::xml_node& node, std::string_view name) {
  return ChildVal(node, name).value();
}

void XmlReadChildValueTo(const pugi::xml_node& node, std::string_view name, std::string& value) {
  value = XmlReadChildValue(node, name);
}

std::int32_t XmlReadChildInt(const pugi::xml_node& node, std::string_view name) {
  return IntOf(ChildVal(node, name));
}

void XmlReadChildIntTo(const pugi::xml_node& node, std::string_view name, std::int32_t& value) {
  value = XmlReadChildInt(node, name);
}

double XmlReadChildFloat(const pugi::xml_node& node, std::string_view name) {
  return FloatOrZero(ChildVal(node, name));
}

void XmlReadChildFloatTo(const pugi::xml_node& node, std::string_view name, double& value) {
  value = XmlReadChildFloat(node, name);
}

std::int32_t XmlReadIntAttr(const pugi::xml_node& node, std::string_view name) {
  return IntOf(node.attribute(std::string(name).c_str()));
}

void XmlReadInt(const pugi::xml_node& node, std::string_view name, std::int32_t& value) {
  value = XmlReadIntAttr(node, name);
}

void XmlReadFloat(const pugi::xml_node& node, std::string_view name, double& value) {
  const pugi::xml_attribute a = node.attribute(std::string(name).c_str());
  value = a ? TextToFloat(a.value()) : 0;
}

void XmlSetText(pugi::xml_node node, const char* name, std::string_view text) {
  std::string out = ReplaceControlChars(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  node.append_attribute(name).set_value(out.c_str());
}

void XmlSetInt(pugi::xml_node node, const char* name, std::int64_t value) {
  node.append_attribute(name).set_value(std::to_string(value).c_str());
}

void XmlSetFloat(pugi::xml_node node, const char* name, double value) {
  node.append_attribute(name).set_value(FormatFloatPoint("#0.0########", value).c_str());
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace orven
