// Corrections of rate items: stream, normative record and XML forms, the
// factors that follow from their formulas, and their texts.

#include "model/rascenka/popr_collect.h"

#include <bitset>
#include <cmath>

#include "core/crypto/cipher_stream.h"
#include "core/markup/html_text.h"
#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/number/number_text.h"
#include "core/stream/tagged.h"
#include "core/text/int_text.h"
#include "core/text/text_util.h"
#include "model/rascenka/correction_base.h"
#include "model/rascenka/object_budget.h"
#include "model/records/record_io.h"
#include "platform/text/cp1251.h"
#include "platform/text/utf8.h"

namespace orven {

namespace {

constexpr const char* kFactorMask = "#0.00####";

// Smallest stored sizes, for checking counts against the bytes left.
constexpr std::int64_t kShortFactorBytes = 4 + 8;
constexpr std::int64_t kFullFactorBytes = 4 + 8 + 2 + 4;
constexpr std::int64_t kItemRunBytes = 2;
// What a correction made from the stream costs the read's budget.
constexpr std::int64_t kCorrectionBytes = sizeof(_TPoprItem) + 2 * sizeof(std::unique_ptr<_TPoprItem>);

std::string Underscores2Blanks(std::string text) {
  for (char& c : text) {
    if (c == '_') c = ' ';
  }
  return text;
}

std::string ReplaceChar(std::string_view text, char from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == from) {
      out += to;
    } else {
      out += c;
    }
  }
  return out;
}

// Each line trimmed, empty lines dropped, the rest joined by a line feed.
std::string TidyLines(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = TrimText(text.substr(start, end - start));
    if (!line.empty()) {
      if (!out.empty()) out += '\n';
      out += line;
    }
    start = end + 1;
  }
  return out;
}

// One entry of a formula: the coefficient number and its value.
struct TFormulaEntry {
  int Number = 0;
  double Value = 0;
};

// The entries of a formula as the rules read them: entries up to each ";",
// those without "=" or without an integer number skipped, 31 read as 2.
// Throws EInvalid when a value is no number.
std::vector<TFormulaEntry> ParseFormula(std::string_view formula) {
  std::vector<TFormulaEntry> entries;
  if (IsEmptyOrControl(formula)) return entries;
  std::string text(formula);
  if (text.back() != ';') text += ';';
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(';', start);
    const std::string_view entry = std::string_view(text).substr(start, end - start);
    start = end + 1;
    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    const double value = TextToFloat(entry.substr(eq + 1));
    std::int32_t number = 0;
    if (!TryTextToInt(entry.substr(0, eq), number)) continue;
    if (number == 31) number = 2;
    entries.push_back({number, value});
  }
  return entries;
}

bool IsOperationChar(char32_t c) {
  switch (c) {
    case U'+':
    case U'-':
    case U'=':
    case U'x':
    case U'~':
    case U'Д':
    case U'З':
    case U'У':
    case U'Х':
    case U'д':
    case U'з':
    case U'у':
    case U'х':
      return true;
    default:
      return false;
  }
}

constexpr const char* kLanguageCodes[4] = {"ru", "uk", "kk", "en"};

std::string HeaderCell(int width, std::string_view caption) {
  return "<td width=\"" + std::to_string(width) + "\" align=center  bgcolor=\"#E1EBF8\">" +
         std::string(caption) + "</td>";
}

std::string LastHeaderCell(std::string_view caption) {
  return "<td align=center  bgcolor=\"#E1EBF8\">" + std::string(caption) + "</td>";
}

const std::string kEmptyCell = "<td align=center>&nbsp;</td>";

std::string ValueCell(std::string_view mask, double value) {
  return "<td align=center>" + TextOrNbsp(FormatFloatLocale(mask, value)) + "</td>";
}

// The justification as a cell text: "#" as line feeds, trimmed.
std::string JustificationCell(std::string_view text) {
  return TextOrNbsp(TrimText(ReplaceChar(text, '#', "\n")));
}

int ScaledWidth(double scale, int width) { return static_cast<int>(std::lround(scale * width)); }

}  // namespace

const std::vector<int>& PoprNumbersAfter2() {
  static const std::vector<int> numbers = {3, 29, 47, 48, 49, 50, 51, 52, 61, 85, 100, 101, 102, 103};
  return numbers;
}

const std::vector<int>& PoprNumbersAfter8() {
  static const std::vector<int> numbers = {9, 11, 12, 30, 62, 84, 104, 105, 106, 107, 148};
  return numbers;
}

// ---- _TPoprItem ---------------------------------------------------------------

const std::string& _TPoprItem::Justification(bool ukrainian) const {
  if (ParamKind > 0) return ParamOb;
  return ukrainian ? PopObUa : PopOb;
}

void _TPoprItem::SaveToStream(TStream& stream) const {
  TTaggedRunWriter b(stream);
  StrToStream(b, Obosnov);
  StrToStream(b, PoprRes);
  StrToStream(b, PoprK);
  StrToStream(b, PoprName);
  StrToStream(b, PopOb);
  recio::FlushBlock(b, stream, 1);
  StrToStream(b, Comment);
  recio::FlushBlock(b, stream, 2);
  StrToStream(b, PopObUa);
  StrToStream(b, PoprNameUa);
  StrToStream(b, CommentUa);
  StrToStream(b, SpareText);
  recio::FlushBlock(b, stream, 3);
  recio::WriteDouble(b, ParamA);
  recio::WriteDouble(b, ParamB);
  recio::WriteInt(b, ParamKind);
  StrToStream(b, ParamOb);
  recio::FlushBlock(b, stream, 4);
  WriteTaggedEndMark(stream);
}

void _TPoprItem::LoadFromStream(TStream& stream) {
  PoprRes.clear();
  PoprK.clear();
  PoprName.clear();
  PopOb.clear();
  Obosnov.clear();
  Comment.clear();
  ParamA = 0;
  ParamB = 0;
  ParamKind = 0;
  ParamOb.clear();
  // The justifications lose their underscores even when the run breaks off.
  struct Tidy {
    _TPoprItem& item;
    ~Tidy() {
      item.PopOb = Underscores2Blanks(std::move(item.PopOb));
      item.PopObUa = Underscores2Blanks(std::move(item.PopObUa));
    }
  } tidy{*this};
  recio::ReadTaggedRun(stream, [this](std::int16_t tag, TMemoryStream& b) {
    switch (tag) {
      case 1:
        StrFromStream(b, Obosnov);
        StrFromStream(b, PoprRes);
        StrFromStream(b, PoprK);
        StrFromStream(b, PoprName);
        StrFromStream(b, PopOb);
        break;
      case 2:
        StrFromStream(b, Comment);
        break;
      case 3:
        StrFromStream(b, PopObUa);
        StrFromStream(b, PoprNameUa);
        StrFromStream(b, CommentUa);
        StrFromStream(b, SpareText);
        break;
      case 4:
        ParamA = recio::ReadDouble(b);
        ParamB = recio::ReadDouble(b);
        ParamKind = recio::ReadInt(b);
        StrFromStream(b, ParamOb);
        break;
      default:
        break;
    }
  });
}

void _TPoprItem::SaveNormRecord(TStream& stream) const {
  StrToStream(stream, PopOb);
  StrToStream(stream, PopObUa);
  StrToStream(stream, PoprName);
  StrToStream(stream, PoprNameUa);
  StrToStream(stream, Comment);
  StrToStream(stream, CommentUa);
  StrToStream(stream, PoprRes);
  StrToStream(stream, PoprK);
  StrToStream(stream, SpareText);
}

void _TPoprItem::LoadNormRecord(TStream& stream) {
  ParamA = 0;
  ParamB = 0;
  ParamKind = 0;
  ParamOb.clear();
  StrFromStream(stream, PopOb);
  StrFromStream(stream, PopObUa);
  StrFromStream(stream, PoprName);
  StrFromStream(stream, PoprNameUa);
  StrFromStream(stream, Comment);
  StrFromStream(stream, CommentUa);
  StrFromStream(stream, PoprRes);
  StrFromStream(stream, PoprK);
  StrFromStream(stream, SpareText);
  Comment = TidyLines(Comment);
  CommentUa = TidyLines(CommentUa);
  auto complete = [](std::string& ru, std::string& ua) {
    if (ru.empty()) {
      ru = ua;
    } else if (ua.empty()) {
      ua = ru;
    }
  };
  complete(PopOb, PopObUa);
  complete(PoprName, PoprNameUa);
  complete(Comment, CommentUa);
}

bool _TPoprItem::AppliesToResources(const TStringList& codes) const {
  if (PoprRes.empty()) return true;
  if (codes.empty()) return false;
  const TCorrectionBaseServices& base = CorrectionBaseServices();
  std::string collected;
  for (const std::string& part : SplitToList(PoprRes + "/", "/")) {
    if (part.empty()) continue;
    std::size_t pos = 0;
    const char32_t first = DecodeUtf8Char(part, pos);
    if (!IsOperationChar(first)) continue;
    std::string rest = part.substr(pos);
    const std::size_t point = rest.find('.');
    if (point != std::string::npos) rest.resize(point);
    // "С" (Cyrillic) before a code marks a collection, not part of the code.
    static const std::string kCyrillicEs = "С";
    if (Cp1251Length(rest) > 1 && rest.starts_with(kCyrillicEs)) {
      rest.erase(0, kCyrillicEs.size());
    }
    collected += "/" + base.FormatRateCode(base.NormalizeCode(rest)) + "/";
  }
  for (const std::string& code : codes) {
    if (collected.find("/" + code + "/") != std::string::npos) return true;
  }
  return false;
}

// ---- _TPoprCollect ------------------------------------------------------------

_TPoprCollect& _TPoprCollect::operator=(const _TPoprCollect& other) {
  if (this != &other) Assign(other);
  return *this;
}

_TPoprItem* _TPoprCollect::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

_TPoprItem* _TPoprCollect::Add(std::unique_ptr<_TPoprItem> item) {
  items_.push_back(std::move(item));
  return items_.back().get();
}

void _TPoprCollect::Clear() {
  items_.clear();
  ResName.clear();
  ResOb.clear();
  factors_.clear();
}

void _TPoprCollect::Assign(const _TPoprCollect& other) {
  TMemoryStream m;
  other.SaveToStream(m);
  m.SetPosition(0);
  LoadFromStream(m);
}

void _TPoprCollect::SaveToStream(TStream& stream) const {
  TTaggedRunWriter b(stream);
  StrToStream(b, ResName);
  StrToStream(b, ResOb);
  recio::WriteInt(b, static_cast<std::int32_t>(factors_.size()));
  for (const _TItemKoeffC& f : factors_) {
    recio::WriteInt(b, f.Number);
    recio::WriteDouble(b, f.Value);
  }
  recio::WriteInt(b, Count());
  for (const auto& item : items_) item->SaveToStream(b);
  recio::FlushBlock(b, stream, 1);
  recio::WriteInt(b, static_cast<std::int32_t>(factors_.size()));
  for (const _TItemKoeffC& f : factors_) {
    recio::WriteInt(b, f.Number);
    recio::WriteDouble(b, f.Value);
    StrToStream(b, f.Text);
    recio::WriteInt(b, f.Count);
  }
  recio::FlushBlock(b, stream, 2);
  WriteTaggedEndMark(stream);
}

void _TPoprCollect::LoadFromStream(TStream& stream) {
  TObjectBudgetScope budget(stream.Remaining());
  Clear();
  bool fullFactors = false;
  recio::ReadTaggedRun(stream, [this, &fullFactors](std::int16_t tag, TMemoryStream& b) {
    if (tag == 1) {
      StrFromStream(b, ResName);
      StrFromStream(b, ResOb);
      const std::int32_t n = recio::CheckedCount(b, recio::ReadInt(b), kShortFactorBytes);
      factors_.reserve(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) {
        _TItemKoeffC f;
        f.Number = recio::ReadInt(b);
        f.Value = recio::ReadDouble(b);
        factors_.push_back(std::move(f));
      }
      const std::int32_t m = recio::CheckedCount(b, recio::ReadInt(b), kItemRunBytes);
      for (std::int32_t i = 0; i < m; ++i) {
        ChargeObjectBudget(kCorrectionBytes);
        auto item = std::make_unique<_TPoprItem>();
        item->LoadFromStream(b);
        items_.push_back(std::move(item));
      }
    } else if (tag == 2) {
      factors_.clear();
      const std::int32_t n = recio::CheckedCount(b, recio::ReadInt(b), kFullFactorBytes);
      factors_.reserve(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) {
        _TItemKoeffC f;
        f.Number = recio::ReadInt(b);
        f.Value = recio::ReadDouble(b);
        StrFromStream(b, f.Text);
        f.Count = recio::ReadInt(b);
        factors_.push_back(std::move(f));
      }
      fullFactors = true;
    }
  });
  ResOb = Underscores2Blanks(std::move(ResOb));
  if (!fullFactors) Recalc(false);
}

void _TPoprCollect::SaveToXml(pugi::xml_node parent) const {
  pugi::xml_node list = parent.append_child("PoprCollect");
  XmlSetText(list, "ResName", ResName);
  XmlSetText(list, "ResOb", ResOb);
  pugi::xml_node factors = list.append_child("ResKoeff");
  for (const _TItemKoeffC& f : factors_) {
    pugi::xml_node k = factors.append_child("item");
    XmlSetInt(k, "NUM", f.Number);
    XmlSetFloat(k, "DUM", f.Value);
  }
  pugi::xml_node items = list.append_child("Items");
  for (const auto& item : items_) {
    pugi::xml_node x = items.append_child("item");
    XmlSetText(x, "PoprRes", item->PoprRes);
    XmlSetText(x, "PoprK", item->PoprK);
    XmlSetText(x, "Obosnov", item->Obosnov);
    XmlSetText(x, "PoprName", item->PoprName);
    XmlSetText(x, "PopOb", item->PopOb);
    XmlSetText(x, "Comment", item->Comment);
  }
}

void _TPoprCollect::LoadFromXml(const pugi::xml_node& node) {
  const pugi::xml_node list = node.find_node([](const pugi::xml_node& n) {
    return n.type() == pugi::node_element && std::string_view(n.name()) == "PoprCollect";
  });
  if (!list) return;
  Clear();
  ResName = list.attribute("ResName").value();
  ResOb = list.attribute("ResOb").value();
  for (const pugi::xml_node& k : list.child("ResKoeff").children()) {
    if (k.type() != pugi::node_element) continue;
    _TItemKoeffC f;
    f.Number = XmlReadIntAttr(k, "NUM");
    f.Value = 0;
    XmlReadFloat(k, "DUM", f.Value);
    f.Text = FormatFloatPoint(kFactorMask, f.Value);
    f.Count = 1;
    factors_.push_back(std::move(f));
  }
  for (const pugi::xml_node& x : list.child("Items").children()) {
    if (x.type() != pugi::node_element) continue;
    auto item = std::make_unique<_TPoprItem>();
    item->PoprRes = x.attribute("PoprRes").value();
    item->PoprK = x.attribute("PoprK").value();
    item->Obosnov = x.attribute("Obosnov").value();
    item->PoprName = item->PoprNameUa = x.attribute("PoprName").value();
    item->PopOb = item->PopObUa = x.attribute("PopOb").value();
    item->Comment = item->CommentUa = x.attribute("Comment").value();
    items_.push_back(std::move(item));
  }
}

bool LoadCorrectionFromNormBase(_TPoprItem& item, std::string_view code) {
  TCorrectionBaseServices& base = CorrectionBaseServices();
  if (!base.IsOpen()) return false;
  const std::string code38 = base.NormalizeCode(base.MapCorrectionCode(code));
  std::string obosnov;
  std::string popr;
  if (!base.FindCorrection(code38, obosnov, popr)) return false;
  const std::string display = base.FormatResourceCode(obosnov);
  TMemoryStream record(popr);
  TStreamC cipher;
  cipher.Init(display);
  cipher.LoadFromStream(record);
  _TPoprItem read;
  read.LoadNormRecord(record);
  read.Obosnov = display;
  item = std::move(read);
  return true;
}

void _TPoprCollect::LoadFromNormBase(std::string_view codes) {
  TStringList parts;
  SplitToList(parts, codes, "#");
  if (parts.empty() || !CorrectionBaseServices().IsOpen()) return;
  try {
    for (const std::string& part : parts) {
      auto item = std::make_unique<_TPoprItem>();
      if (LoadCorrectionFromNormBase(*item, part)) items_.push_back(std::move(item));
    }
  } catch (const std::exception&) {
    // A damaged record or a failed query ends the reading; the corrections
    // read before it stay, as the correction dialog expects.
  }
}

void _TPoprCollect::Recalc(bool ukrainian) {
  ResName.clear();
  ResOb.clear();
  factors_.clear();
  for (const auto& item : items_) {
    ApplyFormula(item->Name(ukrainian), item->Justification(ukrainian), item->PoprK);
  }
}

void _TPoprCollect::ApplyFormula(std::string_view name, std::string_view justification,
                                 std::string_view formula) {
  std::bitset<kPoprMaxKoeff + 1> marked;
  auto add = [this, &marked](int k, double v) {
    if (k < 0 || k > kPoprMaxKoeff || marked.test(static_cast<std::size_t>(k))) return false;
    marked.set(static_cast<std::size_t>(k));
    for (_TItemKoeffC& f : factors_) {
      if (f.Number != k) continue;
      f.Value *= v;
      ++f.Count;
      if (!f.Text.empty()) f.Text += "*";
      f.Text += FormatFloatPoint(kFactorMask, v);
      return true;
    }
    factors_.push_back({k, v, FormatFloatPoint(kFactorMask, v), 1});
    return true;
  };
  bool has2 = false;
  bool has8 = false;
  double value2 = 0;
  double value8 = 0;
  for (const TFormulaEntry& e : ParseFormula(formula)) {
    if (!add(e.Number, e.Value)) continue;
    if (e.Number == 2) {
      has2 = true;
      value2 = e.Value;
    } else if (e.Number == 8) {
      has8 = true;
      value8 = e.Value;
    }
  }
  if (has2) {
    for (int k : PoprNumbersAfter2()) add(k, value2);
  }
  if (has8) {
    for (int k : PoprNumbersAfter8()) add(k, value8);
  }
  if (!IsEmptyOrControl(name)) {
    std::string_view n = name;
    if (n.front() == '+' || n.front() == '=') n.remove_prefix(1);
    ResName += " ";
    ResName += n;
  }
  if (!IsEmptyOrControl(justification)) {
    if (!IsEmptyOrControl(ResOb)) ResOb += "#";
    ResOb += ReplaceChar(justification, '#', " ");
  }
}

std::int32_t _TPoprCollect::GetCoefficient(int number, double& value, std::string& text) const {
  auto find = [this](int n) -> const _TItemKoeffC* {
    for (const _TItemKoeffC& f : factors_) {
      if (f.Number == n) return &f;
    }
    return nullptr;
  };
  const _TItemKoeffC* f = find(number);
  if (f == nullptr || f->Count <= 0) {
    f = nullptr;
    if (number == 3 || number == 29 || (number >= 47 && number <= 52)) {
      f = find(2);
    } else if (number == 9 || number == 11 || number == 12 || number == 13 || number == 30 ||
               (number >= 39 && number <= 41)) {
      f = find(8);
    }
  }
  if (f == nullptr) return 0;
  value = f->Value;
  text = f->Text;
  return f->Count;
}

std::string _TPoprCollect::GetText() const {
  std::string out;
  for (const auto& item : items_) {
    out += item->Obosnov;
    if (item->ParamKind == 1 || item->ParamKind == 2) {
      out += "(" + FormatFloatPoint(kFactorMask, item->ParamA) + (item->ParamKind == 1 ? "|" : "~") +
             FormatFloatPoint(kFactorMask, item->ParamB) + ")";
    }
    out += "#";
  }
  return out;
}

_TPoprItem* _TPoprCollect::Find(std::string_view code) const {
  for (const auto& item : items_) {
    if (item->Obosnov == code) return item.get();
  }
  return nullptr;
}

bool _TPoprCollect::DeleteFirst(std::string_view code) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if ((*it)->Obosnov == code) {
      items_.erase(it);
      return true;
    }
  }
  return false;
}

bool _TPoprCollect::DeleteAll(std::string_view code) {
  const auto before = items_.size();
  std::erase_if(items_, [code](const auto& item) { return item->Obosnov == code; });
  return items_.size() != before;
}

bool _TPoprCollect::HasResourceLists() const {
  for (const auto& item : items_) {
    if (!IsEmptyOrControl(item->PoprRes)) return true;
  }
  return false;
}

bool _TPoprCollect::HasNamed(std::string_view name) const {
  for (const auto& item : items_) {
    if (item->PoprName == name || item->PoprNameUa == name) return true;
  }
  return false;
}

void _TPoprCollect::TranslateComments(int sourceLanguage, int targetLanguage,
                                      const TTranslateTextFn& translate) {
  if (!translate || sourceLanguage < 0 || sourceLanguage > 3 || targetLanguage < 0 || targetLanguage > 3)
    return;
  const std::string_view target = kLanguageCodes[targetLanguage];
  for (const auto& item : items_) {
    std::string ru;
    std::string ua;
    if (!translate(item->Comment, "ru", target, ru)) return;
    if (!translate(item->CommentUa, "uk", target, ua)) return;
    item->Comment = std::move(ru);
    item->CommentUa = std::move(ua);
  }
  std::string name;
  if (translate(ResName, kLanguageCodes[sourceLanguage], target, name)) ResName = std::move(name);
}

std::string _TPoprCollect::BuildHtml(const THtmlForm& form) const {
  const bool oldForm = form.oldForm;
  const bool ukrainian = form.ukrainian;
  std::string html =
      "<table border=\"1\"  width=\"98%\" cellspacing=\"0\" cellpadding=\"4pt\" style=\"border-collapse : "
      "collapse\">";
  const int w90 = ScaledWidth(form.scale, 90);
  const int w144 = ScaledWidth(form.scale, 144);
  html += "<tr>";
  if (oldForm) {
    html += HeaderCell(w90, "Поправка") + HeaderCell(w144, "Обоснование") + HeaderCell(w90, "К затрат") +
            HeaderCell(w90, "К труд") + LastHeaderCell("Условия применения");
  } else {
    html += HeaderCell(w90, "Поправка") + HeaderCell(w144, ukrainian ? "Обґрунтування" : "Обоснование") +
            HeaderCell(w90, "К труд") + HeaderCell(w90, "К маш") + HeaderCell(w90, "К мт") +
            LastHeaderCell(ukrainian ? "Умови застосування" : "Условия применения");
  }
  html += "</tr>";

  constexpr const char* kCellMask = "#0.00##";
  constexpr const char* kTotalMask = "#0.00####";
  const std::string totalsRowStart =
      "<tr  bgcolor=\"#FFFFCE\"><td align=center >&nbsp;</td><td align=center >&nbsp;</td>";
  if (oldForm) {
    for (const auto& item : items_) {
      std::string costs = kEmptyCell;
      std::string labour = kEmptyCell;
      for (const TFormulaEntry& e : ParseFormula(item->PoprK)) {
        costs = ValueCell(kCellMask, e.Value);
        if (e.Number != 10) labour = ValueCell(kCellMask, e.Value);
      }
      html += "<tr><td align=center >" + TextOrNbsp(item->Obosnov) + "</td><td align=center >" +
              JustificationCell(item->PopOb) + "</td>" + costs + labour + "<td align=left>" +
              TextOrNbsp(item->Comment) + "</td></tr>";
    }
    if (Count() >= 2) {
      double costs = 1;
      double labour = 1;
      for (const _TItemKoeffC& f : factors_) {
        if (f.Number != 8) costs *= f.Value;
        if (f.Number != 8 && f.Number != 10) labour *= f.Value;
      }
      html += totalsRowStart + ValueCell(kTotalMask, costs) + ValueCell(kTotalMask, labour) +
              "<td align=left>Итоговые значения коэффициентов</td></tr>";
    }
  } else {
    int row = 0;
    for (const auto& item : items_) {
      std::string labour = kEmptyCell;
      std::string machines = kEmptyCell;
      std::string materials = kEmptyCell;
      bool otherSeen = false;
      for (const TFormulaEntry& e : ParseFormula(item->PoprK)) {
        const std::string cell = ValueCell(kCellMask, e.Value);
        switch (e.Number) {
          case 0:
            labour = machines = materials = cell;
            break;
          case 5:
          case 38:
            machines = cell;
            break;
          case 6:
            materials = cell;
            break;
          case 36:
            break;
          case 37:
            labour = cell;
            break;
          default:
            if (!otherSeen) labour = cell;
            otherSeen = true;
            break;
        }
      }
      std::string code = TextOrNbsp(item->Obosnov);
      if (!form.noCheckMarks && item->PoprRes.empty()) {
        code += "<IMG SRC=\"Check" + std::to_string(row) +
                "\" ALIGN=\"MIDDLE\" WIDTH=\"16\" HEIGHT=\"16 \" border=\"0\" hspace=\"5\">";
      }
      html += "<tr><td align=center >" + code + "</td><td align=center >" +
              JustificationCell(item->Justification(ukrainian)) + "</td>" + labour + machines + materials +
              "<td align=left>" + TextOrNbsp(item->CommentText(ukrainian)) + "</td></tr>";
      ++row;
    }
    if (Count() >= 2) {
      double labour = 1;
      double machines = 1;
      double materials = 1;
      bool otherSeen = false;
      for (const _TItemKoeffC& f : factors_) {
        switch (f.Number) {
          case 0:
            labour *= f.Value;
            machines *= f.Value;
            materials *= f.Value;
            break;
          case 5:
            machines *= f.Value;
            break;
          case 6:
            materials *= f.Value;
            break;
          case 36:
          case 37:
          case 38:
            break;
          default:
            if (!otherSeen) labour *= f.Value;
            otherSeen = true;
            break;
        }
      }
      html += totalsRowStart + ValueCell(kTotalMask, labour) + ValueCell(kTotalMask, machines) +
              ValueCell(kTotalMask, materials) +
              (ukrainian ? "<td align=left>Підсумкові значення коефіцієнтів"
                         : "<td align=left>Итоговые значения коэффициентов") +
              "</td></tr>";
    }
  }
  html += "</table>";
  return html;
}

}  // namespace orven
