#include "calc/engine/rate_item_xml.h"

#include <cmath>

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

}  // namespace orven
