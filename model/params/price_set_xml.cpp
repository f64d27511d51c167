#include "model/params/price_set_xml.h"

#include <sstream>
#include <string>

#include "core/number/number_text.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

void AddKey(pugi::xml_node e, const char* name, const std::string& value) {
  e.append_child(name).text().set(value.c_str());
}

double KeyNumber(const pugi::xml_node& e, const char* name) {
  const pugi::xml_node k = e.child(name);
  return k ? TextToFloat(k.text().get()) : 0.0;
}

template <std::size_t N>
void WriteTable(pugi::xml_node prices, const char* name, const std::array<double, N>& table) {
  pugi::xml_node t = prices.append_child(name);
  for (std::size_t i = 0; i < N; ++i) {
    pugi::xml_node item = t.append_child("item");
    AddKey(item, "NUM", std::to_string(i + 1));
    AddKey(item, "Val", FloatToStrGeneral(table[i], 15));
  }
}

template <std::size_t N>
void ReadTable(const pugi::xml_node& prices, const char* name, std::array<double, N>& table) {
  for (pugi::xml_node item : prices.child(name).children()) {
    if (item.type() != pugi::node_element) continue;
    const double num = KeyNumber(item, "NUM");
    if (num >= 1 && num <= static_cast<double>(N) && num == static_cast<double>(static_cast<int>(num)))
      table[static_cast<std::size_t>(num) - 1] = KeyNumber(item, "Val");
  }
}

// Reads every child as a resource into the list at its code's place, unless
// the code is there.
template <typename TList, typename IndexOf>
void ReadResources(const pugi::xml_node& list, TList& target, const TCurParam* params, bool asStored,
                   IndexOf indexOf) {
  for (pugi::xml_node e : list.children()) {
    if (e.type() != pugi::node_element) continue;
    TKvResursFull r;
    r.LoadFromXml(e, params, asStored);
    const std::int32_t i = indexOf(r.Obosnov);
    if (i >= 0) continue;  // a second resource of the code is discarded
    target.insert(target.begin() + (-i - 1), std::move(r));
  }
}

std::string ElementText(const pugi::xml_node& e) {
  std::ostringstream out;
  e.print(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace

void SavePriceSetXml(const TPriceNabor& set, pugi::xml_node parent, const TCurParam* params) {
  pugi::xml_node prices = parent.append_child("Prices");
  AddKey(prices, "PLenta", FloatToStrGeneral(set.PLenta, 15));
  pugi::xml_node resurses = prices.append_child("Resurses");
  for (const TKvResursFull& r : set.Resources) r.SaveToXml(resurses, params);
  WriteTable(prices, "Energos", set.Energos);
  pugi::xml_node avtoA = prices.append_child("AvtoA");
  for (const std::string& text : set.AvtoAXml) {
    pugi::xml_document doc;
    if (doc.load_string(text.c_str(), pugi::parse_default)) avtoA.append_copy(doc.document_element());
  }
  WriteTable(prices, "EnergosM", set.EnergosM);
  pugi::xml_node avtoG = prices.append_child("AvtoG");
  for (const TKvResursFull& r : set.AvtoG) r.SaveToXml(avtoG, params);
  WriteTable(prices, "EnergosI", set.EnergosI);
  WriteTable(prices, "EnergosGM", set.EnergosGM);
}

void LoadPriceSetXml(TPriceNabor& set, const pugi::xml_node& parent, const TCurParam* params, bool asStored) {
  const pugi::xml_node prices = parent.child("Prices");
  if (!prices) return;
  set.PLenta = KeyNumber(prices, "PLenta");
  ReadTable(prices, "EnergosM", set.EnergosM);
  ReadTable(prices, "EnergosI", set.EnergosI);
  ReadTable(prices, "EnergosGM", set.EnergosGM);
  ReadTable(prices, "Energos", set.Energos);
  ReadResources(prices.child("AvtoG"), set.AvtoG, params, asStored,
                [&set](std::string_view code) { return set.IndexOfLorryByCode(code); });
  for (pugi::xml_node e : prices.child("AvtoA").children())
    if (e.type() == pugi::node_element) set.AvtoAXml.push_back(ElementText(e));
  ReadResources(prices.child("Resurses"), set.Resources, params, asStored,
                [&set](std::string_view code) { return set.IndexOfCode(code); });
}

}  // namespace orven
