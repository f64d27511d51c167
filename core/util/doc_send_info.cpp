#include "core/util/doc_send_info.h"

namespace orven {

bool TDocResponseInfo::StatusFromText(std::string_view text) {
  static constexpr std::string_view kTrue = "TRUE";
  if (text.size() != kTrue.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kTrue[i]) return false;
  }
  return true;
}

}  // namespace orven
