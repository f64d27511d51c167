#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calc/dopz/chapter_data_init.h"
#include "model/document/project.h"
#include "model/document/project_options.h"

namespace orven {
namespace {

TEST(DopChapterDataInit, TemplateOfACalculationNumber) {
  struct Case {
    int number;
    int method;
    const char* ibd;
    const char* name;
  };
  const Case cases[] = {
      {8, 2, "Z9.3802", "8M2"}, {8, 1, "Z9.3802", "8T"}, {8, 0, "", "8"},        {9, 2, "Z9.4104", "9A"},
      {9, 0, "Z9.3902", "9B"},  {9, 0, "", "9"},         {10, 2, "", "10"},      {36, 0, "", "36"},
      {11, 0, "", ""},          {0, 0, "", ""},          {37, 0, "Z9.3802", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalcTemplateName(c.number, c.method, c.ibd), c.name)
        << c.number << " " << c.method << " " << c.ibd;
}

TDopZatrat ChapterItem() {
  TDopZatrat d;
  d.Reset();
  d.Def = "ЭКСП";
  d.NamePrimA = "примечание";
  d.Params.Justification = "Прил. 3";
  d.Params.NormPosition = "Зміна 1";
  TItemOfSostavSvod& s = d.SostavSvod;
  s.NAME = "Экспертиза";
  s.NAMEUA = "Експертиза";
  s.OBOSNOV = "п. 1";
  s.OBOSNOVUA = "п. 1 укр";
  s.chaper = 2;
  s.tSelect = 3;
  s.CodRaschet = 8;
  s.IBD = "Z9.3802";
  return d;
}

TEST(DopChapterDataInit, TextsChapterAndTemplateFollowTheProject) {
  struct Case {
    const char* name;
    bool project;
    int language;
    int summaryKind;
    int method;
    const char* itemName;
    const char* justification;
    int chapter;
    const char* templateName;
  };
  const Case cases[] = {
      {"no project", false, 0, 0, 0, "Експертиза", "Дод. 3", 10, "8T"},
      {"Russian capital", true, 0, 0, 0, "Экспертиза", "Прил. 3", 10, "8T"},
      {"Ukrainian railway", true, 1, 1, 2, "Експертиза", "Дод. 3", 12, "8M2"},
  };
  for (const Case& c : cases) {
    TProject project;
    std::unique_ptr<TKvDocument> loose;
    TKvDocument* root = &project.Root();
    if (c.project) {
      project.Options().FLanguage = c.language;
      project.Options().TipSvodChN = c.summaryKind;
      project.Options().PricingMethod = c.method;
    } else {
      loose = std::make_unique<TKvDocument>();
      root = loose.get();
    }
    std::vector<std::string> built;
    TCalcTemplateServices templates{[&built](std::string_view name, TDopZatrat& item, const TKvDocument&) {
      built.emplace_back(name);
      item.VV1.Add().Variable = "ПР1";
    }};
    TCalcTemplateScope scope(templates);
    TDopZatrat d = ChapterItem();
    InitFromChapterData(d, *root);
    EXPECT_EQ(d.Name, c.itemName) << c.name;
    EXPECT_EQ(d.Params.Justification, c.justification) << c.name;
    EXPECT_EQ(d.NamePrimA, "") << c.name;
    EXPECT_EQ(d.Chapter, c.chapter) << c.name;
    EXPECT_EQ(built, std::vector<std::string>{c.templateName}) << c.name;
    EXPECT_EQ(d.VV1.Count(), 1) << c.name;
  }
  // Another kind of calculation, or no builder installed: the calculation stays.
  TDopZatrat other = ChapterItem();
  other.SostavSvod.tSelect = 4;
  TKvDocument doc;
  std::vector<std::string> built;
  TCalcTemplateServices templates{
      [&built](std::string_view name, TDopZatrat&, const TKvDocument&) { built.emplace_back(name); }};
  {
    TCalcTemplateScope scope(templates);
    InitFromChapterData(other, doc);
  }
  TDopZatrat bare = ChapterItem();
  InitFromChapterData(bare, doc);
  EXPECT_TRUE(built.empty());
  EXPECT_EQ(bare.VV1.Count(), 0);
  EXPECT_EQ(bare.Obosnov, "п. 1 укр");
}

}  // namespace
}  // namespace orven
