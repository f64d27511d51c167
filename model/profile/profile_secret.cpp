// Enciphered secrets and password hashes of the profile.

#include "model/profile/profile_secret.h"

#include <charconv>
#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>

#include "core/crypto/builtin_keys.h"
#include "core/errors.h"
#include "core/util/ini_file.h"

namespace orven {
namespace {

constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kAesKeySize = 32;
constexpr std::size_t kHashSize = 32;
// The key text is an installation setting, not a user's choice; the
// derivation mainly binds each value to its own salt.
constexpr unsigned kSecretIterations = 10000;
constexpr unsigned kPasswordIterations = 100000;
// A stored hash asking for more work than this is treated as damaged, so a
// crafted row cannot stall the log-in.
constexpr unsigned kMaxPasswordIterations = 10000000;
// Secrets are short (tokens, passwords); anything longer is not ours.
constexpr std::size_t kMaxStoredSecret = 64u * 1024;

struct TKeyState {
  std::string key{kBuiltinCipherTextKey};
  bool is_default = true;
};

TKeyState& KeyState() {
  static TKeyState state;
  return state;
}

CryptoPP::SecByteBlock Derive(std::string_view key_text, const CryptoPP::byte* salt, std::size_t salt_size,
                              unsigned iterations, std::size_t size) {
  CryptoPP::SecByteBlock out(size);
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> pbkdf;
  pbkdf.DeriveKey(out, out.size(), 0, reinterpret_cast<const CryptoPP::byte*>(key_text.data()), key_text.size(),
                  salt, salt_size, iterations);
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

}  // namespace

std::string ReadProfileKeySetting(const TIniFile& ini) {
  std::string key = ini.ReadString(kProfileKeySection, kProfileKeyName);
  return key.empty() ? std::string(kBuiltinCipherTextKey) : key;
}

void SetProfileKey(std::string key_text) {
  auto& state = KeyState();
  if (key_text.empty()) key_text = std::string(kBuiltinCipherTextKey);
  state.is_default = key_text == kBuiltinCipherTextKey;
  state.key = std::move(key_text);
}

const std::string& ProfileKey() { return KeyState().key; }
bool ProfileKeyIsDefault() { return KeyState().is_default; }

bool IsEncipheredSecret(std::string_view stored) { return stored.starts_with(kSecretMark); }

std::string EncipherSecret(std::string_view secret, std::string_view key_text) {
  if (secret.empty()) return {};
  if (key_text.empty()) throw EInvalid("Не задан ключ для защиты паролей и ключей доступа");
  CryptoPP::AutoSeededRandomPool rng;
  std::string blob(kSaltSize + kNonceSize + secret.size() + kTagSize, '\0');
  auto* p = reinterpret_cast<CryptoPP::byte*>(blob.data());
  rng.GenerateBlock(p, kSaltSize + kNonceSize);
  const auto key = Derive(key_text, p, kSaltSize, kSecretIterations, kAesKeySize);
  CryptoPP::GCM<CryptoPP::AES>::Encryption enc;
  enc.SetKeyWithIV(key, key.size(), p + kSaltSize, kNonceSize);
  enc.EncryptAndAuthenticate(p + kSaltSize + kNonceSize, p + kSaltSize + kNonceSize + secret.size(), kTagSize,
                             p + kSaltSize, kNonceSize, nullptr, 0, Bytes(secret), secret.size());
  return std::string(kSecretMark) + Base64(p, blob.size());
}

std::optional<std::string> DecipherSecret(std::string_view stored, std::string_view key_text) {
  if (!IsEncipheredSecret(stored)) return std::string(stored);
  stored.remove_prefix(kSecretMark.size());
  if (stored.size() > kMaxStoredSecret || key_text.empty()) return std::nullopt;
  const std::string blob = Unbase64(stored);
  if (blob.size() < kSaltSize + kNonceSize + kTagSize) return std::nullopt;
  const auto* p = Bytes(blob);
  const std::size_t n = blob.size() - kSaltSize - kNonceSize - kTagSize;
  const auto key = Derive(key_text, p, kSaltSize, kSecretIterations, kAesKeySize);
  CryptoPP::GCM<CryptoPP::AES>::Decryption dec;
  dec.SetKeyWithIV(key, key.size(), p + kSaltSize, kNonceSize);
  std::string out(n, '\0');
  const bool ok = dec.DecryptAndVerify(reinterpret_cast<CryptoPP::byte*>(out.data()),
                                       p + kSaltSize + kNonceSize + n, kTagSize, p + kSaltSize, kNonceSize,
                                       nullptr, 0, p + kSaltSize + kNonceSize, n);
  if (!ok) return std::nullopt;
  return out;
}

std::string HashUserPassword(std::string_view password) {
  CryptoPP::AutoSeededRandomPool rng;
  CryptoPP::byte salt[kSaltSize];
  rng.GenerateBlock(salt, sizeof salt);
  const auto hash = Derive(password, salt, sizeof salt, kPasswordIterations, kHashSize);
  return std::string(kPasswordHashMark) + std::to_string(kPasswordIterations) + "$" + Base64(salt, sizeof salt) +
         "$" + Base64(hash, hash.size());
}

bool IsPasswordHash(std::string_view stored) { return stored.starts_with(kPasswordHashMark); }

bool CheckUserPassword(std::string_view stored, std::string_view typed) {
  if (!IsPasswordHash(stored)) {
    // A clear password of an older version; the next save replaces it.
    return stored.size() == typed.size() && CryptoPP::VerifyBufsEqual(Bytes(stored), Bytes(typed), stored.size());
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
