#pragma once
// Value readers over the XML DOM and the XML escape. The program's own files
// keep values as attributes; a value item is a child node whose attribute
// "VAL" holds the value. A missing node, child or attribute reads as empty
// or 0; none of the readers fails on a null node.

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace orven {

// Attribute "VAL" of the child `name`; "" without the child.
std::string XmlReadChildValue(const pugi::xml_node& node, std::string_view name);
void XmlReadChildValueTo(const pugi::xml_node& node, std::string_view name, std::string& value);

// Attribute "VAL" of the child as an integer; 0 without the child or when the
// text is no integer.
std::int32_t XmlReadChildInt(const pugi::xml_node& node, std::string_view name);
void XmlReadChildIntTo(const pugi::xml_node& node, std::string_view name, std::int32_t& value);

// Attribute "VAL" of the child as a number (read as typed numbers are, a
// decimal comma too); 0 without the child or when the text is no number.
double XmlReadChildFloat(const pugi::xml_node& node, std::string_view name);
void XmlReadChildFloatTo(const pugi::xml_node& node, std::string_view name, double& value);

// The node's own attribute as an integer; 0 when missing or no integer.
std::int32_t XmlReadIntAttr(const pugi::xml_node& node, std::string_view name);
void XmlReadInt(const pugi::xml_node& node, std::string_view name, std::int32_t& value);
inline std::int32_t XmlReadInt(const pugi::xml_node& node, std::string_view name) {
  return XmlReadIntAttr(node, name);
}

// The node's own attribute read by TextToFloat; 0 when the node has no such
// attribute. Throws EInvalid when the attribute is no number.
void XmlReadFloat(const pugi::xml_node& node, std::string_view name, double& value);

// The value forms of the program's exchange documents: a text with every
// character below code 32 written as a blank, an integer as decimal text, a
// float as "#0.0########" with a point (2 gives "2.0", at most nine
// decimals). Each appends the attribute, also when empty or 0.
void XmlSetText(pugi::xml_node node, const char* name, std::string_view text);
void XmlSetInt(pugi::xml_node node, const char* name, std::int64_t value);
void XmlSetFloat(pugi::xml_node node, const char* name, double value);

// & < > ' " replaced, in this order, by &amp; &lt; &gt; &apos; &quot;. An
// entity already in the text is escaped once more.
std::string XmlEscape(std::string_view text);

}  // namespace orven
