// The cipher-text form of text values: escapes, header, round trips under a
// Blowfish key and the reader's behaviour on damaged input.
#include "core/crypto/cipher_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/crypto/builtin_keys.h"
#include "core/stream/tagged.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

// Cipher texts are compared in their windows-1251 characters.
std::string Raw(std::string_view utf8) { return Utf8ToCp1251(utf8); }
std::string Text(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

TEST(CipherTextEscape, EachEscapedByteAndItsEscape) {
  const struct {
    char byte;
    const char* escaped;
  } table[] = {
      {'\x00',
       "\x01"
       "0"},
      {'\x01', "\x01\x01"},
      {'\x27', "\x01\x02"},
      {'\x22', "\x01\x03"},
      {'\x0D', "\x01\x04"},
      {'\x0A', "\x01\x05"},
      {'\x02', "\x02"},
      {'A', "A"},
      {'\xFF', "\xFF"},
      {'0', "0"},
  };
  for (const auto& row : table) {
    const TMemoryStream stream(std::string(1, row.byte));
    EXPECT_EQ(Raw(EscapeStreamBytes(stream)), row.escaped) << int(row.byte);

    TMemoryStream back;
    UnescapeToStream(Text(row.escaped), back);
    EXPECT_EQ(back.ToString(), std::string(1, row.byte)) << int(row.byte);
  }
}

TEST(CipherTextEscape, EveryByteSurvivesTheTextForm) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const TMemoryStream stream(all + all);
  const std::string text = NormalizeStream(stream);
  TMemoryStream back;
  DenormalizeStream(text, back);
  EXPECT_EQ(back.ToString(), all + all);
  EXPECT_EQ(back.Position(), 0);
}

TEST(CipherTextEscape, UnknownEscapeAndLoneEscapeWriteNothing) {
  TMemoryStream stream;
  UnescapeToStream(Text("a\x01Zb\x01"), stream);
  EXPECT_EQ(stream.ToString(), "ab");
}

TEST(CipherTextEscape, UnescapeWritesAtTheStreamPosition) {
  TMemoryStream stream("xy");
  stream.SetPosition(2);
  UnescapeToStream(Text("\x01"
                        "0z"),
                   stream);
  EXPECT_EQ(stream.ToString(), std::string("xy\0z", 4));
}

TEST(CipherTextHeader, BodyOf24CharactersIsHeaded218) {
  const TMemoryStream stream(std::string(24, 'q'));
  EXPECT_EQ(Raw(NormalizeStream(stream)), "218" + std::string(24, 'q'));
}

TEST(CipherTextHeader, LengthCountsEscapedCharactersInUpperCaseHex) {
  const struct {
    std::size_t plain;  // bytes 0x00, each escaped into two characters
    const char* header;
  } table[] = {{0, "10"}, {1, "12"}, {5, "1A"}, {8, "210"}, {2048, "41000"}};
  for (const auto& row : table) {
    const TMemoryStream stream(std::string(row.plain, '\0'));
    const std::string raw = Raw(NormalizeStream(stream));
    EXPECT_EQ(raw.substr(0, raw.size() - 2 * row.plain), row.header) << row.plain;
  }
}

TEST(CipherTextHeader, HexToInt) {
  const struct {
    const char* digits;
    std::int64_t value;
  } table[] = {{"0", 0},
               {"9", 9},
               {"A", 10},
               {"f", 15},
               {"18", 24},
               {"FFFF", 65535},
               {"", 0},
               {"G", -1},
               {"1 ", -1},
               {"-1", -1},
               {"FFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFF},
               {"1000000000000000", -1}};
  for (const auto& row : table) EXPECT_EQ(HexToInt(row.digits), row.value) << row.digits;
}

TEST(CipherTextHeader, DenormalizeReadsOnlyWhatTheHeaderAndTheTextHold) {
  const struct {
    const char* text;
    std::string bytes;
  } table[] = {
      {"", ""},
      {"13abc", "abc"},
      {"13abcdef", "abc"},  // characters after the body are not part of it
      {"18abc", "abc"},     // a body cut short gives what is there
      {"3", ""},            // digits of the length missing
      {"21", ""},           // "1" read as the whole length: body of 1 character, none there
      {"Zxyz", ""},         // header is not hex
      {"1Gxyz", ""},        // length is not hex
      {"0abc", ""},         // no length digits: an empty body
      {"12\x01"
       "0",
       std::string(1, '\0')},
      {"11\x01"
       "0",
       ""},                            // the body ends after a lone ESC
      {"FFFFFFFFFFFFFFFFFab", "Fab"},  // a huge length allocates nothing beyond the text
  };
  for (const auto& row : table) {
    TMemoryStream stream("old contents");
    DenormalizeStream(Text(row.text), stream);
    EXPECT_EQ(stream.ToString(), row.bytes) << row.text;
    EXPECT_EQ(stream.Position(), 0);
  }
}

class CipherText : public ::testing::Test {
 protected:
  void SetUp() override { cipher_.Init("ключ базы"); }
  TStreamBF cipher_;
};

TEST_F(CipherText, RoundTripsAnyText) {
  const std::string texts[] = {
      "",
      "a",
      "12345.67",
      "Цена материала: 1 234,56 грн",
      std::string(1000, '\''),
      std::string("\0\x01\r\n\"'", 6),
      "ґєії ҐЄІЇ",
      std::string(65535, 'z'),
  };
  for (const auto& text : texts) {
    const std::string cipher_text = EncodeCipherText(text, cipher_);
    EXPECT_EQ(DecodeCipherText(cipher_text, cipher_), text) << text.substr(0, 40);
  }
}

TEST_F(CipherText, NeverHoldsTheBytesADatabaseColumnCannotTake) {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    const std::string cipher_text = Raw(EncodeCipherText(text, cipher_));
    ASSERT_EQ(cipher_text.find_first_of(std::string("\0\n\r\"'", 5)), std::string::npos) << i;
    text += static_cast<char>('0' + i % 75);
  }
}

// Worked example, computed apart from this code: "abc" is the string field
// 03 00 61 62 63 padded with 3 zeros; Blowfish under the built-in key
// (OpenSSL) gives F2 41 28 0D 50 7D 16 28; 0D is escaped as 01 04; the body
// of 9 characters is headed "19".
TEST_F(CipherText, WorkedExampleUnderTheBuiltinKey) {
  const std::string expected_raw =
      "19\xF2"
      "A(\x01\x04"
      "P}\x16(";
  EXPECT_EQ(Raw(EncodeCipherText("abc", DefaultCipherText())), expected_raw);
  EXPECT_EQ(DecodeDefaultCipherText(Text(expected_raw)), "abc");
  EXPECT_EQ(DecodeDefaultCipherText(Text(expected_raw), true), "abc");
}

TEST_F(CipherText, BuiltinKeyIsAll38CharactersOfItsText) {
  ASSERT_EQ(kBuiltinCipherTextKey.size(), 38u);
  TStreamBF cut;
  cut.Init(kBuiltinCipherTextKey.substr(0, 37));
  const std::string cipher_text = EncodeCipherText("значение", DefaultCipherText());
  EXPECT_EQ(DecodeDefaultCipherText(cipher_text), "значение");
  EXPECT_NE(EncodeCipherText("значение", cut), cipher_text);
}

TEST_F(CipherText, EmptyCipherTextIsTheEmptyText) {
  EXPECT_EQ(DecodeCipherText("", cipher_), "");
  EXPECT_EQ(DecodeDefaultCipherText(""), "");
  EXPECT_EQ(DecodeDefaultCipherText("", true), "");
}

TEST_F(CipherText, DefaultDecodeOfFewerThanTwoBytesIsEmpty) {
  EXPECT_EQ(DecodeDefaultCipherText("11x"), "");
  EXPECT_EQ(DecodeDefaultCipherText(Text("12\x01"
                                         "0")),
            "");
  EXPECT_EQ(DecodeDefaultCipherText("nonsense"), "");
}

// Two bytes that decipher (without a whole block, as they are) to a length
// of 0x6162 with nothing behind it.
TEST_F(CipherText, TooFewDecipheredBytesIsTheReadError) {
  EXPECT_THROW(DecodeDefaultCipherText("12ab"), EReadError);
  EXPECT_THROW(DecodeCipherText("11a", cipher_), EReadError);
  EXPECT_THROW(DecodeCipherText("10", cipher_), EReadError);
}

TEST_F(CipherText, OtherKeyGivesOtherBytesOrTheReadErrorNeverACrash) {
  TStreamBF other;
  other.Init("чужой ключ");
  for (const std::string text : {"", "x", "длинный текст значения, больше блока"}) {
    const std::string cipher_text = EncodeCipherText(text, cipher_);
    try {
      EXPECT_NE(DecodeCipherText(cipher_text, other), text);
    } catch (const EReadError&) {
    }
  }
}

TEST_F(CipherText, UnkeyedCipherIsRefused) {
  const TStreamBF unkeyed;
  EXPECT_THROW(EncodeCipherText("x", unkeyed), EInvalid);
  EXPECT_THROW(DecodeCipherText("18abcdefgh", unkeyed), EInvalid);
}

}  // namespace
}  // namespace orven
