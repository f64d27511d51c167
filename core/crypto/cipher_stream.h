#pragma once
// Cipher streams: a whole memory stream enciphered in place with a 64-bit
// block cipher in ECB mode, keyed from a text. TStreamI is IDEA, TStreamBF
// Blowfish and TStreamC CAST-128 (RFC 2144).
//
// Enciphered form: the plain bytes, then 1 to 8 zero bytes (a whole block of
// 8 when the size is already a multiple of 8), enciphered block by block from
// the first byte; no header, no length, no initialisation vector. Every format
// built on it carries its own length or end mark, and deciphering leaves the
// padding in place.
//
// A key schedule stays in force until the next Init; enciphering and
// deciphering do not change it, so one keyed instance serves any number of
// streams. No locking: an instance is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

namespace detail {
struct TCipherSchedule;
}

// The key bytes of a key text: its windows-1251 bytes up to the first NUL
// character, at most max_chars of them. No hashing.
std::string CipherKeyBytes(std::string_view key_text, std::size_t max_chars);

// What the three cipher streams share. Not used on its own.
class TCipherStreamBase {
 public:
  TCipherStreamBase(TCipherStreamBase&&) noexcept;
  TCipherStreamBase& operator=(TCipherStreamBase&&) noexcept;
  TCipherStreamBase(const TCipherStreamBase&) = delete;
  TCipherStreamBase& operator=(const TCipherStreamBase&) = delete;

  // False until a key has been set, and again after an Init that failed, so
  // that a shared instance never goes on with its previous user's key.
  bool IsKeyed() const { return schedule_ != nullptr; }

  // Appends 8 - (size mod 8) zero bytes, enciphers the whole stream in place
  // and leaves it at position 0. Throws EInvalid when no key is set.
  void SaveToStream(TMemoryStream& stream) const;

  // Deciphers the stream in place from its first byte and leaves it at
  // position 0; the size does not change. A tail of 1 to 7 bytes after the
  // last whole block (never written by SaveToStream) is left as it is.
  // Throws EInvalid when no key is set.
  void LoadFromStream(TMemoryStream& stream) const;

  // The same over raw memory: every whole 8-byte block of the size bytes is
  // enciphered or deciphered in place; a shorter tail is left as it is.
  // Throws EInvalid when no key is set.
  void EncipherBlocks(std::uint8_t* data, std::size_t size) const;
  void DecipherBlocks(std::uint8_t* data, std::size_t size) const;

 protected:
  TCipherStreamBase();
  ~TCipherStreamBase();

  // Drops the key schedule in force first, so a key that fails to set
  // leaves the instance unkeyed rather than with the previous key.
  void ClearSchedule() noexcept;
  void SetSchedule(std::unique_ptr<detail::TCipherSchedule> schedule) noexcept;
  // Throws EInvalid when no key is set.
  const detail::TCipherSchedule& Schedule() const;

 private:
  std::unique_ptr<detail::TCipherSchedule> schedule_;
};

// IDEA: the key text's first 16 characters at most, followed by zero bytes up
// to 16, form the 128-bit key.
class TStreamI : public TCipherStreamBase {
 public:
  static constexpr std::size_t kMaxKeyChars = 16;

  // Throws EInvalid on an empty key (an empty text or one starting with NUL);
  // the instance is then left unkeyed.
  void Init(std::string_view key_text);
  // The key from bytes already in key form (first 16 used, zero-padded).
  // Throws EInvalid on an empty key.
  void InitKeyBytes(std::string_view key);
};

// Blowfish: the key text's first 56 characters at most form the key, of their
// own length (8 to 448 bits).
class TStreamBF : public TCipherStreamBase {
 public:
  static constexpr std::size_t kMaxKeyChars = 56;

  // Throws EInvalid on an empty key; the instance is then left unkeyed.
  void Init(std::string_view key_text);
  // The key from bytes already in key form (first 56 used).
  // Throws EInvalid on an empty key.
  void InitKeyBytes(std::string_view key);

  // Deciphers one block in place. Throws EInvalid when no key is set.
  void DecryptBlock(std::span<std::uint8_t, 8> block) const;
  // Deciphers a copy of the block and reads it as a little-endian IEEE 754
  // double; the block itself is unchanged. Throws EInvalid when no key is set.
  double DecryptDouble(std::span<const std::uint8_t, 8> block) const;
};

// CAST-128: the key text's first 16 characters at most form the key, of their
// own length; zero-padded to 128 bits, 12 rounds for 10 bytes or less, 16 for
// more (RFC 2144).
class TStreamC : public TCipherStreamBase {
 public:
  static constexpr std::size_t kMaxKeyChars = 16;

  // Throws EInvalid on an empty key; the instance is then left unkeyed.
  void Init(std::string_view key_text);
  // The key from bytes already in key form (first 16 used).
  // Throws EInvalid on an empty key.
  void InitKeyBytes(std::string_view key);
};

// The one CAST-128 cipher stream shared by the whole program, created on
// first use and freed at exit. Main thread only; every user calls Init with
// its own key text right before enciphering or deciphering, because the
// previous user may have left another key in it.
TStreamC& GlobalCastStream();

}  // namespace orven
