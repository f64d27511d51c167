#include "platform/report/report_xlsx.h"

#include <stdlib.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "core/errors.h"
#include "core/text/ui_text.h"
#include "platform/file/atomic_file.h"

namespace orven::report {

namespace {

constexpr TUiText kNoPages{"В отчете нет страниц", "У звіті немає сторінок"};
constexpr TUiText kXlsxFailed{"Не удалось записать книгу Excel", "Не вдалося записати книгу Excel"};

// Edges closer than this (units) are one grid line.
constexpr double kSnap = 1.5;

std::vector<double> Snapped(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::vector<double> out;
  for (const double x : v) {
    if (out.empty() || x - out.back() > kSnap) out.push_back(x);
  }
  return out;
}

std::size_t IndexOf(const std::vector<double>& edges, double x) {
  const auto it = std::lower_bound(edges.begin(), edges.end(), x - kSnap);
  return static_cast<std::size_t>(std::min<std::ptrdiff_t>(it - edges.begin(), std::ssize(edges) - 1));
}

struct TPlaced {
  const TPreparedText* text;
  double top;  // on the sheet: the page's offset added
};

class TFormats {
 public:
  explicit TFormats(lxw_workbook* wb) : wb_(wb) {}

  lxw_format* Get(const TPreparedText& t, int decimals) {
    const auto key =
        std::make_tuple(t.font.family, t.font.size, t.font.bold, t.font.italic, static_cast<int>(t.halign),
                        static_cast<int>(t.valign), t.wrap, t.frame, decimals);
    auto it = formats_.find(key);
    if (it != formats_.end()) return it->second;
    lxw_format* f = workbook_add_format(wb_);
    format_set_font_name(f, t.font.family.c_str());
    format_set_font_size(f, t.font.size);
    if (t.font.bold) format_set_bold(f);
    if (t.font.italic) format_set_italic(f);
    switch (t.halign) {
      case THAlign::kCenter:
        format_set_align(f, LXW_ALIGN_CENTER);
        break;
      case THAlign::kRight:
        format_set_align(f, LXW_ALIGN_RIGHT);
        break;
      case THAlign::kJustify:
        format_set_align(f, LXW_ALIGN_JUSTIFY);
        break;
      default:
        format_set_align(f, LXW_ALIGN_LEFT);
    }
    format_set_align(f, t.valign == TVAlign::kCenter   ? LXW_ALIGN_VERTICAL_CENTER
                        : t.valign == TVAlign::kBottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                       : LXW_ALIGN_VERTICAL_TOP);
    if (t.wrap) format_set_text_wrap(f);
    if (t.frame & kFrameLeft) format_set_left(f, LXW_BORDER_THIN);
    if (t.frame & kFrameTop) format_set_top(f, LXW_BORDER_THIN);
    if (t.frame & kFrameRight) format_set_right(f, LXW_BORDER_THIN);
    if (t.frame & kFrameBottom) format_set_bottom(f, LXW_BORDER_THIN);
    if (decimals >= 0) {
      std::string fmt = "#,##0";
      if (decimals > 0) fmt += "." + std::string(static_cast<std::size_t>(decimals), '0');
      format_set_num_format(f, fmt.c_str());
    }
    formats_.emplace(key, f);
    return f;
  }

 private:
  lxw_workbook* wb_;
  std::map<std::tuple<std::string, double, bool, bool, int, int, bool, unsigned, int>, lxw_format*> formats_;
};

std::string SheetName(const std::string& title, std::size_t index) {
  std::string name;
  for (const char c : title) {
    if (std::string_view("[]:*?/\\'").find(c) == std::string_view::npos) name += c;
  }
  // 31 characters at most; cut on a character boundary of the UTF-8 text.
  std::size_t chars = 0;
  std::size_t cut = 0;
  for (; cut < name.size(); ++cut) {
    if ((static_cast<unsigned char>(name[cut]) & 0xC0) != 0x80 && ++chars > 28) break;
  }
  name.resize(cut);
  return (name.empty() ? std::string("Лист") : name) + " " + std::to_string(index + 1);
}

void WriteSheet(lxw_workbook* wb, TFormats& formats, const TPreparedReport& report, int first, int count,
                const std::string& title, std::size_t index) {
  lxw_worksheet* ws = workbook_add_worksheet(wb, SheetName(title, index).c_str());
  if (ws == nullptr) throw EInvalid(UiText(kXlsxFailed));
  std::vector<TPlaced> placed;
  std::vector<double> xs, ys;
  double offset = 0;
  for (int p = first; p < first + count; ++p) {
    const TPreparedPage& page = report.pages[static_cast<std::size_t>(p)];
    for (const auto& o : page.objects) {
      const auto* t = std::get_if<TPreparedText>(&o);
      if (t == nullptr || t->box.width < 1 || t->box.height < 1) continue;
      const double top = offset + t->box.top - page.margin_top;
      placed.push_back({t, top});
      xs.push_back(t->box.left - page.margin_left);
      xs.push_back(t->box.Right() - page.margin_left);
      ys.push_back(top);
      ys.push_back(top + t->box.height);
    }
    offset += page.height - page.margin_top - page.margin_bottom;
  }
  if (placed.empty()) return;
  const std::vector<double> cols = Snapped(xs);
  const std::vector<double> rows = Snapped(ys);
  for (std::size_t c = 0; c + 1 < cols.size(); ++c) {
    worksheet_set_column_pixels(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                static_cast<std::uint32_t>(std::lround(cols[c + 1] - cols[c])), nullptr);
  }
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    worksheet_set_row_pixels(ws, static_cast<lxw_row_t>(r),
                             static_cast<std::uint32_t>(std::lround(rows[r + 1] - rows[r])), nullptr);
  }
  // The sheet's first page's margin is the grid's zero: texts are placed by
  // their left edge less the page's left margin.
  const double margin = report.pages[static_cast<std::size_t>(first)].margin_left;
  std::map<std::pair<std::size_t, std::size_t>, bool> taken;
  for (const TPlaced& pl : placed) {
    const TPreparedText& t = *pl.text;
    const std::size_t c1 = IndexOf(cols, t.box.left - margin);
    std::size_t c2 = IndexOf(cols, t.box.Right() - margin);
    const std::size_t r1 = IndexOf(rows, pl.top);
    std::size_t r2 = IndexOf(rows, pl.top + t.box.height);
    if (c2 > c1) --c2;
    if (r2 > r1) --r2;
    // Overlapping boxes: the first one keeps the cells.
    bool free = true;
    for (std::size_t r = r1; r <= r2 && free; ++r) {
      for (std::size_t c = c1; c <= c2 && free; ++c) free = !taken.contains({r, c});
    }
    if (!free) continue;
    for (std::size_t r = r1; r <= r2; ++r) {
      for (std::size_t c = c1; c <= c2; ++c) taken[{r, c}] = true;
    }
    std::string text;
    for (const auto& l : t.lines) text += (text.empty() ? "" : "\n") + l.text;
    int decimals = -1;
    const auto number = PrintedNumber(t.text, &decimals);
    lxw_format* f = formats.Get(t, number ? decimals : -1);
    const auto row = static_cast<lxw_row_t>(r1);
    const auto col = static_cast<lxw_col_t>(c1);
    if (r2 > r1 || c2 > c1) {
      worksheet_merge_range(ws, row, col, static_cast<lxw_row_t>(r2), static_cast<lxw_col_t>(c2), "", f);
    }
    if (number) {
      worksheet_write_number(ws, row, col, *number, f);
    } else if (!t.text.empty()) {
      worksheet_write_string(ws, row, col, t.text.c_str(), f);
    } else if (r2 == r1 && c2 == c1) {
      worksheet_write_blank(ws, row, col, f);
    }
  }
}

std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream b;
  b << in.rdbuf();
  return b.str();
}

}  // namespace

std::optional<double> PrintedNumber(std::string_view text, int* decimals) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string plain;
  bool minus = false;
  bool separator = false;
  int after = 0;
  int digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-' && i == 0) {
      minus = true;
    } else if (c >= '0' && c <= '9') {
      plain += c;
      ++digits;
      if (separator) ++after;
    } else if ((c == ',' || c == '.') && !separator && digits > 0) {
      separator = true;
      plain += '.';
    } else if (c == ' ' && !separator && digits > 0) {
      // A blank between thousands.
    } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0' && !separator && digits > 0) {
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || (separator && after == 0) || plain.size() > 20) return std::nullopt;
  if (decimals != nullptr) *decimals = after;
  const double v = std::strtod(plain.c_str(), nullptr);
  return minus ? -v : v;
}

namespace {

struct TSheetRange {
  int first = 0;
  int count = 0;
  std::string title;
};

std::vector<TSheetRange> Sheets(const TPreparedReport& report) {
  const int total = static_cast<int>(report.pages.size());
  std::vector<TSheetRange> out;
  if (report.parts.empty()) {
    out.push_back({0, total, ""});
    return out;
  }
  for (const TReportPartInfo& part : report.parts) {
    const int first = std::clamp(part.first_page - 1, 0, total);
    out.push_back({first, std::clamp(part.page_count, 0, total - first), part.title});
  }
  return out;
}

// A private folder made by mkdtemp, removed with everything in it.
class TWorkFolder {
 public:
  TWorkFolder() {
    char tmpl[] = "/tmp/orven_xlsx_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) throw EInvalid(UiText(kXlsxFailed));
    path_ = tmpl;
  }
  ~TWorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);  // a leftover temporary folder is harmless
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BuildWorkbook(const std::filesystem::path& file, const std::filesystem::path& tmpdir,
                   const TPreparedReport& report, const std::vector<TSheetRange>& sheets) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  const std::string tmp = tmpdir.string();
  options.tmpdir = const_cast<char*>(tmp.c_str());
  lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
  if (wb == nullptr) throw EInvalid(UiText(kXlsxFailed));
  try {
    TFormats formats(wb);
    for (std::size_t i = 0; i < sheets.size(); ++i)
      WriteSheet(wb, formats, report, sheets[i].first, sheets[i].count, sheets[i].title, i);
  } catch (...) {
    workbook_close(wb);
    throw;
  }
  if (workbook_close(wb) != LXW_NO_ERROR) throw EInvalid(UiText(kXlsxFailed));
}

}  // namespace

void WriteXlsx(const TPreparedReport& report, const std::filesystem::path& path) {
  if (report.pages.empty()) throw EInvalid(UiText(kNoPages));
  // libxlsxwriter writes a file of its own; it is written in a private
  // folder and put in place whole.
  const TWorkFolder work;
  const auto book = work.Path() / "book.xlsx";
  BuildWorkbook(book, work.Path(), report, Sheets(report));
  WriteFileAtomically(path, ReadBytes(book), 0644);
}

void WriteXlsxWorkbooks(const TPreparedReport& report, const std::filesystem::path& zip_path) {
  if (report.pages.empty()) throw EInvalid(UiText(kNoPages));
  const TWorkFolder work;
  const auto sheets = Sheets(report);
  std::vector<std::pair<std::string, std::filesystem::path>> books;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string name = SheetName(sheets[i].title, i) + ".xlsx";
    const auto file = work.Path() / ("book" + std::to_string(i + 1) + ".xlsx");
    BuildWorkbook(file, work.Path(), report, {sheets[i]});
    books.emplace_back(name, file);
  }
  const auto zip_file = work.Path() / "pack.zip";
  int err = 0;
  zip_t* zip = zip_open(zip_file.c_str(), ZIP_CREATE | ZIP_EXCL, &err);
  if (zip == nullptr) throw EInvalid(UiText(kXlsxFailed));
  for (const auto& [name, file] : books) {
    zip_source_t* src = zip_source_file(zip, file.c_str(), 0, -1);
    if (src == nullptr || zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
      if (src != nullptr) zip_source_free(src);
      zip_discard(zip);
      throw EInvalid(UiText(kXlsxFailed));
    }
  }
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    throw EInvalid(UiText(kXlsxFailed));
  }
  WriteFileAtomically(zip_path, ReadBytes(zip_file), 0644);
}

}  // namespace orven::report
