// Enciphered secrets and password hashes of the profile.

#include "model/profile/profile_secret.h"

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>

#include <charconv>
#include <cstdint>

#include "core/crypto/builtin_keys.h"
#include "core/errors.h"
#include "model/services/shell_services.h"

namespace orven {
namespace {

constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kAesKeySize = 32;
constexpr std::size_t kHashSize = 32;
static_assert(kProfileKeySize == kAesKeySize);
// The rounds of the older form's key derivation.
constexpr unsigned kOldSecretIterations = 10000;
constexpr unsigned kPasswordIterations = 100000;
// A stored hash asking for more work than this is treated as damaged, so a
// crafted row cannot stall the log-in.
constexpr unsigned kMaxPasswordIterations = 10000000;
// Secrets are short (tokens, passwords); anything longer is not ours.
constexpr std::size_t kMaxStoredSecret = 64u * 1024;

CryptoPP::SecByteBlock Derive(std::string_view key_text, const CryptoPP::byte* salt, std::size_t salt_size,
                              unsigned iterations, std::size_t size) {
  CryptoPP::SecByteBlock out(size);
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> pbkdf;
  pbkdf.DeriveKey(out, out.size(), 0, reinterpret_cast<const CryptoPP::byte*>(key_text.data()),
                  key_text.size(), salt, salt_size, iterations);
  return out;
}

std::string Base64(const CryptoPP::byte* data, std::size_t size) {
  std::string out;
  CryptoPP::StringSource src(data, size, true,
                             new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
  return out;
}

std::string Unbase64(std::string_view text) {
  std::string out;
  CryptoPP::StringSource src(reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size(), true,
                             new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
  return out;
}

const CryptoPP::byte* Bytes(std::string_view s) { return reinterpret_cast<const CryptoPP::byte*>(s.data()); }

void AppendPart(std::string& out, std::string_view part) {
  const auto n = static_cast<std::uint32_t>(part.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  out += part;
}

// What the cipher text is bound to; the lengths keep ("ab", "c") apart from
// ("a", "bc").
std::string AssociatedData(const TSecretField& field) {
  std::string ad = "ENC2";
  AppendPart(ad, field.name);
  AppendPart(ad, field.user);
  return ad;
}

// The body of an enciphered value, base64-decoded; nothing when it is too
// long to be ours or too short to hold its fixed parts.
std::optional<std::string> Body(std::string_view stored, std::string_view mark, std::size_t fixed) {
  stored.remove_prefix(mark.size());
  if (stored.size() > kMaxStoredSecret) return std::nullopt;
  std::string blob = Unbase64(stored);
  if (blob.size() < fixed) return std::nullopt;
  return blob;
}

std::optional<std::string> DecipherCurrent(std::string_view stored, const TSecretField& field,
                                           const TProfileKey& key) {
  const auto blob = Body(stored, kSecretMark, kNonceSize + kTagSize);
  if (!blob) return std::nullopt;
  const auto* p = Bytes(*blob);
  const std::size_t n = blob->size() - kNonceSize - kTagSize;
  const std::string ad = AssociatedData(field);
  CryptoPP::GCM<CryptoPP::AES>::Decryption dec;
  dec.SetKeyWithIV(key.data(), key.size(), p, kNonceSize);
  std::string out(n, '\0');
  if (!dec.DecryptAndVerify(reinterpret_cast<CryptoPP::byte*>(out.data()), p + kNonceSize + n, kTagSize, p,
                            kNonceSize, Bytes(ad), ad.size(), p + kNonceSize, n)) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> DecipherOld(std::string_view stored) {
  const auto blob = Body(stored, kOldSecretMark, kSaltSize + kNonceSize + kTagSize);
  if (!blob) return std::nullopt;
  const auto* p = Bytes(*blob);
  const std::size_t n = blob->size() - kSaltSize - kNonceSize - kTagSize;
  const auto key = Derive(kBuiltinCipherTextKey, p, kSaltSize, kOldSecretIterations, kAesKeySize);
  CryptoPP::GCM<CryptoPP::AES>::Decryption dec;
  dec.SetKeyWithIV(key, key.size(), p + kSaltSize, kNonceSize);
  std::string out(n, '\0');
  if (!dec.DecryptAndVerify(reinterpret_cast<CryptoPP::byte*>(out.data()), p + kSaltSize + kNonceSize + n,
                            kTagSize, p + kSaltSize, kNonceSize, nullptr, 0, p + kSaltSize + kNonceSize, n)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

bool IsEncipheredSecret(std::string_view stored) {
  return stored.starts_with(kSecretMark) || stored.starts_with(kOldSecretMark);
}

std::string EncipherSecret(std::string_view secret, const TSecretField& field, const TProfileKey& key) {
  if (secret.empty()) return {};
  CryptoPP::AutoSeededRandomPool rng;
  const std::string ad = AssociatedData(field);
  std::string blob(kNonceSize + secret.size() + kTagSize, '\0');
  auto* p = reinterpret_cast<CryptoPP::byte*>(blob.data());
  rng.GenerateBlock(p, kNonceSize);
  CryptoPP::GCM<CryptoPP::AES>::Encryption enc;
  enc.SetKeyWithIV(key.data(), key.size(), p, kNonceSize);
  enc.EncryptAndAuthenticate(p + kNonceSize, p + kNonceSize + secret.size(), kTagSize, p, kNonceSize,
                             Bytes(ad), ad.size(), Bytes(secret), secret.size());
  return std::string(kSecretMark) + Base64(p, blob.size());
}

std::string EncipherSecret(std::string_view secret, const TSecretField& field) {
  if (secret.empty()) return {};
  TProfileKey key;
  try {
    key = InstallationProfileKey();
  } catch (const EInvalid& e) {
    throw ENoProfileKey(T("Пароль или ключ доступа не сохранен: нет ключа для его защиты") + ". " + e.what());
  }
  return EncipherSecret(secret, field, key);
}

std::optional<std::string> DecipherSecret(std::string_view stored, const TSecretField& field,
                                          const TProfileKey& key) noexcept {
  try {
    if (stored.starts_with(kSecretMark)) return DecipherCurrent(stored, field, key);
    if (stored.starts_with(kOldSecretMark)) return DecipherOld(stored);
    return std::string(stored);
  } catch (...) {
    // Damage of any kind, even running out of memory, reads as no value.
    return std::nullopt;
  }
}

std::optional<std::string> DecipherSecret(std::string_view stored, const TSecretField& field) noexcept {
  try {
    // Only the current form needs the installation's key: older values are
    // read even where no key can be made.
    if (!stored.starts_with(kSecretMark)) return DecipherSecret(stored, field, TProfileKey{});
    return DecipherSecret(stored, field, InstallationProfileKey());
  } catch (...) {
    // No usable key: the value cannot be read, as one under another key.
    return std::nullopt;
  }
}

std::string HashUserPassword(std::string_view password) {
  CryptoPP::AutoSeededRandomPool rng;
  CryptoPP::byte salt[kSaltSize];
  rng.GenerateBlock(salt, sizeof salt);
  const auto hash = Derive(password, salt, sizeof salt, kPasswordIterations, kHashSize);
  return std::string(kPasswordHashMark) + std::to_string(kPasswordIterations) + "$" +
         Base64(salt, sizeof salt) + "$" + Base64(hash, hash.size());
}

bool IsPasswordHash(std::string_view stored) { return stored.starts_with(kPasswordHashMark); }

bool CheckUserPassword(std::string_view stored, std::string_view typed) {
  if (!IsPasswordHash(stored)) {
    // A clear password of an older version; the next save replaces it.
    return stored.size() == typed.size() &&
           CryptoPP::VerifyBufsEqual(Bytes(stored), Bytes(typed), stored.size());
  }
  std::string_view rest = stored.substr(kPasswordHashMark.size());
  const auto d1 = rest.find('$');
  if (d1 == std::string_view::npos) return false;
  unsigned iterations = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + d1, iterations);
  if (ec != std::errc() || end != rest.data() + d1 || iterations == 0 || iterations > kMaxPasswordIterations)
    return false;
  rest.remove_prefix(d1 + 1);
  const auto d2 = rest.find('$');
  if (d2 == std::string_view::npos) return false;
  const std::string salt = Unbase64(rest.substr(0, d2));
  const std::string hash = Unbase64(rest.substr(d2 + 1));
  if (salt.empty() || hash.size() != kHashSize) return false;
  const auto computed = Derive(typed, Bytes(salt), salt.size(), iterations, kHashSize);
  return CryptoPP::VerifyBufsEqual(computed, Bytes(hash), kHashSize);
}

}  // namespace orven
