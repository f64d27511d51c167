#pragma once
// Labour tariff codes of kind-12 resources: the prefix before the first "-"
// names the tariff grid (code kind), the rest the average grade or, for the
// commissioning tariffs, the tariff number.

#include <string>
#include <string_view>

namespace orven {

struct TTariffCode {
  int Kind = 1;        // code kind: the grid or tariff list the code reads
  double Grade = 3.8;  // average grade, or a commissioning tariff number above 100
};

// Reads a tariff code with the commissioning variant (0..3). An unknown
// prefix or a code without "-" gives kind 1; a missing grade is 3.8; a grade
// text that is no number gives 1.0. Never throws.
TTariffCode ParseTariffCode(std::string_view code, int variant);

// The tariff code (or the grid prefix a grade code completes) of a labour
// summary code of an older exchange document: "ТСП2-" + 201 for "201",
// "ТС1-" for "1.1", "ТСП1-109" for "28"; "ТСО-" for a code not listed.
std::string TariffCodeOfSummaryLine(std::string_view summaryCode);

// Grade 1..7 of a commissioning tariff number (6 for numbers not listed).
double GradeOfCommissioningTariff(int tariffNumber);

}  // namespace orven
