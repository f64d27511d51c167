#include "normbase/basewindow/rate_row_kinds.h"

namespace orven {
namespace {

constexpr int kRowKindCode40 = 40;

// The kind both copying and adding give, where the book type has one.
std::optional<std::uint8_t> CommonKind(int bookType, int codeKind) {
  if ((bookType >= 1 && bookType <= 10) || bookType == 28) return 0;
  if (bookType >= 11 && bookType <= 15) return 1;
  if (bookType == 20) return EffectiveCodeKind(codeKind) == kRowKindCode40 ? 4 : 1;
  if (bookType == 21 || bookType == 23) return 2;
  if (bookType == 22) return 10;
  if (bookType == 27) return 11;
  if (bookType == 29) return 1;
  if (bookType == 30) return 3;
  if (bookType >= 40 && bookType <= 50) return 8;
  if (bookType == 60) return 12;
  return std::nullopt;
}

}  // namespace

int EffectiveCodeKind(int storedCodeKind) {
  return storedCodeKind == -1 || storedCodeKind == 10000 ? kRowKindCode40 : storedCodeKind;
}

std::optional<std::uint8_t> CopyRowKind(int bookType, int codeKind) { return CommonKind(bookType, codeKind); }

std::optional<std::uint8_t> DirectAddRowKind(int bookType, int codeKind, TDirectAddSource source) {
  if (bookType >= 16 && bookType <= 19) return 1;
  if (auto kind = CommonKind(bookType, codeKind)) return kind;
  if (source == TDirectAddSource::kToSmetCommand) return 0;
  return std::nullopt;
}

bool PasteAccepts(int bookType, std::uint8_t rowKind) {
  if (bookType >= 11 && bookType <= 20) return rowKind == 1 || rowKind == 4;
  if (bookType == 21 || bookType == 23) return rowKind == 2 || rowKind == 5;
  if (auto kind = CommonKind(bookType, 0)) return rowKind == *kind;
  return false;
}

}  // namespace orven
