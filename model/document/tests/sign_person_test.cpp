// Signer slots and the defect statement's record: stored forms (the older
// one too), slot operations and the two XML forms.

#include "model/document/sign_person.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/stream/tagged.h"

namespace orven {
namespace {

std::vector<std::string> Keys(const TSignPerson& p) {
  std::vector<std::string> keys;
  for (const TSignItem& i : p.Items()) keys.push_back(i.Key);
  return keys;
}

std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> keys;
  for (int k = from; k <= to; ++k) keys.push_back(std::to_string(k));
  return keys;
}

TEST(SignPerson, OlderStreamWithTag1OnlyGivesNumberedSlots) {
  TMemoryStream s;
  TTaggedRunWriter p(s);
  p.WriteValue<std::int32_t>(2);
  for (const char* text : {"Головний інженер", "Петренко П.П.", "Кошторисник", "Іваненко І.І."})
    StrToStream(p, text);
  WriteTaggedBlock(p, s, 1);
  WriteTaggedEndMark(s);
  s.SetPosition(0);
  TSignPerson read;
  read.LoadFromStream(s);
  EXPECT_EQ(Keys(read), Numbered(1, 15));
  EXPECT_EQ(read.GetItem(1)->Position, "Кошторисник");
  EXPECT_EQ(read.GetItem(1)->FullName, "Іваненко І.І.");
  EXPECT_EQ(read.GetItem(2)->FullName, "");
}

// Written with both tags and read back whole; the defaults' fourteen slots
// read as fifteen.
TEST(SignPerson, StreamRoundTripAndFifteenSlots) {
  TSignPerson fourteen;
  for (int k = 1; k <= 14; ++k) fourteen.SetItem(std::to_string(k), "", "", "", "");
  fourteen.SetItem("ROLE-7", "U1", "Директор", "Шевченко Т.Г.", "Директор");
  TMemoryStream s;
  fourteen.SaveToStream(s);
  s.SetPosition(0);
  TSignPerson read;
  read.LoadFromStream(s);
  std::vector<std::string> expected = Numbered(1, 14);
  expected.push_back("ROLE-7");
  expected.push_back("15");
  EXPECT_EQ(Keys(read), expected);
  EXPECT_EQ(*read.FindByKey("ROLE-7"), *fourteen.FindByKey("ROLE-7"));

  TMemoryStream again;
  read.SaveToStream(again);
  again.SetPosition(0);
  TSignPerson reread;
  reread.LoadFromStream(again);
  EXPECT_EQ(reread, read);
}

TEST(SignPerson, DamagedStreamsAreRefusedAndLeaveNothing) {
  TSignPerson good;
  good.SetItem("1", "", "Посада", "Прізвище", "");
  TMemoryStream whole;
  good.SaveToStream(whole);
  const std::string bytes = whole.ToString();
  TMemoryStream hugeCount;
  {
    TTaggedRunWriter p(hugeCount);
    p.WriteValue<std::int32_t>(0x7FFFFFFF);
    WriteTaggedBlock(p, hugeCount, 2);
    WriteTaggedEndMark(hugeCount);
  }
  for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), hugeCount.ToString()}) {
    TMemoryStream s(damaged);
    TSignPerson read;
    read.SetItem("X", "", "", "", "");
    EXPECT_THROW(read.LoadFromStream(s), EReadError);
    EXPECT_EQ(read.Count(), 0);
  }
}

TEST(SignPerson, SlotOperations) {
  TSignPerson p;
  p.SetItem("1", "U1", "Посада", "Прізвище", "Роль");
  p.SetItem("1", "", "", "", "Інша");  // texts emptied, the role kept
  EXPECT_EQ(*p.FindByKey("1"), (TSignItem{"1", "", "", "", "Роль"}));
  EXPECT_EQ(p.FindByRoleName("роль"), p.FindByKey("1"));
  p.AddIfMissing("1", "U9", "Не та", "Не той", "");
  EXPECT_EQ(p.FindByKey("1")->UserId, "");
  p.AddIfMissing("2", "U2", "Друга", "Другий", "");
  p.AddIfMissing("3", "", "", "", "");
  EXPECT_EQ(p.Remove("2"), 1);
  EXPECT_EQ(p.Remove("2"), -1);
  EXPECT_EQ(Keys(p), (std::vector<std::string>{"1", "3"}));

  TSignPerson source;
  for (int k = 1; k <= 7; ++k) source.SetItem(std::to_string(k), "", "П" + std::to_string(k), "", "");
  p.AppendFrom(source, 5);  // the sixth source slot on: "6", "7" appended
  EXPECT_EQ(Keys(p), (std::vector<std::string>{"1", "3", "6", "7"}));
  EXPECT_EQ(p.FindByKey("6")->Position, "П6");
  p.AppendFrom(source, 0);
  EXPECT_EQ(Keys(p), Numbered(1, 7));
  p.ClearTexts();
  EXPECT_EQ(p.FindByKey("3")->Position, "");
}

TEST(SignPerson, DocumentXmlExtendsTheList) {
  TSignPerson p;
  for (int k = 1; k <= 15; ++k) p.SetItem(std::to_string(k), "", "Стара", "Старий", "");
  pugi::xml_document xml;
  ASSERT_TRUE(
      xml.load_string("<OPT><X><Signs>"
                      "<S NUM=\"0\" DolzhUA=\"Інженер\" FIORU=\"Иванов\"/>"
                      "<S NUM=\"1\" DolzhRU=\"Инженер\" FIOUA=\"Іванов\"/>"
                      "<S NUM=\"20\" DolzhUA=\"Двадцять перший\"/></Signs></X></OPT>"));
  p.LoadFromXml(xml.child("OPT"));
  ASSERT_EQ(p.Count(), 21);
  EXPECT_EQ(p.GetItem(0)->Position, "Інженер");
  EXPECT_EQ(p.GetItem(0)->FullName, "Иванов");
  EXPECT_EQ(p.GetItem(1)->Position, "Инженер");
  EXPECT_EQ(p.GetItem(1)->FullName, "Іванов");
  EXPECT_EQ(p.GetItem(2)->Position, "");  // cleared first
  EXPECT_EQ(p.GetItem(20)->Position, "Двадцять перший");
}

// Slots the XML form makes are keyed by their place, so that the stored
// form read back does not add the fifteen numbered slots beside them.
TEST(SignPerson, SlotsFromXmlKeepTheirCountThroughTheStoredForm) {
  TSignPerson p;
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string("<OPT><Signs><S NUM=\"2\" DolzhUA=\"Інженер\"/></Signs></OPT>"));
  p.LoadFromXml(xml.child("OPT"));
  ASSERT_EQ(p.Count(), 3);
  EXPECT_EQ(p.GetItem(2)->Key, "3");
  TMemoryStream m;
  p.SaveToStream(m);
  m.SetPosition(0);
  TSignPerson back;
  back.LoadFromStream(m);
  EXPECT_EQ(back.Count(), kSignerSlots);
  EXPECT_EQ(back.FindByKey("3")->Position, "Інженер");
}

TEST(SignPerson, SettingsTextFillsSlotsByRole) {
  TSignPerson p;
  p.SetItem("1", "", "Посада", "Прізвище", "");
  p.LoadFromXmlText("<Other/>");  // another root: untouched
  EXPECT_EQ(p.FindByKey("1")->Position, "Посада");
  p.LoadFromXmlText(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Signs>"
      "<R RoleID=\"R-1\" RoleName=\"Директор\" USERID=\"U1\" DolzhRU=\"Директор\" FIOUA=\"Шевченко\"/>"
      "<R RoleID=\"R-2\" RoleName=\"Старий\" Deleted=\"1\"/></Signs>");
  EXPECT_EQ(p.FindByKey("1")->Position, "");
  EXPECT_EQ(*p.FindByKey("R-1"), (TSignItem{"R-1", "U1", "Директор", "Шевченко", "Директор"}));
  EXPECT_EQ(p.FindByKey("R-2"), nullptr);
  EXPECT_THROW(p.LoadFromXmlText("<Signs"), EInvalid);
}

TEST(DefectName, ShuffledTextsComeBackInPlace) {
  TDefectName d;
  for (int i = 0; i < TDefectName::kTextCount; ++i)
    d.Texts[static_cast<std::size_t>(i)] = "Текст " + std::to_string(i + 1);
  d.A = 0;
  d.B = 2;
  d.C = false;
  d.N = 9;
  TMemoryStream s;
  d.SaveToStream(s);
  s.SetPosition(0);
  TDefectName read;
  read.LoadFromStream(s);
  EXPECT_EQ(read, d);
  // Text 7 is stored sixth in the first block.
  TMemoryStream raw;
  d.SaveToStream(raw);
  raw.SetPosition(0);
  TMemoryStream block;
  ASSERT_EQ(ReadTaggedBlock(raw, block), 1);
  block.SetPosition(6);
  for (int i = 0; i < 5; ++i) StrFromStream(block);
  EXPECT_EQ(StrFromStream(block), "Текст 7");
  EXPECT_EQ(TDefectName(), (TDefectName{}));
}

}  // namespace
}  // namespace orven
