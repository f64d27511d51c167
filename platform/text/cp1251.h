#pragma once
// The windows-1251 codec. Texts live in memory as UTF-8; every stored form
// fixed as windows-1251 converts at its boundary through these routines.
// Lengths, casing and sort orders defined on texts are computed on the
// windows-1251 bytes, one byte per character.

#include <string>
#include <string_view>

namespace orven {

// UTF-8 to windows-1251. A character windows-1251 lacks becomes '?';
// malformed UTF-8 sequences also become '?'. Never throws.
std::string Utf8ToCp1251(std::string_view utf8);

// windows-1251 to UTF-8. Every byte has a mapping (0x98 maps to U+0098).
std::string Cp1251ToUtf8(std::string_view cp1251);

// The same conversions into a string of the caller's (its old text
// replaced, its storage reused), for readers and writers of many short
// fields. Runs of ASCII, the same in both code pages, are copied as they
// are. `out` must not share storage with the input.
void Utf8ToCp1251(std::string_view utf8, std::string& out);
void Cp1251ToUtf8(std::string_view cp1251, std::string& out);
// Turns the windows-1251 bytes held in `text` into their UTF-8 form where
// they lie, so that a reader can read the bytes straight into the string
// they end up in.
void Cp1251ToUtf8InPlace(std::string& text);
// The length of the ASCII run the text starts with.
std::size_t AsciiPrefixLength(std::string_view text);

// True when every character of the UTF-8 text exists in windows-1251.
bool IsCp1251Representable(std::string_view utf8);

// Upper and lower case of windows-1251 bytes (Latin, Cyrillic with
// Ukrainian і ї є ґ and ё); other bytes are left alone.
char Cp1251UpperChar(char c);
char Cp1251LowerChar(char c);
std::string Cp1251Upper(std::string_view cp1251);
std::string Cp1251Lower(std::string_view cp1251);

// The same casing on UTF-8 texts (through windows-1251, so characters
// outside it are kept as they are).
std::string AnsiUpperCase(std::string_view utf8);
std::string AnsiLowerCase(std::string_view utf8);

// Byte-order comparison of the windows-1251 forms: <0, 0, >0. The stored
// sorted lists and keys of the system compare these bytes, which orders
// і ї є ґ ё differently from UTF-8.
int CompareCp1251(std::string_view utf8a, std::string_view utf8b);
// The same, case-insensitive (both sides upper-cased in windows-1251).
int CompareTextCp1251(std::string_view utf8a, std::string_view utf8b);

// Number of characters the text has in windows-1251 (one byte each).
std::size_t Cp1251Length(std::string_view utf8);

}  // namespace orven
