// The DOCUM element: the exchange tree read and written back, its value
// forms and reading rules, damaged and foreign texts refused, and the
// export's project element.

#include "model/document/document_xml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/markup/xml_document.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/document/sign_person.h"

namespace orven {
namespace {

std::unique_ptr<TKvDocument> Doc(const std::string& id, std::uint8_t kind, const std::string& name) {
  auto d = std::make_unique<TKvDocument>();
  d->SetId(id);
  d->Kind = kind;
  d->Name = name;
  return d;
}

// Project > object estimate (work, inputs, tables) > local estimate.
std::unique_ptr<TProject> Sample() {
  auto project = std::make_unique<TProject>(Doc("P-1", kDocProject, "Житловий будинок"));
  TKvDocument& root = project->Root();
  TKvDocument* object = root.AddChild(Doc("O-1", kDocObjectEstimate, "Об'єктний кошторис"));
  TKvDocument* local = object->AddChild(Doc("L-1", kDocLocalEstimate, "Земляні роботи"));
  SetUpOptions(*object, [](TOptions& o) {
    o.Number = "02-001";
    o.ArhivNumber = "АРХ-7";
    o.GLAVA = 3;
    o.IzmEdSize = "м2";
    o.IzmEdVol = 12.5;
    o.Complecs = 2;
    o.Step = 1;
    o.Obosnov = "Креслення АР-1";
    o.ObjectName = "Корпус 1";
    o.InputP[2][5] = 150.25;
    o.InputP[10][11] = 3;
    o.InputK[4] = {1.15, "1,15"};
    o.ShowAttrib.SetSwitch(8, true);
    o.WinterTable.FChekIndividual = true;
    o.WinterTable.Pokazatel = 1.7;
    o.UIDSRC = "SRC-1";
    // The program's lists hold the fifteen slots in order.
    TSignPerson signers;
    for (int k = 1; k <= kSignerSlots; ++k) signers.SetItem(std::to_string(k), "", "", "", "");
    signers.SetItem("1", "", "Головний інженер проекту", "Петренко П.П.", "");
    signers.SetItem("3", "", "Кошторисник", "Іваненко І.І.", "");
    TMemoryStream m;
    signers.SaveToStream(m);
    o.Signers = {.Present = true, .Payload = m.ToString()};
  });
  object->Coefficients.Item(7).Value = 1.2;
  object->Coefficients.Item(7).ValueText = "1.2";
  object->Coefficients.Item(7).Changed = true;
  SetUpOptions(*local, [](TOptions& o) {
    o.Number = "02-001-003";
    o.VarName = "ЗЕМ";
    o.FCalculateDoc = 1;
  });
  return project;
}

// Where two texts part, with a little of each around it (the whole texts
// are too long to show).
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return {};
  const std::size_t from = i < 80 ? 0 : i - 80;
  return "at " + std::to_string(i) + ":\n" + a.substr(from, 160) + "\n---\n" + b.substr(from, 160);
}

// Written, read and written again: the same text. A project document takes
// the import's fixed coefficients on every read (and its children inherit
// them), so the sample's project carries them already, as any project read
// once does.
TEST(DocumentXml, TreeRoundTripsByteForByte) {
  const auto project = Sample();
  THProperties& k = project->Root().Coefficients;
  k.Item(20).Value = 1.0;
  for (int n : {21, 22, 23, 25, 26}) k.Item(n).Value = 0;
  for (int n = 0; n < kKoeffCount; ++n) k.Item(n).Changed = true;
  project->Root().InheritCoefficients(nullptr, false);
  // The temporary-buildings table with a return share reads with its extra
  // condition and zone 1, whatever it was written with.
  for (TKvDocument* d :
       {&project->Root(), project->Root().GetChild(0), project->Root().GetChild(0)->GetChild(0)}) {
    SetUpOptions(*d, [](TOptions& o) {
      o.TempBuildingsTable.FDopUsl = true;
      o.TempBuildingsTable.FZona = 1;
    });
  }
  const TDocumentXmlReadParams params{.keepPercents = true, .transpOb = k.Koef(24), .zagotOb = k.Koef(27)};

  const std::string first = WriteDocumentTreeXmlText(project->Root());
  const auto read = ReadDocumentXmlText(first, params);
  const std::string second = WriteDocumentTreeXmlText(read->Root());
  EXPECT_EQ(FirstDifference(first, second), "");
  const auto again = ReadDocumentXmlText(second, params);
  EXPECT_EQ(FirstDifference(WriteDocumentTreeXmlText(again->Root()), second), "");

  const TKvDocument& root = read->Root();
  EXPECT_EQ(root.Name, "Житловий будинок");
  EXPECT_EQ(root.Id, "P-1");
  ASSERT_EQ(root.Count(), 1);
  const TKvDocument& object = *root.GetChild(0);
  ASSERT_EQ(object.Count(), 1);
  const TKvDocument& local = *object.GetChild(0);
  EXPECT_EQ(object.Kind, kDocObjectEstimate);
  EXPECT_EQ(object.Options().ArhivNumber, "АРХ-7");
  EXPECT_DOUBLE_EQ(object.Options().InputP[2][5], 150.25);
  EXPECT_EQ(object.Options().InputK[4].Text, "1,15");
  EXPECT_TRUE(object.Options().ShowAttrib.HasSwitch(8));
  EXPECT_DOUBLE_EQ(object.Options().WinterTable.Pokazatel, 1.7);
  EXPECT_EQ(local.Id, "L-1");
  EXPECT_EQ(local.Options().VarName, "ЗЕМ");
  EXPECT_EQ(local.Options().FCalculateDoc, 1);
  EXPECT_DOUBLE_EQ(object.Coefficients.Koef(7), 1.2);
  EXPECT_TRUE(std::as_const(object.Coefficients).Item(7).Changed);
  EXPECT_FALSE(local.Collection);  // no Collect: no rate-item collection
  TSignPerson signers;
  TMemoryStream kept(object.Options().Signers.Payload);
  signers.LoadFromStream(kept);
  EXPECT_EQ(signers.Count(), kSignerSlots);
  EXPECT_EQ(signers.FindByKey("3")->FullName, "Іваненко І.І.");
  EXPECT_EQ(signers.FindByKey("1")->Position, "Головний інженер проекту");
  EXPECT_FALSE(local.Options().Signers.Present);
}

TEST(DocumentXml, ValueForms) {
  auto project = Sample();
  TKvDocument& object = *project->Root().GetChild(0);
  SetUpOptions(object, [](TOptions& o) {
    o.Obosnov = "рядок 1\r\nрядок 2";
    o.IzmEdVol = 0.1234567891234;
  });
  object.GetChild(0)->ChangeOptions([](TOptions& o) { o.IzmEdVol = 3; });
  pugi::xml_document xml;
  WriteDocumentTreeXml(project->Root(), xml);
  const pugi::xml_node opt = xml.child("DOCUM").child("DCMS").child("DOCUM").child("OPT");
  EXPECT_STREQ(opt.child("Obosnov").attribute("VAL").value(), "рядок 1  рядок 2");
  EXPECT_STREQ(opt.child("IzmEdVol").attribute("VAL").value(), "0.123456789");
  EXPECT_STREQ(opt.child("Priznak").attribute("VAL").value(), "0");
  EXPECT_STREQ(opt.child("VarName").attribute("VAL").value(), "");
  const pugi::xml_node local = xml.child("DOCUM").child("DCMS").child("DOCUM").child("DCMS").child("DOCUM");
  EXPECT_STREQ(local.child("OPT").child("IzmEdVol").attribute("VAL").value(), "3.0");
  EXPECT_STREQ(local.attribute("FCLC").value(), "1");
}

// Names compare without regard to case, option elements are found below
// OPT, inputs outside the table are skipped, the first act number wins.
TEST(DocumentXml, ReadingRules) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<docum NDOC=\"Акт\" TIP=\"3\" UID=\"A-1\" GLAVA=\"4\">"
      " <opt><group><number VAL=\" 15 \"/></group><ActNum VAL=\" 5 \"/>"
      "  <InputP><i NUI=\"1\" NUJ=\"2\" VAL=\"7,5\"/><i NUI=\"11\" NUJ=\"0\" VAL=\"9\"/>"
      "   <i NUI=\"0\" NUJ=\"12\" VAL=\"9\"/></InputP></opt>"
      " <dcms><x NDOC=\"Перший\" TIP=\"10\"><OPT><ActNum VAL=\"7\"/></OPT></x>"
      "  <x NDOC=\"Другий\" TIP=\"10\"><OPT><Act2Name VAL=\" А-2 \"/></OPT></x></dcms>"
      "</docum>";
  TDocumentXmlReadState state;
  const auto read = ReadDocumentXmlText(text, {}, &state);
  const TKvDocument& root = read->Root();
  EXPECT_EQ(root.Kind, kDocAct);
  EXPECT_EQ(root.Options().GLAVA, 4);
  EXPECT_EQ(root.Options().Number, " 15 ");
  EXPECT_DOUBLE_EQ(root.Options().InputP[1][2], 7.5);
  EXPECT_DOUBLE_EQ(root.Options().InputP[0][11], 0);
  ASSERT_EQ(root.Count(), 2);
  EXPECT_EQ(root.GetChild(1)->Name, "Другий");
  EXPECT_EQ(state.actNumber, "5");

  TDocumentXmlReadState second;
  ReadDocumentXmlText(
      "<DOCUM TIP=\"3\"><DCMS><DOCUM TIP=\"10\"><OPT><Act2Name VAL=\" А-2 \"/></OPT></DOCUM></DCMS></DOCUM>",
      {}, &second);
  EXPECT_EQ(second.actNumber, " А-2 ");
}

std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<DOCUM TIP=\"10\"><DCMS>";
  for (int i = 0; i < depth; ++i) text += "</DCMS></DOCUM>";
  return text;
}

TEST(DocumentXml, DamagedOrForeignTextsAreRefused) {
  struct TCase {
    const char* name;
    std::string text;
  };
  const TCase cases[] = {
      {"NotXml", "DOCUM"},
      {"CutShort", "<DOCUM TIP=\"1\"><OPT>"},
      {"ForeignRoot", "<QMVDOC><DOCUM/></QMVDOC>"},
      {"KindOutOfRange", "<DOCUM TIP=\"300\"/>"},
      {"KindNegative", "<DOCUM><DCMS><DOCUM TIP=\"-1\"/></DCMS></DOCUM>"},
      {"FloatNoNumber", "<DOCUM TIP=\"10\"><OPT><IzmEdVol VAL=\"x1\"/></OPT></DOCUM>"},
      {"TooDeep", Nested(kMaxDocumentDepth + 3)},
      {"PositionWithoutReader", "<DOCUM TIP=\"10\"><Collect><items Class=\"POSITION\"/></Collect></DOCUM>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(ReadDocumentXmlText(c.text, {}), EInvalid);
  }
  EXPECT_NO_THROW(ReadDocumentXmlText(Nested(kMaxDocumentDepth), {}));
  EXPECT_NO_THROW(ReadDocumentXmlText("<DOCUM TIP=\"10\"><Collect/></DOCUM>", {}));
}

// The profit keys of POPT: written from the item "ПРИБ" and read back into
// it; without the item neither is written nor read.
TEST(DocumentXml, ProfitKeysFollowTheProfitItem) {
  struct TCase {
    const char* name;
    bool zoneSwitch;
    const char* variant;
    const char* checkPribul;  // nullptr: not written
    const char* method;
    bool newer;
  };
  const TCase cases[] = {
      {"switch_on_variant_3", true, "3", nullptr, "1", false},
      {"switch_off_variant_11", false, "11", "1", "1", false},
      {"variant_12", true, "12", nullptr, "2", true},
      {"variant_blank_03", false, "03", "1", "2", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto project = Sample();
    TProjectOptions& po = project->Options();
    auto item = std::make_unique<TDopZatrat>();
    item->Def = "ПРИБ";
    item->Params.SwitchB = c.zoneSwitch;
    item->Params.Ident = c.variant;
    po.DopZatrat.Add(std::move(item));
    pugi::xml_document xml;
    SaveProjectXml(project->Root(), xml, 2);
    const pugi::xml_node popt = xml.child("DOCUM").child("POPT");
    EXPECT_EQ(
        popt.child("checkPribul") ? std::string(popt.child("checkPribul").attribute("VAL").value()) : "-",
        c.checkPribul ? c.checkPribul : "-");
    EXPECT_STREQ(popt.child("MethodRascheta").attribute("VAL").value(), c.method);
    // In table order: after RND, before KMtTransport.
    EXPECT_STREQ(popt.child("MethodRascheta").next_sibling().name(), "KMtTransport");

    po.DopZatrat.FindByCode("ПРИБ")->Params.SwitchB = !c.zoneSwitch;
    EXPECT_EQ(ReadProfitKeys(popt, po), c.newer);
    EXPECT_EQ(po.DopZatrat.FindByCode("ПРИБ")->Params.SwitchB, c.zoneSwitch);
  }
  auto without = Sample();
  pugi::xml_document xml;
  SaveProjectXml(without->Root(), xml, 2);
  EXPECT_FALSE(ReadProfitKeys(xml.child("DOCUM").child("POPT"), without->Options()));
}

TEST(DocumentXml, ProjectElementOfTheExport) {
  auto project = Sample();
  TProjectOptions& po = project->Options();
  po.Customer.clear();
  po.TipDogovornoy = 0;
  po.Distance = 12.5;
  po.CalcRegions[4].FRegion = 89900012;
  po.CalcRegions[4].RegionName = "Київ";
  po.CalcRegions[0].FRegion = 0;
  pugi::xml_document xml;
  SaveProjectXml(project->Root(), xml, 2);
  const pugi::xml_node popt = xml.child("DOCUM").child("POPT");
  EXPECT_STREQ(popt.child("TipDogovornoy").attribute("VAL").value(), "0");
  ASSERT_TRUE(popt.child("Customer"));
  EXPECT_STREQ(popt.child("Customer").attribute("VAL").value(), "");
  EXPECT_STREQ(popt.child("Distance").attribute("VAL").value(), "12.5");
  EXPECT_STREQ(popt.child("CodesSale1").attribute("SCODE").value(), "-12");
  EXPECT_STREQ(popt.child("CodesSale1").attribute("SNAME").value(), "Київ");
  EXPECT_STREQ(popt.child("CodesSale2").attribute("SCODE").value(), "89900000");
  EXPECT_FALSE(popt.child("CodesSale2").attribute("SNAME"));
  EXPECT_FALSE(popt.child("checkPribul"));
  EXPECT_FALSE(popt.child("MethodRascheta"));
  EXPECT_FALSE(popt.child("FShowAttrib"));
  EXPECT_TRUE(popt.child("HKOEFFI"));
  EXPECT_TRUE(popt.child("VarCollect"));
  EXPECT_TRUE(xml.child("DOCUM").child("STM").child("STOIM").attribute("PKZ"));

  TKvDocument bare;
  pugi::xml_document none;
  EXPECT_THROW(SaveProjectXml(bare, none, 2), EInvalid);
}

// What the writer gives, the import reads back: a code 12 above the offset
// as -12, no code as 89900000 (settled: no code again, not 179800000); an
// element without SCODE reads as 89900007, and the further entries copy the
// first two.
TEST(DocumentXml, SalesRegionsReadBack) {
  auto project = Sample();
  TProjectOptions& po = project->Options();
  po.CalcRegions[4].FRegion = 89900012;
  po.CalcRegions[4].RegionName = "Київ";
  po.CalcRegions[0].Clear();
  pugi::xml_document xml;
  SaveProjectXml(project->Root(), xml, 2);
  TProjectOptions read;
  read.CalcRegions[1].FRegion = 5;
  ReadSalesRegions(xml.child("DOCUM").child("POPT"), read);
  EXPECT_EQ(read.CalcRegions[0].FRegion, 89900012);
  EXPECT_EQ(std::string(read.CalcRegions[0].RegionName.view()), "Київ");
  EXPECT_EQ(std::string(read.CalcRegions[0].FIDBase.view()), "899000");
  EXPECT_EQ(read.CalcRegions[1].FRegion, 0);
  for (int i : {2, 4}) EXPECT_EQ(read.CalcRegions[i].FRegion, 89900012);
  for (int i : {3, 5}) EXPECT_EQ(read.CalcRegions[i].FRegion, 0);

  pugi::xml_document older;
  ASSERT_TRUE(older.load_string("<POPT><CodesSale1 SNAME=\" Львів \"/><CodesSale2 SCODE=\"12\"/></POPT>"));
  ReadSalesRegions(older.child("POPT"), read);
  EXPECT_EQ(read.CalcRegions[0].FRegion, 89900007);
  EXPECT_EQ(std::string(read.CalcRegions[0].RegionName.view()), "Львів");
  EXPECT_EQ(read.CalcRegions[1].FRegion, 89900012);
}

}  // namespace
}  // namespace orven
