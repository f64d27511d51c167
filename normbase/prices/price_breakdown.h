#pragma once
// The price breakdown text of a priced row: a kind digit and values, each
// followed by "#". Written with "." as the decimal separator; read with "."
// or ",".
//
//   kind 1 (rates):     1#estimate#0.00#release#0.00#packaging#0.00#transport#0.00#
//   kind 2 (resources): 2#estimate#release#packaging#transport#
//   kind 4 (machines):  4#transport#estimate#packaging#procurement#
// A rate's own price row is "1#" and its eleven components.

#include <array>
#include <string>
#include <string_view>

namespace orven {

struct TPriceBreakdown {
  double release = 0;
  double estimate = 0;
  double packaging = 0;
  double transport = 0;
  double procurement = 0;
};

// Any kind other than 1 and 4 writes as kind 2.
std::string FormatPriceBreakdown(const TPriceBreakdown& price, int kind);
// False for an unknown kind (the record then stays zero); a value without
// its closing "#" is not read. Never throws: a value that is no number
// reads as 0.
bool ParsePriceBreakdown(TPriceBreakdown& price, std::string_view text);

bool BreakdownHasEstimatePrice(std::string_view text);
bool BreakdownHasReleasePrice(std::string_view text);
double BreakdownEstimatePrice(std::string_view text);
double BreakdownReleasePrice(std::string_view text);

// The values after the kind of a rate's own price text, into components
// 1..11 (later values ignored; missing ones 0).
std::array<double, 11> ParseRatePriceComponents(std::string_view text);
// "1#" and the components under the mask, each followed by "#".
std::string FormatRatePriceComponents(const std::array<double, 11>& components, std::string_view mask);

}  // namespace orven
