#pragma once
// Protection of the secrets the profile keeps.
//
// Secrets the program sends on (service passwords, tokens, the proxy
// password) are stored enciphered: "ENC1:" followed by base64 of
//   salt (16) | nonce (12) | AES-256-GCM cipher text | tag (16),
// the AES key derived by PBKDF2-HMAC-SHA256 from the installation's profile
// key text and the salt. The profile key is an installation setting kept
// outside the settings database (key PROFILEKEY of section "PROFILE" of the
// program's settings file). A stored value without the "ENC1:" mark is a
// clear value of an older version: it is read as it is.
//
// Passwords the program only checks are stored as salted one-way hashes:
// "PBKDF2$" iterations "$" base64 salt "$" base64 hash (PBKDF2-HMAC-SHA256).

#include <optional>
#include <string>
#include <string_view>

namespace orven {

class TIniFile;

inline constexpr std::string_view kSecretMark = "ENC1:";
inline constexpr std::string_view kPasswordHashMark = "PBKDF2$";
inline constexpr std::string_view kProfileKeySection = "PROFILE";
inline constexpr std::string_view kProfileKeyName = "PROFILEKEY";

// The key text from the settings file. A missing or empty setting gives the
// built-in default key, which keeps the secrets out of plain sight but is
// known to anyone holding the program: installations set their own.
std::string ReadProfileKeySetting(const TIniFile& ini);
// The installation's profile key (the default until set). Main thread.
void SetProfileKey(std::string key_text);
const std::string& ProfileKey();
// True while the key is the built-in default.
bool ProfileKeyIsDefault();

// The stored form of a secret; the empty text stays empty. Throws EInvalid
// when the key text is empty.
std::string EncipherSecret(std::string_view secret, std::string_view key_text = ProfileKey());
// A stored value: a clear value (no mark) as it is, a cipher text deciphered;
// nullopt when the cipher text is damaged or was made under another key.
std::optional<std::string> DecipherSecret(std::string_view stored, std::string_view key_text = ProfileKey());
// True when the stored value is in the enciphered form.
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
