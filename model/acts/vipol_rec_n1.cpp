#include "model/acts/vipol_rec_n1.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "core/datetime/date_text.h"
#include "core/errors.h"
#include "core/ids/stream_helpers.h"
#include "core/markup/xml_document.h"
#include "core/number/number_format.h"
#include "core/number/number_text.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"

namespace orven {

namespace {

constexpr const char* kDamagedStream = "Повреждены данные выполненных работ акта (форма КБ-3)";
// Lines whose fields block 1 carries; the rest go to block 2.
constexpr int kBlock1Lines = 22;
// Shorter INCL streams hold no figures.
constexpr std::size_t kMinStreamBytes = 11;

// Lines 1-based, as the certificate numbers them.
double& L(VipolRecN1::TLines& a, int line) { return a[static_cast<std::size_t>(line - 1)]; }

// Field reader of one block: a block that ends between two fields stops the
// reading (the rest keep their values); a field cut in the middle throws.
class TBlockFields {
 public:
  explicit TBlockFields(TStream& s) : s_(s) {}
  bool Int(std::int32_t& v) {
    if (s_.Remaining() <= 0) return false;
    v = s_.ReadValue<std::int32_t>();
    return true;
  }
  bool Flag(bool& v) {
    std::int32_t i = 0;
    if (!Int(i)) return false;
    v = i == 1;
    return true;
  }
  bool Double(double& v) {
    if (s_.Remaining() <= 0) return false;
    v = s_.ReadValue<double>();
    return true;
  }
  bool Text(std::string& v) {
    if (s_.Remaining() <= 0) return false;
    StrFromStream(s_, v);
    return true;
  }
  bool SkipText() {
    std::string ignored;
    return Text(ignored);
  }
  bool Lines(VipolRecN1::TLines& a, int first, int count) {
    for (int i = first; i < first + count; ++i)
      if (!Double(a[static_cast<std::size_t>(i)])) return false;
    return true;
  }

 private:
  TStream& s_;
};

void WriteLines(TMemoryStream& p, const VipolRecN1::TLines& a, int first, int count) {
  for (int i = first; i < first + count; ++i) p.WriteValue<double>(a[static_cast<std::size_t>(i)]);
}

void ReadBlock1(TBlockFields& f, VipolRecN1& r) {
  // Number, name and id travel apart from the stream (Assign copies them).
  if (!f.SkipText() || !f.SkipText() || !f.SkipText()) return;
  if (!f.Flag(r.Calculated) || !f.Lines(r.curmonth, 0, kBlock1Lines)) return;
  for (double* v : {&r.AvansValue, &r.KOplateWithAvansW, &r.PokazNDS20, &r.KOplateNDSC, &r.KOplateNDSM,
                    &r.KOplateNDSY, &r.KOplateNDSPM, &r.KOplateNDSPY})
    if (!f.Double(*v)) return;
  if (!f.Text(r.AvansName) || !f.Text(r.NameValutu)) return;
  if (!f.Lines(r.Obcurmonth, 0, kBlock1Lines)) return;
  if (f.Int(r.RounderSMR)) r.RounderNDS = r.RounderSMR;
}

void ReadBlock2(TBlockFields& f, VipolRecN1& r) {
  const int rest = VipolRecN1::kLines - kBlock1Lines;
  if (!f.Lines(r.curmonth, kBlock1Lines, rest) || !f.Lines(r.Obcurmonth, kBlock1Lines, rest)) return;
  for (double* v : {&r.AvansOb, &r.AvansNDS, &r.AvansOBNDS, &r.PokazDNS7, &r.KOplateWithAvansOb})
    if (!f.Double(*v)) return;
}

void ReadBlock3(TBlockFields& f, VipolRecN1& r) {
  if (!f.Flag(r.Haspredvar) || !r.Haspredvar) return;
  for (VipolRecN1::TLines* a : {&r.predYear, &r.predmonth, &r.Obpredyear, &r.Obpredmonth})
    if (!f.Lines(*a, 0, VipolRecN1::kLines)) return;
  if (f.Double(r.DataOplatu)) f.Flag(r.flOplacheno);
}

// --- XML forms ---------------------------------------------------------------

std::string LineName(const char* prefix, int line) { return prefix + std::to_string(line); }

void WriteXmlLines(pugi::xml_node node, const char* prefix, const VipolRecN1::TLines& a) {
  for (int n = 1; n <= VipolRecN1::kLines; ++n) {
    const double v = a[static_cast<std::size_t>(n - 1)];
    if (std::fabs(v) > VipolRecN1::kZeroAmount)
      node.append_attribute(LineName(prefix, n).c_str()) = Forma3NumberText(v).c_str();
  }
}

double ReadNumber(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute a = node.attribute(name);
  return a ? TextToFloat(a.value()) : 0;
}

void ReadXmlLines(const pugi::xml_node& node, const char* prefix, VipolRecN1::TLines& a) {
  for (int n = 1; n <= VipolRecN1::kLines; ++n)
    a[static_cast<std::size_t>(n - 1)] = ReadNumber(node, LineName(prefix, n).c_str());
}

bool IsOne(const pugi::xml_node& node, const char* name) {
  return std::string_view(node.attribute(name).value()) == "1";
}

// An integer attribute; `fallback` when missing or no integer.
std::int32_t ReadInt(const pugi::xml_node& node, const char* name, std::int32_t fallback) {
  const std::string text = TrimText(node.attribute(name).value());
  std::int32_t v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  return (text.empty() || ec != std::errc() || ptr != end) ? fallback : v;
}

struct TMoneyField {
  const char* name;
  double VipolRecN1::*field;
};
// In the order of the attributes; the element form and MANUS share them.
constexpr TMoneyField kMoney[] = {
    {"AvansValue", &VipolRecN1::AvansValue},
    {"KOplateWithAvansW", &VipolRecN1::KOplateWithAvansW},
    {"PokazNDS20", &VipolRecN1::PokazNDS20},
    {"KOplateNDSC", &VipolRecN1::KOplateNDSC},
    {"KOplateNDSM", &VipolRecN1::KOplateNDSM},
    {"KOplateNDSY", &VipolRecN1::KOplateNDSY},
    {"KOplateNDSPM", &VipolRecN1::KOplateNDSPM},
    {"KOplateNDSPY", &VipolRecN1::KOplateNDSPY},
    {"AvansOb", &VipolRecN1::AvansOb},
    {"AvansNDS", &VipolRecN1::AvansNDS},
    {"AvansOBNDS", &VipolRecN1::AvansOBNDS},
    {"PokazDNS7", &VipolRecN1::PokazDNS7},
    {"KOplateWithAvansOb", &VipolRecN1::KOplateWithAvansOb},
};

void WriteScalars(pugi::xml_node node, const VipolRecN1& r) {
  node.append_attribute("DATUS") = Forma3DateText(r.DATUS).c_str();
  node.append_attribute("ActNum") = Forma3CleanText(r.ActNum).c_str();
  node.append_attribute("ActName") = Forma3CleanText(r.ActName).c_str();
  node.append_attribute("GUID") = Forma3CleanText(r.GUID).c_str();
  if (r.Calculated) node.append_attribute("Calculated") = "1";
  for (const TMoneyField& m : kMoney) node.append_attribute(m.name) = Forma3NumberText(r.*m.field).c_str();
  node.append_attribute("RounderSMR") = r.RounderSMR;
  node.append_attribute("RounderNDS") = r.RounderNDS;
  node.append_attribute("AvansName") = Forma3CleanText(r.AvansName).c_str();
  node.append_attribute("NameValutu") = Forma3CleanText(r.NameValutu).c_str();
}

void ReadScalars(const pugi::xml_node& node, VipolRecN1& r) {
  r.ActNum = node.attribute("ActNum").value();
  r.ActName = node.attribute("ActName").value();
  r.GUID = node.attribute("GUID").value();
  r.AvansName = node.attribute("AvansName").value();
  r.NameValutu = node.attribute("NameValutu").value();
  r.Calculated = IsOne(node, "Calculated");
  r.DATUS = Forma3ReadDate(node.attribute("DATUS").value());
  if (r.DATUS < kForma3EarliestDate) r.DATUS = Today();
  for (const TMoneyField& m : kMoney) r.*m.field = ReadNumber(node, m.name);
  r.RounderSMR = ReadInt(node, "RounderSMR", 0);
  r.RounderNDS = ReadInt(node, "RounderNDS", r.RounderSMR);
}

// The ten children of the element form, in their order.
struct TPeriodChild {
  const char* name;
  VipolRecN1::TLines VipolRecN1::*lines;
};
constexpr TPeriodChild kPeriodChildren[] = {
    {"curmonth", &VipolRecN1::curmonth},     {"Obcurmonth", &VipolRecN1::Obcurmonth},
    {"predYear", &VipolRecN1::predYear},     {"predmonth", &VipolRecN1::predmonth},
    {"fullYear", &VipolRecN1::fullYear},     {"FullMonth", &VipolRecN1::FullMonth},
    {"Obpredyear", &VipolRecN1::Obpredyear}, {"Obpredmonth", &VipolRecN1::Obpredmonth},
    {"ObfullYear", &VipolRecN1::ObfullYear}, {"ObFullMonth", &VipolRecN1::ObFullMonth},
};

}  // namespace

int Forma3LineDigits(int line, int vatDigits, int workDigits) {
  switch (line) {
    case 4:
    case 5:
    case 10:
    case 11:
    case 13:
    case 14:
    case 31:
    case 32:
      return vatDigits;
    case 6:
    case 7:
    case 8:
      return 4;
    default:
      return workDigits;
  }
}

bool Forma3NoExclusions(const VipolRecN1::TLines& lines) {
  for (int n = 6; n <= 14; ++n)
    if (lines[static_cast<std::size_t>(n - 1)] != 0) return false;
  return true;
}

void Forma3DeriveLines(VipolRecN1::TLines& a, int d) {
  if (Forma3NoExclusions(a)) {
    L(a, 12) = L(a, 3);
    L(a, 13) = L(a, 4);
  }
  L(a, 5) = RoundToDecimals(d, L(a, 3) + L(a, 4));
  L(a, 8) = RoundToDecimals(4, L(a, 6) + L(a, 7));
  L(a, 11) = RoundToDecimals(d, L(a, 9) + L(a, 10));
  L(a, 14) = RoundToDecimals(d, L(a, 12) + L(a, 13));
  L(a, 32) = RoundToDecimals(d, L(a, 30) + L(a, 31));
}

VipolRecN1::VipolRecN1() : DATUS(Now()) { Clear(); }

void VipolRecN1::Clear() {
  NameValutu = "грн.";
  Haspredvar = false;
  Calculated = false;
  flOplacheno = false;
  RounderSMR = 0;
  RounderNDS = 0;
  DataOplatu = kMinDate;
  for (TLines* a : {&predYear, &predmonth, &curmonth, &fullYear, &FullMonth, &Obpredyear, &Obpredmonth,
                    &Obcurmonth, &ObfullYear, &ObFullMonth})
    a->fill(0);
  for (double* v : {&AvansValue, &AvansOb, &AvansNDS, &AvansOBNDS, &KOplateWithAvansW, &KOplateWithAvansOb,
                    &KOplateNDSC, &KOplateNDSM, &KOplateNDSY, &KOplateNDSPM, &KOplateNDSPY})
    *v = 0;
  AvansName.clear();
  PokazNDS20 = 0.2;
  PokazDNS7 = 0.07;
}

void VipolRecN1::Assign(const VipolRecN1& source) {
  if (this == &source) return;
  TMemoryStream s;
  source.WriteToStream(s);
  s.SetPosition(0);
  ReadFromStream(s);
  ActNum = source.ActNum;
  ActName = source.ActName;
  GUID = source.GUID;
  DATUS = source.DATUS;
}

void VipolRecN1::CalcTotals(int digits) {
  for (TLines* a : {&fullYear, &FullMonth, &ObfullYear, &ObFullMonth}) a->fill(0);
  KOplateNDSM = 0;
  KOplateNDSY = 0;
  if (!Haspredvar) {
    Forma3DeriveLines(curmonth, digits);
    Forma3DeriveLines(Obcurmonth, digits);
  }
  CalcPayable();
}

void VipolRecN1::CalcPayable() {
  if (Haspredvar) return;
  KOplateWithAvansW = L(curmonth, 14) - AvansValue;
  KOplateWithAvansOb = L(Obcurmonth, 14) - AvansOb;
  KOplateNDSC = L(curmonth, 13) + L(Obcurmonth, 13) - AvansNDS - AvansOBNDS;
  KOplateNDSM = KOplateNDSPM + KOplateNDSC;
  KOplateNDSY = KOplateNDSPY + KOplateNDSPM + KOplateNDSC;
}

bool VipolRecN1::HasFigures() const {
  return !(std::fabs(fullYear[13]) <= 0.001 && std::fabs(ObfullYear[13]) <= 0.001);
}

VipolRecN1::TLines& VipolRecN1::Block(int group, int index) {
  TLines* const works[] = {&predYear, &predmonth, &curmonth, &fullYear, &FullMonth};
  TLines* const equipment[] = {&Obpredyear, &Obpredmonth, &Obcurmonth, &ObfullYear, &ObFullMonth};
  return *(group == 0 ? works : equipment)[index];
}

const VipolRecN1::TLines& VipolRecN1::Block(int group, int index) const {
  return const_cast<VipolRecN1*>(this)->Block(group, index);
}

void VipolRecN1::WriteToStream(TStream& stream) const {
  TMemoryStream p;
  p.Reserve(64 * 8 + 256);
  StrToStream(p, ActNum);
  StrToStream(p, ActName);
  StrToStream(p, GUID);
  p.WriteValue<std::int32_t>(Calculated ? 1 : 0);
  WriteLines(p, curmonth, 0, kBlock1Lines);
  for (double v : {AvansValue, KOplateWithAvansW, PokazNDS20, KOplateNDSC, KOplateNDSM, KOplateNDSY,
                   KOplateNDSPM, KOplateNDSPY})
    p.WriteValue<double>(v);
  StrToStream(p, AvansName);
  StrToStream(p, NameValutu);
  WriteLines(p, Obcurmonth, 0, kBlock1Lines);
  p.WriteValue<std::int32_t>(RounderSMR);
  WriteTaggedBlock(p, stream, 1);

  p.Clear();
  WriteLines(p, curmonth, kBlock1Lines, kLines - kBlock1Lines);
  WriteLines(p, Obcurmonth, kBlock1Lines, kLines - kBlock1Lines);
  for (double v : {AvansOb, AvansNDS, AvansOBNDS, PokazDNS7, KOplateWithAvansOb}) p.WriteValue<double>(v);
  WriteTaggedBlock(p, stream, 2);

  p.Clear();
  p.WriteValue<std::int32_t>(Haspredvar ? 1 : 0);
  if (Haspredvar) {
    for (const TLines* a : {&predYear, &predmonth, &Obpredyear, &Obpredmonth}) WriteLines(p, *a, 0, kLines);
    p.WriteValue<double>(DataOplatu);
    p.WriteValue<std::int32_t>(flOplacheno ? 1 : 0);
  }
  WriteTaggedBlock(p, stream, 3);

  p.Clear();
  p.WriteValue<std::int32_t>(RounderNDS);
  WriteTaggedBlock(p, stream, 4);
  WriteTaggedEndMark(stream);
}

void VipolRecN1::ReadFromStream(TStream& stream) {
  Clear();
  try {
    TMemoryStream b;
    for (std::int16_t tag; (tag = ReadTaggedBlock(stream, b)) != kTaggedEndMark;) {
      TBlockFields f(b);
      switch (tag) {
        case 1:
          ReadBlock1(f, *this);
          break;
        case 2:
          ReadBlock2(f, *this);
          break;
        case 3:
          ReadBlock3(f, *this);
          break;
        case 4:
          f.Int(RounderNDS);
          break;
        default:
          break;  // blocks of later versions
      }
    }
  } catch (const EReadError&) {
    throw EReadError(kDamagedStream);
  }
}

std::string VipolRecN1::ToHexText() const {
  TMemoryStream s;
  WriteToStream(s);
  std::string hex = StreamToHex(s);
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

void VipolRecN1::LoadFromTfm3(std::int32_t rounder, std::string_view incl) {
  Clear();
  RounderSMR = rounder;
  if (incl.empty()) return;
  TMemoryStream s;
  HexToStream(incl, s);
  if (static_cast<std::size_t>(s.Size()) < kMinStreamBytes) {
    Clear();
    return;
  }
  ReadFromStream(s);
}

std::string VipolRecN1::SaveToXmlText() const {
  pugi::xml_document doc;
  pugi::xml_node sostav = doc.append_child("VipolRecN1").append_child("SOSTAV");
  sostav.append_attribute("LV") = "1";
  pugi::xml_node manus = sostav.append_child("MANUS");
  WriteScalars(manus, *this);
  WriteXmlLines(manus, "CRM", curmonth);
  WriteXmlLines(manus, "CRMO", Obcurmonth);
  if (Haspredvar) {
    manus.append_attribute("Haspredvar") = "1";
    manus.append_attribute("DataOplatu") = Forma3DateText(DataOplatu).c_str();
    if (flOplacheno) manus.append_attribute("flOplacheno") = "1";
    WriteXmlLines(manus.append_child("predYear"), "CRM", predYear);
    WriteXmlLines(manus.append_child("predmonth"), "CRM", predmonth);
    WriteXmlLines(manus.append_child("Obpredyear"), "CRM", Obpredyear);
    WriteXmlLines(manus.append_child("Obpredmonth"), "CRM", Obpredmonth);
  }
  return SaveXmlToBytes(doc, TXmlEncoding::kWindows1251);
}

void VipolRecN1::LoadFromXmlText(std::string_view text) {
  Haspredvar = false;
  Clear();
  if (IsEmptyOrSpaces(text)) return;
  pugi::xml_document doc;
  LoadXmlFromBytes(doc, text);
  const pugi::xml_node manus = doc.document_element().child("SOSTAV").child("MANUS");
  if (!manus) return;
  ReadScalars(manus, *this);
  ReadXmlLines(manus, "CRM", curmonth);
  ReadXmlLines(manus, "CRMO", Obcurmonth);
  Haspredvar = IsOne(manus, "Haspredvar");
  if (!Haspredvar) return;
  DataOplatu = Forma3ReadDate(manus.attribute("DataOplatu").value());
  if (DataOplatu < kForma3EarliestDate) DataOplatu = kMinDate;
  flOplacheno = IsOne(manus, "flOplacheno");
  const std::pair<const char*, TLines*> children[] = {{"predYear", &predYear},
                                                      {"predmonth", &predmonth},
                                                      {"Obpredyear", &Obpredyear},
                                                      {"Obpredmonth", &Obpredmonth}};
  for (const auto& [name, lines] : children) {
    const pugi::xml_node child = manus.child(name);
    if (child) ReadXmlLines(child, "CRM", *lines);
  }
}

void VipolRecN1::SaveToXmlElement(pugi::xml_node element) const {
  WriteScalars(element, *this);
  for (const TPeriodChild& c : kPeriodChildren)
    WriteXmlLines(element.append_child(c.name), "CRM", this->*c.lines);
}

void VipolRecN1::LoadFromXmlElement(const pugi::xml_node& element) {
  ReadScalars(element, *this);
  for (const TPeriodChild& c : kPeriodChildren) {
    const pugi::xml_node child = element.child(c.name);
    if (child) ReadXmlLines(child, "CRM", this->*c.lines);
  }
}

std::string Forma3NumberText(double value) { return FormatFloatPoint("#0.0########", value); }

std::string Forma3DateText(TDateTime value) { return FormatDateTime("yyyy.mm.dd  hh:nn:ss", value); }

std::string Forma3CleanText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

TDateTime Forma3ReadDate(std::string_view text) {
  try {
    return ParseDateTimeText(text);
  } catch (const std::exception&) {
    return Now();  // an unreadable date reads as now
  }
}

bool VipolRecN1::PrintBuilderStub(std::string_view, std::string_view) const { return false; }

}  // namespace orven
