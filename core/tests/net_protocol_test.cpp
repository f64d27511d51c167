#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/net/frame.h"
#include "core/net/net_fields.h"
#include "core/net/protocol.h"
#include "core/net/protocol_cipher.h"
#include "core/net/registered_books.h"
#include "core/util/ini_file.h"

namespace orven {
namespace {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s += static_cast<char>(x);
  return s;
}

TEST(NetFields, StringFieldsAreASignedCountAndWindows1251Bytes) {
  const struct {
    const char* what;
    std::string text;
    std::string wire;
  } cases[] = {
      {"empty", "", Bytes({0, 0})},
      {"latin", "abc", Bytes({3, 0}) + "abc"},
      {"cyrillic", "Ая", Bytes({2, 0, 0xC0, 0xFF})},
  };
  for (const auto& c : cases) {
    TMemoryStream s;
    NetStrToStream(s, c.text);
    EXPECT_EQ(s.ToString(), c.wire) << c.what;
    s.SetPosition(0);
    EXPECT_EQ(NetStrFromStream(s), c.text) << c.what;
  }
}

TEST(NetFields, DamagedStringFieldsAreReadErrors) {
  const struct {
    const char* what;
    std::string wire;
  } cases[] = {
      {"negative count -1", Bytes({0xFF, 0xFF}) + "abc"},
      {"negative count -32768", Bytes({0x00, 0x80}) + std::string(40, 'x')},
      {"count past the end", Bytes({5, 0}) + "abc"},
      {"half a count", Bytes({5})},
  };
  for (const auto& c : cases) {
    TMemoryStream s(c.wire);
    EXPECT_THROW(NetRawStrFromStream(s), EReadError) << c.what;
  }
}

TEST(NetFields, ATextOverTheSignedLimitIsRefusedAndNothingWritten) {
  TMemoryStream s;
  NetRawStrToStream(s, std::string(kMaxNetStringBytes, 'a'));
  EXPECT_EQ(s.Size(), 2 + static_cast<std::int64_t>(kMaxNetStringBytes));
  TMemoryStream t;
  EXPECT_THROW(NetRawStrToStream(t, std::string(kMaxNetStringBytes + 1, 'a')), EInvalid);
  EXPECT_EQ(t.Size(), 0);
}

TEST(NetFields, OptionalTrailingFieldsIgnoreThePadding) {
  // Eight zero bytes of padding are not an argument; a client id is.
  TMemoryStream padded(std::string(8, '\0'));
  TNetReader r1(padded);
  EXPECT_EQ(r1.OptionalStr(), "");
  TMemoryStream with_id;
  TNetWriter(with_id).Str("0A2B4C6D-0000-1111-2222-333344445555").Zeros(8);
  with_id.SetPosition(0);
  TNetReader r2(with_id);
  EXPECT_EQ(r2.OptionalClientId(), "0A2B4C6D-0000-1111-2222-333344445555");
}

TEST(NetFrame, LengthIsSignedBigEndian) {
  const struct {
    std::int32_t length;
    std::string wire;
  } cases[] = {
      {16, Bytes({0, 0, 0, 16})},
      {0x01020304, Bytes({1, 2, 3, 4})},
      {-1, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {1 << 20, Bytes({0, 0x10, 0, 0})},
  };
  for (const auto& c : cases) {
    const auto head = EncodeFrameLength(c.length);
    EXPECT_EQ(std::string(head.begin(), head.end()), c.wire) << c.length;
    EXPECT_EQ(DecodeFrameLength(head.data()), c.length);
  }
}

TEST(ProtocolCipher, AnswerSizesOnTheWire) {
  const TProtocolCipher cipher("K3yOfTheProtocol");
  const struct {
    std::size_t payload;
    std::int64_t wire;
  } cases[] = {{3, 16}, {8, 24}, {0, 16}, {15, 24}, {16, 32}};
  for (const auto& c : cases) {
    const std::string payload(c.payload, 'p');
    TMemoryStream s(payload);
    cipher.EncipherAnswer(s, "SESSION-TEXT");
    EXPECT_EQ(s.Size(), c.wire) << c.payload << " payload bytes";
    cipher.DecipherAnswer(s, "SESSION-TEXT");
    EXPECT_EQ(s.View().substr(0, c.payload), payload);
    // The CAST padding reads back as zeros; the 8 bytes of IDEA padding
    // behind it were never CAST-enciphered and read as noise, never data.
    const std::size_t cast_size = 8 * (c.payload / 8 + 1);
    EXPECT_EQ(s.View().substr(c.payload, cast_size - c.payload), std::string(cast_size - c.payload, '\0'));
  }
}

TEST(ProtocolCipher, OnlyTheSameKeyAndSessionReadARequestOrAnswer) {
  const TProtocolCipher ours("K3yOfTheProtocol");
  const TProtocolCipher other("AnotherKey123456");
  const std::string text = "request body 0123456789";
  TMemoryStream req(text);
  ours.EncipherRequest(req);
  EXPECT_EQ(req.View().find(text), std::string_view::npos);
  TMemoryStream copy(req.View());
  other.DecipherRequest(copy);
  EXPECT_NE(copy.View().substr(0, text.size()), text);
  ours.DecipherRequest(req);
  EXPECT_EQ(req.View().substr(0, text.size()), text);

  TMemoryStream answer(text);
  ours.EncipherAnswer(answer, "SESSION-A");
  ours.DecipherAnswer(answer, "SESSION-B");
  EXPECT_NE(answer.View().substr(0, text.size()), text);
  EXPECT_THROW(TProtocolCipher(""), EInvalid);
}

TEST(ProtocolCipher, SessionKeyIsTheFirst16BytesUpToAZero) {
  EXPECT_EQ(TProtocolCipher::SessionKeyBytes("0123456789ABCDEFGHIJ"), "0123456789ABCDEF");
  EXPECT_EQ(TProtocolCipher::SessionKeyBytes(std::string_view("abc\0def", 7)), "abc");
}

TEST(ProtocolCipher, NewKeysAreSecretTexts) {
  const std::string a = NewProtocolKey();
  const std::string b = NewProtocolKey();
  EXPECT_EQ(a.size(), 16u);
  EXPECT_NE(a, b);
  for (char c : a) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << a;
}

TEST(RegisteredBooks, ListRoundTripsAndAnEmptyListIs12Bytes) {
  const std::vector<TRegisteredBook> books = {{"ДСТУ Б Д.2.2-1", "НОРМЫ2022"}, {"КНУ 1", "НОРМЫ2023"}};
  TMemoryStream s;
  WriteRegisteredBooks(books, s);
  EXPECT_EQ(ReadRegisteredBooks(s.View()), books);
  TMemoryStream empty;
  WriteRegisteredBooks({}, empty);
  EXPECT_EQ(empty.Size(), 12);
  EXPECT_TRUE(ReadRegisteredBooks(empty.View()).empty());
  EXPECT_TRUE(ReadRegisteredBooks("").empty());
}

TEST(RegisteredBooks, DamagedListsAreReadErrors) {
  TMemoryStream good;
  WriteRegisteredBooks({{"КНУ 1", "НОРМЫ2023"}}, good);
  const std::string g = good.ToString();
  std::string count_too_big = g;
  count_too_big[6] = 9;  // the count behind tag and length
  std::string other_tag = g;
  other_tag[0] = 2;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut inside a text", g.substr(0, g.size() - 6)},
      {"count over the texts", count_too_big},
      {"another block", other_tag},
  };
  for (const auto& c : cases) EXPECT_THROW(ReadRegisteredBooks(c.bytes), EReadError) << c.what;
}

TEST(IniEdit, SectionAndKeyRemovalKeepOtherLines) {
  const std::string ini = "; top\n[PORTS]\n1=32021\n2=32025\n[PROTOCOL]\nKEY=x\n[ports]\n3=1\n";
  EXPECT_EQ(EraseIniSection(ini, "Ports"), "; top\n[PROTOCOL]\nKEY=x\n");
  EXPECT_EQ(DeleteIniKey(ini, "PORTS", "2"), "; top\n[PORTS]\n1=32021\n[PROTOCOL]\nKEY=x\n[ports]\n3=1\n");
  EXPECT_EQ(EraseIniSection(ini, "NONE"), ini);
  const TIniFile f = TIniFile::FromBytes(ini);
  const std::vector<std::pair<std::string, std::string>> want = {{"1", "32021"}, {"2", "32025"}, {"3", "1"}};
  EXPECT_EQ(f.ReadSectionValues("PORTS"), want);
}

}  // namespace
}  // namespace orven
