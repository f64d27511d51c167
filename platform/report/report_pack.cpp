#include "platform/report/report_pack.h"

#include <algorithm>

#include "platform/report/report_engine.h"

namespace orven::report {

namespace {

// The page-number objects of a prepared page: the header's "mPageN" and the
// footer's last text.
TPreparedText* HeaderNumber(TPreparedPage& page) {
  for (auto& o : page.objects) {
    auto* t = std::get_if<TPreparedText>(&o);
    if (t != nullptr && t->name == "mPageN" && t->band >= 0 &&
        page.bands[static_cast<std::size_t>(t->band)].kind == TBandKind::kPageHeader)
      return t;
  }
  return nullptr;
}

TPreparedText* FooterNumber(TPreparedPage& page) {
  int footer = -1;
  for (std::size_t i = 0; i < page.bands.size(); ++i) {
    if (page.bands[i].kind == TBandKind::kPageFooter) footer = static_cast<int>(i);
  }
  if (footer < 0) return nullptr;
  TPreparedText* last = nullptr;
  for (auto& o : page.objects) {
    if (auto* t = std::get_if<TPreparedText>(&o); t != nullptr && t->band == footer) last = t;
  }
  return last;
}

void Rewrite(TPreparedText* t, const std::string& text, const TTextMeasurer& measurer) {
  if (t == nullptr || t->text.empty()) return;
  t->text = text;
  LayoutPreparedText(*t, measurer);
}

TPreparedPage BlankLike(const TPreparedPage& page) {
  TPreparedPage blank;
  blank.width = page.width;
  blank.height = page.height;
  blank.landscape = page.landscape;
  blank.margin_left = page.margin_left;
  blank.margin_top = page.margin_top;
  blank.margin_right = page.margin_right;
  blank.margin_bottom = page.margin_bottom;
  return blank;
}

}  // namespace

void TReportPack::Append(TPreparedReport&& document, const TAppendPart& how, const TTextMeasurer& measurer) {
  if (how.new_sheet_per_part && document.pages.size() % 2 == 1)
    document.pages.push_back(BlankLike(document.pages.back()));
  const int count = static_cast<int>(document.pages.size());
  if (count > 0 && how.record_part) {
    main_.parts.push_back(
        {how.key_text, start_, static_cast<int>(main_.pages.size()) + 1, count, -1, how.title});
  }
  if (how.prepend) {
    std::move(main_.pages.begin(), main_.pages.end(), std::back_inserter(document.pages));
    main_.pages = std::move(document.pages);
    if (count > 0 && how.record_part)
      std::rotate(main_.parts.begin(), main_.parts.end() - 1, main_.parts.end());
    Renumber(how.continuous, measurer);
  } else {
    std::move(document.pages.begin(), document.pages.end(), std::back_inserter(main_.pages));
  }
  if (how.continuous) start_ += count;
}

void TReportPack::Renumber(bool continuous, const TTextMeasurer& measurer) {
  int start = 1;
  int first = 1;
  for (TReportPartInfo& part : main_.parts) {
    part.start_number = start;
    part.first_page = first;
    if (continuous) start += part.page_count;
    first += part.page_count;
  }
  int n = start_;
  for (std::size_t i = 0; i < main_.pages.size(); ++i) {
    TPreparedPage& page = main_.pages[i];
    Rewrite(HeaderNumber(page), "- " + std::to_string(n) + " -", measurer);
    Rewrite(FooterNumber(page), std::to_string(n), measurer);
    ++n;
    if (!continuous) {
      const int number = static_cast<int>(i) + 1;
      for (const TReportPartInfo& part : main_.parts) {
        if (part.first_page + part.page_count - 1 == number) n = 1;
      }
    }
  }
}

void EnsurePageFooters(TReportTemplate& report) {
  for (TReportPage& page : report.pages) {
    auto footer = std::find_if(page.bands.begin(), page.bands.end(),
                               [](const TReportBand& b) { return b.kind == TBandKind::kPageFooter; });
    if (footer != page.bands.end()) {
      for (auto o = footer->objects.rbegin(); o != footer->objects.rend(); ++o) {
        if (auto* m = std::get_if<TReportMemo>(&*o)) {
          m->halign = THAlign::kRight;
          break;
        }
      }
      continue;
    }
    const double width = (page.PrintedWidthMm() - page.margin_left - page.margin_right) * kUnitsPerMm;
    TReportBand band;
    band.kind = TBandKind::kPageFooter;
    band.name = "PageFooterN";
    band.height = 20;
    TReportMemo memo;
    memo.name = "mFooterPageN";
    memo.box = {width - 150, 0, 150, 20};
    memo.text = "[PageN]";
    memo.halign = THAlign::kRight;
    memo.tag = 40;
    band.objects.push_back(memo);
    page.bands.push_back(std::move(band));
  }
}

void PlacePageNumbers(TReportPage& page) {
  TReportMemo* header = nullptr;
  TReportMemo* footer = nullptr;
  TReportBand* footer_band = nullptr;
  for (TReportBand& b : page.bands) {
    if (b.kind == TBandKind::kPageHeader) {
      for (auto& o : b.objects) {
        if (auto* m = std::get_if<TReportMemo>(&o); m != nullptr && m->name == "mPageN") header = m;
      }
    } else if (b.kind == TBandKind::kPageFooter) {
      footer_band = &b;
      footer = nullptr;
      for (auto& o : b.objects) {
        if (auto* m = std::get_if<TReportMemo>(&o)) footer = m;
      }
    }
  }
  const bool landscape = page.PrintedWidthMm() > page.PrintedHeightMm();
  if (landscape) {
    if (header != nullptr) header->text.clear();
    if (footer_band != nullptr) footer_band->visible = true;
    if (footer != nullptr) {
      footer->visible = true;
      footer->halign = THAlign::kRight;
    }
  } else {
    if (header != nullptr) header->text = "- [PageN] -";
    if (footer_band != nullptr) footer_band->visible = false;
    if (footer != nullptr) footer->halign = THAlign::kCenter;
  }
}

}  // namespace orven::report
