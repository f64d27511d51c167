#include "model/profile/profile_secret.h"

#include <gtest/gtest.h>

#include <string>

#include "core/crypto/builtin_keys.h"
#include "core/errors.h"
#include "core/util/ini_file.h"

namespace orven {
namespace {

constexpr std::string_view kKey = "installation key text 1";

TEST(ProfileSecret, EnciphersWithoutTheClearTextAndDeciphersBack) {
  const std::string secret = "токен-Вчасно-12345";
  const std::string stored = EncipherSecret(secret, kKey);
  EXPECT_TRUE(stored.starts_with(kSecretMark));
  EXPECT_TRUE(IsEncipheredSecret(stored));
  EXPECT_EQ(stored.find("12345"), std::string::npos);
  EXPECT_EQ(DecipherSecret(stored, kKey), secret);
  // A fresh salt and nonce every time: equal secrets do not show as equal.
  EXPECT_NE(EncipherSecret(secret, kKey), stored);
}

TEST(ProfileSecret, EmptyStaysEmpty) {
  EXPECT_EQ(EncipherSecret("", kKey), "");
  EXPECT_EQ(DecipherSecret("", kKey), "");
}

TEST(ProfileSecret, ClearValueOfAnOlderVersionReadsAsItIs) {
  EXPECT_FALSE(IsEncipheredSecret("plain-password"));
  EXPECT_EQ(DecipherSecret("plain-password", kKey), "plain-password");
}

TEST(ProfileSecret, DamagedOrForeignCipherTextGivesNothing) {
  const std::string stored = EncipherSecret("secret value", kKey);
  EXPECT_EQ(DecipherSecret(stored, "another key"), std::nullopt);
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
  };
  for (const auto& c : cases) EXPECT_EQ(DecipherSecret(c.text, kKey), std::nullopt) << c.what;
}

TEST(ProfileSecret, EmptyKeyIsRefused) { EXPECT_THROW(EncipherSecret("x", ""), EInvalid); }

TEST(ProfileSecret, KeyComesFromTheSettingsFileWithTheBuiltInDefault) {
  EXPECT_EQ(ReadProfileKeySetting(TIniFile::FromBytes("[OTHER]\nA=1\n")), kBuiltinCipherTextKey);
  EXPECT_EQ(ReadProfileKeySetting(TIniFile::FromBytes("[PROFILE]\nPROFILEKEY=\n")), kBuiltinCipherTextKey);
  EXPECT_EQ(ReadProfileKeySetting(TIniFile::FromBytes("[Profile]\nProfileKey=site key\n")), "site key");

  const std::string saved = ProfileKey();
  SetProfileKey("site key");
  EXPECT_FALSE(ProfileKeyIsDefault());
  EXPECT_EQ(DecipherSecret(EncipherSecret("v")), "v");
  SetProfileKey("");
  EXPECT_TRUE(ProfileKeyIsDefault());
  EXPECT_EQ(ProfileKey(), kBuiltinCipherTextKey);
  SetProfileKey(saved);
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
