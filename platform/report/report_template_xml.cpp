#include "platform/report/report_template_xml.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <pugixml.hpp>
#include <sstream>

#include "core/crypto/builtin_keys.h"
#include "core/crypto/cipher_stream.h"
#include "core/markup/xml_document.h"
#include "core/text/ui_text.h"
#include "platform/report/page_setup.h"
#include "platform/report/report_pack.h"

namespace orven::report {

namespace {

constexpr TUiText kReportLoadError{"Ошибка загрузки отчета", "Помилка завантаження звіту"};

[[noreturn]] void Fail(const std::string& detail) { throw EReportLoadError(detail); }

std::string Where(const pugi::xml_node& node) {
  const std::string name = node.attribute("name").value();
  return "<" + std::string(node.name()) + (name.empty() ? "" : " name=\"" + name + "\"") + ">";
}

class TReader {
 public:
  TReportTemplate Read(const pugi::xml_node& root) {
    if (std::string_view(root.name()) != "report") Fail("the root element is not <report>");
    CheckAttributes(root, {"name", "version"});
    TReportTemplate t;
    t.name = root.attribute("name").value();
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element) continue;
      Count(n, 1);
      const std::string_view el = n.name();
      if (el == "variable") {
        CheckAttributes(n, {"name", "value"});
        const std::string name = n.attribute("name").value();
        if (name.empty()) Fail(Where(n) + ": a variable without a name");
        t.variables.emplace_back(name, Text(n.attribute("value").value(), n));
      } else if (el == "style") {
        CheckAttributes(n, {"name", "font", "size", "bold", "italic", "underline"});
        const std::string name = n.attribute("name").value();
        if (name.empty()) Fail(Where(n) + ": a style without a name");
        t.styles[name] = ReadFont(n, TFontSpec{});
      } else if (el == "page") {
        if (t.pages.size() >= kMaxTemplatePages) Fail("too many pages");
        t.pages.push_back(ReadPage(n));
      } else {
        Fail(Where(n) + ": unknown element");
      }
    }
    if (t.pages.empty()) Fail("a template without pages");
    return t;
  }

 private:
  void Count(const pugi::xml_node& n, std::size_t depth) {
    if (++objects_ > kMaxTemplateObjects) Fail("too many objects");
    if (depth > kMaxTemplateDepth) Fail(Where(n) + ": nested too deep");
  }

  static void CheckAttributes(const pugi::xml_node& n, std::initializer_list<std::string_view> known) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      bool ok = false;
      for (const auto k : known) ok = ok || k == a.name();
      if (!ok) Fail(Where(n) + ": unknown attribute " + a.name());
    }
  }

  static std::string Text(const char* value, const pugi::xml_node& n) {
    std::string s = value;
    if (s.size() > kMaxTemplateTextChars) Fail(Where(n) + ": text too long");
    return s;
  }

  static double Number(const pugi::xml_node& n, const char* attr, double def, double lo, double hi) {
    const pugi::xml_attribute a = n.attribute(attr);
    if (!a) return def;
    const std::string_view s = a.value();
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < lo || v > hi)
      Fail(Where(n) + ": bad number " + attr + "=\"" + std::string(s) + "\"");
    return v;
  }

  static double Coord(const pugi::xml_node& n, const char* attr) {
    return Number(n, attr, 0, -kMaxTemplateCoordinate, kMaxTemplateCoordinate);
  }
  static double Size(const pugi::xml_node& n, const char* attr) {
    return Number(n, attr, 0, 0, kMaxTemplateCoordinate);
  }

  static bool Flag(const pugi::xml_node& n, const char* attr, bool def) {
    const pugi::xml_attribute a = n.attribute(attr);
    if (!a) return def;
    const std::string_view s = a.value();
    if (s == "1" || s == "true") return true;
    if (s == "0" || s == "false") return false;
    Fail(Where(n) + ": bad switch " + attr + "=\"" + std::string(s) + "\"");
  }

  static TReportExpression Condition(const pugi::xml_node& n, const char* attr) {
    try {
      return TReportExpression::Parse(n.attribute(attr).value());
    } catch (const EInvalid& e) {
      Fail(Where(n) + ": " + attr + ": " + e.what());
    }
  }

  static TFontSpec ReadFont(const pugi::xml_node& n, TFontSpec f) {
    if (n.attribute("font")) {
      f.family = n.attribute("font").value();
      if (f.family.empty() || f.family.size() > 64) Fail(Where(n) + ": bad font name");
    }
    f.size = Number(n, "size", f.size, 1, 200);
    f.bold = Flag(n, "bold", f.bold);
    f.italic = Flag(n, "italic", f.italic);
    f.underline = Flag(n, "underline", f.underline);
    return f;
  }

  TReportPage ReadPage(const pugi::xml_node& n) {
    CheckAttributes(n, {"name", "paperWidth", "paperHeight", "orientation", "marginLeft", "marginTop",
                        "marginRight", "marginBottom", "mirror"});
    TReportPage p;
    p.name = n.attribute("name").value();
    p.paper_width = Number(n, "paperWidth", 210, 10, 5000);
    p.paper_height = Number(n, "paperHeight", 297, 10, 5000);
    const std::string_view o = n.attribute("orientation").value();
    if (o == "landscape") {
      p.landscape = true;
    } else if (!o.empty() && o != "portrait") {
      Fail(Where(n) + ": bad orientation");
    }
    p.margin_left = Number(n, "marginLeft", 20, 0, 500);
    p.margin_top = Number(n, "marginTop", 10, 0, 500);
    p.margin_right = Number(n, "marginRight", 10, 0, 500);
    p.margin_bottom = Number(n, "marginBottom", 10, 0, 500);
    p.mirror_margins = Flag(n, "mirror", false);
    for (pugi::xml_node b = n.first_child(); b; b = b.next_sibling()) {
      if (b.type() != pugi::node_element) continue;
      Count(b, 2);
      if (std::string_view(b.name()) != "band") Fail(Where(b) + ": unknown element in a page");
      p.bands.push_back(ReadBand(b));
    }
    return p;
  }

  TReportBand ReadBand(const pugi::xml_node& n) {
    CheckAttributes(
        n, {"kind", "name", "height", "dataset", "condition", "group", "child", "outline", "visibleIf",
            "visible", "keepTogether", "newPage", "printOnFirstPage", "bottomLineOnLowest"});
    TReportBand b;
    const auto kind = BandKindFromName(n.attribute("kind").value());
    if (!kind) Fail(Where(n) + ": unknown band kind \"" + std::string(n.attribute("kind").value()) + "\"");
    b.kind = *kind;
    b.name = n.attribute("name").value();
    if (b.name.empty()) Fail("a band without a name");
    b.height = Size(n, "height");
    b.dataset = n.attribute("dataset").value();
    b.condition = Text(n.attribute("condition").value(), n);
    b.group = n.attribute("group").value();
    b.child = n.attribute("child").value();
    b.outline = Text(n.attribute("outline").value(), n);
    b.visible_if = Condition(n, "visibleIf");
    b.visible = Flag(n, "visible", true);
    b.keep_together = Flag(n, "keepTogether", false);
    b.start_new_page = Flag(n, "newPage", false);
    b.print_on_first_page = Flag(n, "printOnFirstPage", true);
    b.bottom_line_on_lowest = Flag(n, "bottomLineOnLowest", false);
    if (b.kind == TBandKind::kGroupFooter && b.group.empty())
      Fail(Where(n) + ": a group footer without its group");
    for (pugi::xml_node o = n.first_child(); o; o = o.next_sibling()) {
      if (o.type() != pugi::node_element) continue;
      Count(o, 3);
      if (std::string_view(o.name()) == "variant") {
        CheckAttributes(o, {"when", "height"});
        TBandVariant v;
        v.when = Condition(o, "when");
        v.height = o.attribute("height") ? Size(o, "height") : b.height;
        for (pugi::xml_node vo = o.first_child(); vo; vo = vo.next_sibling()) {
          if (vo.type() != pugi::node_element) continue;
          Count(vo, 4);
          v.objects.push_back(ReadObject(vo));
        }
        b.variants.push_back(std::move(v));
      } else {
        b.objects.push_back(ReadObject(o));
      }
    }
    return b;
  }

  TReportObject ReadObject(const pugi::xml_node& n) {
    const std::string_view el = n.name();
    if (el == "line") {
      CheckAttributes(n, {"name", "x1", "y1", "x2", "y2", "width", "visible"});
      TReportLine l;
      l.name = n.attribute("name").value();
      l.x1 = Coord(n, "x1");
      l.y1 = Coord(n, "y1");
      l.x2 = Coord(n, "x2");
      l.y2 = Coord(n, "y2");
      l.width = Number(n, "width", 1, 0, 50);
      l.visible = Flag(n, "visible", true);
      return l;
    }
    if (el != "memo") Fail(Where(n) + ": unknown element in a band");
    CheckAttributes(n, {"name",   "tag",    "style", "left",    "top",       "width", "height",
                        "halign", "valign", "wrap",  "stretch", "visible",   "frame", "frameWidth",
                        "font",   "size",   "bold",  "italic",  "underline", "text"});
    TReportMemo m;
    m.name = n.attribute("name").value();
    m.tag = static_cast<int>(Number(n, "tag", 0, -1000000, 1000000));
    m.style = n.attribute("style").value();
    m.box = {Coord(n, "left"), Coord(n, "top"), Size(n, "width"), Size(n, "height")};
    const std::string_view h = n.attribute("halign").value();
    if (h == "center") {
      m.halign = THAlign::kCenter;
    } else if (h == "right") {
      m.halign = THAlign::kRight;
    } else if (h == "justify") {
      m.halign = THAlign::kJustify;
    } else if (!h.empty() && h != "left") {
      Fail(Where(n) + ": bad halign");
    }
    const std::string_view v = n.attribute("valign").value();
    if (v == "center") {
      m.valign = TVAlign::kCenter;
    } else if (v == "bottom") {
      m.valign = TVAlign::kBottom;
    } else if (!v.empty() && v != "top") {
      Fail(Where(n) + ": bad valign");
    }
    m.wrap = Flag(n, "wrap", true);
    m.stretch = Flag(n, "stretch", false);
    m.visible = Flag(n, "visible", true);
    for (const char c : std::string_view(n.attribute("frame").value())) {
      switch (c) {
        case 'l':
          m.frame |= kFrameLeft;
          break;
        case 't':
          m.frame |= kFrameTop;
          break;
        case 'r':
          m.frame |= kFrameRight;
          break;
        case 'b':
          m.frame |= kFrameBottom;
          break;
        default:
          Fail(Where(n) + ": bad frame");
      }
    }
    m.frame_width = Number(n, "frameWidth", 1, 0, 50);
    if (n.attribute("font") || n.attribute("size") || n.attribute("bold") || n.attribute("italic") ||
        n.attribute("underline"))
      m.font = ReadFont(n, TFontSpec{});
    m.text = n.attribute("text") ? Text(n.attribute("text").value(), n) : Text(n.text().get(), n);
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element) Fail(Where(n) + ": an element inside a memo");
    }
    return m;
  }

  std::size_t objects_ = 0;
};

const TStreamI& TemplateCipher() {
  static const TStreamI cipher = [] {
    TStreamI c;
    c.Init(kBuiltinSecureTextKey);
    return c;
  }();
  return cipher;
}

}  // namespace

EReportLoadError::EReportLoadError(std::string detail)
    : EInvalid(ReportLoadErrorText()), detail_(std::move(detail)) {}

std::string ReportLoadErrorText() { return UiText(kReportLoadError); }

TReportTemplate ReadTemplateXml(std::string_view bytes) {
  if (bytes.size() > kMaxTemplateBytes) Fail("the file is too large");
  if (bytes.find('\0') != std::string_view::npos) Fail("a NUL byte inside the text");
  // The parser forgives text before the root; a template has none, and
  // garbled leading bytes are a damaged file.
  std::string_view head = bytes;
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  const std::size_t first = head.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || head[first] != '<') Fail("no markup at the start");
  pugi::xml_document doc;
  try {
    LoadXmlFromBytes(doc, bytes);
  } catch (const EInvalid& e) {
    Fail(std::string("malformed XML: ") + e.what());
  }
  return TReader().Read(doc.document_element());
}

std::string DecipherTemplate(std::string_view rep_bytes) {
  if (rep_bytes.empty()) Fail("an empty file");
  if (rep_bytes.size() > kMaxTemplateBytes + 8) Fail("the file is too large");
  // The cipher writes whole blocks and always pads; anything else was cut
  // short or is no template of ours.
  if (rep_bytes.size() % 8 != 0) Fail("the file is not made of whole cipher blocks");
  std::string plain(rep_bytes);
  TemplateCipher().DecipherBlocks(reinterpret_cast<std::uint8_t*>(plain.data()), plain.size());
  if (plain.back() != '\0') Fail("the padding is missing");
  const std::size_t end = plain.find_last_not_of('\0');
  if (end == std::string::npos) Fail("nothing but padding");
  if (plain.size() - (end + 1) > 8) Fail("more padding than one block");
  plain.resize(end + 1);
  return plain;
}

std::string EncipherTemplate(std::string_view plain_bytes) {
  if (plain_bytes.size() > kMaxTemplateBytes) Fail("the file is too large");
  std::string out(plain_bytes);
  out.append(8 - out.size() % 8, '\0');
  TemplateCipher().EncipherBlocks(reinterpret_cast<std::uint8_t*>(out.data()), out.size());
  return out;
}

TReportTemplate LoadTemplateFile(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) Fail("cannot read " + path.string() + ": " + ec.message());
  if (size > kMaxTemplateBytes + 8) Fail("the file is too large");
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot open " + path.string());
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) Fail("cannot read " + path.string());
  const std::string bytes = buf.str();
  if (path.extension() == ".rep") return ReadTemplateXml(DecipherTemplate(bytes));
  return ReadTemplateXml(bytes);
}

std::filesystem::path TemplatePath(const std::filesystem::path& data_folder, int number, int kind, bool dbn) {
  static constexpr const char* kFolders[] = {"UA", "UA2", "UA3"};
  static constexpr const char* kSuffixes[] = {"", "z", "a"};
  if (kind < 0 || kind > 2 || number < 0) return {};
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", number);
  std::string name = std::string(digits) + kSuffixes[kind] + (dbn ? "_DBN" : "") + ".rep";
  return data_folder / "report" / kFolders[kind] / name;
}

TReportTemplate LoadFormTemplate(const std::filesystem::path& data_folder, const TFormTemplate& form) {
  const std::filesystem::path path = TemplatePath(data_folder, form.number, form.kind, form.dbn);
  if (path.empty())
    Fail("no template for form " + std::to_string(form.number) + " of kind " + std::to_string(form.kind));
  TReportTemplate t = LoadTemplateFile(path);
  if (!form.design) {
    EnsurePageFooters(t);
    if (form.settings != nullptr) ApplyPageSetup(t, *form.settings);
  }
  return t;
}

}  // namespace orven::report
