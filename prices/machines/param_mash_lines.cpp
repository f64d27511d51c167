// The machine-hour calculation as the user reads it: one line per part with
// its name, unit, quantity, price, cost and the formula the cost came from,
// and the input figures behind the formula.

#include <string>
#include <vector>

#include "core/number/number_format.h"
#include "prices/machines/param_mash.h"

namespace orven {

namespace {

constexpr const char* kMoney = "#,##0.00;-#,##0.00; -";
constexpr const char* kLabour = "#,##0.0#####";
constexpr const char* k2 = "#,##0.00";
constexpr const char* kHours = "#,##0.0##";

std::string F(const char* mask, double v) { return FormatFloatLocale(mask, v); }

struct TPair {
  const char* Ru;
  const char* Ua;
  const char* In(int language) const { return language == 1 ? Ua : Ru; }
};

constexpr TPair kPersonHours{"чел.ч.", "люд.год."};
constexpr TPair kGrade{"разряд", "розряд"};
constexpr TPair kWagesOf{"   в т.ч. заработная плата", "   в т.ч. заробiтна плата"};

// Rent mode off, or the part's switch.
bool Use(const TParamMash& m, bool rentSwitch) { return !m.FLCheckArenda || rentSwitch; }

class TLines {
 public:
  TLines(const TParamMash& m, int language, std::vector<TStrValMashClc>& explanation)
      : m_(m), lang_(language), h_(m.GetUnitRate()), explanation_(explanation) {}

  TCalculationLineTexts Crew(int line) const;
  TCalculationLineTexts Depreciation() const;
  TCalculationLineTexts QuickWear() const;
  TCalculationLineTexts Carrier(int slot, int digits, bool shortPrice) const;
  TCalculationLineTexts Repair(bool wages) const;
  TCalculationLineTexts Relocation(bool wages) const;
  TCalculationLineTexts Taxes() const;
  TCalculationLineTexts Rent() const;

 private:
  void Explain(const TPair& caption, const std::string& unit, const std::string& value) const {
    explanation_.push_back({caption.In(lang_), unit, value});
  }
  static void SetCost(TCalculationLineTexts& t, double cost) {
    if (cost != 0) t.Cost = F(kMoney, cost);
  }
  // The rate of a repair or relocation wage line: the wages over the
  // labour when two crews or more have wages, else the one crew's rate.
  std::string WageRate(const double (&w)[3], double labour) const;
  // Repair and relocation alike: their materials and the wages of three
  // crews, priced by the user per part (`byUser`, `perPart`) or built up.
  struct TWorkPart {
    TPair name;
    double materials;
    double w[3];
    double labour;
    bool byUser;
    double perPart;
  };
  // Fills the wage line or the cost line of the part; true when the cost
  // line is built up and its formula is the caller's to write.
  bool FillWorkPart(const TWorkPart& p, bool wages, TCalculationLineTexts& t) const;

  const TParamMash& m_;
  int lang_;
  double h_;
  std::vector<TStrValMashClc>& explanation_;
};

TCalculationLineTexts TLines::Crew(int line) const {
  struct TCrew {
    TPair Wages;
    TPair Grade;
    bool TParamMash::*Switch;
    double TParamMash::*Labour;
    double TParamMash::*Rate;
    double TParamMash::*Amount;
    double TParamMash::*Razriad;
  };
  static const TCrew kCrews[3] = {
      {{"ЗП машинистов", "ЗП машинистiв"},
       {"Средний разряд звена", "Середнiй розряд ланки"},
       &TParamMash::FlCheckArendaTrudM,
       &TParamMash::TrudMash,
       &TParamMash::ZpTarif,
       &TParamMash::ZpMash,
       &TParamMash::RazriadC},
      {{"ЗП обслуживающего персонала (на поверхности)", "ЗП обслуговуючего персонала (на поверхні)"},
       {"Средний разряд звена обслуживающего персонала (на поверхности)",
        "Середнiй розряд ланки обслуговуючего персонала (на поверхні)"},
       &TParamMash::FlCheckArendaTrudMPV,
       &TParamMash::TrudMashPov,
       &TParamMash::ZpTarifPov,
       &TParamMash::ZpMashPov,
       &TParamMash::RazriadPov},
      {{"ЗП обслуживающего персонала (подземные условия)", "ЗП обслуговуючего персонала (підземні умови)"},
       {"Средний разряд звена обслуживающего персонала (подземные условия)",
        "Середнiй розряд ланки обслуговуючего персонала (підземні умови)"},
       &TParamMash::FlCheckArendaTrudMP,
       &TParamMash::TrudMashPod,
       &TParamMash::ZpTarifPod,
       &TParamMash::ZpMashPod,
       &TParamMash::RazriadPod},
  };
  const TCrew& c = kCrews[line / 2];
  TCalculationLineTexts t;
  if (!Use(m_, m_.*c.Switch)) return t;
  t.Price = F(kMoney, m_.*c.Rate);
  if (line % 2 == 0) {
    t.Name = c.Wages.In(lang_);
    t.Unit = kPersonHours.In(lang_);
    t.Quantity = F(kLabour, m_.*c.Labour);
    SetCost(t, m_.*c.Amount);
  } else {
    t.Name = c.Grade.In(lang_);
    t.Unit = kGrade.In(lang_);
    t.Quantity = F("0.0", m_.*c.Razriad);
    if (m_.*c.Razriad != 0) t.Cost = "-";
  }
  return t;
}

TCalculationLineTexts TLines::Depreciation() const {
  TCalculationLineTexts t;
  if (m_.FLCheckArenda) return t;
  t.Name = TPair{"Амортизационные отчисления", "Амортизацiйнi вiдрахування"}.In(lang_);
  SetCost(t, m_.Amort);
  const bool method1 = m_.FTipAmort == 1;
  if (m_.AmorKoeff == 0 || m_.SBalans == 0 || m_.SKol == 0 || (method1 && m_.STimePred == 0)) return t;
  const std::string balance = F(k2, m_.SBalans), count = F("#,##0", m_.SKol);
  const std::string rate = F("#,##0.0###", m_.AmorKoeff), hours = F(kHours, m_.STimePred);
  const std::string pieces = TPair{"штук", "штук"}.In(lang_);
  if (method1) {
    t.Formula = "(" + balance + "/" + count + ")/(" + rate + " * " + hours + ")";
    Explain({"Сумарная первичная стоимость соответствующей группы однотипных машин",
             "Загальна первинна вартість групи однотипних машин"},
            "грн.", balance);
    Explain({"Количество однотипных машин", "Кількість однотипних машин"}, pieces, count);
    Explain({"Срок полезного использования", "Термін корисного використання"},
            TPair{"лет", "років"}.In(lang_), rate);
    Explain({"Годовая норма эксплуатации", "Річна норма експлуатації"}, TPair{"час", "год"}.In(lang_), hours);
  } else {
    t.Formula = "((" + balance + "/" + count + ") * " + rate + ") / (" + hours + " / " + count + ")";
    Explain({"Сумарная балансовая стоимость соответствующей группы однотипных машин",
             "Загальна балансова вартість групи однотипних машин"},
            "грн.", balance);
    Explain({"Количество однотипных машин", "Кількість однотипних машин"}, pieces, count);
    Explain({"Коэффициент годовой нормы амортизационных отчислений",
             "Коефіцієнт річної норми амортизаційних відрахувань"},
            " ", rate);
    Explain({"Сумарный баланс рабочего времени группы машин за предыдущий год",
             "Загальний баланс робочого часу групи машин за попередній рік"},
            "час", hours);
  }
  return t;
}

TCalculationLineTexts TLines::QuickWear() const {
  TCalculationLineTexts t;
  if (!Use(m_, m_.FlCheckArendaOsnastka)) return t;
  t.Name = TPair{"Быстроизнашивающиеся части", "Частини, що швидко спрацьовуються"}.In(lang_);
  SetCost(t, m_.Osnastka);
  if (m_.flBustro) {
    t.Formula = F(k2, m_.uBustro) + "/" + F(kHours, h_);
  } else if (m_.ResurOsnast != 0 && m_.PriseOsnast != 0) {
    t.Formula = F(k2, m_.PriseOsnast) + "/" + F("#,##0.####", m_.ResurOsnast);
  }
  return t;
}

TCalculationLineTexts TLines::Carrier(int slot, int digits, bool shortPrice) const {
  TCalculationLineTexts t;
  if (!m_.IsSlotInUse(slot)) return t;
  TParamMash::GetCarrierCostCaption(slot, lang_, t.Name, t.Unit);
  std::string norm = "#,##0";
  if (digits > 0) norm += ".0" + std::string(static_cast<std::size_t>(digits - 1), '#');
  const TCarrierSlot& s = m_.Slot(slot);
  t.Quantity = F((norm + ";" + norm + "; -").c_str(), s.val);
  t.Price = F(shortPrice ? "#,##0.00###;-#,##0.00###; " : "#,##0.00000;-#,##0.00000; -", s.cena);
  SetCost(t, s.stoim);
  if (m_.IsLubricantSlot(slot) && m_.flPrm != 0) {
    bool anyPrice = false;
    for (int n = kFirstExtraCarrier; n <= kLastExtraCarrier; ++n) anyPrice = anyPrice || m_.Slot(n).cena != 0;
    if (anyPrice) {
      for (int n = kFirstExtraCarrier; n <= kLastExtraCarrier; ++n)
        t.Formula += (n == kFirstExtraCarrier ? "" : " + ") + F("#,##0.0###", m_.Slot(n).val) + " * " +
                     F("#,##0.000", m_.Slot(n).cena);
    }
  }
  return t;
}

std::string TLines::WageRate(const double (&w)[3], double labour) const {
  const int crews = (w[0] != 0) + (w[1] != 0) + (w[2] != 0);
  double rate = m_.ZpTarif;
  if (crews >= 2) {
    if (labour == 0) return {};
    rate = (w[0] + w[1] + w[2]) / labour;
  } else if (w[1] != 0) {
    rate = m_.ZpTarifPov;
  } else if (w[2] != 0) {
    rate = m_.ZpTarifPod;
  }
  return F(kMoney, rate);
}

bool TLines::FillWorkPart(const TWorkPart& p, bool wages, TCalculationLineTexts& t) const {
  const double(&w)[3] = p.w;
  const bool any = p.materials != 0 || w[0] != 0 || w[1] != 0 || w[2] != 0;
  if (wages) {
    t.Name = kWagesOf.In(lang_);
    t.Unit = kPersonHours.In(lang_);
    t.Quantity = F(kLabour, p.labour);
    t.Price = WageRate(w, p.labour);
    if (any) SetCost(t, w[0] + w[1] + w[2]);
    return false;
  }
  t.Name = p.name.In(lang_);
  if (any) SetCost(t, p.materials + w[0] + w[1] + w[2]);
  if (!p.byUser) return true;
  t.Formula = F(k2, p.perPart) + "/" + F(kHours, h_) + " + " + F(k2, w[0]);
  if (w[1] != 0 || w[2] != 0) t.Formula += " + " + F(k2, w[1]) + " + " + F(k2, w[2]);
  return false;
}

TCalculationLineTexts TLines::Repair(bool wages) const {
  TCalculationLineTexts t;
  if (!Use(m_, m_.FlCheckArendaTrudR) && !Use(m_, m_.FlCheckArendaRemont)) return t;
  FillWorkPart({{"Стоимость ремонта и ТО", "Вартiсть ремонту і ТО"},
                m_.RemontMt,
                {m_.RemontZp, m_.RemontZpPov, m_.RemontZpPod},
                m_.TrudRem + m_.TrudRemPov + m_.TrudRemPod,
                m_.flRemont,
                m_.uRemont},
               wages, t);
  return t;
}

TCalculationLineTexts TLines::Relocation(bool wages) const {
  TCalculationLineTexts t;
  if (!Use(m_, m_.FlCheckArendaTrudB) && !Use(m_, m_.FlCheckArendaBasa)) return t;
  if (!FillWorkPart({{"Стоимость перебазировки", "Вартiсть перебазування"},
                     m_.BazaMt,
                     {m_.BazaZp, m_.BazaZpPov, m_.BazaZpPod},
                     m_.TrudBaza + m_.TrudBazaPov + m_.TrudBazaPod,
                     m_.flBaza,
                     m_.uBaza},
                    wages, t))
    return t;
  if (m_.KolReis == 0) return t;
  const auto n = [](double v) { return F("#,##0.0#####", v); };
  const std::string time = m_.Vsred != 0 ? "(" + n(m_.Dist) + "/" + n(m_.Vsred) + ")" : " 0 ";
  t.Formula = "[[2*" + time + "*(" + F(k2, m_.PriceTyagach) + " + " + F(k2, m_.PricePricep) + ")+(" + time +
              "+" + n(m_.TOzid) + "+" + n(m_.TPogruzki) + ")*" + F(k2, m_.ZpTarif) + "+" + F(k2, m_.Sbor) +
              "+" + F(k2, m_.PriceSopr) + "]*" + n(m_.KolReis) + "]/" + n(m_.TEkspl);
  // These units are the same in both languages.
  const std::string hour = "час";
  Explain({"Количество рейсов", "Кількість рейсів"}, "", n(m_.KolReis));
  Explain({"Расстояние до объекта", "Відстань до об`єкта"}, "км", n(m_.Dist));
  Explain({"Договорная цена тягача", "Договірна ціна тягача"}, "грн./" + hour, F(k2, m_.PriceTyagach));
  Explain({"Договорная цена прицепа", "Договірна ціна причепа"}, "грн./" + hour, F(k2, m_.PricePricep));
  Explain({"Средняя скорость движения", "Середня швидкість руху"}, "км/" + hour, n(m_.Vsred));
  Explain({"Время ожидания перевозки", "Час очікування перевезення"}, hour, n(m_.TOzid));
  Explain({"Время погрузки, разгрузки", "Час завантаження, розвантаження"}, hour, n(m_.TPogruzki));
  Explain({"Стоимость машин сопровождения", "Вартість машин супроводження"}, "грн.", F(k2, m_.PriceSopr));
  Explain({"Сбор за проезд транспортных средств", "Збір за проїзд транспортних засобів"}, "грн.",
          F(k2, m_.Sbor));
  Explain({"Время эксплуатации машины на стройке", "Час експлуатації машини на будівництві"}, "маш.час",
          n(m_.TEkspl));
  return t;
}

TCalculationLineTexts TLines::Taxes() const {
  TCalculationLineTexts t;
  if (!Use(m_, m_.FlCheckArendaNalogi)) return t;
  t.Name = TPair{"Сумма налога на транспортные средства", "Вартiсть податку на транспортни засоби"}.In(lang_);
  SetCost(t, m_.Nalogi);
  struct TTax {
    bool TParamMash::*Flag;
    double TParamMash::*Amount;
    TPair Caption;
  };
  static const TTax kTaxes[] = {
      {&TParamMash::flNalogVlad,
       &TParamMash::uNalogVlad,
       {"Годовой налог с владельцев автотранспортных средств",
        "Річний податок з власників транспортних засобів"}},
      {&TParamMash::flNalogZemlya,
       &TParamMash::uNalogZemlya,
       {"Величина годового налога на землю, занятую участком механизации, отнесенная на данную единицу "
        "техники",
        "Річний податок на землю, віднесений на поточну одиницю техники"}},
      {&TParamMash::flSreda,
       &TParamMash::uSreda,
       {"Годовой сбор за загрязнение окружающей среды",
        "Річний збір за забруднення навколишнього природного середовища"}},
      {&TParamMash::flGAI,
       &TParamMash::uGAI,
       {"Годовая плата за проведение осмотров в органах Гостехнадзора",
        "Річна плата за проведення технічних оглядів підрозділами ДАІ"}},
      {&TParamMash::flAmorDom,
       &TParamMash::uAmorDom,
       {"Величина стоимости амортизации зданий и сооружений участка механизации за год, отнесенная на данную "
        "единицу техники",
        "Амортизаційні відрахування на будівлі і споруди автотранспортного підрозділу, віднесені на поточну "
        "одиницю техники"}},
      {&TParamMash::flEksplDom,
       &TParamMash::uEksplDom,
       {"Расходы по содержанию и эксплуатации зданий и сооружений участка механизации за год, отнесенная на "
        "данную единицу техники",
        "Витрати на утримання та експлуатацію будівель і споруд автотранспортного підрозділу, віднесені на "
        "поточну одиницю техники"}},
      {&TParamMash::flOtherus, &TParamMash::uOtherus, {"Прочие расходы", "Інші витрати"}},
  };
  std::string list;
  for (const TTax& x : kTaxes) {
    if (!(m_.*x.Flag)) continue;
    if (!list.empty()) list += " + ";
    list += F(kMoney, m_.*x.Amount);
    Explain(x.Caption, "грн.", F(k2, m_.*x.Amount));
  }
  if (!list.empty()) t.Formula = "(" + list + ") / " + F(kHours, h_);
  return t;
}

TCalculationLineTexts TLines::Rent() const {
  TCalculationLineTexts t;
  if (!m_.FLCheckArenda) return t;
  t.Name = TPair{"Тарифная почасовая плата за аренду машины", "Тарифна погодинна плата за оренду машини"}.In(
      lang_);
  t.Unit = TPair{"грн/маш-час.", "грн/маш-год."}.In(lang_);
  t.Cost = F(kMoney, m_.ArendnaPlata);
  return t;
}

}  // namespace

TCalculationLineTexts TParamMash::GetCalculationLine(int line, int language, int digits, bool shortPrice,
                                                     std::vector<TStrValMashClc>& explanation) const {
  explanation.clear();
  const TLines lines(*this, language, explanation);
  if (line >= 0 && line <= 5) return lines.Crew(line);
  if (IsCarrierLine(line)) return lines.Carrier(line - 7, digits, shortPrice);
  switch (line) {
    case 6:
      return lines.Depreciation();
    case 7:
      return lines.QuickWear();
    case 21:
    case 22:
      return lines.Repair(line == 22);
    case 23:
    case 24:
      return lines.Relocation(line == 24);
    case 25:
      return lines.Taxes();
    case 26:
      return lines.Rent();
    default:
      return {};
  }
}

std::string TParamMash::FormatCostPart(int kind, double hours) const {
  double part = 0;
  switch (kind) {
    case 0:
      part = VTrud;
      break;
    case 1:
      part = VZp;
      break;
    case 2:
      part = FLCheckArenda ? ArendnaPlata : Amort;
      break;
    case 3:
      if (!Use(*this, FlCheckArendaOsnastka)) return {};
      part = Osnastka;
      break;
    case 4:
      part = SumFuelCosts();
      break;
    case 5:
      part = SumOtherEnergyCosts();
      break;
    case 6:
      if (!Use(*this, FlCheckArendaRemont)) return {};
      part = RemontMt;
      break;
    case 7:
      if (!Use(*this, FlCheckArendaBasa)) return {};
      part = BazaMt;
      break;
    case 8:
      if (!Use(*this, FlCheckArendaNalogi)) return {};
      part = Nalogi;
      break;
    default:
      return {};
  }
  return F(kMoney, hours * part);
}

}  // namespace orven
