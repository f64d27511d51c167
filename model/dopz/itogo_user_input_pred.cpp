#include "model/dopz/itogo_user_input_pred.h"

#include <cryptopp/base64.h>

#include <cmath>
#include <cstring>

#include "core/markup/xml_document.h"
#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"

namespace orven {

namespace {

constexpr const char* kNumberMask = "#0.0########";
constexpr int kMiningTotalRow = 4;
constexpr int kMiningZbRow = 8;
constexpr int kMiningOshrRow = 9;

std::string NumberText(double v) { return FormatFloatPoint(kNumberMask, v); }

// Texts of the program's XML carry every character below code 32 as a blank.
std::string AttrText(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

void SumMiningRows(TItogoUserInputPred::TTable& t) {
  for (int j : {0, 1}) {
    const auto col = static_cast<std::size_t>(j);
    t[kMiningTotalRow][col] = t[kMiningZbRow][col] + t[kMiningOshrRow][col];
  }
}

bool InRows(int i) { return i >= 0 && i < TItogoUserInputPred::kRows; }
bool InColumns(int j) { return j >= 0 && j < TItogoUserInputPred::kColumns; }

void WriteTableItems(pugi::xml_node ipred, const char* name, const TItogoUserInputPred::TTable& t) {
  pugi::xml_node holder = ipred.append_child(name);
  for (int i = 0; i < TItogoUserInputPred::kRows; ++i) {
    for (int j = 0; j < TItogoUserInputPred::kColumns; ++j) {
      const double v = t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      if (v == 0) continue;
      pugi::xml_node item = holder.append_child("item");
      item.append_attribute("NUMI") = i;
      item.append_attribute("NUMJ") = j;
      item.append_attribute("Val") = NumberText(v).c_str();
    }
  }
  if (!holder.first_child()) ipred.remove_child(holder);
}

void ReadTableItems(const pugi::xml_node& ipred, const char* name, TItogoUserInputPred::TTable& t) {
  const pugi::xml_node holder = ipred.child(name);
  for (pugi::xml_node item = holder.child("item"); item; item = item.next_sibling("item")) {
    const int i = XmlReadIntAttr(item, "NUMI");
    const int j = XmlReadIntAttr(item, "NUMJ");
    double v = 0;
    XmlReadFloat(item, "Val", v);
    if (InRows(i) && InColumns(j)) t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = v;
  }
}

}  // namespace

void TItogoUserInputPred::Clear() {
  Flags = 0;
  UserPeriod.clear();
  Entered = {};
  Results = {};
  Coefficients.fill(_RecordKUserInput2{});
}

void TItogoUserInputPred::ClearResults() { Results = {}; }

void TItogoUserInputPred::SetExplicit(bool on) {
  Flags = on ? (Flags | kExplicitBit) : (Flags & ~kExplicitBit);
}

void TItogoUserInputPred::SetPeriodOption(bool on) {
  Flags = on ? (Flags | kPeriodOptionBit) : (Flags & ~kPeriodOptionBit);
}

double TItogoUserInputPred::GetPrevValue(int k) {
  switch (k) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
      return Results[static_cast<std::size_t>(k)][0];
    case 4:
      SumMiningRows(Results);
      return Results[kMiningTotalRow][0];
    case 6:
      return Results[7][0];
    case 7:
      return SumReturnable();
    default:
      return 0;
  }
}

void TItogoUserInputPred::SetPrevValue(int k, double value) {
  switch (k) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
      Results[static_cast<std::size_t>(k)][0] = value;
      break;
    case 4:
      Results[kMiningTotalRow][0] = value;
      Results[kMiningZbRow][0] = value;
      Results[kMiningOshrRow][0] = 0;
      break;
    case 6:
      Results[7][0] = value;
      break;
    case 7:
      Results[0][kReturnableColumn] = value;
      break;
    default:
      break;
  }
}

double TItogoUserInputPred::TotalOf(TTable& t) {
  SumMiningRows(t);
  double sum = 0;
  for (int i : {0, 1, 2, 3, 4, 5, 7}) sum += t[static_cast<std::size_t>(i)][0];
  return sum;
}

double TItogoUserInputPred::GetPrevTotal() { return TotalOf(Results); }
double TItogoUserInputPred::GetEnteredTotal() { return TotalOf(Entered); }

double TItogoUserInputPred::SumReturnable() const {
  double sum = 0;
  for (int i = 0; i < kRows; ++i)
    if (i != kMiningTotalRow) sum += Results[static_cast<std::size_t>(i)][kReturnableColumn];
  return sum;
}

bool TItogoUserInputPred::HasPrevValues() const {
  for (const auto& row : Results)
    if (std::fabs(row[0]) > 0.0001) return true;
  return false;
}

void TItogoUserInputPred::Assign(const TItogoUserInputPred& source) {
  if (this == &source) return;
  TMemoryStream s;
  source.SaveToStream(s);
  s.SetPosition(0);
  LoadFromStream(s);
}

void TItogoUserInputPred::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  p.WriteValue<std::int32_t>(Flags);
  for (int i = 0; i < kRows; ++i) {
    for (int j = 0; j < kColumns; ++j) {
      p.WriteValue<double>(Entered[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
      p.WriteValue<double>(Results[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    }
  }
  for (const _RecordKUserInput2& k : Coefficients) {
    p.WriteValue<double>(k.Value);
    StrToStream(p, k.Text);
  }
  WriteTaggedBlock(p, stream, 1);
  StrToStream(p, UserPeriod);
  WriteTaggedBlock(p, stream, 2);
  WriteTaggedEndMark(stream);
}

void TItogoUserInputPred::LoadFromStream(TStream& stream) {
  Clear();
  // Blocks read where they lie: a document's options hold one.
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag; (tag = run.Next(b)) != kTaggedEndMark;) {
    if (tag == 1) {
      Flags = b.ReadValue<std::int32_t>();
      for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
          Entered[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = b.ReadValue<double>();
          Results[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = b.ReadValue<double>();
        }
      }
      for (_RecordKUserInput2& k : Coefficients) {
        k.Value = b.ReadValue<double>();
        StrFromStream(b, k.Text);
      }
    } else if (tag == 2) {
      StrFromStream(b, UserPeriod);
    }
  }
}

void TItogoUserInputPred::SaveToXml(pugi::xml_node parent) const {
  pugi::xml_node ipred = parent.append_child("IPred");
  if (Flags != 0) ipred.append_attribute("FYavno") = Flags;
  if (!UserPeriod.empty()) ipred.append_attribute("UserPeriod") = AttrText(UserPeriod).c_str();
  WriteTableItems(ipred, "Itemo", Entered);
  WriteTableItems(ipred, "Itemr", Results);
  pugi::xml_node itemk = ipred.append_child("Itemk");
  for (int i = 0; i < kRows; ++i) {
    const _RecordKUserInput2& k = Coefficients[static_cast<std::size_t>(i)];
    if (k.Value == 1 && k.Text.empty()) continue;
    pugi::xml_node item = itemk.append_child("item");
    item.append_attribute("NUM") = i;
    item.append_attribute("Vals") = AttrText(k.Text).c_str();
    item.append_attribute("Val") = NumberText(k.Value).c_str();
  }
  if (!itemk.first_child()) ipred.remove_child(itemk);
  if (!ipred.first_child() && Flags == 0 && UserPeriod.empty()) parent.remove_child(ipred);
}

void TItogoUserInputPred::LoadFromXml(const pugi::xml_node& node) {
  Clear();
  pugi::xml_node ipred = node;
  if (std::strcmp(node.name(), "IPred") != 0)
    ipred = node.find_node([](const pugi::xml_node& n) { return std::strcmp(n.name(), "IPred") == 0; });
  if (!ipred) return;
  Flags = XmlReadIntAttr(ipred, "FYavno");
  UserPeriod = ipred.attribute("UserPeriod").value();
  ReadTableItems(ipred, "Itemo", Entered);
  ReadTableItems(ipred, "Itemr", Results);
  const pugi::xml_node itemk = ipred.child("Itemk");
  for (pugi::xml_node item = itemk.child("item"); item; item = item.next_sibling("item")) {
    const int i = XmlReadIntAttr(item, "NUM");
    double v = 0;
    XmlReadFloat(item, "Val", v);
    if (!InRows(i)) continue;
    _RecordKUserInput2& k = Coefficients[static_cast<std::size_t>(i)];
    k.Text = item.attribute("Vals").value();
    k.Value = v;
  }
}

std::string TItogoUserInputPred::ToU810Text() const {
  pugi::xml_document doc;
  SaveToXml(doc.append_child("U810"));
  const std::string xml = SaveXmlToBytes(doc, TXmlEncoding::kWindows1251, false);
  CryptoPP::Base64Encoder encoder(nullptr, false);
  encoder.Put(reinterpret_cast<const CryptoPP::byte*>(xml.data()), xml.size());
  encoder.MessageEnd();
  std::string base64(static_cast<std::size_t>(encoder.MaxRetrievable()), '\0');
  encoder.Get(reinterpret_cast<CryptoPP::byte*>(base64.data()), base64.size());
  std::string out;
  out.reserve(base64.size() + 4);
  for (char c : base64) {
    if (c == '=')
      out += "Ф";
    else if (c != '\r' && c != '\n')
      out += c;
  }
  return out;
}

}  // namespace orven
