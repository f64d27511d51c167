#include "core/markup/html_text.h"

#include "core/text/chars.h"
#include "core/text/text_util.h"

namespace orven {
namespace {

std::string Row(const TChars& number, const TChars& name, const TChars& percent) {
  return "<tr><td width=50><p align=center>" + HtmlEscapeText(FromChars(number)) + "</p></td>" +
         "<td><p align=left>" + HtmlEscapeText(FromChars(name)) + "</p></td>" +
         "<td width=50><p align=center>" + HtmlEscapeText(FromChars(percent)) + "</p></td></tr>";
}

}  // namespace

std::string HtmlSafeText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 25)
      c = ' ';
    else if (c == '"')
      c = '\'';
    else if (c == '<')
      c = '(';
    else if (c == '>')
      c = ')';
  }
  return out;
}

std::string TextOrNbsp(std::string_view text) { return text.empty() ? "&nbsp;" : std::string(text); }

namespace {

std::string Escaped(std::string_view text, bool apostrophe) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        if (apostrophe)
          out += "&#39;";
        else
          out.push_back(c);
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string HtmlEscapeText(std::string_view text) { return Escaped(text, false); }

std::string HtmlEscapeAttribute(std::string_view text) { return Escaped(text, true); }

std::string HtmlTableStart() {
  return "<table border=\"1\" width=\"100%\" cellspacing=\"0\"  cellpadding=\"1pt\" "
         "style=\"border-collapse : collapse\">";
}

std::string HtmlTableEnd() { return "</table>"; }

std::string CompositionToHtml(std::string_view text) {
  std::string out = "<html><body lang=RU>";
  if (text.empty()) return out + "</body></html>";
  TChars t = ToChars(text);
  if (const std::size_t q = t.find(U"??%"); q != TChars::npos) t.replace(q, 3, U"30%");

  const std::size_t n = t.size();
  std::size_t i = 0;
  int rows = 0;
  bool done = false;
  while (i < n && !done) {
    // Number: blanks, points and digits.
    TChars number;
    while (i < n && (t[i] == ' ' || t[i] == '.' || IsDigitChar(t[i]))) number.push_back(t[i++]);
    if (i >= n) break;
    number = TChars(TrimCharsView(number));

    // Name and percentage.
    TChars name, percent, collected;
    for (;;) {
      if (i >= n) {
        // A closing name with neither number nor percentage is no row: a
        // text without numbers and percentages shows no table.
        name = number.empty() ? TChars() : TChars(TrimCharsView(collected));
        done = true;
        break;
      }
      const char32_t c = t[i];
      if (c == ':') {
        name = TChars(TrimCharsView(collected));
        name.push_back(':');
        ++i;
        break;
      }
      if (c != '%') {
        collected.push_back(c);
        ++i;
        continue;
      }
      // "%" closes a percentage: the trailing run of blanks, "%", points and
      // digits is the percentage, the rest the name.
      collected.push_back('%');
      std::size_t k = collected.size();
      while (k > 0 && (collected[k - 1] == ' ' || collected[k - 1] == '%' || collected[k - 1] == '.' ||
                       IsDigitChar(collected[k - 1])))
        --k;
      percent = TChars(TrimCharsView(TCharsView(collected).substr(k)));
      name = TChars(TrimCharsView(TCharsView(collected).substr(0, k)));
      ++i;
      if (i >= n) {
        done = true;
        break;
      }
      if (t[i] == '.' || t[i] == ';') {
        ++i;
        break;
      }
      if (t[i] != ':') break;  // the next item begins here
      // A note after "%:" belongs to the name, up to a number followed by "."
      // that begins the next item.
      name.push_back(':');
      ++i;
      TChars tail;
      for (;;) {
        if (i >= n) {
          name += TrimCharsView(tail);
          done = true;
          break;
        }
        if (IsDigitChar(t[i])) {
          std::size_t j = i;
          while (j < n && IsDigitChar(t[j])) ++j;
          if (j < n && t[j] == '.') {
            name += TrimCharsView(tail);
            break;
          }
          name += tail;
          name.append(t, i, j - i);
          tail.clear();
          i = j;
          continue;
        }
        tail.push_back(t[i++]);
      }
      break;
    }

    if (!number.empty() || !name.empty() || !percent.empty()) {
      if (!name.empty() && (name.back() == ',' || name.back() == '.')) name.back() = ' ';
      if (rows++ == 0) out += HtmlTableStart();
      out += Row(number, name, percent);
    }
  }
  if (rows > 0) out += HtmlTableEnd();
  return out + "</body></html>";
}

std::string StripTags(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find('<', pos);
    const std::size_t close = text.find('>', pos);
    if (open == std::string_view::npos || close == std::string_view::npos || open > close) break;
    out.append(text, pos, open - pos);
    pos = close + 1;
  }
  out.append(text.substr(pos));
  return out;
}

std::string SetTagText(std::string_view text, std::string_view inner) {
  if (IsEmptyOrSpaces(inner)) return StripTags(text);
  const std::size_t open = text.find('<');
  const std::size_t close = text.find('>');
  if (open != std::string_view::npos && close != std::string_view::npos && open < close)
    return std::string(text.substr(0, open + 1)) + std::string(inner) + std::string(text.substr(close));
  return "<" + std::string(inner) + "> " + std::string(text);
}

std::string BalanceAngleBrackets(std::string_view text) {
  const bool has_open = text.find('<') != std::string_view::npos;
  const bool has_close = text.find('>') != std::string_view::npos;
  if (has_open && !has_close) return std::string(text) + ">";
  if (has_close && !has_open) return "<" + std::string(text);
  return std::string(text);
}

std::string ExtractUrl(std::string_view text) {
  std::size_t p = text.find("http://");
  if (p == std::string_view::npos) p = text.find("https://");
  if (p == std::string_view::npos) return {};
  const std::size_t e = text.find_first_of(" \r\n", p);
  return std::string(text.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p));
}

std::string UrlWithoutPath(std::string_view url) {
  const std::size_t p = url.find("://");
  if (p == std::string_view::npos) return std::string(url);
  // from the second character of the host on
  const std::size_t slash = url.find('/', p + 4);
  if (slash == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, slash));
}

}  // namespace orven
