#include "model/profile/profile_secret.h"

#include <gtest/gtest.h>

#include <string>

namespace orven {
namespace {

TProfileKey KeyOf(unsigned char seed) {
  TProfileKey key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(seed + i * 7);
  return key;
}

const TProfileKey kKey = KeyOf(1);
constexpr TSecretField kField{"FPSWKRV", "ivan"};

// Values an older version stored: "old-proxy-pw" and "old-token" under the
// former built-in key, as that version wrote them.
constexpr std::string_view kOldProxyPassword =
    "ENC1:xaBHjgPcIRB7/jl5aQIIhQIB3XdQdLC1AOQsnKJrKciTT7m0JR4N/+3iGdel7CbPs/ZZ7ffjo6U=";
constexpr std::string_view kOldToken =
    "ENC1:Ykp/iJRHE0Y0s7m9TkQXpKYDjBFcoGqxswDpcYIW3RJpKtmI5LDwa3rxeHGIEohQKZIBcBM=";

TEST(ProfileSecret, EnciphersWithoutTheClearTextAndDeciphersBack) {
  const std::string secret = "токен-Вчасно-12345";
  const std::string stored = EncipherSecret(secret, kField, kKey);
  EXPECT_TRUE(stored.starts_with(kSecretMark));
  EXPECT_TRUE(IsEncipheredSecret(stored));
  EXPECT_EQ(stored.find("12345"), std::string::npos);
  EXPECT_EQ(DecipherSecret(stored, kField, kKey), secret);
  // A fresh nonce every time: equal secrets do not show as equal.
  EXPECT_NE(EncipherSecret(secret, kField, kKey), stored);
}

TEST(ProfileSecret, EmptyStaysEmpty) {
  EXPECT_EQ(EncipherSecret("", kField, kKey), "");
  EXPECT_EQ(DecipherSecret("", kField, kKey), "");
}

TEST(ProfileSecret, ClearValueOfAnOlderVersionReadsAsItIs) {
  EXPECT_FALSE(IsEncipheredSecret("plain-password"));
  EXPECT_EQ(DecipherSecret("plain-password", kField, kKey), "plain-password");
}

// Installations that stored secrets under the former built-in key keep them:
// the older form is read whatever the field, the user or the key, and only
// read; a damaged one gives nothing.
TEST(ProfileSecret, OlderFormUnderTheFormerBuiltInKeyIsStillRead) {
  EXPECT_TRUE(IsEncipheredSecret(kOldProxyPassword));
  EXPECT_EQ(DecipherSecret(kOldProxyPassword, {"password", "ivan"}, kKey), "old-proxy-pw");
  EXPECT_EQ(DecipherSecret(kOldToken, {"userToken", "petro"}, KeyOf(9)), "old-token");
  std::string damaged(kOldToken);
  damaged[20] = damaged[20] == 'A' ? 'B' : 'A';
  EXPECT_EQ(DecipherSecret(damaged, kField, kKey), std::nullopt);
  // The current form is never the older one under another name.
  const std::string stored = EncipherSecret("v", kField, kKey);
  EXPECT_EQ(DecipherSecret(std::string(kOldSecretMark) + stored.substr(kSecretMark.size()), kField, kKey),
            std::nullopt);
}

TEST(ProfileSecret, DamagedOrForeignCipherTextGivesNothing) {
  const std::string stored = EncipherSecret("secret value", kField, kKey);
  EXPECT_EQ(DecipherSecret(stored, kField, KeyOf(2)), std::nullopt);
  std::string flipped = stored;
  flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"flipped", flipped},
      {"cut", stored.substr(0, stored.size() - 6)},
      {"mark only", std::string(kSecretMark)},
      {"not base64", std::string(kSecretMark) + "!!!!****"},
      {"huge", std::string(kSecretMark) + std::string(1 << 20, 'A')},
      {"old mark only", std::string(kOldSecretMark)},
      {"old form too short", std::string(kOldSecretMark) + "AAAA"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecipherSecret(c.text, kField, kKey), std::nullopt) << c.what;
}

// A cipher text copied into another field or another user's row does not
// read as that field's value: it reads as nothing.
TEST(ProfileSecret, CipherTextIsBoundToItsFieldAndUser) {
  const std::string stored = EncipherSecret("kro-password", kField, kKey);
  const struct {
    const char* what;
    TSecretField field;
  } moved[] = {
      {"another field", {"password", "ivan"}},
      {"another user", {"FPSWKRV", "petro"}},
      {"the common row", {"FPSWKRV", ""}},
      {"both", {"SVC_VCHASNO", "petro"}},
      {"the same bytes split otherwise", {"FPSWKRVi", "van"}},
      {"case of the user", {"FPSWKRV", "Ivan"}},
  };
  for (const auto& m : moved) EXPECT_EQ(DecipherSecret(stored, m.field, kKey), std::nullopt) << m.what;
  EXPECT_EQ(DecipherSecret(stored, {"FPSWKRV", "ivan"}, kKey), "kro-password");
}

TEST(PasswordHash, ChecksTheTypedPasswordAgainstItsSaltedHash) {
  const std::string hash = HashUserPassword("Пароль1");
  EXPECT_TRUE(IsPasswordHash(hash));
  EXPECT_EQ(hash.find("Пароль1"), std::string::npos);
  EXPECT_NE(HashUserPassword("Пароль1"), hash);
  EXPECT_TRUE(CheckUserPassword(hash, "Пароль1"));
  EXPECT_FALSE(CheckUserPassword(hash, "пароль1"));
  EXPECT_FALSE(CheckUserPassword(hash, ""));
}

TEST(PasswordHash, ClearPasswordOfAnOlderVersionIsAccepted) {
  EXPECT_FALSE(IsPasswordHash("old"));
  EXPECT_TRUE(CheckUserPassword("old", "old"));
  EXPECT_FALSE(CheckUserPassword("old", "ol"));
  EXPECT_FALSE(CheckUserPassword("old", "older"));
}

TEST(PasswordHash, DamagedHashNeverMatches) {
  const std::string hash = HashUserPassword("pw");
  const auto d1 = hash.find('$');
  const auto d2 = hash.find('$', d1 + 1);
  const auto d3 = hash.find('$', d2 + 1);
  const std::string salt = hash.substr(d2 + 1, d3 - d2 - 1);
  const std::string digest = hash.substr(d3 + 1);
  const std::string cases[] = {
      "PBKDF2$",
      "PBKDF2$100000",
      "PBKDF2$100000$" + salt,
      "PBKDF2$0$" + salt + "$" + digest,
      "PBKDF2$-5$" + salt + "$" + digest,
      "PBKDF2$99999999999$" + salt + "$" + digest,  // would stall the log-in
      "PBKDF2$100000$$" + digest,
      "PBKDF2$100000$" + salt + "$" + digest.substr(4),
      "PBKDF2$100001$" + salt + "$" + digest,
  };
  for (const auto& c : cases) EXPECT_FALSE(CheckUserPassword(c, "pw")) << c;
}

}  // namespace
}  // namespace orven
