// Titles of the documents of a project tree: general, tree, print, contract
// caption and list name, from the project options of kinds 1 to 3.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/document/document_services.h"
#include "model/document/document_titles.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/services/shell_services.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

using TSetup = std::function<void(TProjectOptions&)>;

struct TTitleCase {
  const char* title;
  int kind;
  TSetup setup;  // null: the document has no project options
  std::string general, tree, print, caption;
};

// A contract price / act of 05.03.2024 and 29.02.2024 with contract 12, act 4.
void Particulars(TProjectOptions& o) {
  o.ProjectNumber = "П-1";
  o.NumZakaz = "З-7";
  o.NameBuilding = "Будинок";
  o.ContractKindCode = "ДП";
  o.Contract = "12";
  o.ActDogovor_Ot = EncodeDate(2024, 3, 5);
  o.ActNomer = "4";
  o.ActOt = EncodeDate(2024, 2, 29);
  o.FLanguage = 1;
}

TSetup With(std::function<void(TProjectOptions&)> change) {
  return [change](TProjectOptions& o) {
    Particulars(o);
    change(o);
  };
}

TEST(DocumentTitles, Table) {
  const std::vector<TTitleCase> cases = {
      {"project", kDocProject, Particulars, "П-1", "П-1", "П-1", "П-1  Будинок"},
      {"project without number", kDocProject, With([](TProjectOptions& o) { o.ProjectNumber.clear(); }),
       "З-7", "З-7", "З-7", "З-7  Будинок"},
      {"contract price, Ukrainian caption", kDocContractPrice, Particulars, "ДП № 12 от 05.03.2024",
       "ДП № 12 от 05.03.2024 ", "ДП №12 от 05.03.2024 ", "Договір № 12 від \"05\" Березня 2024 року"},
      {"contract price with its number", kDocContractPrice,
       With([](TProjectOptions& o) { o.ContractPriceNumber = "7"; }), "ДП № 12 от 05.03.2024",
       "ДП № 12 от 05.03.2024 \nДЦ № 7", "ДП №12 от 05.03.2024 \nДЦ № 7",
       "Договір № 12 від \"05\" Березня 2024 року, Договірна ціна № 7"},
      {"contract price, dates blank", kDocContractPrice, With([](TProjectOptions& o) {
         o.OpenData = true;
         o.ContractPriceNumber = "7";
       }),
       "", "\nДЦ № 7", "\nДЦ № 7",
       "Договір № ___________ від __________________________, Договірна ціна № 7"},
      {"contract price, Russian caption", kDocContractPrice, With([](TProjectOptions& o) {
         o.FLanguage = 0;
         o.ContractPriceNumber = "7";
       }),
       "ДП № 12 от 05.03.2024", "ДП № 12 от 05.03.2024 \nДЦ № 7", "ДП №12 от 05.03.2024 \nДЦ № 7",
       "Договор № 12 от \"05\" Марта 2024 года, Договорная цена № 7"},
      {"contract price, Russian blanks", kDocContractPrice, With([](TProjectOptions& o) {
         o.FLanguage = 0;
         o.OpenData = true;
       }),
       "", "", "", "Договор № __________  от __________________________"},
      {"act, Ukrainian", kDocAct, Particulars, "Акт № 4 от 29.02.2024", "Акт №4 от 29.02.2024 ",
       " №4 от 29.02.2024 ", "Акт № 4 приймання виконаних будівельних робіт   за Лютий  2024 р."},
      {"act, Russian, dates blank", kDocAct, With([](TProjectOptions& o) {
         o.FLanguage = 0;
         o.OpenData = true;
       }),
       "Акт № 4", "Акт №4", " №4",
       "Акт № 4 приёмки выполненных строительных работ  за ____________________________"},
      {"act, Russian", kDocAct, With([](TProjectOptions& o) { o.FLanguage = 0; }), "Акт № 4 от 29.02.2024",
       "Акт №4 от 29.02.2024 ", " №4 от 29.02.2024 ",
       "Акт № 4 приёмки выполненных строительных работ  за Февраль  2024 г."},
      {"act without a number of its own", kDocAct, With([](TProjectOptions& o) {
         o.ActNomer.clear();
         o.ActOrdinalText = "1";
       }),
       "Акт № 1 от 29.02.2024", "Акт №1 от 29.02.2024 ", " №1 от 29.02.2024 ",
       "Акт № 1 приймання виконаних будівельних робіт   за Лютий  2024 р."},
      {"contract price without options", kDocContractPrice, nullptr, "", "", "", ""},
      {"act without options", kDocAct, nullptr, "", "", "", ""},
      {"summary estimate falls back to the number", kDocSummaryEstimate, nullptr, "С-5", "С-5", "С-5", "С-5"},
  };
  for (const TTitleCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Only a project's root carries project options.
    TProject project;
    TKvDocument bare;
    TKvDocument& d = c.setup ? project.Root() : bare;
    d.Kind = static_cast<std::uint8_t>(c.kind);
    SetUpOptions(d, [&](TOptions& o) { o.Number = "С-5"; });
    if (c.setup) c.setup(project.Options());
    EXPECT_EQ(GetTitle(d), c.general);
    EXPECT_EQ(GetTreeTitle(d), c.tree);
    EXPECT_EQ(GetPrintTitle(d), c.print);
    EXPECT_EQ(GetContractCaption(d), c.caption);
  }
}

TEST(DocumentTitles, ContractKindPassesThroughTranslation) {
  struct TUkrainianShell : TShellServices {
    std::string TranslateUiText(std::string_view text) const override {
      if (text == "от") return "від";
      if (text == "ДП") return "ДП*";
      return std::string(text);
    }
  } shell;
  TShellServicesScope scope(shell);
  TProject project;
  TKvDocument& d = project.Root();
  d.Kind = kDocContractPrice;
  Particulars(project.Options());
  EXPECT_EQ(GetTitle(d), "ДП* № 12 від 05.03.2024");
}

TEST(DocumentTitles, PrintConstructionNameHook) {
  TDocumentServices services{
      .PrintConstructionName = [](const TProjectOptions&) { return std::string("Стройка для печати"); }};
  TDocumentServicesScope scope(services);
  TProject project;
  TKvDocument& d = project.Root();
  d.Kind = kDocProject;
  Particulars(project.Options());
  EXPECT_EQ(GetContractCaption(d), "П-1  Стройка для печати");
}

TEST(DocumentTitles, NumberAndName) {
  const struct {
    const char* title;
    int kind;
    bool withOptions;
    const char* subject;
    bool withBuilding;
    const char* expected;
  } cases[] = {
      {"subject with building name", kDocContractPrice, true, "Етап 1", true, "Будинок.\nЕтап 1"},
      {"subject alone", kDocAct, true, "Етап 1", false, "Етап 1"},
      {"blank subject gives the building name", kDocAct, true, "  ", true, "Будинок"},
      {"no options", kDocContractPrice, false, "Етап 1", true, ""},
      {"other kind: its own name", kDocLocalEstimate, false, "", true, "Кошторис"},
      {"project: its own name", kDocProject, true, "Етап 1", true, "Кошторис"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TProject project;
    TKvDocument bare;
    TKvDocument& d = c.withOptions ? project.Root() : bare;
    d.Kind = static_cast<std::uint8_t>(c.kind);
    d.Name = "Кошторис";
    TProjectOptions& options = project.Options();
    Particulars(options);
    options.ActEtap = c.subject;
    EXPECT_EQ(GetNumberAndName(d, c.withBuilding), c.expected);
  }
}

TEST(DocumentTitles, DateTexts) {
  const double d = EncodeDate(2023, 12, 1);
  EXPECT_EQ(RussianDateText(d), "\"01\" Декабря 2023 года");
  EXPECT_EQ(UkrainianDateText(d), "\"01\" Грудня 2023 року");
  EXPECT_EQ(MonthYearText(d, true), "Грудень  2023 р.");
  EXPECT_EQ(MonthYearText(d, false), "Декабрь  2023 г.");
  EXPECT_EQ(RussianDateText(1e12), "");
}

}  // namespace
}  // namespace orven
