#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/errors.h"
#include "core/markup/xml_document.h"
#include "core/markup/xml_util.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

pugi::xml_document Parse(std::string_view bytes) {
  pugi::xml_document doc;
  LoadXmlFromBytes(doc, bytes);
  return doc;
}

TEST(XmlEscapeText, EntitiesInOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"a & b", "a &amp; b"}, {"<t a='1'>\"x\"</t>", "&lt;t a=&apos;1&apos;&gt;&quot;x&quot;&lt;/t&gt;"},
      {"&amp;", "&amp;amp;"},  // an entity already there is escaped once more
      {"Київ", "Київ"},       {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(XmlEscape(in), want) << in;
}

TEST(XmlReaders, ChildValuesAndAttributes) {
  const auto doc = Parse(
      "<R N=\"12\" F=\"1,5\" BAD=\"x\">"
      "<NAME VAL=\"Бетон\"/><CNT VAL=\"7\"/><SUM VAL=\"12.25\"/><TXT VAL=\"abc\"/><EMPTY/>"
      "</R>");
  const pugi::xml_node r = doc.child("R");
  EXPECT_EQ(XmlReadChildValue(r, "NAME"), "Бетон");
  EXPECT_EQ(XmlReadChildValue(r, "MISSING"), "");
  std::string s = "old";
  XmlReadChildValueTo(r, "EMPTY", s);
  EXPECT_EQ(s, "");

  EXPECT_EQ(XmlReadChildInt(r, "CNT"), 7);
  EXPECT_EQ(XmlReadChildInt(r, "TXT"), 0);  // no integer reads as the default
  EXPECT_EQ(XmlReadChildInt(r, "SUM"), 0);
  std::int32_t i = 5;
  XmlReadChildIntTo(r, "MISSING", i);
  EXPECT_EQ(i, 0);

  EXPECT_DOUBLE_EQ(XmlReadChildFloat(r, "SUM"), 12.25);
  EXPECT_DOUBLE_EQ(XmlReadChildFloat(r, "TXT"), 0);
  double f = 3;
  XmlReadChildFloatTo(r, "MISSING", f);
  EXPECT_DOUBLE_EQ(f, 0);

  EXPECT_EQ(XmlReadIntAttr(r, "N"), 12);
  EXPECT_EQ(XmlReadIntAttr(r, "BAD"), 0);
  XmlReadInt(r, "MISSING", i);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(XmlReadInt(r, "N"), 12);

  XmlReadFloat(r, "F", f);
  EXPECT_DOUBLE_EQ(f, 1.5);
  XmlReadFloat(r, "MISSING", f);
  EXPECT_DOUBLE_EQ(f, 0);
  EXPECT_THROW(XmlReadFloat(r, "BAD", f), EInvalid);
}

TEST(XmlReaders, NullNodeReadsAsEmpty) {
  const pugi::xml_node none;
  EXPECT_EQ(XmlReadChildValue(none, "A"), "");
  EXPECT_EQ(XmlReadChildInt(none, "A"), 0);
  EXPECT_EQ(XmlReadIntAttr(none, "A"), 0);
  double f = 1;
  XmlReadFloat(none, "A", f);
  EXPECT_DOUBLE_EQ(f, 0);
}

TEST(XmlDocument, Windows1251DocumentsConvertBothWays) {
  const std::string bytes = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><DOCUM NAME=\"" +
                            Utf8ToCp1251("Кошторис №1 «ґ»") + "\"><T>" + Utf8ToCp1251("Їжак") +
                            "</T></DOCUM>";
  pugi::xml_document doc = Parse(bytes);
  EXPECT_STREQ(doc.child("DOCUM").attribute("NAME").value(), "Кошторис №1 «ґ»");
  EXPECT_STREQ(doc.child("DOCUM").child_value("T"), "Їжак");

  const std::string out = SaveXmlToBytes(doc, TXmlEncoding::kWindows1251, false);
  EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><DOCUM NAME=\"" +
                     Utf8ToCp1251("Кошторис №1 «ґ»") + "\"><T>" + Utf8ToCp1251("Їжак") + "</T></DOCUM>");
  pugi::xml_document again = Parse(out);
  EXPECT_STREQ(again.child("DOCUM").child_value("T"), "Їжак");

  const std::string utf8 = SaveXmlToBytes(doc, TXmlEncoding::kUtf8, false);
  EXPECT_NE(utf8.find("encoding=\"UTF-8\""), std::string::npos);
  EXPECT_NE(utf8.find("Їжак"), std::string::npos);
}

TEST(XmlDocument, EncodingNamesAndFallbacks) {
  const std::string word = Utf8ToCp1251("Ґрунт");
  for (const char* name : {"windows-1251", "WINDOWS-1251", "cp1251", "win-1251"}) {
    const auto doc =
        Parse(std::string("<?xml version='1.0' encoding='") + name + "'?><A V=\"" + word + "\"/>");
    EXPECT_STREQ(doc.child("A").attribute("V").value(), "Ґрунт") << name;
  }
  // no declaration and bytes that are no UTF-8: windows-1251
  EXPECT_STREQ(Parse("<A V=\"" + word + "\"/>").child("A").attribute("V").value(), "Ґрунт");
  // UTF-8 with and without a byte-order mark
  EXPECT_STREQ(Parse("\xEF\xBB\xBF<A V=\"Ґрунт\"/>").child("A").attribute("V").value(), "Ґрунт");
  EXPECT_STREQ(
      Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><A V=\"Ґрунт\"/>").child("A").attribute("V").value(),
      "Ґрунт");
  // ISO-8859-1
  EXPECT_STREQ(Parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A V=\"\xE9\"/>")
                   .child("A")
                   .attribute("V")
                   .value(),
               "\xC3\xA9");
  EXPECT_THROW(Parse("<?xml version=\"1.0\" encoding=\"koi8-r\"?><A/>"), EInvalid);
}

TEST(XmlDocument, CharactersWindows1251LacksAreWrittenAsQuestionMarks) {
  pugi::xml_document doc;
  doc.append_child("A").append_attribute("V") = "a中b";
  EXPECT_EQ(SaveXmlToBytes(doc, TXmlEncoding::kWindows1251, false),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?><A V=\"a?b\"/>");
}

TEST(XmlDocument, DeclarationOfTheDocumentIsReplaced) {
  pugi::xml_document doc;
  LoadXmlFromBytes(doc, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><A/>",
                   pugi::parse_default | pugi::parse_declaration);
  const std::string out = SaveXmlToBytes(doc, TXmlEncoding::kWindows1251, false);
  EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><A/>");
}

TEST(XmlDocument, MalformedDocumentsGiveClearErrors) {
  const char* bad[] = {
      "", "<A>", "<A></B>", "<A V=\"1></A>", "not xml", "<?xml version=\"1.0\"?>", "<A/><B/>", "<A><B></A>"};
  for (const char* b : bad) {
    pugi::xml_document doc;
    try {
      LoadXmlFromBytes(doc, b);
      ADD_FAILURE() << "accepted: " << b;
    } catch (const EInvalid& e) {
      EXPECT_NE(std::string(e.what()).find("XML"), std::string::npos) << b;
    }
  }
}

TEST(XmlDocument, Files) {
  const auto path =
      std::filesystem::temp_directory_path() / ("orven_xml_test_" + std::to_string(::getpid()) + ".xml");
  pugi::xml_document doc;
  doc.append_child("R").append_child("NAME").append_attribute("VAL") = "Київ";
  SaveXmlFile(doc, path, TXmlEncoding::kWindows1251);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find(Utf8ToCp1251("Київ")), std::string::npos);
  pugi::xml_document back;
  LoadXmlFile(back, path);
  EXPECT_EQ(XmlReadChildValue(back.child("R"), "NAME"), "Київ");
  std::filesystem::remove(path);
  EXPECT_THROW(LoadXmlFile(back, path), EReadError);
  EXPECT_THROW(SaveXmlFile(doc, path.parent_path() / "no-such-dir" / "x.xml", TXmlEncoding::kUtf8),
               EWriteError);
}

// A save replaces the file whole: it never writes through a link standing
// at the name, and a reader never sees a half-written document.
TEST(XmlDocument, SaveReplacesALinkAtTheNameInsteadOfWritingThroughIt) {
  const auto dir = std::filesystem::temp_directory_path() / ("orven_xml_link_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "outside");
  std::ofstream(dir / "outside" / "victim") << "precious";
  std::filesystem::create_symlink(dir / "outside" / "victim", dir / "settings.xml");
  pugi::xml_document doc;
  doc.append_child("R").append_attribute("V") = "1";
  SaveXmlFile(doc, dir / "settings.xml", TXmlEncoding::kUtf8, false, 0600);
  std::ifstream victim(dir / "outside" / "victim");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "settings.xml"));
  EXPECT_EQ(std::filesystem::status(dir / "settings.xml").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  pugi::xml_document back;
  LoadXmlFile(back, dir / "settings.xml");
  EXPECT_STREQ(back.child("R").attribute("V").value(), "1");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orven
