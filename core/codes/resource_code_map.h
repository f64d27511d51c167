#pragma once
// The code-mapping tables of old rate and resource codes: old series codes
// (Е, ЕД, Р) to the codes of the current collections (ЕН, РН). Codes are
// UTF-8 in memory; the tables are ordered by the windows-1251 bytes of the
// codes and looked up by exact byte equality.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

struct TCodePair {
  std::string old_code;
  std::string new_code;
};

// The constant list of pairs compiled into the program, in its series order.
std::span<const TCodePair> BuiltInResourceCodePairs();

// The list the tables are built from: the built-in list unless another was
// installed.
std::span<const TCodePair> ResourceCodePairs();

// Replaces the constant list (for a full list delivered as data), then
// rebuilds both tables. Called on the main thread at start-up only.
void InstallResourceCodePairs(std::vector<TCodePair> pairs);

// Reads a list of pairs as text: one pair a line, old code, a tab, new code;
// blank lines are skipped. Throws EInvalid naming the line when a line has no
// tab or an empty code.
std::vector<TCodePair> ParseResourceCodePairs(std::string_view text);

// (Re)builds `ResourceCodeMap` (the list plus two extra pairs, ordered by old
// code) and `ResourceCodeMapByTarget` (the list alone, ordered by new code).
// The tables are built on first use otherwise.
void BuildCodeTable();
void BuildReverseCodeTable();

const std::vector<TCodePair>& ResourceCodeMap();
const std::vector<TCodePair>& ResourceCodeMapByTarget();

// The new code of an old one; not found: the code itself, with "Н" put after
// the "С" of a code that begins "С2" (С226-1 -> СН226-1). With an empty table,
// the code itself. Where an old code occurs twice the pair listed first wins.
std::string MapResourceCode(std::string_view code);

// The old code of a new one, looked up by new code; not found: as
// MapResourceCode.
std::string UnmapResourceCode(std::string_view code);

}  // namespace orven
