#pragma once
// The estimate row an entry of a normative-base window makes, by the book
// type (TPBOOK) of the window: when its rates are copied into the clipboard,
// when they are added to an estimate directly, and which kinds a user book
// of that type takes when the clipboard is pasted into it.
//
//   book types   copy            direct add       paste accepts
//   1-10, 28     0               0                0
//   11-15        1               1                1, 4
//   16-19        nothing         1                1, 4
//   20           4 (code kind 40), else 1         1, 4
//   21, 23       2               2                2, 5
//   22           10              10               10
//   27           11              11               11
//   29           1               1                1
//   30           3               3                3
//   40-50        8               8                8
//   60           12              12               12
//   other        nothing         0 from "Добавить в смету" (cmToSmet),
//                                nothing from an estimate menu's item   nothing

#include <cstdint>
#include <optional>

namespace orven {

// Row kinds of resources copied from the resource grid: service resources
// (type 0) carry 6.
inline constexpr std::uint8_t kRowKindServiceResource = 6;

// The code kind that decides row kinds: stored kinds -1 and 10000 count as 40.
int EffectiveCodeKind(int storedCodeKind);

std::optional<std::uint8_t> CopyRowKind(int bookType, int codeKind);

enum class TDirectAddSource { kToSmetCommand, kEstimateMenuItem };
std::optional<std::uint8_t> DirectAddRowKind(int bookType, int codeKind, TDirectAddSource source);

bool PasteAccepts(int bookType, std::uint8_t rowKind);

}  // namespace orven
