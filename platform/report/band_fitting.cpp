#include "platform/report/band_fitting.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace orven::report {

namespace {

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

bool IsVariable(const TReportMemo& m) { return std::string_view(m.name).starts_with("_"); }

}  // namespace

TFitResult FitBandColumns(std::vector<TReportObject>& objects, double band_width) {
  const double w_band = Round2(band_width);
  double max_width = 0;
  std::vector<TReportMemo*> all;
  std::vector<TReportMemo*> entries;
  double s = 0;
  int v = 0;
  for (auto& o : objects) {
    if (auto* line = std::get_if<TReportLine>(&o)) {
      if (std::string_view(line->name).starts_with("MaxWidth")) max_width = std::fabs(line->x2 - line->x1);
      continue;
    }
    auto& m = std::get<TReportMemo>(o);
    all.push_back(&m);
    if (!m.visible && std::string_view(m.name).starts_with("_xx_")) continue;
    m.box.left = Round2(m.box.left);
    m.box.top = Round2(m.box.top);
    m.box.height = Round2(m.box.height);
    m.box.width = Round2(m.box.width);
    entries.push_back(&m);
    if (IsVariable(m)) {
      s += m.box.width;
      ++v;
    }
  }
  if (std::fabs(s) < 0.1) return TFitResult::kUnchanged;
  std::stable_sort(entries.begin(), entries.end(), [](const TReportMemo* a, const TReportMemo* b) {
    return a->box.left != b->box.left ? a->box.left < b->box.left : a->box.top < b->box.top;
  });

  // Columns: one representative each, with the memos that start at its left.
  std::vector<TReportMemo*> columns;
  std::vector<std::vector<TReportMemo*>> groups;
  for (TReportMemo* e : entries) {
    if (columns.empty() || std::fabs(e->box.left - columns.back()->box.left) >= 0.01) {
      columns.push_back(e);
      groups.push_back({e});
      continue;
    }
    TReportMemo* prev = columns.back();
    if (std::fabs(e->box.width - prev->box.width) < 0.005) {
      if (IsVariable(*e) && IsVariable(*prev)) {
        columns.push_back(e);
        groups.emplace_back();
      } else if (IsVariable(*e)) {
        columns.back() = e;
        groups.back().push_back(e);
      } else {
        groups.back().push_back(e);
      }
    } else if (e->box.width < prev->box.width) {
      columns.back() = e;
      groups.back().push_back(e);
    } else {
      groups.back().push_back(e);
    }
    if (columns.size() > static_cast<std::size_t>(kMaxFittedColumns)) return TFitResult::kTooManyColumns;
  }
  if (columns.size() > static_cast<std::size_t>(kMaxFittedColumns)) return TFitResult::kTooManyColumns;
  const std::size_t n = columns.size();
  if (n == 0) return TFitResult::kUnchanged;
  std::vector<double> x(n + 1);
  for (std::size_t k = 0; k < n; ++k) x[k] = columns[k]->box.left;
  x[n] = columns[n - 1]->box.left + columns[n - 1]->box.width;
  const double target = (max_width == 0 || w_band <= max_width) ? w_band : max_width;
  const double d = target - x[n];
  if (std::fabs(d) < 0.01) return TFitResult::kUnchanged;

  // Memos whose right edge lies on a boundary keep it there.
  std::vector<std::vector<TReportMemo*>> right_groups(n + 1);
  for (TReportMemo* m : all) {
    std::size_t at = 0;
    for (std::size_t k = 0; k <= n && k <= 30; ++k) {
      if (std::fabs(x[k] - (m->box.left + m->box.width)) <= 1.01) {
        at = k;
        break;
      }
    }
    right_groups[at].push_back(m);
  }

  std::vector<double> nx(n + 1);
  double rest = d;
  double pos = 0;
  for (std::size_t k = 0; k < n; ++k) {
    nx[k] = pos;
    const double w = columns[k]->box.width;
    double share = 0;
    if (IsVariable(*columns[k])) {
      if (v < 2) {
        share = Round2(rest);
      } else {
        share = Round2(d * w / s);
        rest -= share;
        --v;
      }
    }
    pos += (w + share > 1) ? w + share : w;
  }
  nx[n] = pos;
  for (std::size_t k = 1; k <= n && k <= 30; ++k) {
    if (k < n) {
      for (TReportMemo* m : groups[k]) m->box.left = nx[k];
    }
    for (TReportMemo* m : right_groups[k]) m->box.width = nx[k] - m->box.left;
  }
  return TFitResult::kFitted;
}

void MarkLowestBottoms(std::vector<TPreparedText*>& texts) {
  double lowest = 0;
  for (const TPreparedText* t : texts) lowest = std::max(lowest, Round2(t->box.top + t->box.height));
  for (TPreparedText* t : texts) {
    if (Round2(t->box.top + t->box.height) == lowest) t->frame |= kFrameBottom;
  }
}

}  // namespace orven::report
