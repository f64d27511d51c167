// An item's amounts in the accumulator's XML names and the ordering of
// items by the built-in catalogs.

#include <cmath>
#include <pugixml.hpp>
#include <string>

#include "core/number/number_format.h"
#include "model/dopz/dop_zatrat.h"

namespace orven {

namespace {

std::size_t Col(std::string_view code) { return static_cast<std::size_t>(DopColumnIndex(code)); }

bool IsVatCode(const std::string& code) { return code == "НДС" || code == "ПДВ"; }

int PositionIn(const TDopZatrat& item, const std::vector<TInfoOfSostavSvod>& catalog) {
  const TItemOfSostavSvod& data = item.SostavSvod;
  for (std::size_t i = 0; i < catalog.size(); ++i)
    if (catalog[i].VARNAME == data.VARNAME) return static_cast<int>(i);
  if (!data.USR) return -1;
  for (std::size_t i = catalog.size(); i-- > 0;)
    if (catalog[i].chaper == data.chaper) return static_cast<int>(i);
  return -1;
}

int IndexOfName(std::string_view code, TSostavSvodTable table) {
  const auto& rows = SostavSvodCatalog(table);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].VARNAME == code) return static_cast<int>(i);
  return -1;
}

}  // namespace

bool TDopZatrat::WriteAmountsXml(pugi::xml_node& node, int workKind, bool withOverheads, int digits) const {
  int n = digits;
  if (Params.RoundingKind == 1) n = 0;
  if (Params.RoundingKind == 2) n = 2;
  const std::string mask = "#0.0" + std::string(n > 1 ? static_cast<std::size_t>(n - 1) : 0, '0');
  const auto put = [&](const char* name, double v) {
    node.append_attribute(name).set_value(FormatFloatPoint(mask, v).c_str());
  };
  const auto at = [this](std::string_view code) { return Itogo[Col(code)]; };
  const auto kind = [&](const char* money, const char* wages, const char* labour) {
    const double amount = at(money);
    put("ALLP", amount);
    if (wages) {
      put("OZP", at(wages));
      put("TRUD", at(labour));
    }
    put("All", amount);
    return std::abs(amount) > 0.0001;
  };
  switch (workKind) {
    case 0:
      return kind("СР", "ЗПС", "ТРУДС");
    case 1:
      return kind("МР", "ЗПМ", "ТРУДМ");
    case 2:
      return kind("ПР", nullptr, nullptr);
    case 3:
      return kind("ПНР", "ЗППНР", "ТРУДПНР");
    case 4:
      return kind("ПИР", "ЗППИР", "ТРУДПИР");
    case 6:
      return kind("ГОР", "ЗПГ", "ТРУДГ");
    case -2:
      put("ALLOBV", at("ОБ"));
      return std::abs(at("ОБ")) > 0.0001;
    case -1: {
      const double works = at("СР") + at("МР") + at("ПР") + at("ПНР") + at("ПИР") + at("ГОР");
      const double wages = at("ЗПС") + at("ЗПМ") + at("ЗПГ") + at("ЗППНР") + at("ЗППИР");
      const double labour = at("ТРУДС") + at("ТРУДМ") + at("ТРУДГ") + at("ТРУДПНР") + at("ТРУДПИР");
      put("ALLP", withOverheads ? works + at("НР") : works);
      put("OZP", withOverheads ? wages - at("ЗПНР") : wages);
      put("TRUD", withOverheads ? labour - at("ТРУДНР") : labour);
      put("EMM", at("МАШ"));
      put("ZPEMM", at("ЗПМАШ"));
      put("TREMM", at("ТРУДМАШ"));
      put("MT", at("МТ"));
      if (withOverheads) {
        put("OPRA", at("НР"));
        put("OPRZP", at("ЗПНР"));
        put("OPRTR", at("ТРУДНР"));
      }
      put("RET", at("МТВ"));
      put("All", works);
      put("ALLOBV", at("ОБ"));
      return true;
    }
    default:
      return false;
  }
}

int CompareItemsByCatalog(const TDopZatrat& a, const TDopZatrat& b, TSostavSvodTable catalog) {
  const bool vatA = IsVatCode(a.Def);
  const bool vatB = IsVatCode(b.Def);
  if (vatA) return vatB ? 0 : 1;
  if (vatB) return -1;
  const bool totalA = a.Def == "ИТОГОДС";
  const bool totalB = b.Def == "ИТОГОДС";
  if (totalA) return totalB ? 0 : 1;
  if (totalB) return -1;
  const auto& rows = SostavSvodCatalog(catalog);
  const int pa = PositionIn(a, rows);
  const int pb = PositionIn(b, rows);
  return pa == pb ? 0 : (pa > pb ? 1 : -1);
}

int FindCatalogIndexOfCode(std::string_view code) {
  for (TSostavSvodTable t : {TSostavSvodTable::F, TSostavSvodTable::E, TSostavSvodTable::D})
    if (const int i = IndexOfName(code, t); i >= 0) return i;
  return -1;
}

}  // namespace orven
