// The report adapter's row lists: indicator rows by form, summary rows with
// their separators and numbers, common-line collections, closing rows,
// approval texts and what the report reads through the datasets.
#include "print/adapter/class_print_fr.h"

#include <gtest/gtest.h>

#include "core/number/locale_state.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/params/cur_param.h"

namespace orven {
namespace {

// An adapter whose estimate rows are one plain line, as the estimate-row
// builders would give.
class TAdapterWithEstimateRows : public TClassPrintFR {
 public:
  using TClassPrintFR::TClassPrintFR;
  void BuildSmtRows() override {
    TClassPrintFR::BuildSmtRows();
    if (withRows) smt_.emplace_back(std::make_unique<TSmtLine>(layout_.get(), nullptr, nullptr, nullptr));
  }
  static inline bool withRows = false;
};

class ClassPrintFRTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLocaleSeparators(".", ",", ".");
    params_.RounderVartistVsego = 2;
    params_.RounderTrudVsegoR = 2;
    project_.Options().FLanguage = 0;
    TAdapterWithEstimateRows::withRows = false;
  }
  void TearDown() override { ResetLocaleSeparators(); }

  std::unique_ptr<TPrintSmetFace> Layout(int form) {
    auto f = std::make_unique<TPrintSmetFace>();
    f->FormNumber = form;
    f->CalcParams = &params_;
    f->SetTotalCostDigits(2);
    f->SetTotalLabourDigits(2);
    return f;
  }
  std::unique_ptr<TAdapterWithEstimateRows> Adapter(int form, std::unique_ptr<TPrintSmetFace> layout) {
    TClassPrintFRInputs in;
    in.form = form;
    in.document = &project_.Root();
    in.root = &project_.Root();
    in.layout = std::move(layout);
    in.params = &params_;
    auto adapter = std::make_unique<TAdapterWithEstimateRows>(std::move(in));
    adapter->RebuildRows();
    return adapter;
  }
  static std::vector<std::string> Column(TClassPrintFR& a, std::string_view dataset, std::string_view field) {
    std::vector<std::string> out;
    report::TReportDataset* d = a.Dataset(dataset);
    for (int i = 0; i < d->RecordCount(); ++i) {
      d->SetRecordNo(i);
      out.push_back(d->Value(field).value_or("<none>"));
    }
    return out;
  }

  TCurParam params_;
  TProject project_;
};

TEST_F(ClassPrintFRTest, IndicatorRowsByForm) {
  auto layout = Layout(42);
  layout->DocumFull = 123456.78;
  layout->DocumTrud = 1500;
  layout->DocumZp = 20000;
  layout->SredVzvRazrRabot = 3.8;
  auto four = Adapter(42, std::move(layout));
  EXPECT_EQ(Column(*four, "udDSmtSt", "Name"),
            (std::vector<std::string>{"Сметная стоимость", "Сметная трудоемкость", "Сметная заработная плата",
                                      "Средний разряд работ"}));
  EXPECT_EQ(Column(*four, "udDSmtSt", "Value")[0], "123.45678");
  EXPECT_EQ(Column(*four, "udDSmtSt", "DefMoney")[0], "тыс. грн.");

  auto withVolume = Layout(42);
  withVolume->IzmEdVol = 2.5;
  withVolume->IzmEdSize = "м3";
  withVolume->PriceEdinici = 400;
  project_.Root().ChangeOptions([](TOptions& o) { o.IzmEdSize = "м3"; });
  auto six = Adapter(42, std::move(withVolume));
  const auto names = Column(*six, "udDSmtSt", "Name");
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[4], "Цена единицы (м3)");
  EXPECT_EQ(Column(*six, "udDSmtSt", "Value")[5], "2.50");
  EXPECT_EQ(six->Property("udDSmtStCount"), "6");

  auto a47 = Adapter(47, Layout(47));
  EXPECT_EQ(Column(*a47, "udDSmtSt", "Name"),
            (std::vector<std::string>{"Сметная стоимость", " в том числе:", "оборудования",
                                      "ремонтно-монтажных работ", "Сметная трудоемкость",
                                      "Сметная заработная плата", "Средний разряд работ"}));
  auto a46 = Adapter(46, Layout(46));
  EXPECT_EQ(Column(*a46, "udDSmtSt", "Name").size(), 4u);
  auto a99 = Adapter(99, Layout(99));
  EXPECT_TRUE(Column(*a99, "udDSmtSt", "Name").empty());
}

TEST_F(ClassPrintFRTest, ClosingRowsWhenTheSummaryIsEmpty) {
  auto a21 = Adapter(21, Layout(21));
  EXPECT_EQ(Column(*a21, "udDSmtDop", "Condition"), (std::vector<std::string>{"", "1"}));

  TAdapterWithEstimateRows::withRows = true;
  auto a45 = Adapter(45, Layout(45));
  EXPECT_EQ(a45->Property("udDSmtDopCount"), "0");
  auto a216 = Adapter(216, Layout(216));
  EXPECT_EQ(Column(*a216, "udDSmtDop", "col_01_1"), (std::vector<std::string>{""}));
}

TEST_F(ClassPrintFRTest, SummaryRowsNumbersSeparatorsAndChapterHeaders) {
  auto layout = Layout(30);
  auto chapter = std::make_unique<TChapterSvodInfo>();
  chapter->Bold = true;
  chapter->Num = 150;
  chapter->Name = "Глава";
  for (const char* name : {"Перша", "Друга"}) {
    TItemSvodInfo& item = chapter->Add();
    item.Name = name;
    item.ItogoAll = 1000;
    item.Separate = 4 | 2;  // a separator before and after
  }
  TItemSvodInfo& total = chapter->Add();
  total.Name = "Разом";
  total.IsItog = true;
  total.Num = "x";
  layout->Content.emplace_back(std::move(chapter));
  auto a = Adapter(30, std::move(layout));

  const auto conditions = Column(*a, "udDSmtDop", "Condition");
  for (std::size_t i = 1; i < conditions.size(); ++i)
    EXPECT_FALSE(conditions[i] == "1" && conditions[i - 1] == "1") << "two separators at " << i;
  const auto names = Column(*a, "udDSmtDop", "Name");
  const auto nums = Column(*a, "udDSmtDop", "Num");
  ASSERT_EQ(names.size(), nums.size());
  std::vector<std::string> numbered;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (conditions[i] != "1") numbered.push_back(names[i] + ":" + nums[i]);
  EXPECT_EQ(numbered, (std::vector<std::string>{"Глава:", "Перша:1", "Друга:2", "Разом:"}));

  a->ClearRows();
  a->RebuildRows();
  EXPECT_EQ(Column(*a, "udDSmtDop", "Num")[1], "") << "the header has no number after a rebuild either";
}

TEST_F(ClassPrintFRTest, CommonCollectionsOfForm172FeedThreeDatasets) {
  auto layout = Layout(172);
  for (const char* title : {"Перший", "Другий", "Третій"}) {
    auto block = std::make_unique<TCollectionCommonString>();
    TKvCommonString& line = block->Add();
    line.OutLineText = title;
    line.SetColumn("col_01_1", title);
    layout->Content.emplace_back(std::move(block));
  }
  auto a = Adapter(172, std::move(layout));
  EXPECT_EQ(Column(*a, "udDSmt", "col_01_1"), (std::vector<std::string>{"Перший"}));
  EXPECT_EQ(Column(*a, "udDSmtSt", "col_01_1"), (std::vector<std::string>{"Другий"}));
  EXPECT_EQ(Column(*a, "udDSmtDop", "col_01_1").front(), "Третій");
  EXPECT_EQ(Column(*a, "udDSmtDop", "Separator").front(), "*") << "last line of its collection";
  EXPECT_EQ(a->Layout()->Utvergd1, "Перший");
  EXPECT_EQ(a->Layout()->Utvergd2, "Другий");
}

TEST_F(ClassPrintFRTest, ApprovalTextsAndTemplates) {
  auto layout80 = Layout(80);
  auto a80 = Adapter(80, std::move(layout80));
  EXPECT_EQ(a80->Layout()->Utvergd1, "");
  EXPECT_EQ(a80->GetFormNumber(), 71);

  auto layout = Layout(121);
  layout->FullStoimost = 1234567.891;
  auto a = Adapter(121, std::move(layout));
  EXPECT_EQ(a->GetFormNumber(), 121);
  const TPrintSmetFace& f = *a->Layout();
  EXPECT_EQ(f.UtvDate, "\"____\" ____________________20____г.");
  EXPECT_EQ(f.Utvergd1, "Локальная смета в сумме  1,234.56789 тыс. грн.");
  EXPECT_EQ(f.Utvergd2, "УТВЕРЖДЕНО");
  EXPECT_EQ(f.Utvergd3, "Заказчик");
  EXPECT_EQ(a->Property("Utvergd2"), "УТВЕРЖДЕНО") << "the layout's properties are report variables";
  EXPECT_EQ(a->Property("TypePrintInt"), "121");

  project_.Options().FLanguage = 1;
  auto ua = Adapter(121, Layout(121));
  EXPECT_EQ(ua->Layout()->UtvDate, "\"____\" ____________________20____р.");
  EXPECT_EQ(ua->Layout()->Utvergd2, "ЗАТВЕРДЖЕНО");
}

TEST_F(ClassPrintFRTest, ApprovalChapterOfForm45BecomesApprovalRows) {
  auto layout = Layout(45);
  auto chapter = std::make_unique<TChapterSvodInfo>();
  chapter->Num = -1;
  TItemSvodInfo& line = chapter->Add();
  line.Name = "Локальний кошторис в сумі ";
  line.Num = "12.345";
  line.Obosnov = "тис. грн.";
  layout->Content.emplace_back(std::move(chapter));
  auto a = Adapter(45, std::move(layout));
  EXPECT_EQ(Column(*a, "udDUtv", "Value"), (std::vector<std::string>{"12.345"}));
  EXPECT_EQ(Column(*a, "udDUtv", "DefMoney"), (std::vector<std::string>{"тис. грн."}));
  ASSERT_EQ(a->Layout()->ApprovalLines.size(), 1u);
  EXPECT_EQ(a->Dataset("udDUtv")->Value("NoSuchField"), "");
  EXPECT_EQ(a->Dataset("nothing"), nullptr);
}

TEST_F(ClassPrintFRTest, ExtraValuesAnswerUnknownNamesOfSomeForms) {
  auto layout = Layout(102);
  layout->ExtraValues = {"Buyer=Невизначений"};
  auto a = Adapter(102, std::move(layout));
  EXPECT_EQ(a->UnknownValue("Buyer"), "\u00A0");
  TClassPrintFRInputs in;
  in.form = 41;
  in.document = &project_.Root();
  in.root = &project_.Root();
  in.layout = Layout(41);
  in.params = &params_;
  auto b = CreateClassPrintFR(std::move(in));
  EXPECT_EQ(b->UnknownValue("Buyer"), std::nullopt);
  EXPECT_EQ(b->Property("udDSmtStCount"), "4") << "the rows are built";
}

}  // namespace
}  // namespace orven
