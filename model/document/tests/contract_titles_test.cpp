// The contract line of contract prices and acts in both document languages.

#include "model/document/contract_titles.h"

#include <gtest/gtest.h>

#include "model/document/project_options.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

struct TCase {
  const char* name;
  std::uint8_t kind;
  int language;
  const char* contract;
  const char* mainNumber;
  bool openDate;
  bool openActDate;
  bool honour;
  const char* expected;
};

class ContractTitle : public ::testing::TestWithParam<TCase> {};

TEST_P(ContractTitle, Composed) {
  const TCase& c = GetParam();
  TProject project;
  TKvDocument& root = project.Root();
  root.Kind = c.kind;
  TProjectOptions& po = project.Options();
  po.FLanguage = c.language;
  po.Contract = c.contract;
  po.MainContractNumber = c.mainNumber;
  po.ActDogovor_Ot = EncodeDate(2024, 3, 5);
  po.MainContractDate = EncodeDate(2023, 12, 31);
  po.OpenData = c.openDate;
  po.OpenDataActDog = c.openActDate;
  EXPECT_EQ(GetContractTitle(root, c.honour), c.expected);
}

const TCase kCases[] = {
    {"Plain", kDocContractPrice, 0, " 17/3 ", "", false, false, true, "Договор № 17/3 от 05.03.2024"},
    {"PlainUkrainian", kDocAct, 1, "17/3", "", false, false, true, "Договір № 17/3 від 05.03.2024"},
    {"BlankNumber", kDocContractPrice, 0, "  ", "", false, false, true, "Договор № _______ от 05.03.2024"},
    {"Supplement", kDocAct, 0, "5", " 12-А ", false, false, true,
     "Доп. соглашение № 5 от 05.03.2024 к договору №  12-А  от 31.12.2023"},
    {"SupplementUkrainian", kDocAct, 1, "5", "12", false, false, true,
     "Дод. угода № 5 від 05.03.2024 до договору № 12 від 31.12.2023"},
    {"BlankMainNumberIsNone", kDocAct, 0, "5", "   ", false, false, true, "Договор № 5 от 05.03.2024"},
    {"OpenContractPrice", kDocContractPrice, 0, "5", "", true, false, false,
     "Договор № _________ от ___________________________"},
    {"OpenContractPriceHonoured", kDocContractPrice, 0, "5", "", true, false, true, ""},
    {"OpenActUkrainian", kDocAct, 1, "5", "", false, true, false,
     "Договір № __________ від ___________________________"},
    {"OpenActHonoured", kDocAct, 1, "5", "", false, true, true, ""},
    {"ActIgnoresContractPriceSwitch", kDocAct, 0, "5", "", true, false, true, "Договор № 5 от 05.03.2024"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ContractTitle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ContractTitleWithoutProject, Empty) {
  TKvDocument bare;
  bare.Kind = kDocContractPrice;
  EXPECT_EQ(GetContractTitle(bare, false), "");
}

}  // namespace
}  // namespace orven
