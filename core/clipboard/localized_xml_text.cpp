#include "core/clipboard/localized_xml_text.h"

#include <array>
#include <pugixml.hpp>
#include <sstream>

#include "core/text/text_util.h"

namespace orven {
namespace {

constexpr std::array<const char*, 3> kLanguages = {"ru", "ua", "kz"};
constexpr std::string_view kWin1251Declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
constexpr std::string_view kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

bool IsMultilingual(std::string_view text) {
  return text.find("ru") != std::string_view::npos || text.find("ua") != std::string_view::npos;
}

bool HasDeclaration(std::string_view text) { return text.substr(0, 5) == "<?xml"; }

// Parses a declared document as it stands, or bare elements wrapped in a
// windows-1251 declaration and the root element.
bool Parse(std::string_view text, pugi::xml_document& doc) {
  std::string source;
  if (HasDeclaration(text)) {
    source = std::string(text);
  } else {
    source = std::string(kWin1251Declaration) + "<root>" + std::string(text) + "</root>";
  }
  const unsigned options = pugi::parse_default | pugi::parse_declaration;
  return static_cast<bool>(doc.load_buffer(source.data(), source.size(), options, pugi::encoding_utf8));
}

pugi::xml_node LanguageElement(const pugi::xml_node& root, int language) {
  const char* name = kLanguages[static_cast<std::size_t>(language)];
  return root.find_node([name](const pugi::xml_node& n) {
    return n.type() == pugi::node_element && std::string_view(n.name()) == name;
  });
}

// Text between the elements does not count as a language.
bool HasElementChildren(const pugi::xml_node& root) {
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return true;
  return false;
}

std::string Save(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

}  // namespace

std::string LocalizedXmlText(std::string_view text, int language, bool /*from_utf8*/) {
  if (language < 0 || language > 2 || !IsMultilingual(text)) return std::string(text);
  pugi::xml_document doc;
  if (!Parse(text, doc)) return std::string(text);
  const pugi::xml_node root = doc.document_element();
  if (!root || !HasElementChildren(root)) return std::string(text);
  const pugi::xml_node element = LanguageElement(root, language);
  return element ? element.attribute("value").value() : std::string();
}

std::string SetLocalizedXmlText(std::string_view text, std::string_view value, int language, bool to_utf8) {
  if (language < 0 || language > 2) return std::string(value);
  const std::string new_value(value);
  if (!IsMultilingual(text)) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    root.append_child("ru").append_attribute("value") = language == 0 ? new_value.c_str() : "";
    root.append_child("ua").append_attribute("value") = language == 1 ? new_value.c_str() : "";
    if (language == 2) root.append_child("kz").append_attribute("value") = new_value.c_str();
    return std::string(to_utf8 ? kUtf8Declaration : kWin1251Declaration) + Save(doc);
  }
  pugi::xml_document doc;
  if (!Parse(text, doc)) return new_value;
  pugi::xml_node root = doc.document_element();
  if (!root || !HasElementChildren(root)) return new_value;
  pugi::xml_node element = LanguageElement(root, language);
  if (!element) element = root.append_child(kLanguages[static_cast<std::size_t>(language)]);
  pugi::xml_attribute attr = element.attribute("value");
  if (!attr) attr = element.append_attribute("value");
  attr = new_value.c_str();
  // The declaration node parsed with the document (the original one, or the
  // windows-1251 one of the wrapping) is written back with it.
  return Save(doc);
}

std::string AllLocalizedXmlText(std::string_view text) {
  if (!IsMultilingual(text)) return std::string(text);
  pugi::xml_document doc;
  if (!Parse(text, doc)) return std::string(text);
  const pugi::xml_node root = doc.document_element();
  if (!root) return std::string(text);
  std::string all;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    all += ' ';
    all += c.attribute("value").value();
  }
  if (IsEmptyOrSpaces(all)) return std::string(text);
  return all;
}

}  // namespace orven
