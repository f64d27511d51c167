#include "platform/report/report_engine.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/text/ui_text.h"
#include "platform/report/band_fitting.h"
#include "platform/report/report_text.h"

namespace orven::report {

namespace {

constexpr TUiText kTooManyPages{"Слишком много страниц в отчете", "Забагато сторінок у звіті"};

constexpr std::size_t kObjectsPerSheet = 512;

// Child bands follow one another at most this many links deep, so that two
// bands naming each other cannot loop.
constexpr int kMaxChildChain = 16;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// One band made for printing, positioned from its own top.
struct TBuiltBand {
  const TReportBand* band = nullptr;
  double height = 0;
  std::vector<TPreparedObject> objects;
  std::string outline;
};

void ShiftObject(TPreparedObject& o, double dx, double dy) {
  if (auto* t = std::get_if<TPreparedText>(&o)) {
    t->box.left += dx;
    t->box.top += dy;
    for (auto& l : t->lines) {
      l.left += dx;
      l.baseline += dy;
    }
  } else {
    auto& r = std::get<TPreparedRule>(o);
    r.x1 += dx;
    r.x2 += dx;
    r.y1 += dy;
    r.y2 += dy;
  }
}

class TRun {
 public:
  TRun(const TReportTemplate& t, TReportSource& source, const TTextMeasurer& measurer,
       const TPrepareOptions& o)
      : t_(t), source_(source), m_(measurer), o_(o) {}

  TPreparedReport Run() {
    source_.BeforeRun();
    for (const TReportPage& page : t_.pages) RunPage(page);
    source_.AfterRun(static_cast<int>(out_.pages.size()));
    return std::move(out_);
  }

 private:
  // --- names ---------------------------------------------------------------

  std::optional<std::string> Resolve(std::string_view raw) {
    const std::string_view name = Trim(raw);
    const std::size_t dot = name.find('.');
    if (dot != std::string_view::npos) {
      TReportDataset* ds = source_.Dataset(Trim(name.substr(0, dot)));
      if (ds != nullptr) return ds->Value(Trim(name.substr(dot + 1))).value_or(std::string());
    }
    if (NamesEqualNoCase(name, "PageN")) {
      return std::to_string(o_.page_numbers ? o_.start_page_number + static_cast<int>(out_.pages.size()) - 1
                                            : 0);
    }
    for (const auto& [n, v] : t_.variables) {
      if (NamesEqualNoCase(n, name)) return v;
    }
    if (auto v = source_.Property(name)) return v;
    return source_.UnknownValue(name);
  }

  // Conditions also read the fields of the band's own dataset by bare name.
  std::optional<std::string> ResolveInBand(std::string_view name, const TReportBand& band) {
    if (!band.dataset.empty() && name.find('.') == std::string_view::npos) {
      if (TReportDataset* ds = source_.Dataset(band.dataset)) {
        if (auto v = ds->Value(Trim(name))) return v;
      }
    }
    return Resolve(name);
  }

  std::string Expand(std::string_view text) {
    return ExpandReportText(text, [this](std::string_view n) { return Resolve(n); });
  }

  // --- fonts -----------------------------------------------------------------

  TFontSpec FontOf(const TReportMemo& memo) const {
    TFontSpec f;
    if (memo.font) {
      f = *memo.font;
    } else if (!memo.style.empty()) {
      const auto over = o_.style_fonts.find(memo.style);
      if (over != o_.style_fonts.end()) {
        f = over->second;
      } else if (const TFontSpec* s = t_.FindStyle(memo.style)) {
        f = *s;
      }
    }
    if (o_.tag_font) {
      if (auto slot = o_.tag_font(memo.tag, f)) f = *slot;
    }
    return f;
  }

  // --- bands -----------------------------------------------------------------

  const TReportBand* FindBand(const std::string& name) const {
    for (const TReportBand& b : page_->bands) {
      if (b.name == name) return &b;
    }
    return nullptr;
  }

  std::optional<TBuiltBand> Build(const TReportBand& band, bool footer_numbers = false) {
    if (!band.visible || (o_.band_shown && !o_.band_shown(band.name))) return std::nullopt;
    const auto in_band = [&](std::string_view n) { return ResolveInBand(n, band); };
    if (!band.visible_if.Holds(in_band)) return std::nullopt;
    const std::vector<TReportObject>* objects = &band.objects;
    double height = band.height;
    for (const TBandVariant& v : band.variants) {
      if (v.when.Holds(in_band)) {
        objects = &v.objects;
        height = v.height;
        break;
      }
    }
    TBuiltBand built;
    built.band = &band;
    std::vector<TReportObject> fitted;
    if (std::string_view(band.name).starts_with("_")) {
      fitted = *objects;
      FitBandColumns(fitted, content_width_);
      objects = &fitted;
    }
    // The page footer's last memo carries the page number (or nothing).
    const TReportMemo* last_memo = nullptr;
    if (footer_numbers) {
      for (const auto& o : *objects) {
        if (const auto* m = std::get_if<TReportMemo>(&o)) last_memo = m;
      }
    }
    std::vector<std::size_t> stretching;
    // Lines measured for stretching, kept for the layout (index by object).
    std::vector<std::vector<TMeasuredLine>> measured(objects->size());
    for (const auto& o : *objects) {
      if (const auto* line = std::get_if<TReportLine>(&o)) {
        if (!line->visible) continue;
        built.objects.push_back(
            TPreparedRule{line->name, -1, line->x1, line->y1, line->x2, line->y2, line->width});
        continue;
      }
      const auto& memo = std::get<TReportMemo>(o);
      if (!memo.visible) continue;
      TPreparedText t;
      t.name = memo.name;
      t.tag = memo.tag;
      t.box = memo.box;
      t.frame = memo.frame;
      t.frame_width = memo.frame_width;
      t.font = FontOf(memo);
      t.halign = memo.halign;
      t.valign = memo.valign;
      t.wrap = memo.wrap;
      t.text = (&memo == last_memo && !o_.page_numbers) ? std::string() : Expand(memo.text);
      if (memo.stretch) {
        auto& lines = measured[built.objects.size()];
        lines = m_.BreakLines(t.text, t.font, t.box.width - 2 * kMemoGapX, t.wrap);
        const double needed = static_cast<double>(lines.size()) * m_.LineHeight(t.font) + 2 * kMemoGapY;
        t.box.height = std::max(t.box.height, needed);
        height = std::max(height, t.box.Bottom());
        stretching.push_back(built.objects.size());
      }
      built.objects.push_back(std::move(t));
    }
    std::vector<TPreparedText*> texts;
    std::vector<const std::vector<TMeasuredLine>*> texts_lines;
    for (std::size_t i = 0; i < built.objects.size(); ++i) {
      if (auto* t = std::get_if<TPreparedText>(&built.objects[i])) {
        texts.push_back(t);
        texts_lines.push_back(measured[i].empty() ? nullptr : &measured[i]);
      }
    }
    for (const std::size_t i : stretching) {
      auto& t = std::get<TPreparedText>(built.objects[i]);
      t.box.height = std::max(t.box.height, height - t.box.top);
    }
    if (band.bottom_line_on_lowest) MarkLowestBottoms(texts);
    for (std::size_t i = 0; i < texts.size(); ++i) LayoutPreparedText(*texts[i], m_, texts_lines[i]);
    built.height = height;
    if (!band.outline.empty()) built.outline = Expand(band.outline);
    return built;
  }

  // The band and the chain of children it names.
  std::vector<TBuiltBand> BuildChain(const TReportBand& band) {
    std::vector<TBuiltBand> chain;
    auto first = Build(band);
    if (!first) return chain;
    chain.push_back(std::move(*first));
    const TReportBand* at = &band;
    for (int i = 0; i < kMaxChildChain && !at->child.empty(); ++i) {
      const TReportBand* child = FindBand(at->child);
      if (child == nullptr || child == at) break;
      if (auto c = Build(*child)) chain.push_back(std::move(*c));
      at = child;
    }
    return chain;
  }

  void Place(TBuiltBand& built, double y) {
    TPreparedPage& page = out_.pages.back();
    const int index = static_cast<int>(page.bands.size());
    page.bands.push_back({built.band->name, built.band->kind, y, built.height});
    for (auto& o : built.objects) {
      ShiftObject(o, content_left_, y);
      std::visit([&](auto& obj) { obj.band = index; }, o);
      page.objects.push_back(std::move(o));
    }
    if (!built.outline.empty()) page.outline.push_back({built.outline, y, 0});
  }

  double Limit() const { return content_bottom_ - footer_height_; }

  // A band is made again after it moved to a new sheet, so that the page
  // number it prints is that of the sheet it lands on.
  void PrintData(const TReportBand& band) {
    std::vector<TBuiltBand> chain = BuildChain(band);
    if (chain.empty()) return;
    bool moved = false;
    if (band.start_new_page && page_has_data_) {
      NewPage();
      moved = true;
    }
    if (band.keep_together) {
      double total = 0;
      for (const auto& b : chain) total += b.height;
      if (y_ + total > Limit() + 0.001 && page_has_data_) {
        NewPage();
        moved = true;
      }
    }
    if (moved) chain = BuildChain(band);
    for (auto& b : chain) {
      if (y_ + b.height > Limit() + 0.001 && page_has_data_) {
        NewPage();
        if (auto again = Build(*b.band)) b = std::move(*again);
      }
      Place(b, y_);
      y_ += b.height;
      page_has_data_ = true;
    }
  }

  // --- sheets ----------------------------------------------------------------

  // The report title comes first on its sheet, above the page header.
  void StartPage(const TReportBand* title = nullptr) {
    if (static_cast<int>(out_.pages.size()) >= kMaxPreparedPages) throw EInvalid(UiText(kTooManyPages));
    const bool first = first_sheet_of_page_;
    first_sheet_of_page_ = false;
    TPreparedPage p;
    p.width = page_->PrintedWidthMm() * kUnitsPerMm;
    p.height = page_->PrintedHeightMm() * kUnitsPerMm;
    p.landscape = page_->landscape;
    double left = page_->margin_left;
    double right = page_->margin_right;
    // Mirrored margins swap on the back of the sheet (even pages).
    if (page_->mirror_margins && out_.pages.size() % 2 == 1) std::swap(left, right);
    p.margin_left = left * kUnitsPerMm;
    p.margin_right = right * kUnitsPerMm;
    p.margin_top = page_->margin_top * kUnitsPerMm;
    p.margin_bottom = page_->margin_bottom * kUnitsPerMm;
    // A sheet of a table holds some hundreds of objects; moving the large
    // prepared texts again and again while the list grows showed in the
    // print benchmark.
    p.objects.reserve(kObjectsPerSheet);
    out_.pages.push_back(std::move(p));
    const TPreparedPage& now = out_.pages.back();
    content_left_ = now.margin_left;
    content_width_ = now.width - now.margin_left - now.margin_right;
    y_ = now.margin_top;
    content_bottom_ = now.height - now.margin_bottom;
    footer_on_this_sheet_ = footer_ != nullptr && (!first || footer_->print_on_first_page);
    footer_height_ = footer_on_this_sheet_ ? footer_->height : 0;
    page_has_data_ = false;
    if (title != nullptr) {
      PrintData(*title);
      page_has_data_ = false;
    }
    if (header_ != nullptr && (!first || header_->print_on_first_page)) {
      if (auto b = Build(*header_)) {
        Place(*b, y_);
        y_ += b->height;
      }
    }
    if (column_header_ != nullptr) {
      if (auto b = Build(*column_header_)) {
        Place(*b, y_);
        y_ += b->height;
      }
    }
  }

  void FinishPage() {
    if (!footer_on_this_sheet_) return;
    if (auto b = Build(*footer_, true)) Place(*b, content_bottom_ - b->height);
  }

  void NewPage() {
    FinishPage();
    StartPage();
  }

  // --- a template page -------------------------------------------------------

  struct TMasterBlock {
    std::vector<const TReportBand*> groups;
    const TReportBand* master = nullptr;
    std::vector<const TReportBand*> details;
    std::vector<const TReportBand*> footers;
  };

  const TReportBand* FooterOf(const TMasterBlock& block, const TReportBand* group) const {
    for (const TReportBand* f : block.footers) {
      if (f->group == group->name) return f;
    }
    return nullptr;
  }

  void RunPage(const TReportPage& page) {
    page_ = &page;
    header_ = footer_ = column_header_ = nullptr;
    const TReportBand* title = nullptr;
    const TReportBand* summary = nullptr;
    std::vector<TMasterBlock> blocks;
    TMasterBlock cur;
    const auto flush = [&] {
      if (cur.master != nullptr) blocks.push_back(std::move(cur));
      cur = TMasterBlock{};
    };
    for (const TReportBand& b : page.bands) {
      switch (b.kind) {
        case TBandKind::kPageHeader:
          header_ = &b;
          break;
        case TBandKind::kPageFooter:
          footer_ = &b;
          break;
        case TBandKind::kColumnHeader:
          column_header_ = &b;
          break;
        case TBandKind::kReportTitle:
          title = &b;
          break;
        case TBandKind::kReportSummary:
          summary = &b;
          break;
        case TBandKind::kGroupHeader:
          if (cur.master != nullptr) flush();
          cur.groups.push_back(&b);
          break;
        case TBandKind::kMasterData:
          if (cur.master != nullptr) flush();
          cur.master = &b;
          break;
        case TBandKind::kDetailData:
          cur.details.push_back(&b);
          break;
        case TBandKind::kGroupFooter:
          cur.footers.push_back(&b);
          break;
        case TBandKind::kChild:
          break;
      }
    }
    flush();

    first_sheet_of_page_ = true;
    StartPage(title);
    for (const TMasterBlock& block : blocks) RunMaster(block);
    if (summary != nullptr) PrintData(*summary);
    FinishPage();
  }

  void RunMaster(const TMasterBlock& block) {
    TReportDataset* ds = block.master->dataset.empty() ? nullptr : source_.Dataset(block.master->dataset);
    const int count = block.master->dataset.empty() ? 1 : (ds != nullptr ? ds->RecordCount() : 0);
    const std::size_t ng = block.groups.size();
    std::vector<std::string> last(ng);
    for (int r = 0; r < count; ++r) {
      if (ds != nullptr) ds->SetRecordNo(r);
      std::vector<std::string> now(ng);
      std::size_t changed = ng;
      for (std::size_t g = 0; g < ng; ++g) {
        now[g] = Expand(block.groups[g]->condition);
        if (changed == ng && (r == 0 || now[g] != last[g])) changed = g;
      }
      if (r > 0 && changed < ng) {
        if (ds != nullptr) ds->SetRecordNo(r - 1);
        for (std::size_t g = ng; g-- > changed;) {
          if (const TReportBand* f = FooterOf(block, block.groups[g])) PrintData(*f);
        }
        if (ds != nullptr) ds->SetRecordNo(r);
      }
      for (std::size_t g = changed; g < ng; ++g) {
        PrintData(*block.groups[g]);
        last[g] = now[g];
      }
      PrintData(*block.master);
      for (const TReportBand* d : block.details) {
        TReportDataset* dds = d->dataset.empty() ? nullptr : source_.Dataset(d->dataset);
        const int n = d->dataset.empty() ? 1 : (dds != nullptr ? dds->RecordCount() : 0);
        for (int k = 0; k < n; ++k) {
          if (dds != nullptr) dds->SetRecordNo(k);
          PrintData(*d);
        }
      }
    }
    if (count > 0) {
      if (ds != nullptr) ds->SetRecordNo(count - 1);
      for (std::size_t g = ng; g-- > 0;) {
        if (const TReportBand* f = FooterOf(block, block.groups[g])) PrintData(*f);
      }
    }
  }

  const TReportTemplate& t_;
  TReportSource& source_;
  const TTextMeasurer& m_;
  const TPrepareOptions& o_;
  TPreparedReport out_;

  const TReportPage* page_ = nullptr;
  const TReportBand* header_ = nullptr;
  const TReportBand* footer_ = nullptr;
  const TReportBand* column_header_ = nullptr;
  bool first_sheet_of_page_ = true;
  bool footer_on_this_sheet_ = false;
  bool page_has_data_ = false;
  double content_left_ = 0;
  double content_width_ = 0;
  double content_bottom_ = 0;
  double footer_height_ = 0;
  double y_ = 0;
};

}  // namespace

TPreparedReport PrepareReport(const TReportTemplate& report, TReportSource& source,
                              const TTextMeasurer& measurer, const TPrepareOptions& options) {
  return TRun(report, source, measurer, options).Run();
}

void LayoutPreparedText(TPreparedText& text, const TTextMeasurer& measurer,
                        const std::vector<TMeasuredLine>* broken) {
  text.lines.clear();
  std::vector<TMeasuredLine> own;
  if (broken == nullptr) {
    own = measurer.BreakLines(text.text, text.font, text.box.width - 2 * kMemoGapX, text.wrap);
    broken = &own;
  }
  const auto& lines = *broken;
  const double lh = measurer.LineHeight(text.font);
  const double ascent = measurer.Ascent(text.font);
  std::size_t keep = lines.size();
  // Lines below the box are cut; the first line always stays.
  const double room = text.box.height - 2 * kMemoGapY + 0.5;
  while (keep > 1 && static_cast<double>(keep) * lh > room) --keep;
  const double total = static_cast<double>(keep) * lh;
  double top = text.box.top + kMemoGapY;
  if (text.valign == TVAlign::kCenter) {
    top = text.box.top + (text.box.height - total) / 2;
  } else if (text.valign == TVAlign::kBottom) {
    top = text.box.Bottom() - kMemoGapY - total;
  }
  for (std::size_t i = 0; i < keep; ++i) {
    TPreparedTextLine l;
    l.text = lines[i].text;
    l.width = lines[i].width;
    switch (text.halign) {
      case THAlign::kRight:
        l.left = text.box.Right() - kMemoGapX - l.width;
        break;
      case THAlign::kCenter:
        l.left = text.box.left + (text.box.width - l.width) / 2;
        break;
      default:
        l.left = text.box.left + kMemoGapX;
        break;
    }
    l.baseline = top + static_cast<double>(i) * lh + ascent;
    text.lines.push_back(std::move(l));
  }
}

}  // namespace orven::report
