// Cipher streams: published vectors of the three ciphers, keys built from
// texts (windows-1251 bytes, short keys, limits), the padded layout and the
// failure cases.
#include "core/crypto/cipher_stream.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/cp1251.h"

namespace orven {
namespace {

std::string Unhex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 0xF];
  }
  return out;
}

// Enciphers whole blocks of the given plain bytes and returns them in hex.
std::string EncipherHex(const TCipherStreamBase& cipher, std::string_view plain_hex) {
  std::string bytes = Unhex(plain_hex);
  cipher.EncipherBlocks(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  return Hex(bytes);
}

std::string DecipherHex(const TCipherStreamBase& cipher, std::string_view cipher_hex) {
  std::string bytes = Unhex(cipher_hex);
  cipher.DecipherBlocks(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  return Hex(bytes);
}

// A key text whose windows-1251 bytes are the given ones (none of them NUL).
std::string KeyText(std::string_view key_hex) { return Cp1251ToUtf8(Unhex(key_hex)); }

struct Vector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Published vectors. Each key goes in as a text: its bytes come back out of
// the windows-1251 conversion, which pins the text-to-key path as well.

TEST(CipherStreamVectors, IdeaFromTheIdeaPaperAndBouncyCastle) {
  // Both keys hold zero bytes, which a key text cannot: they go in as bytes.
  const Vector vectors[] = {
      {"00010002000300040005000600070008", "0000000100020003", "11FBED2B01986DE5"},
      {"00112233445566778899AABBCCDDEEFF", "000102030405060708090A0B0C0D0E0F",
       "ED732271A7B39F475B4B2B6719F194BF"},
      {"00112233445566778899AABBCCDDEEFF", "F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF",
       "B8BC6ED5C899265D2BCFAD1FC6D4287D"},
  };
  for (const auto& v : vectors) {
    TStreamI idea;
    idea.InitKeyBytes(Unhex(v.key));
    EXPECT_EQ(EncipherHex(idea, v.plain), v.cipher) << v.key;
    EXPECT_EQ(DecipherHex(idea, v.cipher), v.plain) << v.key;
  }
}

TEST(CipherStreamVectors, BlowfishEricYoungEcb) {
  const Vector vectors[] = {
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
  };
  for (const auto& v : vectors) {
    TStreamBF bf;
    bf.Init(KeyText(v.key));
    EXPECT_EQ(EncipherHex(bf, v.plain), v.cipher) << v.key;
    EXPECT_EQ(DecipherHex(bf, v.cipher), v.plain) << v.key;
  }
}

// Eric Young's variable-key-length set: keys of 1 to 3 bytes are below the
// library's minimum and go through the repeated key.
TEST(CipherStreamVectors, BlowfishEricYoungVariableKeyLength) {
  const Vector vectors[] = {
      {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
      {"F0E1", "FEDCBA9876543210", "E91D21C1D961A6D6"},
      {"F0E1D2", "FEDCBA9876543210", "E9C2B70A1BC65CF3"},
      {"F0E1D2C3", "FEDCBA9876543210", "BE1E639408640F05"},
      {"F0E1D2C3B4", "FEDCBA9876543210", "B39E44481BDB1E6E"},
      {"F0E1D2C3B4A5968778695A4B", "FEDCBA9876543210", "9409DA87A90F6BF2"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C"},
  };
  for (const auto& v : vectors) {
    TStreamBF bf;
    bf.Init(KeyText(v.key));
    EXPECT_EQ(EncipherHex(bf, v.plain), v.cipher) << v.key;
    EXPECT_EQ(DecipherHex(bf, v.cipher), v.plain) << v.key;
  }
}

TEST(CipherStreamVectors, Cast128Rfc2144AppendixB1) {
  const Vector vectors[] = {
      {"0123456712345678234567893456789A", "0123456789ABCDEF", "238B4FE5847E44B2"},  // 128 bits
      {"01234567123456782345", "0123456789ABCDEF", "EB6A711A2C02271B"},              // 80 bits
      {"0123456712", "0123456789ABCDEF", "7AC816D16E9B302E"},                        // 40 bits
  };
  for (const auto& v : vectors) {
    TStreamC cast;
    cast.Init(KeyText(v.key));
    EXPECT_EQ(EncipherHex(cast, v.plain), v.cipher) << v.key;
    EXPECT_EQ(DecipherHex(cast, v.cipher), v.plain) << v.key;
  }
}

// Keys of 1, 3 and 12 characters. The expected blocks come from another
// implementation (OpenSSL's CAST_set_key and BF_set_key, which take keys of
// any length from one byte): RFC 2144 pads a short key with zeros to 128
// bits and runs 12 rounds up to 80 bits, and Blowfish cycles over the key.
TEST(CipherStreamShortKeys, MatchAnIndependentImplementation) {
  struct Case {
    const char* key;  // "Я" is DF, "Кошторис2024" CA EE F8 F2 EE F0 E8 F1 32 30 32 34
    const char* cast_plain;
    const char* cast_zero;
    const char* bf_plain;
    const char* bf_zero;
  };
  const Case cases[] = {
      {"Я", "0FBD3737E2B8356A", "7BBA5555F256F9A1", "BCA1DBD597EA075C", "B8C90E624A419728"},
      {"abc", "A7019E549459BE00", "E02611D26120FC60", "A5421A16673FBD0E", "1B906008C1210E1C"},
      {"Кошторис2024", "D33AE157B459BF44", "450BDB645A5A6B6C", "87B561CB33295F49", "0609608DD545584E"},
  };
  for (const auto& c : cases) {
    TStreamC cast;
    cast.Init(c.key);
    TStreamBF bf;
    bf.Init(c.key);
    EXPECT_EQ(EncipherHex(cast, "0123456789ABCDEF0000000000000000"), std::string(c.cast_plain) + c.cast_zero)
        << c.key;
    EXPECT_EQ(EncipherHex(bf, "0123456789ABCDEF0000000000000000"), std::string(c.bf_plain) + c.bf_zero)
        << c.key;
  }
}

// A CAST-128 key of 1 to 4 bytes lifted to 5 with zeros must be the same
// cipher as the key padded to 10 (still 12 rounds), and must differ from the
// key padded to 16, which runs 16 rounds.
TEST(CipherStreamShortKeys, Cast128ShortKeyKeepsTwelveRounds) {
  for (const std::string key : {"Я", "ab", "abc", "abcd"}) {
    const std::string bytes = Utf8ToCp1251(key);
    TStreamC cast;
    cast.Init(key);
    std::array<std::uint8_t, 8> ours{1, 2, 3, 4, 5, 6, 7, 8};
    cast.EncipherBlocks(ours.data(), ours.size());
    for (const std::size_t padded_to : {std::size_t{10}, std::size_t{16}}) {
      std::string padded = bytes;
      padded.resize(padded_to, '\0');
      CryptoPP::CAST128::Encryption lib(reinterpret_cast<const CryptoPP::byte*>(padded.data()),
                                        padded.size());
      std::array<std::uint8_t, 8> theirs{1, 2, 3, 4, 5, 6, 7, 8};
      lib.ProcessBlock(theirs.data());
      if (padded_to == 10)
        EXPECT_EQ(ours, theirs) << key;
      else
        EXPECT_NE(ours, theirs) << key;
    }
  }
}

TEST(CipherStreamKey, KeyBytesAreTheWindows1251BytesUpToNulAndLimit) {
  EXPECT_EQ(CipherKeyBytes("Ключ", 16), "\xCA\xEB\xFE\xF7");
  EXPECT_EQ(CipherKeyBytes(std::string_view("ab\0cd", 5), 16), "ab");
  EXPECT_EQ(CipherKeyBytes("0123456789ABCDEFGH", 16), "0123456789ABCDEF");
  EXPECT_EQ(CipherKeyBytes("", 16), "");
}

// Each class cut at its own limit: a longer key text gives the cipher of its
// first 16 (56 for Blowfish) characters, and one more character matters
// below the limit.
template <class Cipher>
void ExpectKeyLimit(std::size_t limit) {
  const std::string full =
      "ЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖж";  // 60 characters
  std::string at_limit, below_limit;
  for (std::size_t i = 0; i < limit; ++i) at_limit += (i % 2 ? "ж" : "Ж");
  for (std::size_t i = 0; i + 1 < limit; ++i) below_limit += (i % 2 ? "ж" : "Ж");
  below_limit += "Ы";
  Cipher a, b, c;
  a.Init(full);
  b.Init(at_limit);
  c.Init(below_limit);
  EXPECT_EQ(EncipherHex(a, "0011223344556677"), EncipherHex(b, "0011223344556677"));
  EXPECT_NE(EncipherHex(a, "0011223344556677"), EncipherHex(c, "0011223344556677"));
}

TEST(CipherStreamKey, LongerKeyTextIsCutAtTheLimit) {
  ExpectKeyLimit<TStreamI>(16);
  ExpectKeyLimit<TStreamBF>(56);
  ExpectKeyLimit<TStreamC>(16);
}

TEST(CipherStreamKey, IdeaShortKeyIsTheTextWithNulsUpTo16) {
  TStreamI text, nuls, bytes;
  text.Init("Смета");
  nuls.Init(std::string("Смета") + std::string(11, '\0'));
  bytes.InitKeyBytes(Utf8ToCp1251("Смета") + std::string(11, '\0'));
  EXPECT_EQ(EncipherHex(text, "0123456789ABCDEF"), EncipherHex(nuls, "0123456789ABCDEF"));
  EXPECT_EQ(EncipherHex(text, "0123456789ABCDEF"), EncipherHex(bytes, "0123456789ABCDEF"));
}

TEST(CipherStreamKey, TextEndsAtNul) {
  TStreamC a, b;
  a.Init(std::string_view("key\0other", 9));
  b.Init("key");
  EXPECT_EQ(EncipherHex(a, "0123456789ABCDEF"), EncipherHex(b, "0123456789ABCDEF"));
}

TEST(CipherStreamKey, OnlyTheSecondOfTwoInitsIsInForce) {
  TStreamBF twice, once;
  twice.Init("первый");
  twice.Init("второй");
  once.Init("второй");
  EXPECT_EQ(EncipherHex(twice, "0123456789ABCDEF"), EncipherHex(once, "0123456789ABCDEF"));
}

// A shared instance whose Init failed must not go on with the key its
// previous user left in it.
TEST(CipherStreamKey, EmptyKeyIsRefusedAndLeavesTheInstanceUnkeyed) {
  TStreamC cast;
  cast.Init("previous user");
  EXPECT_THROW(cast.Init(""), EInvalid);
  EXPECT_FALSE(cast.IsKeyed());
  TMemoryStream stream("data");
  EXPECT_THROW(cast.SaveToStream(stream), EInvalid);
  EXPECT_EQ(stream.ToString(), "data");  // refused before the stream was touched
  EXPECT_THROW(cast.LoadFromStream(stream), EInvalid);

  TStreamI idea;
  EXPECT_THROW(idea.Init(std::string_view("\0abc", 4)), EInvalid);
  TStreamBF bf;
  EXPECT_THROW(bf.InitKeyBytes(""), EInvalid);
  std::array<std::uint8_t, 8> block{};
  EXPECT_THROW(bf.DecryptBlock(block), EInvalid);
}

// The layout: 1 to 8 zero bytes appended (8 when already a multiple of 8),
// everything enciphered block by block, position 0 afterwards.
class CipherStream : public ::testing::Test {
 protected:
  void SetUp() override {
    idea_.Init("Ключ IDEA");
    bf_.Init("Ключ Blowfish");
    cast_.Init("Ключ CAST");
  }
  std::vector<const TCipherStreamBase*> All() const { return {&idea_, &bf_, &cast_}; }

  TStreamI idea_;
  TStreamBF bf_;
  TStreamC cast_;
};

TEST_F(CipherStream, PaddingGrowsToTheNextWholeBlock) {
  const std::pair<std::size_t, std::size_t> sizes[] = {{0, 8},   {1, 8},   {7, 8},      {8, 16},
                                                       {13, 16}, {16, 24}, {1000, 1008}};
  for (const auto* cipher : All()) {
    for (const auto& [plain, padded] : sizes) {
      std::string bytes(plain, '\0');
      for (std::size_t i = 0; i < plain; ++i) bytes[i] = static_cast<char>('A' + i % 26);
      TMemoryStream stream(bytes);
      stream.SetPosition(static_cast<std::int64_t>(plain / 2));  // the position does not matter
      cipher->SaveToStream(stream);
      EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(padded)) << plain;
      EXPECT_EQ(stream.Position(), 0);

      cipher->LoadFromStream(stream);
      EXPECT_EQ(stream.Position(), 0);
      EXPECT_EQ(stream.ToString(), bytes + std::string(padded - plain, '\0')) << plain;
    }
  }
}

// The enciphered form is plain ECB over the padded bytes: the RFC 2144 key
// on the RFC block gives the RFC block, then the cipher of a zero block
// (computed with OpenSSL).
TEST_F(CipherStream, EightBytesBecomeTheirBlockAndAZeroBlock) {
  TStreamC cast;
  cast.Init(KeyText("0123456712345678234567893456789A"));
  TMemoryStream stream(Unhex("0123456789ABCDEF"));
  cast.SaveToStream(stream);
  EXPECT_EQ(Hex(stream.View()),
            "238B4FE5847E44B2"
            "35D121E4B385CAB2");
}

TEST_F(CipherStream, EmptyStreamBecomesOneEncipheredZeroBlock) {
  TMemoryStream stream;
  bf_.SaveToStream(stream);
  std::string zero(8, '\0');
  bf_.EncipherBlocks(reinterpret_cast<std::uint8_t*>(zero.data()), zero.size());
  EXPECT_EQ(stream.ToString(), zero);
}

TEST_F(CipherStream, ATailShorterThanABlockIsLeftAsItIs) {
  for (const auto* cipher : All()) {
    TMemoryStream stream(std::string(16, 'x'));
    cipher->SaveToStream(stream);
    stream.SetPosition(stream.Size());
    stream.WriteBuffer("tail", 4);
    cipher->LoadFromStream(stream);
    EXPECT_EQ(stream.Size(), 28);
    EXPECT_EQ(stream.ToString(), std::string(16, 'x') + std::string(8, '\0') + "tail");

    TMemoryStream short_stream("abc");
    cipher->LoadFromStream(short_stream);
    EXPECT_EQ(short_stream.ToString(), "abc");
  }
}

TEST_F(CipherStream, OneKeyedInstanceServesManyStreams) {
  TMemoryStream a("первый поток"), b("второй поток");
  cast_.SaveToStream(a);
  cast_.SaveToStream(b);
  cast_.LoadFromStream(b);
  cast_.LoadFromStream(a);
  EXPECT_EQ(a.ToString().substr(0, std::string("первый поток").size()), "первый поток");
  EXPECT_EQ(b.ToString().substr(0, std::string("второй поток").size()), "второй поток");
}

TEST_F(CipherStream, MovedInstanceKeepsItsKey) {
  TMemoryStream stream("moved");
  bf_.SaveToStream(stream);
  TStreamBF moved = std::move(bf_);
  moved.LoadFromStream(stream);
  EXPECT_EQ(stream.ToString().substr(0, 5), "moved");
}

TEST(CipherStreamBlowfishBlocks, DecryptBlockAndDecryptDouble) {
  TStreamBF bf;
  bf.Init("catalog");
  const double price = 1234.5678;
  std::array<std::uint8_t, 8> block;
  std::memcpy(block.data(), &price, sizeof price);
  bf.EncipherBlocks(block.data(), block.size());
  const auto enciphered = block;

  EXPECT_EQ(bf.DecryptDouble(block), price);
  EXPECT_EQ(block, enciphered);  // the buffer itself is unchanged

  bf.DecryptBlock(block);
  double back;
  std::memcpy(&back, block.data(), sizeof back);
  EXPECT_EQ(back, price);
}

TEST(CipherStreamGlobal, OneSharedCastStreamKeyedByEachUser) {
  TStreamC& shared = GlobalCastStream();
  EXPECT_EQ(&shared, &GlobalCastStream());
  shared.Init("первый пользователь");
  TMemoryStream stream("shared");
  shared.SaveToStream(stream);
  shared.Init("второй пользователь");
  shared.Init("первый пользователь");
  shared.LoadFromStream(stream);
  EXPECT_EQ(stream.ToString().substr(0, 6), "shared");
}

}  // namespace
}  // namespace orven
