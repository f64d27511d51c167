#include "model/dopz/item_of_sostav_svod.h"

#include <charconv>
#include <optional>
#include <vector>

#include "core/number/number_format.h"
#include "core/number/number_text.h"
#include "core/stream/tagged.h"
#include "core/text/chars.h"

namespace orven {

namespace {

constexpr char kNameValueSeparator = '@';

// Comma text: an entry holding a blank, a control character, a comma or a
// quote is written in quotes with its quotes doubled.
std::string QuoteEntry(const std::string& s) {
  bool needs = false;
  for (char c : s)
    if (static_cast<unsigned char>(c) <= 32 || c == '"' || c == ',') needs = true;
  if (!needs) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string JoinCommaText(const std::vector<std::string>& entries) {
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ',';
    out += QuoteEntry(entries[i]);
  }
  return out;
}

// Splits comma text the way the class library's string lists read it: blanks
// around entries are dropped, unquoted entries end at a blank or comma, a
// quoted entry ends at its closing quote (or at the end of the text), and a
// comma that ends the text adds an empty entry. A zero byte ends the text.
std::vector<std::string> SplitCommaText(std::string_view text) {
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  std::vector<std::string> out;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skipBlanks = [&] {
    while (i < n && IsListSpaceChar(static_cast<unsigned char>(text[i]))) ++i;
  };
  skipBlanks();
  while (i < n) {
    std::string s;
    if (text[i] == '"') {
      ++i;
      for (;;) {
        const std::size_t q = text.find('"', i);
        if (q == std::string_view::npos) {
          s.append(text.substr(i));
          i = n;
          break;
        }
        s.append(text.substr(i, q - i));
        i = q + 1;
        if (i < n && text[i] == '"') {
          s += '"';
          ++i;
          continue;
        }
        break;
      }
    } else {
      const std::size_t start = i;
      while (i<n&& static_cast<unsigned char>(text[i])> 32 && text[i] != ',') ++i;
      s.assign(text.substr(start, i - start));
    }
    out.push_back(std::move(s));
    skipBlanks();
    if (i < n && text[i] == ',') {
      if (i + 1 == n) out.emplace_back();
      do {
        ++i;
      } while (i < n && IsListSpaceChar(static_cast<unsigned char>(text[i])));
    }
  }
  return out;
}

bool SameNameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// The value of the first entry whose name (up to the first separator)
// equals the name without regard to case.
std::optional<std::string> ValueOf(const std::vector<std::string>& entries, std::string_view name) {
  for (const std::string& e : entries) {
    const std::size_t at = e.find(kNameValueSeparator);
    if (at != std::string::npos && SameNameAscii(std::string_view(e).substr(0, at), name))
      return e.substr(at + 1);
  }
  return std::nullopt;
}

std::optional<std::int32_t> IntegerOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view s = *text;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::string Flag(bool v) { return v ? "1" : "0"; }

}  // namespace

void TItemOfSostavSvod::AssignInfo(const TInfoOfSostavSvod& entry) {
  static_cast<TInfoOfSostavSvod&>(*this) = entry;
  USR = false;
  Expr.clear();
}

std::string TItemOfSostavSvod::ToShortText() const {
  auto pair = [](const char* name, const std::string& value) {
    return std::string(name) + kNameValueSeparator + value;
  };
  const std::vector<std::string> entries{
      pair("Ts", std::to_string(tSelect)),
      pair("Cs", std::to_string(CodSelect)),
      pair("Cr", std::to_string(CodRaschet)),
      pair("Ch", std::to_string(chaper)),
      pair("Ob", OBOSNOV),
      pair("Obu", OBOSNOVUA),
      pair("Nmu", NAMEUA),
      pair("Ib", IBD),
      pair("Nm", NAME),
      pair("Vr", VARNAME),
      pair("GOR", Flag(GOR)),
      pair("STR", Flag(STR)),
      pair("MNT", Flag(MNT)),
      pair("OBR", Flag(OB)),
      pair("PR", Flag(PR)),
      pair("PNR", Flag(PNR)),
      pair("PIR", Flag(PIR)),
      pair("Nal", std::to_string(sysNalog.to_ulong())),
      pair("Val", FormatFloatLocale("#0.00######", Val)),
      pair("DEF", Flag(DEF)),
      pair("Expr", Expr),
      pair("USR", Flag(USR)),
  };
  return JoinCommaText(entries);
}

void TItemOfSostavSvod::FromShortText(std::string_view text) {
  Clear();
  const std::vector<std::string> entries = SplitCommaText(text);
  auto byte = [&](const char* name, std::uint8_t& field) {
    if (const auto v = IntegerOf(ValueOf(entries, name))) field = static_cast<std::uint8_t>(*v);
  };
  auto str = [&](const char* name, std::string& field) { field = ValueOf(entries, name).value_or(""); };
  auto flag = [&](const char* name, bool& field) { field = ValueOf(entries, name).value_or("") == "1"; };
  byte("Ts", tSelect);
  byte("Cs", CodSelect);
  byte("Cr", CodRaschet);
  byte("Ch", chaper);
  str("Ob", OBOSNOV);
  str("Obu", OBOSNOVUA);
  str("Nmu", NAMEUA);
  str("Ib", IBD);
  str("Nm", NAME);
  str("Vr", VARNAME);
  flag("GOR", GOR);
  flag("STR", STR);
  flag("MNT", MNT);
  flag("OBR", OB);
  flag("PR", PR);
  flag("PNR", PNR);
  flag("PIR", PIR);
  if (const auto nal = IntegerOf(ValueOf(entries, "Nal")))
    sysNalog = std::bitset<kTaxSystemCount>(static_cast<std::uint32_t>(*nal) & ((1u << kTaxSystemCount) - 1));
  flag("DEF", DEF);
  str("Expr", Expr);
  flag("USR", USR);
  Val = TextToFloat(ValueOf(entries, "Val").value_or(""));
}

void TItemOfSostavSvod::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  StrToStream(p, ToShortText());
  WriteTaggedBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void TItemOfSostavSvod::LoadFromStream(TStream& stream) {
  Clear();
  TMemoryStream b;
  for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;)
    if (tag == 1) FromShortText(StrFromStream(b));
}

}  // namespace orven
