#pragma once
// The HTML panel the project window shows for a selected section: the
// commissioning-works parameter table when the section carries one,
// otherwise the mass of construction waste, the parameter table of the
// section's standard fragment, or the returned-materials check box of a
// nested section; and the section switches its links stand for.
//
// Every text taken from data (fragment codes, names, values, comments) is
// HTML-escaped before the "#", "=" and grave-accent line breaks are put in;
// the only links are the program's own codes ("N6").

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/service_slot.h"
#include "model/section/collection_rasc.h"

namespace orven {

// One parameter of a standard fragment as the panel shows it.
struct TFragmentParameterView {
  std::string Code;
  std::string Name;
  std::string DisplayValue;
  std::string ValueText;
  std::string Comment;
};

struct TFragmentParametersView {
  bool Ukrainian = false;  // the fragment's language
  std::vector<TFragmentParameterView> Parameters;
};

// What the panel asks of the standard fragments; installed through
// TSectionInfoServicesScope. Default: no fragment parameters.
struct TSectionInfoServices {
  // The parameters of the section's standard fragment in its language
  // (called only for a section that carries a fragment).
  std::function<TFragmentParametersView(const TCollectionRasc&)> FragmentParameters{};
};
TServiceSlot<TSectionInfoServices>& SectionInfoServicesSlot();
inline const TSectionInfoServices& SectionInfoServices() { return SectionInfoServicesSlot().Get(); }
using TSectionInfoServicesScope = TServiceScope<TSectionInfoServices, &SectionInfoServicesSlot>;

// Width 0 stands for "98%".
std::string BuildInfoHtml(const TCollectionRasc& section, int width);

// "N1" clears switch 1, "N2" sets it, "N4" toggles 8, "N5" toggles 2, "N6"
// toggles 4 here and sets every nested section to the new state. False for
// any other link (nothing changes).
bool HandleInfoLink(TCollectionRasc& section, std::string_view link);
inline bool IsSectionLinkN1(std::string_view link) { return link == "N1"; }

}  // namespace orven
