#include "platform/report/report_render.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <cmath>
#include <cstdio>

#include "core/errors.h"
#include "core/markup/html_text.h"
#include "core/text/ui_text.h"
#include "platform/file/atomic_file.h"
#include "platform/report/report_fonts.h"

namespace orven::report {

namespace {

constexpr TUiText kNoPages{"В отчете нет страниц", "У звіті немає сторінок"};

long R(double v) { return std::lround(v); }

void DumpText(const TPreparedText& t, std::string& out) {
  char head[160];
  std::snprintf(head, sizeof head, "text %s (%ld,%ld %ldx%ld):", t.name.empty() ? "-" : t.name.c_str(),
                R(t.box.left), R(t.box.top), R(t.box.width), R(t.box.height));
  out += head;
  for (const auto& l : t.lines) out += " \"" + l.text + "\"";
  out += "\n";
}

void DumpRule(const TPreparedRule& r, std::string& out) {
  char line[160];
  std::snprintf(line, sizeof line, "line %s (%ld,%ld)-(%ld,%ld)\n", r.name.empty() ? "-" : r.name.c_str(),
                R(r.x1), R(r.y1), R(r.x2), R(r.y2));
  out += line;
}

QPen PenOf(double width) {
  QPen pen(Qt::black);
  pen.setWidthF(width);
  pen.setCapStyle(Qt::SquareCap);
  return pen;
}

std::string Pt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1fpt", v);
  return b;
}

std::string Px(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2fpx", v);
  return b;
}

}  // namespace

std::string DumpPage(const TPreparedPage& page) {
  std::string out;
  for (const auto& o : page.objects) {
    if (const auto* t = std::get_if<TPreparedText>(&o))
      DumpText(*t, out);
    else
      DumpRule(std::get<TPreparedRule>(o), out);
  }
  return out;
}

std::string DumpReport(const TPreparedReport& report) {
  std::string out;
  for (std::size_t i = 0; i < report.pages.size(); ++i) {
    out += "page " + std::to_string(i + 1) + "\n";
    out += DumpPage(report.pages[i]);
  }
  return out;
}

void PaintPage(QPainter& painter, const TPreparedPage& page) {
  painter.save();
  for (const auto& o : page.objects) {
    if (const auto* r = std::get_if<TPreparedRule>(&o)) {
      painter.setPen(PenOf(r->width));
      painter.drawLine(QPointF(r->x1, r->y1), QPointF(r->x2, r->y2));
      continue;
    }
    const auto& t = std::get<TPreparedText>(o);
    const QRectF box(t.box.left, t.box.top, t.box.width, t.box.height);
    if (!t.lines.empty()) {
      painter.save();
      painter.setClipRect(box);
      painter.setPen(Qt::black);
      painter.setFont(MakeReportFont(t.font));
      for (const auto& l : t.lines)
        painter.drawText(QPointF(l.left, l.baseline), QString::fromStdString(l.text));
      painter.restore();
    }
    if (t.frame != 0 && t.frame_width > 0) {
      painter.setPen(PenOf(t.frame_width));
      if (t.frame & kFrameLeft) painter.drawLine(box.topLeft(), box.bottomLeft());
      if (t.frame & kFrameTop) painter.drawLine(box.topLeft(), box.topRight());
      if (t.frame & kFrameRight) painter.drawLine(box.topRight(), box.bottomRight());
      if (t.frame & kFrameBottom) painter.drawLine(box.bottomLeft(), box.bottomRight());
    }
  }
  painter.restore();
}

QImage RenderPageImage(const TPreparedPage& page, double scale) {
  QImage image(std::max(1, static_cast<int>(std::ceil(page.width * scale))),
               std::max(1, static_cast<int>(std::ceil(page.height * scale))), QImage::Format_ARGB32);
  // 96 dots an inch, as the texts were measured.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(scale, scale);
  PaintPage(painter, page);
  return image;
}

std::string ReportToPdfBytes(const TPreparedReport& report, const TPdfInfo& info) {
  if (report.pages.empty()) throw EInvalid(UiText(kNoPages));
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(96);
    pdf.setTitle(QString::fromStdString(info.title));
    pdf.setCreator(QString::fromStdString(info.creator));
    const auto size_of = [](const TPreparedPage& p) {
      return QPageSize(QSizeF(p.width * 25.4 / kUnitsPerInch, p.height * 25.4 / kUnitsPerInch),
                       QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    };
    pdf.setPageSize(size_of(report.pages.front()));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
      if (i > 0) {
        pdf.setPageSize(size_of(report.pages[i]));
        pdf.newPage();
      }
      PaintPage(painter, report.pages[i]);
    }
    painter.end();
  }
  return bytes.toStdString();
}

void WritePdf(const TPreparedReport& report, const std::filesystem::path& path, const TPdfInfo& info) {
  WriteFileAtomically(path, ReportToPdfBytes(report, info), 0644);
}

std::string ReportToHtml(const TPreparedReport& report, const std::string& title) {
  std::string out =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + HtmlEscapeAttribute(title) +
      "</title>\n<style>.page{position:relative;margin:8px auto;background:#fff;border:1px solid #ccc;"
      "overflow:hidden}.t{position:absolute;box-sizing:border-box;white-space:pre;overflow:hidden;"
      "line-height:1}.l{position:absolute}</style></head>\n<body>\n";
  for (const TPreparedPage& page : report.pages) {
    out += "<div class=\"page\" style=\"width:" + Px(page.width) + ";height:" + Px(page.height) + "\">\n";
    for (const auto& o : page.objects) {
      if (const auto* r = std::get_if<TPreparedRule>(&o)) {
        const double left = std::min(r->x1, r->x2);
        const double top = std::min(r->y1, r->y2);
        out += "<div class=\"l\" style=\"left:" + Px(left) + ";top:" + Px(top) +
               ";width:" + Px(std::max(std::fabs(r->x2 - r->x1), r->width)) +
               ";height:" + Px(std::max(std::fabs(r->y2 - r->y1), r->width)) + ";background:#000\"></div>\n";
        continue;
      }
      const auto& t = std::get<TPreparedText>(o);
      std::string style =
          "left:" + Px(t.box.left) + ";top:" + Px(t.box.top) + ";width:" + Px(t.box.width) +
          ";height:" + Px(t.box.height) + ";font-family:'" + HtmlEscapeAttribute(t.font.family) + "','" +
          HtmlEscapeAttribute(SubstitutedFamily(t.font.family)) + "';font-size:" + Pt(t.font.size);
      if (t.font.bold) style += ";font-weight:bold";
      if (t.font.italic) style += ";font-style:italic";
      const std::string border = Px(t.frame_width) + " solid #000";
      if (t.frame & kFrameLeft) style += ";border-left:" + border;
      if (t.frame & kFrameTop) style += ";border-top:" + border;
      if (t.frame & kFrameRight) style += ";border-right:" + border;
      if (t.frame & kFrameBottom) style += ";border-bottom:" + border;
      out += "<div class=\"t\" style=\"" + style + "\">";
      for (const auto& l : t.lines) {
        out += "<div style=\"position:absolute;left:" + Px(l.left - t.box.left) +
               ";top:" + Px(l.baseline - t.box.top - t.font.size * kUnitsPerInch / 72.0) + "\">" +
               HtmlEscapeAttribute(l.text) + "</div>";
      }
      out += "</div>\n";
    }
    out += "</div>\n";
  }
  out += "</body></html>\n";
  return out;
}

void WriteHtml(const TPreparedReport& report, const std::filesystem::path& path, const std::string& title) {
  WriteFileAtomically(path, ReportToHtml(report, title), 0644);
}

}  // namespace orven::report
