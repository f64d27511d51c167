// Reads arbitrary bytes as a report template: plain XML, an enciphered
// .rep, or a condition and a memo text. Every failure is EReportLoadError
// (or EInvalid for a condition); nothing may crash, hang or run past the
// reader's limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/report/report_expression.h"
#include "platform/report/report_template_xml.h"
#include "platform/report/report_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  using namespace orven::report;
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 3;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    if (mode == 0) {
      const TReportTemplate t = ReadTemplateXml(bytes);
      if (t.pages.empty() || t.pages.size() > kMaxTemplatePages) __builtin_trap();
    } else if (mode == 1) {
      // Both ways: the bytes as a .rep file, and enciphered as one.
      try {
        ReadTemplateXml(DecipherTemplate(bytes));
      } catch (const EReportLoadError&) {
        // Expected for almost every input; the round trip below still runs.
      }
      if (bytes.size() <= kMaxTemplateBytes &&
          DecipherTemplate(EncipherTemplate(bytes)).size() > bytes.size())
        __builtin_trap();
    } else {
      const std::size_t cut = bytes.find('\n');
      const std::string_view condition = bytes.substr(0, cut);
      const std::string_view text =
          cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
      const auto resolve = [&](std::string_view name) -> std::optional<std::string> {
        if (name == "Self") return std::string(text);
        if (name.size() % 2 == 0) return std::string(name) + "[" + std::string(name) + "]";
        return std::nullopt;
      };
      try {
        TReportExpression::Parse(condition).Holds(resolve);
      } catch (const EInvalid&) {
        // A malformed condition is refused with a message; that is its answer.
      }
      if (ExpandReportText(text, resolve).size() > kMaxExpandedChars) __builtin_trap();
    }
  } catch (const EReportLoadError&) {
    // The user's "Ошибка загрузки отчета": the answer to a bad template.
  }
  return 0;
}
