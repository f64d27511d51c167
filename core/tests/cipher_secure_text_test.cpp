// Secure text files: the plain layout under IDEA, the round trip through
// files, and the empty text on every kind of damage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/crypto/builtin_keys.h"
#include "core/crypto/checksum.h"
#include "core/crypto/cipher_stream.h"
#include "core/crypto/secure_text_file.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

std::string Deciphered(TMemoryStream stream) {
  TStreamI idea;
  idea.Init(kBuiltinSecureTextKey);
  idea.LoadFromStream(stream);
  return stream.ToString();
}

// The enciphered file of a plain layout written by hand.
TMemoryStream EncipheredLayout(std::uint16_t check, std::int32_t length, std::string_view bytes) {
  TMemoryStream stream;
  stream.WriteValue(check);
  stream.WriteValue(length);
  stream.WriteBuffer(bytes.data(), bytes.size());
  TStreamI idea;
  idea.Init(kBuiltinSecureTextKey);
  idea.SaveToStream(stream);
  return stream;
}

class SecureTextFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orven_secure_text_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  void WriteFile(const std::string& name, std::string_view bytes) const {
    std::ofstream(PathOf(name), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string ReadFile(const std::string& name) const {
    TMemoryStream stream;
    stream.LoadFromFile(PathOf(name));
    return stream.ToString();
  }

  fs::path dir_;
};

TEST(SecureTextLayout, EmptyTextIsOneBlockOfZeros) {
  TMemoryStream out;
  EncipherSecureText("", out);
  EXPECT_EQ(out.Size(), 8);
  EXPECT_EQ(out.Position(), 0);
  EXPECT_EQ(Deciphered(out), std::string(8, '\0'));  // check 0, length 0, 2 bytes of padding
}

TEST(SecureTextLayout, CheckValueLengthTextAndPadding) {
  TMemoryStream out;
  EncipherSecureText("abc", out);
  // E4 1E: CRC-16 0x1EE4 of "abc"; 03 00 00 00: the length; 7 zero bytes pad 9 to 16.
  EXPECT_EQ(Deciphered(out), std::string("\xE4\x1E\x03\x00\x00\x00"
                                         "abc",
                                         9) +
                                 std::string(7, '\0'));
}

TEST(SecureTextLayout, TheKeyIsTheFirst16CharactersOfTheBuiltinText) {
  ASSERT_EQ(kBuiltinSecureTextKey.size(), 18u);
  TMemoryStream out;
  EncipherSecureText("text", out);
  TStreamI first16;
  first16.InitKeyBytes(kBuiltinSecureTextKey.substr(0, 16));
  first16.LoadFromStream(out);
  EXPECT_EQ(out.View().substr(6, 4), "text");
}

TEST(SecureTextLayout, DecipherRefusesDamage) {
  const std::string text = "<root><item value=\"1\"/></root>";
  const struct {
    const char* what;
    TMemoryStream stream;
  } table[] = {
      {"check value wrong",
       EncipheredLayout(UpdateCrc16(0, text) ^ 1, static_cast<std::int32_t>(text.size()), text)},
      {"length past the data",
       EncipheredLayout(UpdateCrc16(0, text), static_cast<std::int32_t>(text.size()) + 100, text)},
      {"length past the padding", EncipheredLayout(0, 3, "")},
      {"negative length", EncipheredLayout(0, -1, text)},
      {"shorter than the header", TMemoryStream("abc")},
      {"empty", TMemoryStream()},
  };
  for (const auto& row : table) {
    TMemoryStream copy(row.stream.View());
    EXPECT_FALSE(DecipherSecureText(copy).has_value()) << row.what;
  }
  // The layout itself, to show the damaged ones differ only where they say.
  TMemoryStream good = EncipheredLayout(UpdateCrc16(0, text), static_cast<std::int32_t>(text.size()), text);
  EXPECT_EQ(DecipherSecureText(good), text);
}

// A length that stops short of the data is not damage: the check value
// covers only the text it announces.
TEST(SecureTextLayout, LengthShorterThanTheDataReadsThatMuch) {
  TMemoryStream stream = EncipheredLayout(UpdateCrc16(0, "ab"), 2, "abcdef");
  EXPECT_EQ(DecipherSecureText(stream), "ab");
}

TEST_F(SecureTextFile, SavedBesideThePlainFileAndLoadedBack) {
  const std::string plain =
      Utf8ToCp1251("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root name=\"Нормы\"/>\r\n");
  WriteFile("norms.xml", plain);
  SaveSecureTextFile(PathOf("norms.xml"));
  ASSERT_TRUE(fs::exists(PathOf("norms.bin")));
  EXPECT_EQ(fs::file_size(PathOf("norms.bin")) % 8, 0u);
  EXPECT_EQ(LoadSecureTextBytes(PathOf("norms.bin")), plain);
  EXPECT_EQ(LoadSecureTextFile(PathOf("norms.bin")), Cp1251ToUtf8(plain));
  EXPECT_EQ(ReadFile("norms.xml"), plain);  // the source is left alone
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // no temporary left
}

TEST_F(SecureTextFile, ExistingBinIsOverwritten) {
  WriteFile("a.txt", "new");
  WriteFile("a.bin", "old contents of another file");
  SaveSecureTextFile(PathOf("a.txt"));
  EXPECT_EQ(LoadSecureTextFile(PathOf("a.bin")), "new");
}

TEST_F(SecureTextFile, NameWithoutExtensionGainsOne) {
  WriteFile("table", "x");
  SaveSecureTextFile(PathOf("table"));
  EXPECT_EQ(LoadSecureTextFile(PathOf("table.bin")), "x");
}

TEST_F(SecureTextFile, EmptyPlainFile) {
  WriteFile("empty.xml", "");
  SaveSecureTextFile(PathOf("empty.xml"));
  EXPECT_EQ(fs::file_size(PathOf("empty.bin")), 8u);
  EXPECT_EQ(LoadSecureTextFile(PathOf("empty.bin")), "");
}

TEST_F(SecureTextFile, MissingSourceWritesNothing) {
  SaveSecureTextFile(PathOf("missing.xml"));
  SaveSecureTextFile(dir_.string());  // a folder is not a plain file
  EXPECT_TRUE(fs::is_empty(dir_));
}

// Enciphering a ".bin" file would put its encipherment over itself.
TEST_F(SecureTextFile, SourceNamedBinIsLeftAlone) {
  WriteFile("plain.bin", "plain text");
  SaveSecureTextFile(PathOf("plain.bin"));
  EXPECT_EQ(ReadFile("plain.bin"), "plain text");
}

TEST_F(SecureTextFile, UnwritableTargetLeavesNoFile) {
  WriteFile("t.xml", "text");
  fs::create_directory(PathOf("t.bin"));  // the name is taken by a folder
  SaveSecureTextFile(PathOf("t.xml"));
  EXPECT_TRUE(fs::is_directory(PathOf("t.bin")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// The ".bin" file was once written through "<name>.bin.tmp<pid>", a name
// anyone could guess and plant a link at; links at that name and at the
// target itself must never be written through.
TEST_F(SecureTextFile, PlantedLinksAreNeverWrittenThrough) {
  const fs::path outside = dir_ / "outside";
  fs::create_directory(outside);
  WriteFile("outside/victim", "precious");
  WriteFile("t.xml", "table text");
  fs::create_symlink(outside / "victim", PathOf("t.bin.tmp" + std::to_string(::getpid())));
  fs::create_symlink(outside / "victim", PathOf("t.bin"));
  SaveSecureTextFile(PathOf("t.xml"));
  EXPECT_EQ(ReadFile("outside/victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(PathOf("t.bin")));
  EXPECT_EQ(LoadSecureTextFile(PathOf("t.bin")), "table text");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

TEST_F(SecureTextFile, DamagedFilesGiveTheEmptyText) {
  WriteFile("s.xml", "some table text that spans a few blocks");
  SaveSecureTextFile(PathOf("s.xml"));
  const std::string good = ReadFile("s.bin");
  ASSERT_EQ(LoadSecureTextFile(PathOf("s.bin")), "some table text that spans a few blocks");

  std::string last_byte = good;
  last_byte.back() ^= 0x01;
  std::string first_byte = good;
  first_byte.front() ^= 0x40;
  const struct {
    const char* what;
    std::string bytes;
  } table[] = {
      {"last byte changed", last_byte},
      {"first byte changed", first_byte},
      {"cut to whole blocks", good.substr(0, 16)},
      {"cut mid-block", good.substr(0, good.size() - 3)},
      {"header only", good.substr(0, 5)},
      {"empty file", ""},
      {"plain text", "some table text that spans a few blocks"},
  };
  for (const auto& row : table) {
    WriteFile("damaged.bin", row.bytes);
    EXPECT_EQ(LoadSecureTextFile(PathOf("damaged.bin")), "") << row.what;
  }
}

TEST_F(SecureTextFile, LengthFieldBeyondTheDataGivesTheEmptyText) {
  const TMemoryStream stream = EncipheredLayout(UpdateCrc16(0, "abc"), 0x7FFFFFFF, "abc");
  WriteFile("long.bin", stream.View());
  EXPECT_EQ(LoadSecureTextFile(PathOf("long.bin")), "");
}

TEST_F(SecureTextFile, MissingOrUnreadableFileGivesTheEmptyText) {
  EXPECT_EQ(LoadSecureTextFile(PathOf("nothing.bin")), "");
  EXPECT_EQ(LoadSecureTextFile(dir_.string()), "");
  EXPECT_EQ(LoadSecureTextFile(""), "");
}

}  // namespace
}  // namespace orven
