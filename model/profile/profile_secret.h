#pragma once
// Protection of the secrets the profile keeps.
//
// Secrets the program sends on (service passwords, tokens, the proxy
// password) are stored enciphered. Stored forms:
//   "ENC2:" base64 of  nonce (12) | AES-256-GCM cipher text | tag (16)
//       the current form, under the installation's profile key
//       (model/profile/profile_key.h). The associated data bind the cipher
//       text to its field and its user:
//         "ENC2" | field length (u32 LE) | field | user length (u32 LE) | user
//       so a cipher text moved to another field or another user's row fails
//       to decipher instead of reading as that field's value.
//   "ENC1:" base64 of  salt (16) | nonce (12) | cipher text | tag (16)
//       the form of older versions, the AES key derived by
//       PBKDF2-HMAC-SHA256 (10000 rounds) from the former built-in key text,
//       bound to nothing. Read, never written.
//   anything else: a clear value of an older version, read as it is.
// A value read in an older form is written in the current one at the next
// save.
//
// Passwords the program only checks are stored as salted one-way hashes:
// "PBKDF2$" iterations "$" base64 salt "$" base64 hash (PBKDF2-HMAC-SHA256).

#include <optional>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "model/profile/profile_key.h"

namespace orven {

inline constexpr std::string_view kSecretMark = "ENC2:";
inline constexpr std::string_view kOldSecretMark = "ENC1:";
inline constexpr std::string_view kPasswordHashMark = "PBKDF2$";

// A secret that cannot be stored for want of a usable installation key (a
// key file refused, a folder that cannot be written); the text says which.
class ENoProfileKey : public EInvalid {
 public:
  using EInvalid::EInvalid;
};

// Where a secret is stored: its cipher text is bound to both.
struct TSecretField {
  // The secret's name ("FPSWKRV", "SVC_VCHASNO", ...), one per secret.
  std::string_view name;
  // The program user whose row holds it; empty for the settings common to
  // every user.
  std::string_view user;
};

// The stored form of a secret under the installation's profile key; the
// empty text stays empty and needs no key. Throws ENoProfileKey saying that
// the secret is not stored and why when no key can be had.
std::string EncipherSecret(std::string_view secret, const TSecretField& field);
// The same under the key given.
std::string EncipherSecret(std::string_view secret, const TSecretField& field, const TProfileKey& key);

// A stored value read back: a clear value as it is, an "ENC1:" value under
// the former built-in key, an "ENC2:" value under the installation's key for
// this field and user. Nothing, never garbage, when the cipher text is
// damaged, was made under another key or for another field or user, or when
// an "ENC2:" value meets no usable key. Never throws.
std::optional<std::string> DecipherSecret(std::string_view stored, const TSecretField& field) noexcept;
// The same under the key given.
std::optional<std::string> DecipherSecret(std::string_view stored, const TSecretField& field,
                                          const TProfileKey& key) noexcept;

// True when the stored value is enciphered (either form).
bool IsEncipheredSecret(std::string_view stored);

// The salted hash of a password (a fresh salt every call).
std::string HashUserPassword(std::string_view password);
// True when the stored value is in the hash form.
bool IsPasswordHash(std::string_view stored);
// Checks a typed password against the stored value: the hash form by
// recomputing it, any other stored value as a clear password of an older
// version (compared in constant time). A damaged hash never matches.
bool CheckUserPassword(std::string_view stored, std::string_view typed);

}  // namespace orven
