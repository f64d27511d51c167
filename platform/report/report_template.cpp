#include "platform/report/report_template.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orven::report {

namespace {

constexpr std::array<std::pair<TBandKind, const char*>, 10> kBandKindNames{{
    {TBandKind::kReportTitle, "reportTitle"},
    {TBandKind::kPageHeader, "pageHeader"},
    {TBandKind::kPageFooter, "pageFooter"},
    {TBandKind::kColumnHeader, "columnHeader"},
    {TBandKind::kMasterData, "masterData"},
    {TBandKind::kDetailData, "detailData"},
    {TBandKind::kGroupHeader, "groupHeader"},
    {TBandKind::kGroupFooter, "groupFooter"},
    {TBandKind::kReportSummary, "reportSummary"},
    {TBandKind::kChild, "child"},
}};

}  // namespace

double TReportPage::PrintedWidthMm() const {
  return landscape ? std::max(paper_width, paper_height) : std::min(paper_width, paper_height);
}

double TReportPage::PrintedHeightMm() const {
  return landscape ? std::min(paper_width, paper_height) : std::max(paper_width, paper_height);
}

const TFontSpec* TReportTemplate::FindStyle(const std::string& name) const {
  const auto it = styles.find(name);
  return it == styles.end() ? nullptr : &it->second;
}

const char* BandKindName(TBandKind kind) {
  for (const auto& [k, n] : kBandKindNames) {
    if (k == kind) return n;
  }
  return "";
}

std::optional<TBandKind> BandKindFromName(std::string_view name) {
  for (const auto& [k, n] : kBandKindNames) {
    if (name == n) return k;
  }
  return std::nullopt;
}

}  // namespace orven::report
