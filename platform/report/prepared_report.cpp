#include "platform/report/prepared_report.h"

namespace orven::report {

TPreparedText* TPreparedPage::FindText(std::string_view name) {
  for (auto& o : objects) {
    if (auto* t = std::get_if<TPreparedText>(&o); t != nullptr && t->name == name) return t;
  }
  return nullptr;
}

const TPreparedText* TPreparedPage::FindText(std::string_view name) const {
  return const_cast<TPreparedPage*>(this)->FindText(name);
}

}  // namespace orven::report
