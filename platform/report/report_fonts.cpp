#include "platform/report/report_fonts.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <mutex>

namespace orven::report {

namespace {

struct TSubstitution {
  const char* family;
  const char* installed;
};

constexpr TSubstitution kSubstitutions[] = {
    {"Arial", "Liberation Sans"},
    {"Arial Cyr", "Liberation Sans"},
    {"ARIAL", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times New Roman Cyr", "Liberation Serif"},
    {"Verdana", "DejaVu Sans"},
};

// 96 dots an inch: 3,780 dots a metre rounds back to 96.
constexpr int kDotsPerMeter = 3780;

}  // namespace

void RegisterReportFontSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const auto& s : kSubstitutions) QFont::insertSubstitution(s.family, s.installed);
  });
}

std::string SubstitutedFamily(std::string_view family) {
  for (const auto& s : kSubstitutions) {
    if (family == s.family) return s.installed;
  }
  // Qt keys its substitutions without case.
  for (const auto& s : kSubstitutions) {
    if (QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()))
            .compare(QString::fromUtf8(s.family), Qt::CaseInsensitive) == 0)
      return s.installed;
  }
  return std::string(family);
}

QFont MakeReportFont(const TFontSpec& spec) {
  RegisterReportFontSubstitutions();
  QFont f(QString::fromStdString(SubstitutedFamily(spec.family)));
  f.setPointSizeF(spec.size);
  f.setBold(spec.bold);
  f.setItalic(spec.italic);
  f.setUnderline(spec.underline);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return f;
}

TTextMeasurer::TTextMeasurer() : device_(8, 8, QImage::Format_ARGB32) {
  device_.setDotsPerMeterX(kDotsPerMeter);
  device_.setDotsPerMeterY(kDotsPerMeter);
}

const TTextMeasurer::TFontEntry& TTextMeasurer::Entry(const TFontSpec& spec) const {
  if (last_ != nullptr && spec == last_spec_) return *last_;
  const auto key = std::make_tuple(spec.family, spec.size, spec.bold, spec.italic, spec.underline);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    TFontEntry e;
    e.font = MakeReportFont(spec);
    const QFontMetricsF metrics(e.font, &device_);
    e.height = metrics.height();
    e.ascent = metrics.ascent();
    it = fonts_.emplace(key, std::move(e)).first;
  }
  last_ = &it->second;
  last_spec_ = spec;
  return *last_;
}

double TTextMeasurer::LineHeight(const TFontSpec& font) const { return Entry(font).height; }

double TTextMeasurer::Ascent(const TFontSpec& font) const { return Entry(font).ascent; }

double TTextMeasurer::TextWidth(std::string_view text, const TFontSpec& font) const {
  QTextLayout layout(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), Font(font),
                     &device_);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  double w = 0;
  if (line.isValid()) {
    line.setLineWidth(1e7);
    w = line.naturalTextWidth();
  }
  layout.endLayout();
  return w;
}

std::vector<TMeasuredLine> TTextMeasurer::BreakLines(std::string_view text, const TFontSpec& font,
                                                     double width, bool wrap) const {
  std::vector<TMeasuredLine> out;
  QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QStringList paragraphs;
  if (text.find_first_of("\r\n") == std::string_view::npos) {
    paragraphs.push_back(std::move(all));
  } else {
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    all.replace(QChar('\r'), QChar('\n'));
    paragraphs = all.split(QChar('\n'));
  }
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setUseDesignMetrics(true);
  const double line_width = wrap ? std::max(1.0, width) : 1e7;
  for (const QString& p : paragraphs) {
    if (p.isEmpty()) {
      out.push_back({});
      continue;
    }
    QTextLayout layout(p, Font(font), &device_);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(line_width);
      QString piece = p.mid(line.textStart(), line.textLength());
      while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
      out.push_back({piece.toStdString(), line.naturalTextWidth()});
    }
    layout.endLayout();
  }
  return out;
}

}  // namespace orven::report
