// The section's XML exchange form: attributes of the section element, the
// coefficient set, optional display attributes and grouped-position record,
// and the entries as "items" children.
#include <cstring>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/markup/xml_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/object_budget.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_services.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

bool AttrIsOne(const pugi::xml_node& node, const char* name) {
  return std::string_view(node.attribute(name).as_string()) == "1";
}

// About the length of the element's XML text: tags, attributes and texts.
// Walked without recursion, as the element may nest deeply.
std::int64_t XmlTextBytes(const pugi::xml_node& root) {
  std::int64_t bytes = 0;
  pugi::xml_node n = root;
  while (n) {
    bytes += 2 * static_cast<std::int64_t>(std::strlen(n.name())) + 5 +
             static_cast<std::int64_t>(std::strlen(n.value()));
    for (const pugi::xml_attribute a : n.attributes()) {
      bytes += static_cast<std::int64_t>(std::strlen(a.name()) + std::strlen(a.value())) + 4;
    }
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n != root && !n.next_sibling()) n = n.parent();
    if (n == root) break;
    n = n.next_sibling();
  }
  return bytes;
}

}  // namespace

void TCollectionRasc::LoadFromXml(const pugi::xml_node& node, const TCurParam* parameters, int mode,
                                  const THProperties* parentCoefficients, int flag, bool keepPercents) {
  TObjectBudgetScope budget(XmlTextBytes(node), kXmlBudgetRate);
  try {
    LoadFromXmlAt(node, parameters, mode, parentCoefficients, flag, keepPercents, 0);
  } catch (const EObjectBudgetExceeded& e) {
    throw EInvalid(e.what());
  }
}

void TCollectionRasc::LoadFromXmlAt(const pugi::xml_node& node, const TCurParam* parameters, int mode,
                                    const THProperties* parentCoefficients, int flag, bool keepPercents,
                                    int depth) {
  if (depth > kMaxSectionDepth) {
    throw EInvalid(T("XML раздела: вложенность разделов больше") + " " + std::to_string(kMaxSectionDepth));
  }
  AuxText1.clear();
  PrintNum = node.attribute("PrintNum").as_string();
  mName = node.attribute("mName").as_string();
  mSize = node.attribute("mSize").as_string();
  Num = XmlReadIntAttr(node, "Num");
  FNadzem = XmlReadIntAttr(node, "FNadzem");
  XmlReadFloat(node, "VolumeUser", VolumeUser);
  Expanded = AttrIsOne(node, "Expanded");
  FUnicode = XmlReadIntAttr(node, "FUnicode");
  NUMADA = XmlReadIntAttr(node, "NUMADA");
  // A section without the attribute counts: exchange files of other programs
  // leave it out, and excluding their sections would drop their cost quietly.
  const bool included =
      node.attribute("FCalculated").empty() || (XmlReadIntAttr(node, "FCalculated") & 1) != 0;
  SetIncluded(included);
  Zakladka = AttrIsOne(node, "Zakladka");
  FGUIDCOLLECT = GetNewId();

  Coefficients.LoadFromXml(node, keepPercents, mode);
  if (parentCoefficients != nullptr) Coefficients.AssignFrom(*parentCoefficients, false);

  if (const pugi::xml_node attrib = node.child("FShowAttrib")) {
    if (attrib.child("ShowAttrib")) {
      ShowAttrib.ReadXml(attrib);
    } else {
      // The attributes on the element itself: read them under the name the
      // display attributes' reader looks for.
      pugi::xml_document holder;
      holder.append_copy(attrib).set_name("ShowAttrib");
      ShowAttrib.ReadXml(holder);
    }
  }
  if (const pugi::xml_node grouped = node.child("FGrouppedRasc")) {
    Grouping = std::make_unique<_TGrouppedRasc>();
    Grouping->GUID = grouped.attribute("GUID").as_string();
    Grouping->Obosnov = grouped.attribute("Obosnov").as_string();
    XmlReadFloat(grouped, "VipUser", Grouping->VipUser);
  }

  for (const pugi::xml_node child : node.children("items")) {
    const std::string_view kind = child.attribute("Class").as_string();
    if (kind == "RAZDEL") {
      ChargeObjectBudget(kSectionEntryBytes);
      auto s = std::make_unique<TCollectionRasc>();
      s->LoadFromXmlAt(child, parameters, mode, &Coefficients, flag, keepPercents, depth + 1);
      AddItem(std::move(s));
    } else if (kind == "POSITION") {
      const TRascenkaXmlReader& reader = SectionServices().RascenkaXmlReader;
      if (!reader) throw EInvalid(T("XML раздела: не задано чтение позиций (POSITION)"));
      ChargeObjectBudget(kItemEntryBytes);
      auto r = std::make_unique<TKvRascenka>();
      reader(*r, child, parameters, mode, flag);
      AddItem(std::move(r));
    }
  }
}

void TCollectionRasc::SaveToXml(pugi::xml_node node) const { SaveToXmlAt(node, 0); }

void TCollectionRasc::SaveToXmlAt(pugi::xml_node node, int depth) const {
  if (depth > kMaxSectionDepth) {
    throw EInvalid(T("XML раздела: вложенность разделов больше") + " " + std::to_string(kMaxSectionDepth));
  }
  XmlSetText(node, "PrintNum", PrintNum);
  XmlSetText(node, "mName", mName);
  XmlSetText(node, "mSize", mSize);
  XmlSetInt(node, "Num", Num);
  XmlSetInt(node, "FNadzem", FNadzem);
  XmlSetFloat(node, "VolumeUser", VolumeUser);
  XmlSetText(node, "Expanded", Expanded ? "1" : "0");
  XmlSetInt(node, "FUnicode", FUnicode);
  XmlSetInt(node, "NUMADA", NUMADA);
  XmlSetInt(node, "FCalculated", IsIncluded() ? 1 : 0);
  XmlSetText(node, "Zakladka", Zakladka ? "1" : "0");
  Coefficients.SaveToXml(node, true, 0);
  pugi::xml_node attributes = node.append_child("FShowAttrib");
  ShowAttrib.WriteXml(attributes);
  if (!attributes.first_child()) node.remove_child(attributes);
  if (Grouping) {
    pugi::xml_node grouped = node.append_child("FGrouppedRasc");
    XmlSetText(grouped, "GUID", Grouping->GUID);
    XmlSetText(grouped, "Obosnov", Grouping->Obosnov);
    XmlSetFloat(grouped, "VipUser", Grouping->VipUser);
  }
  for (const TSectionEntry& entry : entries_) {
    pugi::xml_node child = node.append_child("items");
    if (const auto* section = std::get_if<std::unique_ptr<TCollectionRasc>>(&entry)) {
      XmlSetText(child, "Class", "RAZDEL");
      (*section)->SaveToXmlAt(child, depth + 1);
      continue;
    }
    const TRascenkaXmlWriter& writer = SectionServices().RascenkaXmlWriter;
    if (!writer) throw EInvalid(T("XML раздела: не задана запись позиций (POSITION)"));
    XmlSetText(child, "Class", "POSITION");
    writer(*std::get<std::unique_ptr<TKvRascenka>>(entry), child);
  }
}

}  // namespace orven
