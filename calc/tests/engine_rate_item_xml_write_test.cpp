// The rate items' XML writer against its reader: every kind of rate item,
// a section tree and a document tree with its collection written, read and
// written again give the same text.

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "calc/engine/rate_item_xml.h"
#include "core/errors.h"
#include "model/document/document_xml.h"
#include "model/document/kv_document.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/popr_collect.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_services.h"

namespace orven {
namespace {

std::string Text(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}

std::string Written(const TKvRascenka& item) {
  pugi::xml_document doc;
  pugi::xml_node e = doc.append_child("items");
  e.append_attribute("Class").set_value("POSITION");
  SaveRateItemXml(item, e);
  return Text(doc);
}

std::string ReadAndWritten(const std::string& text) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(text.c_str()));
  TKvRascenka item;
  LoadRateItemXml(item, doc.first_child(), nullptr, 0, 0);
  return Written(item);
}

std::unique_ptr<TKvResursFull> Resource(const char* code, std::uint8_t state, double norma,
                                        std::uint8_t source) {
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(code);
  r->Norma = norma;
  r->CustomerVolume = norma / 2;
  r->ChangeType = state;
  r->SourceKind = source;
  if (state == 2) r->ChangedCode = "С111-9";
  return r;
}

std::unique_ptr<TKvRascenka> Item(std::uint8_t kind) {
  auto item = std::make_unique<TKvRascenka>();
  item->FUnicode = 40 + kind;
  item->BookType = 1;
  item->VidZatrat = 1;
  item->TipRasc = kind;
  item->FDefinition = 41;
  item->Num = 3;
  item->Obosnov = kind == kRascNorm ? "Е1-1-1" : "С111-1";
  item->DisplayCode = item->Obosnov;
  item->ObosnovPrice = "ціна <з> \"лапками\"";
  item->Name = "Бетон\tважкий";  // a tab is written as a blank
  item->Size = "м3";
  item->VolumeUser = 2.5;
  item->VolumeT = "2,5";
  item->VipUser = 0.123456789;
  item->Massa = 1.2;
  item->Sostav = "склад & ще";
  item->PopravkaOB = "П";
  item->FGUIDRASC = "GUID-1";
  item->FTipGronayaPNR = 2;
  item->Zakladka = true;
  item->Price = {10, 8, 1, 0.5, 0.25};
  item->Edinica[0] = 100;
  item->Vsego[4] = 250.75;
  item->Coefficients.SetCoefficient(15, "1.2", {.changed = true}, 1.2);
  if (kind == kRascNorm) {
    item->AddResource(Resource("С111-1", 0, 2, 1), false);
    item->AddResource(Resource("С111-2", 1, 3, 1), false);
    item->AddResource(Resource("С222-1", 2, 0.5, 2), false);
    item->Corrections = std::make_unique<_TPoprCollect>();
    _TPoprItem correction;
    correction.Obosnov = "ТЧ-1";
    correction.PoprK = "1=1.15";
    correction.PoprName = correction.PoprNameUa = "Стеснённые условия";
    correction.PopOb = correction.PopObUa = "п.1";
    item->Corrections->Add(correction);
    item->Corrections->Recalc(false);
  }
  return item;
}

// Kinds the reader takes whole give the very text back at once; the others
// (the reader derives a field of theirs) from the first reading on.
TEST(RateItemXmlWriter, EveryKindWrittenReadAndWrittenAgainGivesTheSameText) {
  struct TCase {
    const char* name;
    std::uint8_t kind;
    bool included;
    bool sameAtOnce;
  };
  const TCase cases[] = {
      {"norm", kRascNorm, true, true},           {"norm_excluded", kRascNorm, false, true},
      {"material", kRascMaterial, true, true},   {"machine", kRascMachine, true, true},
      {"lorry", kRascLorry, true, false},        {"equipment", kRascEquipment, true, false},
      {"special", kRascSpecial, true, true},     {"no_cost", kRascNoCost, true, true},
      {"transport", kRascTransport, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = Item(c.kind);
    item->SetIncluded(c.included);
    const std::string first = Written(*item);
    const std::string second = ReadAndWritten(first);
    if (c.sameAtOnce) {
      EXPECT_EQ(second, first);
    }
    EXPECT_EQ(ReadAndWritten(second), second);
  }
}

TEST(RateItemXmlWriter, TheItemReadBackHoldsWhatWasWritten) {
  const auto item = Item(kRascNorm);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Written(*item).c_str()));
  TKvRascenka back;
  LoadRateItemXml(back, doc.first_child(), nullptr, 0, 0);
  EXPECT_EQ(back.Name, "Бетон важкий");
  EXPECT_EQ(back.ObosnovPrice, item->ObosnovPrice);
  EXPECT_EQ(back.Sostav, item->Sostav);
  EXPECT_DOUBLE_EQ(back.VipUser, 0.123456789);
  EXPECT_DOUBLE_EQ(back.Coefficients.Koef(15), 1.2);
  EXPECT_TRUE(back.Zakladka);
  ASSERT_EQ(back.ResourceCount(), 3);
  EXPECT_EQ(back.GetResource(1)->ChangeType, 1);
  EXPECT_EQ(std::string(back.GetResource(2)->ChangedCode), "С111-9");
  EXPECT_EQ(back.GetResource(2)->SourceKind, 2);
  ASSERT_TRUE(back.Corrections);
  ASSERT_EQ(back.Corrections->Count(), 1);
  EXPECT_EQ(back.Corrections->Item(0)->PoprK, "1=1.15");
  EXPECT_EQ(back.Corrections->ResName, item->Corrections->ResName);
}

class WithRateItemXml : public ::testing::Test {
 protected:
  WithRateItemXml() {
    services_.RascenkaXmlReader = LoadRateItemXml;
    services_.RascenkaXmlWriter = SaveRateItemXml;
  }
  TSectionServices services_;
  TSectionServicesScope scope_{services_};
};

std::unique_ptr<TCollectionRasc> Section(const char* name, int depth) {
  auto s = std::make_unique<TCollectionRasc>();
  s->mName = name;
  s->PrintNum = std::to_string(depth + 1);
  s->Num = depth + 1;
  s->FUnicode = 10 + depth;
  s->VolumeUser = 1.5;
  s->Zakladka = depth == 1;
  s->AddItem(Item(kRascNorm));
  s->AddItem(Item(kRascMaterial));
  if (depth < 2) s->AddItem(Section("вкладений", depth + 1));
  return s;
}

TEST_F(WithRateItemXml, ASectionTreeGivesTheSameTextAndItsEntriesBack) {
  const auto root = Section("Розділ 1", 0);
  root->Grouping = std::make_unique<_TGrouppedRasc>();
  root->Grouping->GUID = "G";
  root->Grouping->VipUser = 2;
  pugi::xml_document first;
  root->SaveToXml(first.append_child("Collect"));
  TCollectionRasc back;
  back.LoadFromXml(first.first_child(), nullptr, 0, nullptr, 0);
  pugi::xml_document second;
  back.SaveToXml(second.append_child("Collect"));
  EXPECT_EQ(Text(second), Text(first));
  ASSERT_EQ(back.Count(), 3);
  ASSERT_NE(back.SectionAt(2), nullptr);
  EXPECT_EQ(back.SectionAt(2)->mName, "вкладений");
  ASSERT_NE(back.SectionAt(2)->SectionAt(2), nullptr);
  EXPECT_EQ(back.SectionAt(2)->SectionAt(2)->ItemAt(0)->ResourceCount(), 3);
}

TEST_F(WithRateItemXml, WithoutAWriterASectionOfItemsIsRefused) {
  TSectionServices none{};
  const TSectionServicesScope scope(none);
  pugi::xml_document doc;
  EXPECT_THROW(Section("Розділ", 2)->SaveToXml(doc.append_child("Collect")), EInvalid);
}

// The project document's reading rules (its fixed coefficients, handed down
// to the items) change the first text; from then on the text stays.
TEST_F(WithRateItemXml, ADocumentTreeWithItsCollectionGivesTheSameText) {
  TKvDocument root;
  root.Id = "ROOT";
  root.SetKind(1);
  auto estimate = std::make_unique<TKvDocument>();
  estimate->Id = "EST";
  estimate->SetKind(kDocLocalEstimate);
  estimate->Collection = Section("Розділ", 1);
  root.AddChild(std::move(estimate));
  const std::string first = WriteDocumentTreeXmlText(root);
  ASSERT_NE(first.find("<Collect"), std::string::npos);
  const std::unique_ptr<TProject> once = ReadDocumentXmlText(first, {});
  ASSERT_TRUE(once);
  const std::string second = WriteDocumentTreeXmlText(once->Root());
  const std::unique_ptr<TProject> twice = ReadDocumentXmlText(second, {});
  ASSERT_TRUE(twice);
  EXPECT_TRUE(WriteDocumentTreeXmlText(twice->Root()) == second);
  const TKvDocument& read = *twice->Root().GetChild(0);
  ASSERT_TRUE(read.Collection);
  ASSERT_EQ(read.Collection->Count(), 3);
  EXPECT_EQ(read.Collection->ItemAt(0)->ResourceCount(), 3);
  EXPECT_EQ(read.Collection->SectionAt(2)->mName, "вкладений");
}

}  // namespace
}  // namespace orven
