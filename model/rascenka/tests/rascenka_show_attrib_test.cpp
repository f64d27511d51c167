// Display attributes: stream bytes, packed switches, XML form and damaged
// streams.

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/rascenka/show_attrib.h"

namespace orven {
namespace {

std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string I16(std::int16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
std::string F64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string Block(std::int16_t tag, const std::string& payload) {
  return I16(tag) + I32(static_cast<std::int32_t>(payload.size())) + payload;
}
const std::string kEnd("\xFF\xFF", 2);

std::string StreamOf(const _TclShowAttrib& a) {
  TMemoryStream s;
  a.SaveToStream(s);
  return s.ToString();
}

_TclShowAttrib Read(const std::string& bytes) {
  TMemoryStream s(bytes);
  _TclShowAttrib a;
  a.LoadFromStream(s);
  return a;
}

TEST(ShowAttribStream, ClearedObjectWritesFiveBlocks) {
  const _TclShowAttrib a;
  const std::string expected = Block(1, I32(0x1FFFFFFF) + I32(0x1FFFFFFF)) + Block(2, I32(0) + I16(0)) +
                               Block(3, F64(0) + I16(0)) + Block(4, F64(0)) + Block(5, I32(0)) + kEnd;
  EXPECT_EQ(StreamOf(a), expected);
}

TEST(ShowAttribStream, FieldsInTheirBlocks) {
  _TclShowAttrib a;
  a.FTextColor = 0x0000FF;
  a.FBackColor = -5;
  a.AuxValue4 = 7;
  a.ParentUkrupnenno = "Укр";
  a.VartistOdinici = 12.5;
  a.SostavRabot = "AB";
  a.DateOfDeleted = 45000.25;
  a.Switches = 1 | 4;
  const std::string expected = Block(1, I32(0xFF) + I32(-5)) + Block(2, I32(7) + I16(3) + "\xD3\xEA\xF0") +
                               Block(3, F64(12.5) + I16(2) + "AB") + Block(4, F64(45000.25)) +
                               Block(5, I32(0x101)) + kEnd;
  EXPECT_EQ(StreamOf(a), expected);
  EXPECT_EQ(Read(expected), a);
}

TEST(ShowAttribStream, PackedSwitches) {
  struct Case {
    std::uint8_t switches;
    std::int32_t packed;
  };
  const Case cases[] = {{0, 0}, {1, 0x1}, {2, 0x10}, {4, 0x100}, {8, 0x1000}, {1 | 8, 4097}, {15, 0x1111}};
  for (const Case& c : cases) {
    _TclShowAttrib a;
    a.Switches = c.switches;
    EXPECT_EQ(a.PackedSwitches(), c.packed) << int(c.switches);
    _TclShowAttrib b;
    b.SetPackedSwitches(c.packed | 0x2222);  // bits other than the four are ignored
    EXPECT_EQ(b.Switches, c.switches) << int(c.switches);
  }
}

TEST(ShowAttribStream, OnlyTagFourGivesClearedObjectWithDate) {
  _TclShowAttrib a = Read(Block(4, F64(44927.5)) + kEnd);
  _TclShowAttrib expected;
  expected.DateOfDeleted = 44927.5;
  EXPECT_EQ(a, expected);
}

TEST(ShowAttribStream, LoadClearsFirstAndSkipsUnknownTags) {
  TMemoryStream s(Block(9, "xyz") + Block(2, I32(3) + I16(1) + "Q") + kEnd);
  _TclShowAttrib a;
  a.FTextColor = 1;
  a.AuxText1 = "old";
  a.LoadFromStream(s);
  EXPECT_EQ(a.FTextColor, _TclShowAttrib::kNoColor);
  EXPECT_EQ(a.AuxText1, "");
  EXPECT_EQ(a.AuxValue4, 3);
  EXPECT_EQ(a.ParentUkrupnenno, "Q");
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(ShowAttribStream, DamagedStreamsThrowReadError) {
  const std::string good = StreamOf(_TclShowAttrib());
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_THROW(Read(good.substr(0, cut)), EReadError) << cut;
  }
  // A block shorter than its fields.
  EXPECT_THROW(Read(Block(1, I32(1)) + kEnd), EReadError);
  // A string length beyond its block.
  EXPECT_THROW(Read(Block(2, I32(1) + I16(500)) + kEnd), EReadError);
}

TEST(ShowAttribCopy, AssignFromCopiesEveryField) {
  _TclShowAttrib a;
  a.FTextColor = 1;
  a.FBackColor = 2;
  a.AuxText1 = "a";
  a.AuxText2 = "b";
  a.AuxValue1 = 3;
  a.AuxValue2 = 4;
  a.AuxColor1 = 5;
  a.AuxColor2 = 6;
  a.AuxValue3 = 7;
  a.AuxValue4 = 8;
  a.ParentUkrupnenno = "p";
  a.VartistOdinici = 9;
  a.AuxText3 = "c";
  a.SostavRabot = "s";
  a.DateOfDeleted = 10;
  a.Switches = 3;
  _TclShowAttrib b;
  b.AssignFrom(a);
  EXPECT_EQ(a, b);
  b.Clear();
  EXPECT_EQ(b, _TclShowAttrib());
}

TEST(ShowAttribXml, ClearedObjectWritesNothing) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  _TclShowAttrib a;
  a.ParentUkrupnenno = "   ";
  EXPECT_FALSE(a.WriteXml(root));
  EXPECT_FALSE(root.first_child());
}

TEST(ShowAttribXml, WritesOnlySetValues) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  _TclShowAttrib a;
  a.FBackColor = 255;
  a.Switches = 1 | 8;
  const pugi::xml_node e = a.WriteXml(root);
  ASSERT_TRUE(e);
  EXPECT_STREQ(e.name(), "ShowAttrib");
  EXPECT_FALSE(e.attribute("FTextColor"));
  EXPECT_EQ(e.attribute("FBackColor").as_int(), 255);
  EXPECT_EQ(e.attribute("FNTST").as_int(), 4097);
  EXPECT_FALSE(e.attribute("VartistOdinici"));
  EXPECT_FALSE(e.attribute("SostavRabot"));

  _TclShowAttrib b;
  b.ReadXml(root);
  EXPECT_EQ(b, a);
}

TEST(ShowAttribXml, LineBreakOfCompositionBecomesBlankInXmlOnly) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  _TclShowAttrib a;
  a.SostavRabot = "раз\nдва";
  a.ParentUkrupnenno = " П ";
  a.VartistOdinici = 1.25;
  a.DateOfDeleted = 45000.5;
  const pugi::xml_node e = a.WriteXml(root);
  EXPECT_STREQ(e.attribute("SostavRabot").value(), "раз два");
  EXPECT_STREQ(e.attribute("ParentUkrupnenno").value(), " П ");  // written untrimmed

  _TclShowAttrib b;
  b.ReadXml(root);
  EXPECT_EQ(b.SostavRabot, "раз два");
  EXPECT_DOUBLE_EQ(b.VartistOdinici, 1.25);
  EXPECT_DOUBLE_EQ(b.DateOfDeleted, 45000.5);
  EXPECT_EQ(b.FTextColor, _TclShowAttrib::kNoColor);

  // The stream keeps the line break.
  EXPECT_EQ(Read(StreamOf(a)).SostavRabot, "раз\nдва");
}

TEST(ShowAttribXml, MissingElementClears) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  _TclShowAttrib a;
  a.Switches = 2;
  a.ReadXml(root);
  EXPECT_EQ(a, _TclShowAttrib());
}

TEST(ShowAttribXml, BadNumberIsInvalid) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<R><ShowAttrib VartistOdinici=\"abc\"/></R>"));
  _TclShowAttrib a;
  EXPECT_THROW(a.ReadXml(doc.child("R")), EInvalid);
}

}  // namespace
}  // namespace orven
