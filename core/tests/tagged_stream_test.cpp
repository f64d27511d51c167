#include <gtest/gtest.h>

#include "core/stream/tagged.h"

namespace orven {
namespace {

std::string Bytes(const TMemoryStream& s) { return s.ToString(); }

TEST(TaggedStream, BlockLayoutIsTagLengthPayload) {
  TMemoryStream payload("ABC"), dest;
  payload.SetPosition(3);  // the writer takes the payload from its first byte
  WriteTaggedBlock(payload, dest, 1);
  EXPECT_EQ(Bytes(dest), std::string("\x01\x00\x03\x00\x00\x00"
                                     "ABC",
                                     9));
  EXPECT_EQ(payload.Position(), 0);
}

TEST(TaggedStream, EmptyPayloadAndEmptyRun) {
  TMemoryStream empty, dest;
  WriteTaggedBlock(empty, dest, 7);
  WriteTaggedEndMark(dest);
  EXPECT_EQ(Bytes(dest), std::string("\x07\x00\x00\x00\x00\x00\xFF\xFF", 8));

  dest.SetPosition(0);
  TMemoryStream block("junk");
  EXPECT_EQ(ReadTaggedBlock(dest, block), 7);
  EXPECT_EQ(block.Size(), 0);
  EXPECT_EQ(ReadTaggedBlock(dest, block), -1);
  EXPECT_EQ(block.Size(), 0);
  EXPECT_EQ(dest.Remaining(), 0);
}

TEST(TaggedStream, ReaderPassesOverUnknownTags) {
  TMemoryStream dest, p;
  for (std::int16_t tag : {1, 99, 2}) {
    p.Clear();
    p.WriteValue<std::int32_t>(tag * 10);
    WriteTaggedBlock(p, dest, tag);
  }
  WriteTaggedEndMark(dest);
  dest.SetPosition(0);

  std::vector<std::int32_t> known;
  TMemoryStream block;
  for (std::int16_t tag; (tag = ReadTaggedBlock(dest, block)) != -1;) {
    if (tag == 1 || tag == 2) known.push_back(block.ReadValue<std::int32_t>());
  }
  EXPECT_EQ(known, (std::vector<std::int32_t>{10, 20}));
}

TEST(TaggedStream, NonPositiveLengthGivesEmptyBlock) {
  // tag 5, length -3, then tag 6 with one byte, then the end mark
  TMemoryStream src(std::string("\x05\x00\xFD\xFF\xFF\xFF\x06\x00\x01\x00\x00\x00Z\xFF\xFF", 15));
  TMemoryStream block;
  EXPECT_EQ(ReadTaggedBlock(src, block), 5);
  EXPECT_EQ(block.Size(), 0);
  EXPECT_EQ(ReadTaggedBlock(src, block), 6);
  EXPECT_EQ(Bytes(block), "Z");
  EXPECT_EQ(ReadTaggedBlock(src, block), -1);
}

TEST(TaggedStream, DamagedStreamsRaiseReadError) {
  const std::string damaged[] = {
      std::string("\x01", 1),              // half a tag
      std::string("\x01\x00\x03\x00", 4),  // half a length
      std::string("\x01\x00\x03\x00\x00\x00"
                  "AB",
                  8),                              // short payload
      std::string("\x01\x00\xFF\xFF\xFF\x7F", 6),  // 2 GiB announced, nothing there
      std::string(""),                             // run without end mark
  };
  for (const auto& bytes : damaged) {
    TMemoryStream src(bytes), block;
    EXPECT_THROW(ReadTaggedBlock(src, block), EReadError) << bytes.size();
  }
  try {
    TMemoryStream src(""), block;
    ReadTaggedBlock(src, block);
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Ошибка чтения потока");
  }
}

TEST(StringField, LayoutAndRoundTrip) {
  struct Case {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"abc", std::string("\x03\x00"
                          "abc",
                          5)},
      {"", std::string("\x00\x00", 2)},
      {"Київ", std::string("\x04\x00\xCA\xE8\xBF\xE2", 6)},
  };
  for (const auto& c : cases) {
    TMemoryStream s;
    StrToStream(s, c.text);
    EXPECT_EQ(Bytes(s), c.bytes);
    s.SetPosition(0);
    std::string back = "previous";
    StrFromStream(s, back);
    EXPECT_EQ(back, c.text);
    EXPECT_EQ(s.Remaining(), 0);
  }
}

TEST(StringField, LongTextIsCutConsistentlyAndShortFieldFails) {
  TMemoryStream s;
  StrToStream(s, std::string(70000, 'x'));
  EXPECT_EQ(s.Size(), 2 + 65535);
  s.SetPosition(0);
  EXPECT_EQ(StrFromStream(s).size(), 65535u);

  TMemoryStream shortField(
      std::string("\x05\x00"
                  "ab",
                  4));
  EXPECT_THROW(StrFromStream(shortField), EReadError);
}

}  // namespace
}  // namespace orven
