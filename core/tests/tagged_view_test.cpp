#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream/tagged.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

// A stream that is not held in memory, so the view reader must copy.
class TPlainStream : public TStream {
 public:
  explicit TPlainStream(std::string bytes) : inner_(bytes) {}
  std::int64_t Size() const override { return inner_.Size(); }
  std::int64_t Position() const override { return inner_.Position(); }
  void SetPosition(std::int64_t pos) override { inner_.SetPosition(pos); }
  void SetSize(std::int64_t size) override { inner_.SetSize(size); }
  std::size_t Read(void* dst, std::size_t n) override { return inner_.Read(dst, n); }
  std::size_t Write(const void* src, std::size_t n) override { return inner_.Write(src, n); }

 private:
  TMemoryStream inner_;
};

std::string SampleRun() {
  TMemoryStream dest, p;
  p.WriteValue<std::int32_t>(7);
  StrToStream(p, "Кошторис");
  WriteTaggedBlock(p, dest, 3);
  p.Clear();
  WriteTaggedBlock(p, dest, 5);  // empty payload
  p.WriteValue<double>(2.5);
  WriteTaggedBlock(p, dest, 9);
  WriteTaggedEndMark(dest);
  return dest.ToString();
}

struct TBlockSeen {
  std::int16_t Tag;
  std::string Bytes;
  bool operator==(const TBlockSeen&) const = default;
};

std::vector<TBlockSeen> ReadCopies(TStream& s) {
  std::vector<TBlockSeen> out;
  TMemoryStream block;
  for (;;) {
    const std::int16_t tag = ReadTaggedBlock(s, block);
    out.push_back({tag, block.ToString()});
    if (tag == kTaggedEndMark) return out;
  }
}

std::vector<TBlockSeen> ReadViews(TStream& s) {
  std::vector<TBlockSeen> out;
  TTaggedRunReader reader(s);
  TMemoryView block;
  for (;;) {
    const std::int16_t tag = reader.Next(block);
    out.push_back({tag, std::string(block.View())});
    if (tag == kTaggedEndMark) return out;
  }
}

TEST(TaggedView, ViewsSeeTheBlocksCopiesSee) {
  const std::string run = SampleRun();
  TMemoryStream a(run);
  const auto expected = ReadCopies(a);
  ASSERT_EQ(expected.size(), 4u);

  TMemoryStream memory(run);
  EXPECT_EQ(ReadViews(memory), expected);
  EXPECT_EQ(memory.Remaining(), 0);
  TMemoryView view(run.data(), run.size());
  EXPECT_EQ(ReadViews(view), expected);
  EXPECT_EQ(view.Remaining(), 0);
  TPlainStream plain(run);
  EXPECT_EQ(ReadViews(plain), expected);
  EXPECT_EQ(plain.Remaining(), 0);
}

TEST(TaggedView, LengthBeyondSourceFailsForEverySource) {
  std::string run = SampleRun();
  run.resize(run.size() - 6);  // block 9 announces more than is left
  auto check = [](TStream& s) {
    TTaggedRunReader reader(s);
    TMemoryView block;
    EXPECT_EQ(reader.Next(block), 3);
    EXPECT_EQ(reader.Next(block), 5);
    EXPECT_THROW(reader.Next(block), EReadError);
  };
  TMemoryStream memory(run);
  check(memory);
  TMemoryView view(run.data(), run.size());
  check(view);
  TPlainStream plain(run);
  check(plain);
}

TEST(TaggedView, FieldReadsMatchTheStreamReaders) {
  TMemoryStream p;
  p.WriteValue<std::int32_t>(-5);
  StrToStream(p, "abc");
  StrToStream(p, "Ґанок");
  p.WriteValue<std::uint16_t>(10);  // a text longer than what is left
  p.WriteBuffer("xy", 2);
  const std::string bytes = p.ToString();

  TMemoryView v(bytes.data(), bytes.size());
  EXPECT_EQ(v.ReadValue<std::int32_t>(), -5);
  std::string text = "old";
  StrFromStream(v, text);
  EXPECT_EQ(text, "abc");
  StrFromStream(v, text);
  EXPECT_EQ(text, "Ґанок");
  EXPECT_THROW(StrFromStream(v, text), EReadError);
  EXPECT_EQ(text, "Ґанок");  // left as it was

  TMemoryStream m(bytes);
  m.ReadValue<std::int32_t>();
  EXPECT_EQ(StrFromStream(m), "abc");
  EXPECT_EQ(StrFromStream(m), "Ґанок");
  EXPECT_THROW(StrFromStream(m), EReadError);
}

TEST(TaggedView, EveryByteDecodesAsTheCodecDoes) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  TMemoryStream p;
  RawStrToStream(p, all);
  RawStrToStream(p, "plain ascii");
  const std::string bytes = p.ToString();
  const std::string expected = Cp1251ToUtf8(all);

  TMemoryView v(bytes.data(), bytes.size());
  std::string text;
  StrFromStream(v, text);
  EXPECT_EQ(text, expected);
  StrFromStream(v, text);
  EXPECT_EQ(text, "plain ascii");

  TMemoryStream m(bytes);
  EXPECT_EQ(StrFromStream(m), expected);
  EXPECT_EQ(StrFromStream(m), "plain ascii");
  EXPECT_THROW(StrFromStream(m), EReadError);

  TPlainStream plain(bytes);
  EXPECT_EQ(StrFromStream(plain), expected);
}

TEST(TaggedView, ShortValueReadFailsAndViewRefusesWrites) {
  const std::string bytes("\x01\x02\x03", 3);
  TMemoryView v(bytes.data(), bytes.size());
  EXPECT_THROW(v.ReadValue<std::int32_t>(), EReadError);
  EXPECT_EQ(v.Remaining(), 0);  // as a memory stream, the short read consumed the bytes
  TMemoryStream m(bytes);
  EXPECT_THROW(m.ReadValue<std::int32_t>(), EReadError);
  EXPECT_EQ(m.Remaining(), 0);

  EXPECT_THROW(v.WriteValue<std::int32_t>(1), EWriteError);
  EXPECT_THROW(v.SetSize(0), EWriteError);
}

}  // namespace
}  // namespace orven
