#include "core/ids/scramble.h"

#include <cstdint>

#include "core/ids/scrambled_texts.h"

namespace orven {
namespace {

std::uint8_t RotateLeft(std::uint8_t b, unsigned s) {
  s &= 7u;
  if (s == 0) return b;
  return static_cast<std::uint8_t>((b << s) | (b >> (8u - s)));
}

template <bool kLeft>
std::string Rotate(std::string_view bytes) {
  std::string out(bytes);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned s = 7u - static_cast<unsigned>(i % 8);
    const auto b = static_cast<std::uint8_t>(out[i]);
    out[i] = static_cast<char>(kLeft ? RotateLeft(b, s) : RotateLeft(b, 8u - s));
  }
  return out;
}

}  // namespace

std::string ValidateFileNameString(std::string_view bytes) { return Rotate<true>(bytes); }

std::string ScrambleFileNameString(std::string_view bytes) { return Rotate<false>(bytes); }

std::string UnscrambleXor(std::string_view bytes) {
  std::string out(bytes);
  for (auto& c : out) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ kXorScrambleKey);
  return out;
}

}  // namespace orven
