#include "core/ids/scrambled_texts.h"

namespace orven {

std::string_view ScrambledProgramName() {
  static constexpr char k[] = "\x9D\x43\x16\x5C\xB9\x31\x60";
  return {k, sizeof k - 1};
}

std::string_view ScrambledEditionMark() {
  static constexpr char k[] = "\x70\x80\xAA\x14";
  return {k, sizeof k - 1};
}

std::string_view ScrambledReportMark() {
  static constexpr char k[] = "\x70";
  return {k, sizeof k - 1};
}

std::string_view ScrambledDocServiceUrl() {
  static constexpr char k[] =
      "\xDD\xC1\xC1\xC5\xC6\x8F\x9A\x9A\xD1\xDA\xD6\x9B\xDA\xC7\xC3\xD0\xDB\xC0\xD4\x8D\x9B"
      "\xD0\xCD\xD4\xD8\xC5\xD9\xD0";
  return {k, sizeof k - 1};
}

}  // namespace orven
