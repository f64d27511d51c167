#pragma once
// The sentence a register window shows when something in the subtree of a
// folder, object or contract blocks copying, editing or deleting it.

#include <string>
#include <string_view>

namespace orven {

// Builds the sentence for `code` (kind * 1000 + reason) and `name`, the
// caption of what the user acted on; `language` 0 Russian, any other value
// Ukrainian. Kinds: 1 contract price, 2 act, 3 estimate documentation,
// 4 building, 5 section, 6 folder; 0 or below a general refusal. Reasons:
// 0-9 status forbids deletion, 10 no access, 11 no editing, 12/14 no
// copying, 13/15 no deletion. Throws nothing.
std::string CheckDocumentRights(int code, std::string_view name, int language);

// The same, writing the sentence into `text` (replacing what it held).
inline void CheckDocumentRights(int code, std::string_view name, int language, std::string& text) {
  text = CheckDocumentRights(code, name, language);
}

}  // namespace orven
