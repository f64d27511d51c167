#include "model/acts/kv_forma3n.h"

#include <algorithm>
#include <string>

#include "core/errors.h"
#include "core/markup/xml_document.h"
#include "core/names/name_normalize.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

using TLines = VipolRecN1::TLines;
constexpr int kLines = VipolRecN1::kLines;

// The header texts in the order of the OBSHIE children.
constexpr std::string TKvForma3N::*kHeaderTexts[] = {
    &TKvForma3N::ExcelColontitul,
    &TKvForma3N::Rootes_POptions_Podobject,
    &TKvForma3N::Rootes_POptions_Etap,
    &TKvForma3N::Rootes_POptions_Investor,
    &TKvForma3N::Rootes_POptions_InvestorGUI,
    &TKvForma3N::Rootes_POptions_InvestorOKPO,
    &TKvForma3N::Rootes_POptions_Customer,
    &TKvForma3N::Rootes_POptions_CustomerOKPO,
    &TKvForma3N::Rootes_POptions_Podriadchik,
    &TKvForma3N::Rootes_POptions_EDRPOU,
    &TKvForma3N::Rootes_POptions_NameBuilding,
    &TKvForma3N::Rootes_POptions_DKUD,
    &TKvForma3N::Rootes_POptions_Contract,
    &TKvForma3N::Rootes_POptions_CodOper,
    &TKvForma3N::Rootes_POptions_Act2NameOld,
    &TKvForma3N::Rootes_pOptions_BaseDogovorNomer,
    &TKvForma3N::Rootes_Options_DataAndMesto,
    &TKvForma3N::NameValutu,
    &TKvForma3N::SignList,
};
constexpr const char* kHeaderTextNames[] = {
    "ExcelColontitul",
    "Rootes_POptions_Podobject",
    "Rootes_POptions_Etap",
    "Rootes_POptions_Investor",
    "Rootes_POptions_InvestorGUI",
    "Rootes_POptions_InvestorOKPO",
    "Rootes_POptions_Customer",
    "Rootes_POptions_CustomerOKPO",
    "Rootes_POptions_Podriadchik",
    "Rootes_POptions_EDRPOU",
    "Rootes_POptions_NameBuilding",
    "Rootes_POptions_DKUD",
    "Rootes_POptions_Contract",
    "Rootes_POptions_CodOper",
    "Rootes_POptions_Act2NameOld",
    "Rootes_pOptions_BaseDogovorNomer",
    "Rootes_Options_DataAndMesto",
    "NameValutu",
    "SignList",
};
static_assert(std::size(kHeaderTexts) == std::size(kHeaderTextNames));
// ExcelColontitul .. Rootes_pOptions_BaseDogovorNomer: what ResetFigures empties
// before the place of drawing up.
constexpr std::size_t kResetHeaderTexts = 16;

struct TDateField {
  const char* name;
  TDateTime TKvForma3N::*field;
};
// Dates read with "before 1991 is today"; DataOplata is read apart.
constexpr TDateField kDates[] = {
    {"DataSost", &TKvForma3N::DataSost},
    {"Period1", &TKvForma3N::Period1},
    {"Period2", &TKvForma3N::Period2},
    {"Rootes_POptions_Contractza", &TKvForma3N::Rootes_POptions_Contractza},
    {"Rootes_pOptions_BaseDogovorZa", &TKvForma3N::Rootes_pOptions_BaseDogovorZa},
};

double& L(TLines& a, int line) { return a[static_cast<std::size_t>(line - 1)]; }

void Zero(std::initializer_list<TLines*> arrays) {
  for (TLines* a : arrays) a->fill(0);
}

// Lines 12-14 of an act without exclusions take lines 3-5 (earlier
// certificates were stored before line 12 was always derived).
void CopyPayable(TLines& a) {
  if (!Forma3NoExclusions(a)) return;
  L(a, 12) = L(a, 3);
  L(a, 13) = L(a, 4);
  L(a, 14) = L(a, 5);
}

void AddInto(TLines& to, const TLines& from, int digits) {
  for (int n = 0; n < kLines; ++n)
    to[static_cast<std::size_t>(n)] =
        RoundToDecimals(digits, to[static_cast<std::size_t>(n)] + from[static_cast<std::size_t>(n)]);
}

int YearOf(TDateTime value) {
  DateTimeParts parts;
  return TryDecodeDateTime(value, parts) ? parts.year : 0;
}

// Latin letters without case, everything else by its windows-1251 code.
int CompareLatinNoCase(const std::string& a, const std::string& b) {
  const std::string x = Utf8ToCp1251(a);
  const std::string y = Utf8ToCp1251(b);
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto up = [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return u >= 'a' && u <= 'z' ? u - 32 : u;
    };
    const int cx = up(x[i]);
    const int cy = up(y[i]);
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

}  // namespace

TKvForma3N::TKvForma3N() {
  DataSost = Now();
  Period1 = DataSost;
  Period2 = DataSost;
  ResetFigures(true);
  flOplacheno = false;
  DataOplata = kForma3EarliestDate;
}

void TKvForma3N::ResetFigures(bool withEarlier, std::string_view actId) {
  flOplacheno = false;
  DataOplata = kForma3EarliestDate;
  for (std::size_t i = 0; i < kResetHeaderTexts; ++i) (this->*kHeaderTexts[i]).clear();
  Rootes_POptions_Contractza = Now();
  Rootes_pOptions_BaseDogovorZa = Rootes_POptions_Contractza;
  Rootes_Options_DataAndMesto.clear();
  SignList.clear();

  auto resetAct = [withEarlier](VipolRecN1& act) {
    Zero({&act.curmonth, &act.fullYear, &act.FullMonth});
    if (withEarlier) Zero({&act.predYear, &act.predmonth});
    act.Calculated = false;
  };
  if (IsEmptyOrSpaces(actId)) {
    for (VipolRecN1& act : VIPACTS) resetAct(act);
  } else if (const int i = IndexOfAct(actId); i >= 0) {
    resetAct(VIPACTS[static_cast<std::size_t>(i)]);
  }

  VipolRecN1& t = VSEGOV;
  Zero({&t.curmonth, &t.fullYear, &t.FullMonth, &t.Obcurmonth, &t.ObfullYear, &t.ObFullMonth});
  if (withEarlier) Zero({&t.predYear, &t.predmonth, &t.Obpredyear, &t.Obpredmonth});
  for (double* v :
       {&t.AvansValue, &t.KOplateWithAvansW, &t.KOplateWithAvansOb, &t.AvansOb, &t.AvansNDS, &t.AvansOBNDS,
        &t.KOplateNDSC, &t.KOplateNDSM, &t.KOplateNDSY, &t.KOplateNDSPM, &t.KOplateNDSPY})
    *v = 0;
  t.AvansName.clear();
  t.PokazNDS20 = 0.2;
  t.PokazDNS7 = 0.07;
  flNotUsePokaz = false;
}

void TKvForma3N::ClearActs() {
  VIPACTS.clear();
  VipolRecN1& t = VSEGOV;
  Zero({&t.predYear, &t.predmonth, &t.curmonth, &t.fullYear, &t.FullMonth, &t.Obpredyear, &t.Obpredmonth,
        &t.Obcurmonth, &t.ObfullYear, &t.ObFullMonth});
  for (double* v :
       {&t.AvansValue, &t.AvansOb, &t.AvansNDS, &t.AvansOBNDS, &t.KOplateWithAvansW, &t.KOplateWithAvansOb,
        &t.KOplateNDSC, &t.KOplateNDSM, &t.KOplateNDSY, &t.KOplateNDSPM, &t.KOplateNDSPY})
    *v = 0;
  t.AvansName.clear();
  t.PokazNDS20 = 0.2;
  t.PokazDNS7 = 0.07;
  flNotUsePokaz = false;
}

int TKvForma3N::IndexOfAct(std::string_view actId) const {
  if (IsEmptyOrSpaces(actId)) return -1;
  for (std::size_t i = 0; i < VIPACTS.size(); ++i)
    if (VIPACTS[i].GUID == actId) return static_cast<int>(i);
  return -1;
}

void TKvForma3N::SortActs() {
  if (VIPACTS.size() < 2) return;
  std::stable_sort(VIPACTS.begin(), VIPACTS.end(), [](const VipolRecN1& a, const VipolRecN1& b) {
    const int byName = CompareLatinNoCase(a.ActName, b.ActName);
    return byName != 0 ? byName < 0 : CompareLatinNoCase(a.ActNum, b.ActNum) < 0;
  });
}

std::vector<VipolRecN1> TKvForma3N::GroupActsByName(
    const std::function<std::string(const std::string& actId)>& subjectOf) {
  std::vector<VipolRecN1> groups;
  if (subjectOf)
    for (VipolRecN1& act : VIPACTS)
      if (act.HasFigures()) act.ActName = subjectOf(act.GUID);
  for (const VipolRecN1& act : VIPACTS) {
    if (!act.HasFigures()) continue;
    auto group = std::find_if(groups.begin(), groups.end(), [&act](const VipolRecN1& g) {
      return !TextsDifferLoosely(g.ActName, act.ActName);
    });
    if (group == groups.end()) {
      VipolRecN1 added;
      added.Calculated = act.Calculated;
      added.ActNum = act.ActNum;
      added.ActName = act.ActName;
      added.GUID = act.GUID;
      added.DATUS = act.DATUS;
      groups.push_back(std::move(added));
      group = groups.end() - 1;
    }
    for (int k = 0; k < 5; ++k) {
      TLines& to = group->Block(0, k);
      const TLines& from = act.Block(0, k);
      for (std::size_t i = 0; i < to.size(); ++i) to[i] += from[i];
    }
  }
  return groups;
}

void TKvForma3N::AddEarlierCertificate(TKvForma3N& earlier, int d, int year, bool sameYear) {
  VipolRecN1& t = VSEGOV;
  for (VipolRecN1& a : earlier.VIPACTS) {
    if (a.Haspredvar) {
      AddInto(t.predYear, a.predYear, d);
      AddInto(t.Obpredyear, a.Obpredyear, d);
      if (sameYear && YearOf(a.DATUS) == year) {
        AddInto(t.predmonth, a.predmonth, d);
        AddInto(t.Obpredmonth, a.Obpredmonth, d);
      } else {
        AddInto(t.predYear, a.predmonth, d);
        AddInto(t.Obpredyear, a.Obpredmonth, d);
      }
      continue;
    }
    int i = IndexOfAct(a.GUID);
    if (i < 0) {
      VipolRecN1 added;
      added.Calculated = true;
      added.ActNum = a.ActNum;
      added.ActName = a.ActName;
      added.GUID = a.GUID;
      added.DATUS = a.DATUS;
      VIPACTS.push_back(std::move(added));
      i = static_cast<int>(VIPACTS.size()) - 1;
    }
    VipolRecN1& found = VIPACTS[static_cast<std::size_t>(i)];
    CopyPayable(a.curmonth);
    AddInto(sameYear ? found.predmonth : found.predYear, a.curmonth, d);
    CopyPayable(a.Obcurmonth);
    AddInto(sameYear ? found.Obpredmonth : found.Obpredyear, a.Obcurmonth, d);
  }

  VipolRecN1& e = earlier.VSEGOV;
  CopyPayable(e.curmonth);
  CopyPayable(e.Obcurmonth);
  if (sameYear) {
    AddInto(t.predmonth, e.curmonth, d);
    AddInto(t.Obpredmonth, e.Obcurmonth, d);
    t.KOplateNDSPM = RoundToDecimals(d, t.KOplateNDSPM + e.KOplateNDSC);
  } else {
    AddInto(t.predYear, e.curmonth, d);
    AddInto(t.Obpredyear, e.Obcurmonth, d);
    t.KOplateNDSPY = RoundToDecimals(d, t.KOplateNDSPY + e.KOplateNDSC);
  }
  if (std::abs(t.PokazNDS20 - e.PokazNDS20) > 0.0001 || std::abs(t.PokazDNS7 - e.PokazDNS7) > 0.0001)
    flNotUsePokaz = true;
}

void TKvForma3N::Calculate(int vatDigits, int workDigits) {
  VipolRecN1& t = VSEGOV;
  Zero({&t.fullYear, &t.FullMonth, &t.ObfullYear, &t.ObFullMonth});
  t.KOplateNDSY = 0;
  t.KOplateNDSM = 0;
  if (!VIPACTS.empty()) Zero({&t.curmonth, &t.Obcurmonth});

  auto digits = [vatDigits, workDigits](int n) { return Forma3LineDigits(n, vatDigits, workDigits); };
  // Cumulative arrays of one record from its current and earlier lines.
  auto cumulate = [&digits](TLines& full, TLines& fromYear, const TLines& cur, const TLines& py,
                            const TLines& pm) {
    for (int n = 1; n <= kLines; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      full[i] = RoundToDecimals(digits(n), cur[i] + py[i] + pm[i]);
    }
    for (int n = 1; n <= kLines; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      fromYear[i] = RoundToDecimals(digits(n), cur[i] + pm[i]);
    }
  };
  auto addToTotal = [&digits](TLines& total, const TLines& act) {
    for (int n = 1; n <= kLines; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      total[i] = RoundToDecimals(digits(n), total[i] + act[i]);
    }
  };

  for (VipolRecN1& a : VIPACTS) {
    Forma3DeriveLines(a.curmonth, vatDigits);
    addToTotal(t.curmonth, a.curmonth);
    cumulate(a.fullYear, a.FullMonth, a.curmonth, a.predYear, a.predmonth);
    Forma3DeriveLines(a.Obcurmonth, vatDigits);
    addToTotal(t.Obcurmonth, a.Obcurmonth);
    cumulate(a.ObfullYear, a.ObFullMonth, a.Obcurmonth, a.Obpredyear, a.Obpredmonth);
  }
  cumulate(t.fullYear, t.FullMonth, t.curmonth, t.predYear, t.predmonth);
  cumulate(t.ObfullYear, t.ObFullMonth, t.Obcurmonth, t.Obpredyear, t.Obpredmonth);
  t.CalcPayable();
}

std::string TKvForma3N::SaveToXmlText() const {
  pugi::xml_document doc;
  pugi::xml_node sostav = doc.append_child("Forma3").append_child("SOSTAV");
  sostav.append_attribute("LV") = "1";
  pugi::xml_node obshie = sostav.append_child("OBSHIE");
  auto item = [&obshie](const char* name, const std::string& value) {
    obshie.append_child(name).append_attribute("VAL") = value.c_str();
  };
  for (std::size_t i = 0; i < std::size(kHeaderTexts); ++i)
    item(kHeaderTextNames[i], Forma3CleanText(this->*kHeaderTexts[i]));
  if (flNotUsePokaz) item("flNotUsePokaz", "1");
  for (const TDateField& d : kDates) item(d.name, Forma3DateText(this->*d.field));
  item("DataOplata", Forma3DateText(DataOplata));
  if (flOplacheno) item("flOplacheno", "1");

  VSEGOV.SaveToXmlElement(sostav.append_child("VSEGOV"));
  pugi::xml_node acts = sostav.append_child("VIPACTS");
  for (const VipolRecN1& act : VIPACTS) act.SaveToXmlElement(acts.append_child("VIPA"));
  return SaveXmlToBytes(doc, TXmlEncoding::kWindows1251);
}

void TKvForma3N::LoadFromXmlText(std::string_view text) {
  if (IsEmptyOrSpaces(text)) return;
  ClearActs();
  pugi::xml_document doc;
  LoadXmlFromBytes(doc, text);
  const pugi::xml_node sostav = doc.document_element().child("SOSTAV");
  if (!sostav) return;

  if (const pugi::xml_node obshie = sostav.child("OBSHIE")) {
    auto value = [&obshie](const char* name) {
      return std::string(obshie.child(name).attribute("VAL").value());
    };
    for (std::size_t i = 0; i < std::size(kHeaderTexts); ++i)
      this->*kHeaderTexts[i] = value(kHeaderTextNames[i]);
    flNotUsePokaz = value("flNotUsePokaz") == "1";
    flOplacheno = value("flOplacheno") == "1";
    if (flOplacheno) DataOplata = Forma3ReadDate(value("DataOplata"));
    for (const TDateField& d : kDates) {
      TDateTime v = Forma3ReadDate(value(d.name));
      this->*d.field = v < kForma3EarliestDate ? Today() : v;
    }
  }

  if (const pugi::xml_node total = sostav.child("VSEGOV")) VSEGOV.LoadFromXmlElement(total);
  const pugi::xml_node acts = sostav.child("VIPACTS");
  const VipolRecN1 blank;
  for (pugi::xml_node e = acts.first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element) continue;
    if (VIPACTS.size() >= kMaxActs)
      throw EInvalid(T("Справка КБ-3 содержит больше актов, чем") + " " + std::to_string(kMaxActs));
    VIPACTS.push_back(blank);
    VIPACTS.back().LoadFromXmlElement(e);
  }
}

}  // namespace orven
