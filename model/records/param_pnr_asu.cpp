#include "model/records/param_pnr_asu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/number/rounding.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

// a equals b within e; e = 0 is the tightest tolerance a double allows.
bool Eq(double a, double b, double e) {
  if (e == 0) e = std::max(1e-16, 1e-16 * std::min(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= e;
}

std::string F(const char* mask, double v) { return FormatFloat(mask, v); }

// The Cyrillic letter the explanations multiply with.
constexpr const char* kX = "х";

// (1+a·n2:n)х(1+b·n3:n) and its figures, the form of М, И and С.
struct TTwoFactorText {
  const char* label2;
  const char* label3;
  const char* divisor;
  const char* times;  // between a factor and its count in the figures
  const char* countMask;
};

std::string TwoFactorExplanation(const TTwoFactorText& t, double k2, double k3, double n2, double n3,
                                 double n, const std::string& result) {
  std::string s = "(1+" + F("#0.00##", k2 - 1) + kX + t.label2 + ":" + t.divisor + ")" + kX + "(1+" +
                  F("#0.00##", k3 - 1) + kX + t.label3 + ":" + t.divisor + ")";
  s += " = ";
  s += "(1+" + F("#0.00##", k2 - 1) + t.times + F(t.countMask, n2) + ":" + F(t.countMask, n) + ")" + kX +
       "(1+" + F("#0.00##", k3 - 1) + t.times + F(t.countMask, n3) + ":" + F(t.countMask, n) + ")";
  s += " = " + result;
  return s;
}

double TwoFactors(double k2, double k3, double n2, double n3, double n) {
  return (n2 / n * (k2 - 1) + 1) * (n3 / n * (k3 - 1) + 1);
}

}  // namespace

void TParamPNRASU::Clear() { *this = TParamPNRASU(); }

void TParamPNRASU::Calculate() {
  Lines.clear();
  Results.clear();
  M = I = U = Fmi = Fu = C = K = Total = 1.0;
  Category = 1;
  for (std::string& e : Explain) e.clear();
  ExplainC.clear();
  ExplainK.clear();

  const std::string r = "#0." + std::string(static_cast<std::size_t>(std::clamp(Digits, 0, 18)), '0');
  const std::string rMask = r + ";-" + r + "; ";
  auto R = [&rMask](double v) { return FormatFloat(rMask, v); };
  auto round = [this](double v) { return RoundToDecimals(Digits, v); };
  auto line = [this](std::string text, std::int32_t tag = 1) { Lines.push_back({std::move(text), tag}); };
  auto result = [this](const char* name, const char* variable, const std::string& value) {
    Results.push_back({name, "шт.", variable, value});
  };

  Kai = KaiM[0] + KaiM[1] + KaiM[2];
  KobshI = Kai + Kdi;
  KobshU = Kau + Kdu;
  Kobsh = KobshI + KobshU;

  line(" $Каи - Количество информационных аналоговых каналов$шт.$" + F("#0.000", Kai));
  result("Количество информационных аналоговых каналов", "Каи", F("#0.000", Kai));

  if (!Eq(Kai, 0, 1e-4)) {
    if (Eq(Kai, KaiM[0], 1e-4)) {
      M = Mk[0];
    } else if (Eq(Kai, KaiM[1], 1e-4)) {
      M = Mk[1];
    } else if (Eq(Kai, KaiM[2], 1e-4)) {
      M = Mk[2];
    } else {
      line(" $.......  в том числе $ $ ");
      line(" $....... КаиМ1 - класс точности ниже или равен 1,0$шт.$" + F("#0.000", KaiM[0]));
      line(" $....... КаиМ2 - класс точности ниже 0,2 и выше 1,0$шт.$" + F("#0.000", KaiM[1]));
      line(" $....... КаиМ3 - класс точности выше или равен 0,2$шт.$" + F("#0.000", KaiM[2]));
      M = round(TwoFactors(Mk[1], Mk[2], KaiM[1], KaiM[2], Kai));
      Explain[0] = TwoFactorExplanation({"КаиМ2", "КаиМ3", "Каи", kX, "#0.00##"}, Mk[1], Mk[2], KaiM[1],
                                        KaiM[2], Kai, R(M));
    }
  }

  line(" $Кди - Количество информационных дискретных каналов$шт.$" + F("#0.000", Kdi));
  result("Количество информационных дискретных каналов", "Кди", F("#0.000", Kdi));
  line(" $Кау - Количество каналов управления аналоговых$шт.$" + F("#0", Kau));
  result("Количество каналов управления аналоговых", "Кау", F("#0", Kau));
  line(" $Кду - Количество каналов управления дискретных$шт.$" + F("#0", Kdu));
  result("Количество каналов управления дискретных", "Кду", F("#0", Kdu));
  line(" $Кобщ.и - Общее количество информационных каналов$шт.$" + F("#0.000", KobshI));
  result("Общее количество информационных каналов", "Кобщ.и", F("#0.000", KobshI));

  if (Eq(KobshI, KobshII[0], 1e-4)) {
    I = Ik[0];
  } else if (Eq(KobshI, KobshII[1], 1e-4)) {
    I = Ik[1];
  } else if (Eq(KobshI, KobshII[2], 1e-4)) {
    I = Ik[2];
  } else if (!Eq(KobshI, 0, 1e-4)) {
    I = round(TwoFactors(Ik[1], Ik[2], KobshII[1], KobshII[2], KobshI));
    Explain[1] = TwoFactorExplanation({"Кобщ.иИ2", "Кобщ.иИ3", "Кобщ.и", kX, "#0.00##"}, Ik[1], Ik[2],
                                      KobshII[1], KobshII[2], KobshI, R(I));
  }

  line(" $Кобщ.у - Общее количество каналов управления$шт.$" + F("#0", KobshU));
  result("Общее количество каналов управления", "Кобщ.у", F("#0", KobshU));

  if (Eq(KobshU, KobshUU[0], 0)) {
    U = Uk[0];
  } else if (Eq(KobshU, KobshUU[1], 0)) {
    U = Uk[1];
  } else if (Eq(KobshU, KobshUU[2], 0)) {
    U = Uk[2];
  } else if (!Eq(KobshU, 0, 0.01)) {
    U = round(TwoFactors(Uk[1], Uk[2], KobshUU[1], KobshUU[2], KobshU));
    Explain[2] = TwoFactorExplanation({"Кобщ.уУ2", "Кобщ.уУ3", "Кобщ.у", kX, "#0"}, Uk[1], Uk[2], KobshUU[1],
                                      KobshUU[2], KobshU, R(U));
  }

  if (!Eq(KobshI, 0, 1e-4)) {
    Fmi = round(Kai / KobshI * M * I + 0.5);
    Explain[3] = std::string("0.5+ Каи:Кобщ.и x М ") + kX + " И = 0.5+" + F("#0.00##", Kai) + ":" +
                 F("#0.00##", KobshI) + " " + kX + " " + R(M) + " " + kX + " " + R(I) + " = " + R(Fmi);
  }

  line(" $Кобщ - Общее количество каналов информационных и управления$шт.$" + F("#0.00", Kobsh), 2);
  result("Общее количество каналов информационных и управления", "Кобщ", F("#0.00", Kobsh));

  if (!Eq(Kobsh, 0, 1e-4)) {
    Fu = round((WeightAnalog * Kau + WeightDiscrete * Kdu) / Kobsh * U + 1);
    Explain[4] = "1.0+(" + F("#0.00##", WeightAnalog) + " x Кау + " + F("#0.00##", WeightDiscrete) +
                 " x Кду):Кобщ " + kX + " У = 1.0+(" + F("#0.00##", WeightAnalog) + " x " + F("#0", Kau) +
                 " + " + F("#0.00##", WeightDiscrete) + " x " + F("#0", Kdu) + "):" + F("#0.00##", Kobsh) +
                 " " + kX + " " + R(U) + " = " + R(Fu);
    C = RoundToDecimals(3, TwoFactors(Ck[1], Ck[2], KobshCat[1], KobshCat[2], Kobsh));
    ExplainC = TwoFactorExplanation({"КобщII", "КобщIII", "Кобщ", " х ", "#0.00##"}, Ck[1], Ck[2],
                                    KobshCat[1], KobshCat[2], Kobsh, F("#0.000", C));
  }

  auto coefficientLine = [&](const char* withText, const char* withoutText, const std::string& explain,
                             double value, bool onlyWithExplanation) {
    if (!explain.empty())
      line(std::string(withText) + explain + "$ $" + F("#0.00##", value));
    else if (!onlyWithExplanation)
      line(std::string(withoutText) + F("#0.00##", value));
  };
  coefficientLine("прил.2.3$М - коэффициент \"метрологической сложности\" системы#",
                  "прил.2.3$М - коэффициент \"метрологической сложности\" системы$ $", Explain[0], M, false);
  coefficientLine("прил.2.4$И - коэффициент \"развитости информационных функций\" системы#",
                  "прил.2.4$И - коэффициент \"развитости информационных функций\" системы$ $", Explain[1], I,
                  false);
  coefficientLine(
      "п.2.2.3.1$Фми - коэффициент, учитывающий \"метрологическую сложность\" и \"развитость "
      "информационных функций\" системы#",
      "", Explain[3], Fmi, true);
  coefficientLine("прил.2.5$У - коэффициент \"развитости управляющих функций\" системы#",
                  "прил.2.5$У - коэффициент \"развитости управляющих функций\" системы$ $", Explain[2], U,
                  false);
  coefficientLine("п.2.2.3.2$Фу - коэффициент, учитывающий \"развитость управляющих функций\" системы#", "",
                  Explain[4], Fu, true);

  const bool noCategoryCount =
      Eq(KobshCat[0], 0, 1e-4) && Eq(KobshCat[1], 0, 1e-4) && Eq(KobshCat[2], 0, 1e-4);
  if (!Eq(Kobsh, KobshCat[0], 1e-4) && !Eq(Kobsh, KobshCat[1], 1e-4) && !Eq(Kobsh, KobshCat[2], 1e-4) &&
      !noCategoryCount) {
    line("п.2.2.2$С - коэффициент технической сложности системы#" + ExplainC + "$ $" + F("#0.00##", C));
    line(" $....... КобщI - общее количество каналов информационных и управления I категории сложности$шт.$" +
         F("#0.00##", KobshCat[0]));
    line(
        " $....... КобщII - общее количество каналов информационных и управления II категории "
        "сложности$шт.$" +
        F("#0.00##", KobshCat[1]));
    line(
        " $....... КобщIII - общее количество каналов информационных и управления III категории "
        "сложности$шт.$" +
        F("#0.00##", KobshCat[2]));
  }

  const std::string baseLine = " $Базовая норма для категории сложности$ $";
  auto kLine = [&](const char* text) { line(std::string(text) + ExplainK + "$ $" + F("#0.00##", K)); };
  if (Eq(C, Ck[0], 0.001)) {
    Category = 1;
    line(" $Базовая норма для категории сложности$$" + std::to_string(Category));
  } else if (Eq(C, Ck[1], 0.001)) {
    Category = 2;
    line(baseLine + std::to_string(Category));
  } else if (Eq(C, Ck[2], 1e-4)) {
    Category = 3;
    line(baseLine + std::to_string(Category));
  } else if (Ck[0] < C && C < Ck[1]) {
    Category = 1;
    K = C;
    ExplainK = F("#0.00", Ck[0]) + "< C < " + F("#0.00", Ck[1]) + "; C= " + F("#0.00", C) +
               "; Нслб = НIб х " + F("#0.00", C);
    line(baseLine + std::to_string(Category));
    kLine("п.2.2.2$     коэффициент к базовой норме#");
  } else if (Ck[1] < C && C < Ck[2]) {
    Category = 2;
    K = RoundToDecimals(3, C / Ck[1]);
    ExplainK = F("#0.00", Ck[1]) + "< C < " + F("#0.00", Ck[2]) + "; C= " + F("#0.00", C) +
               "; Нслб = НIIб х " + F("#0.00", C) + " : " + F("#0.00", Ck[1]);
    line(baseLine + std::to_string(Category));
    kLine("п.2.2.2$    коэффициент к базовой норме#");
  } else if (C > Ck[2]) {
    Category = 3;
    K = 1;
    ExplainK = "C > " + F("#0.00", Ck[2]) + "; C= " + F("#0.00", C);
    line(baseLine + std::to_string(Category));
    kLine("п.2.2.2$    коэффициент к базовой норме#");
  } else {
    Category = 1;
    K = 1;
    line(baseLine + std::to_string(Category));
  }

  Total = RoundToDecimals(4, K * Fu * Fmi);
  line(" $Итоговый коэффициент к базовой норме#" + F("#0.00", K) + "x" + F("#0.00", Fu) + "x" +
           F("#0.00", Fmi) + "$ $" + F("#0.00", Total),
       2);
}

// ---- stored form --------------------------------------------------------------------

void TParamPNRASU::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  for (double v :
       {Kai,        KaiM[0],    KaiM[1],    KaiM[2], Kdi,        Kau,        Kdu,          KobshI,
        KobshII[0], KobshII[1], KobshII[2], KobshU,  KobshUU[0], KobshUU[1], KobshUU[2],   M,
        I,          U,          Mk[0],      Mk[1],   Mk[2],      Ik[0],      Ik[1],        Ik[2],
        Uk[0],      Uk[1],      Uk[2],      Fmi,     Fu,         Kobsh,      WeightAnalog, WeightDiscrete})
    b.WriteValue(v);
  for (const std::string& e : Explain) StrToStream(b, e);
  for (double v : {C, KobshCat[0], KobshCat[1], KobshCat[2], Ck[0], Ck[1], Ck[2]}) b.WriteValue(v);
  StrToStream(b, ExplainC);
  b.WriteValue(Digits);
  b.WriteValue(Category);
  StrToStream(b, ExplainK);
  b.WriteValue(K);
  b.WriteValue(Total);
  WriteTaggedBlock(b, stream, 1);
  TMemoryStream b2;
  b2.WriteValue(Extra);
  WriteTaggedBlock(b2, stream, 2);
  WriteTaggedEndMark(stream);
}

void TParamPNRASU::LoadFromStream(TStream& stream) {
  Clear();
  TParamPNRASU read;
  TMemoryStream b;
  try {
    for (;;) {
      const std::int16_t tag = ReadTaggedBlock(stream, b);
      if (tag == kTaggedEndMark) break;
      if (tag == 2) {
        if (b.Size() >= static_cast<std::int64_t>(sizeof(double))) read.Extra = b.ReadValue<double>();
        continue;
      }
      if (tag != 1) continue;
      // Fields 1 to 29 are always there.
      for (double* f : {&read.Kai,        &read.KaiM[0], &read.KaiM[1],    &read.KaiM[2],    &read.Kdi,
                        &read.Kau,        &read.Kdu,     &read.KobshI,     &read.KobshII[0], &read.KobshII[1],
                        &read.KobshII[2], &read.KobshU,  &read.KobshUU[0], &read.KobshUU[1], &read.KobshUU[2],
                        &read.M,          &read.I,       &read.U,          &read.Mk[0],      &read.Mk[1],
                        &read.Mk[2],      &read.Ik[0],   &read.Ik[1],      &read.Ik[2],      &read.Uk[0],
                        &read.Uk[1],      &read.Uk[2],   &read.Fmi,        &read.Fu})
        *f = b.ReadValue<double>();
      // The rest as far as the block holds them.
      auto more = [&b] { return b.Position() < b.Size(); };
      for (double* f : {&read.Kobsh, &read.WeightAnalog, &read.WeightDiscrete}) {
        if (!more()) break;
        *f = b.ReadValue<double>();
      }
      for (std::string& e : read.Explain)
        if (more()) StrFromStream(b, e);
      for (double* f : {&read.C, &read.KobshCat[0], &read.KobshCat[1], &read.KobshCat[2], &read.Ck[0],
                        &read.Ck[1], &read.Ck[2]})
        if (more()) *f = b.ReadValue<double>();
      if (more()) StrFromStream(b, read.ExplainC);
      if (more()) read.Digits = b.ReadValue<std::int32_t>();
      if (more()) read.Category = b.ReadValue<std::int32_t>();
      if (more()) StrFromStream(b, read.ExplainK);
      if (more()) read.K = b.ReadValue<double>();
      if (more()) read.Total = b.ReadValue<double>();
    }
  } catch (const EReadError&) {
    Clear();
    throw;
  }
  *this = std::move(read);
  Calculate();
}

TParamPNRASU TParamPNRASU::FromStoredRun(const std::string& run) {
  TMemoryStream s(run);
  TParamPNRASU p;
  p.LoadFromStream(s);
  return p;
}

std::string TParamPNRASU::ToStoredRun() const {
  TMemoryStream s;
  SaveToStream(s);
  return s.ToString();
}

// ---- the section view's table ---------------------------------------------------------

namespace {

std::string Split4(const std::string& text, std::array<std::string, 4>& parts) {
  std::size_t n = 0, from = 0;
  for (;;) {
    const std::size_t at = text.find('$', from);
    if (n == 4) return {};
    parts[n++] = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return n == 4 ? "ok" : std::string();
}

std::string Cell(const std::string& part) {
  std::size_t a = part.find_first_not_of(' ');
  if (a == std::string::npos) return "&nbsp;&nbsp;";
  std::string s = part;
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '#') {
      out += "<BR>";
      ++i;
    } else if (s.compare(i, 8, "....... ") == 0) {
      out += "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
      i += 8;
    } else {
      out += s[i++];
    }
  }
  return out;
}

}  // namespace

std::string TParamPNRASU::LinesHtml() const {
  std::string h =
      "<table border=1 width=\"98%\" cellspacing=0 cellpadding=\"4pt\">"
      "<tr bgcolor=\"#E1EBF8\">"
      "<td width=\"10%\" align=center><font size=3>Обоснование</font></td>"
      "<td width=\"70%\" align=center><font size=3>Наименование</font></td>"
      "<td width=\"10%\" align=center><font size=3>Единица измерения</font></td>"
      "<td width=\"10%\" align=center><font size=3>Значение</font></td></tr>";
  for (const TPnrAsuLine& l : Lines) {
    std::array<std::string, 4> p;
    if (Split4(l.Text, p).empty()) continue;
    h += "<tr><td align=center>" + Cell(p[0]) + "</td><td align=left>" + Cell(p[1]) +
         "</td><td align=center>" + Cell(p[2]) + "</td><td align=center>" + Cell(p[3]) + "</td></tr>";
  }
  h += "</table>";
  return h;
}

}  // namespace orven
