// Price breakdown texts.

#include "normbase/prices/price_breakdown.h"

#include <cmath>
#include <vector>

#include "core/number/number_text.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

// The parts of a text that are closed by "#"; a trailing part without its
// "#" is left out.
std::vector<std::string_view> ClosedParts(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t p = text.find('#'); p != std::string_view::npos; p = text.find('#', start)) {
    parts.push_back(text.substr(start, p - start));
    start = p + 1;
  }
  return parts;
}

double Number(std::string_view text) {
  try {
    return TextToFloat(text);
  } catch (const std::exception&) {
    // A damaged value reads as no price rather than failing the look-up.
    return 0;
  }
}

std::string F(std::string_view mask, double v) { return FormatFloat(mask, v, "."); }

}  // namespace

std::string FormatPriceBreakdown(const TPriceBreakdown& p, int kind) {
  switch (kind) {
    case 1:
      return "1#" + F("#0.00", p.estimate) + "#0.00#" + F("#0.00", p.release) + "#0.00#" +
             F("#0.00", p.packaging) + "#0.00#" + F("#0.0000", p.transport) + "#0.00#";
    case 4:
      return "4#" + F("0.00###", p.transport) + "#" + F("0.00", p.estimate) + "#" + F("0.00", p.packaging) +
             "#" + F("0.00", p.procurement) + "#";
    default:
      return "2#" + F("0.00####", p.estimate) + "#" + F("0.00####", p.release) + "#" +
             F("0.00####", p.packaging) + "#" + F("0.00####", p.transport) + "#";
  }
}

bool ParsePriceBreakdown(TPriceBreakdown& price, std::string_view text) {
  price = TPriceBreakdown{};
  const std::vector<std::string_view> parts = ClosedParts(text);
  const std::size_t hash = text.find('#');
  const std::string_view kind = hash == std::string_view::npos ? std::string_view() : text.substr(0, hash);
  auto part = [&](std::size_t i) { return i < parts.size() ? Number(parts[i]) : 0.0; };
  if (kind == "2") {
    price.estimate = part(1);
    price.release = part(2);
    price.packaging = part(3);
    price.transport = part(4);
  } else if (kind == "1") {
    price.estimate = part(1);
    price.release = part(3);
    price.packaging = part(5);
    price.transport = part(7);
  } else if (kind == "4") {
    price.transport = part(1);
    price.estimate = part(2);
    price.packaging = part(3);
    price.procurement = part(4);
    price.release = price.estimate;
    if (price.packaging == 0) price.transport = 0;
  } else {
    return false;
  }
  return true;
}

bool BreakdownHasEstimatePrice(std::string_view text) {
  TPriceBreakdown p;
  return ParsePriceBreakdown(p, text) && std::fabs(p.estimate) > 0.0001;
}

bool BreakdownHasReleasePrice(std::string_view text) {
  TPriceBreakdown p;
  return ParsePriceBreakdown(p, text) && std::fabs(p.release) > 0.0001;
}

double BreakdownEstimatePrice(std::string_view text) {
  TPriceBreakdown p;
  return ParsePriceBreakdown(p, text) ? p.estimate : 0;
}

double BreakdownReleasePrice(std::string_view text) {
  TPriceBreakdown p;
  return ParsePriceBreakdown(p, text) ? p.release : 0;
}

std::array<double, 11> ParseRatePriceComponents(std::string_view text) {
  std::array<double, 11> c{};
  const std::vector<std::string_view> parts = ClosedParts(text);
  for (std::size_t i = 1; i < parts.size() && i <= c.size(); ++i) c[i - 1] = Number(parts[i]);
  return c;
}

std::string FormatRatePriceComponents(const std::array<double, 11>& components, std::string_view mask) {
  std::string out = "1#";
  for (double v : components) out += F(mask, v) + "#";
  return out;
}

}  // namespace orven
