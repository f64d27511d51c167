#include "prices/transport/resultat_perevozki.h"

#include <cmath>
#include <utility>

#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "prices/transport/new_perevozka.h"

namespace orven {

namespace {

bool Zero(double x, double e) { return std::fabs(x) <= e; }

std::string V(double x) { return FormatFloatLocale("#0.0######", x); }

// Row writer: the row lines of the calculation read as code, symbol, names,
// units, value, formula.
class TRows {
 public:
  explicit TRows(TResultatPerevozki& r) : r_(r) {}
  void Add(int code, const char* symbol, const char* ru, const char* ua, const char* unitRu,
           const char* unitUa, double value, const std::string& formula = {}) {
    AddText(code, symbol, ru, ua, unitRu, unitUa, V(value), formula);
  }
  void AddText(int code, const std::string& symbol, const std::string& ru, const std::string& ua,
               const std::string& unitRu, const std::string& unitUa, const std::string& value,
               const std::string& formula = {}) {
    r_.AddResultRow(ru, ua, unitRu, code, formula, value, symbol, unitUa);
  }

 private:
  TResultatPerevozki& r_;
};

const char* const kFuelSymbol[4] = {"Рб", "Рд", "Рсг", "Ржг"};
const char* const kFuelRu[4] = {"бензина", "дизтоплива", "сжатого газа", "сжиженного газа"};
const char* const kFuelUa[4] = {"бензину", "дизпалива", "стисненого газу", "зрідженого газу"};

const char* FuelUnit(int j) { return j == 3 ? "м3" : "л"; }

std::string Signed(double x) { return (x < 0 ? "-" : "+") + V(std::fabs(x)); }

}  // namespace

void TResultatPerevozki::AddResultRow(const std::string& nameRu, const std::string& nameUa,
                                      const std::string& unitRu, std::int32_t code,
                                      const std::string& formula, const std::string& value,
                                      const std::string& symbol, const std::string& unitUa) {
  const auto unit = [](const std::string& u) {
    return u.find_first_not_of(' ') == std::string::npos ? "-" : u;
  };
  Rows.push_back({symbol, nameRu, nameUa, unit(unitRu), unit(unitUa), formula, value, code});
}

const TTipOfResult* TResultatPerevozki::FindRow(std::int32_t code, const std::string& symbol) const {
  for (const TTipOfResult& r : Rows)
    if (r.Code == code && r.Symbol == symbol) return &r;
  return nullptr;
}

void TResultatPerevozki::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  b.WriteValue(SZp);
  WriteTaggedBlock(b, stream, 1);
  WriteTaggedEndMark(stream);
}

void TResultatPerevozki::LoadFromStream(TStream& stream) {
  double szp = 0;
  TTaggedRunReader run(stream);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b))
    if (tag == 1 && b.Remaining() >= 8) szp = b.ReadValue<double>();
  Clear();
  SZp = szp;
}

void TResultatPerevozki::SaveToXml(pugi::xml_node node) const {
  node.append_attribute("SZp").set_value(FormatFloatPoint("#0.0########", SZp).c_str());
}

void TResultatPerevozki::LoadFromXml(const pugi::xml_node& node) {
  if (node.attribute("SZp")) XmlReadFloat(node, "SZp", SZp);
}

void TResultatPerevozki::Calculate(TAvtomobil& v, const TGruzAndUsl& cargo, const TResultOptions& options,
                                   TMarshrut& route, const TOrganizaciya& org) {
  const bool speedCorrection = options.SpeedCorrection, harmonic = options.Harmonic;
  const double unitMass = options.UnitMass;
  // 1. Reset and the route.
  ResetValues();
  TRows rows(*this);
  route.Calculate({v.Ga00 > 10, harmonic});

  // 2. Initial data.
  const double kq = cargo.GKq;
  rows.Add(100, "Kq", "Усреднённый коэффициент использования грузоподъёмности автомобиля",
           "Усереднений коефіцієнт використання вантажопідйомності автомобіля", "", "", kq);
  if (v.FIsUsePricep < 1) {
    Qa = v.Ga00;
    rows.Add(100, "Qa", "Грузоподъёмность автомобиля", "Вантажопідйомність автомобіля", "т", "т", Qa);
  } else {
    Qa = v.Ga00 + v.G00;
    rows.Add(100, "Qa", "Грузоподъёмность автомобиля (автопоезда)",
             "Вантажопідйомність автомобіля (автопоїзда)", "т", "т", Qa,
             "Qa = Ga + G = " + V(v.Ga00) + " + " + V(v.G00));
  }
  const double svan = route.LoadedRun, sx = route.IdleRun, s0 = route.ZeroRun, vm = route.Vm;
  rows.Add(100, "Sван", "Расстояние пробега автомобиля с грузом",
           "Відстань перевезення, що враховуе рух автомобіля з вантажем", "км", "км", svan);
  if (harmonic)
    rows.Add(100, "Vm", "Средняя техническая скорость пробега автомобиля",
             "Середня технична швидкість при русі автомобіля", "км/ч", "км/г", route.Vm, route.FVM);
  else
    rows.Add(100, "Vm", "Средняя техническая скорость пробега автомобиля с грузом",
             "Середня технична швидкість при русі автомобіля з вантажем", "км/ч", "км/г", route.LoadedSpeed);
  rows.Add(100, "Sх", "Расстояние холостого пробега автомобиля", "Відстань холостого пробігу автомобіля",
           "км", "км", sx);
  if (!harmonic)
    rows.Add(100, "Vm", "Средняя техническая скорость холостого пробега автомобиля",
             "Середня технична швидкість холостого пробігу автомобіля", "км/ч", "км/г", route.IdleSpeed);
  rows.Add(100, "S0", "Расстояние нулевого пробега автомобиля", "Відстань нульового пробігу автомобіля", "км",
           "км", s0);
  if (!harmonic)
    rows.Add(100, "Vm", "Средняя техническая скорость нулевого пробега автомобиля",
             "Середня технична швидкість нульового пробігу автомобіля", "км/ч", "км/г", route.ZeroSpeed);
  rows.Add(100, "Tн", "Время простоя под погрузкой с учётом грузоподъёмности автомобиля",
           "Час навантаження з урахуванням вантажопідйомності автомобіля", "мин.", "хв.", cargo.Tpogr);
  rows.Add(100, "Tр", "Время простоя под разгрузкой с учётом грузоподъёмности автомобиля",
           "Час розвантаження з урахуванням вантажопідйомності автомобіля", "мин.", "хв.", cargo.TRazgr);
  rows.Add(100, "Тзм", "Продолжительность смены", "Тривалість зміни", "час.", "год.", v.Tzm);
  rows.Add(100, "Ввпз", "Затраты труда водителя на подготовительно-заключительные работы",
           "Витрати труда водія на підготовчо-заключні роботи", "час./смену", "год./зміну", v.VVpz);

  // 3. Idle time per trip.
  Tnr = (cargo.Tpogr + cargo.TRazgr) / 60;
  rows.Add(200, "Tнр", "Время простоя под погрузкой и разгрузкой",
           "Загальний час навантаження і розвантаження", "час.", "год.", Tnr,
           "Tнр = (Тн + Тр)/60 \n= (" + V(cargo.Tpogr) + "+" + V(cargo.TRazgr) + ")/60.0");

  // 4. Trips per shift; given trips of 0 are calculated.
  Kreis = cargo.KReisov;
  if (!cargo.CLCKR && !Zero(cargo.KReisov, 0.0001)) {
    rows.Add(200, "Крейс", "Количество рейсов за смену", "Кількість рейсів за зміну", "рейсов", "рейсів",
             Kreis);
  } else {
    const double t = (svan + sx) / vm + Tnr;
    Kreis = Zero(t, 0.00001) ? 1 : (v.Tzm - v.VVpz - (s0 + svan) / vm - Tnr) / t + 1;
    if (Kreis < 0 || Zero(Kreis, 0.0001)) Kreis = 1;
    rows.Add(200, "Крейс", "Количество рейсов за смену", "Кількість рейсів за зміну", "рейсов", "рейсів",
             Kreis,
             "Крейс = 1+[Тзм - Ввпз - (S0 + Sван)/Vm - Тнр] / [(Sван + Sх)/Vm + Тнр]\n = 1+[" + V(v.Tzm) +
                 "-" + V(v.VVpz) + "-(" + V(s0) + "+" + V(svan) + ")/" + V(vm) + "-" + V(Tnr) + "] / [(" +
                 V(svan) + "+" + V(sx) + ")/" + V(vm) + "+" + V(Tnr) + "]");
  }

  // 5. Run per shift.
  Pzm = (svan + sx) * Kreis + s0 - sx;
  {
    const auto f3 = [](double x) { return FormatFloatLocale("#0.0##", x); };
    const auto f4 = [](double x) { return FormatFloatLocale("#0.0###", x); };
    rows.Add(200, "Пзм", "Пробег автомобиля за смену", "Пробіг автомобіля за зміну", "км", "км", Pzm,
             "Пзм = So + (Sван + Sx) * Крейс - Sx\n= " + f3(s0) + "+(" + f3(svan) + "+" + f4(sx) + ")*" +
                 f4(Kreis) + "-" + f4(sx));
  }

  // 6. Run per trip.
  S = Pzm / Kreis;
  rows.Add(200, "S", "Общий пробег автомобиля на один рейс", "Загальний пробіг автомобіля на один рейс", "км",
           "км", S, "S = Пзм / Крейс = " + V(Pzm) + "/" + V(Kreis));

  // 7. Run inside settlements.
  double outside =
      (route.PGRG.Total - route.PGRG.TownDistance) + (route.RGPG.Total - route.RGPG.TownDistance);
  if (outside < 0) outside = 0;
  Snp = S - outside;
  if (Snp < 0) Snp = 0;
  rows.Add(200, "Sнп", "Пробег автомобиля на один рейс в населённом пункте",
           "Пробіг автомобіля на один рейс в межах населеного пункту", "км", "км", Snp, "Sнп = " + V(Snp));

  // 8. Operating speed.
  const double d = Tnr * vm + S;
  Ve = Zero(d, 0.0001) ? vm : vm * S / d;
  if (Zero(Ve, 0.0001)) Ve = 25;
  rows.Add(200, "Ve", "Эксплуатационная скорость", "Експлуатаційна швидкість", "км/час.", "км/год.", Ve,
           "Ve = (Vm * S) / (S + Tнр * Vm)\n = (" + V(vm) + "*" + V(S) + ")/(" + V(S) + "+" + V(Tnr) + "*" +
               V(vm) + ")");

  const auto workTimeRow = [&] {
    rows.Add(200, "Траб", "Время перевозки 1т груза на расстояние Sван",
             "Час перевезення 1т вантажу на відстань Sван", "часов/т", "годин/т", WorkTimePerTonne,
             "Траб = [S / Ve ]/(Qa*Kq)\n=[" + V(S) + "/" + V(Ve) + "] / (" + V(Qa) + " * " + V(kq) + ")");
  };
  const char* const kTotalRu = "Всего затраты перевозки 1т груза на расстояние Sван";
  const char* const kTotalUa = "Разом витрати перевезення 1т вантажу на відстань Sван";

  // 9. An explicit machine-hour cost ends the calculation.
  if (v.FABSBool) {
    double c = Qa * kq;
    if (Zero(c, 0.0001)) c = 1;
    WorkTimePerTonne = S / c / Ve;
    const double factor = speedCorrection ? Ve / 25 * WorkTimePerTonne : WorkTimePerTonne;
    LabourPerTonne = factor * v.FABSTrud;
    WagesPerTonne = factor * v.FABSOzp;
    TotalPerTonne = factor * v.FABSAll;
    Direct = TotalPerTonne;
    workTimeRow();
    rows.Add(200, "Цмг", "Стоимость эксплуатации автомобиля", "Вартість експлуатації автомобіля",
             "грн/маш.ч.", "грн/маш.г.", v.FABSAll);
    rows.Add(2100, "В", kTotalRu, kTotalUa, "грн", "грн", TotalPerTonne,
             "В = Траб * Цмг\n=" + V(WorkTimePerTonne) + " * " + V(v.FABSAll));
    return;
  }

  // 10. Labour.
  if (Zero(Pzm, 0.001)) Pzm = 1;
  const bool trailer = v.FIsUsePricep > 0;
  double m = v.Toe / Pzm;
  if (v.Tpo1 != 0) m += v.To1 / v.Tpo1;
  if (v.Tpo2 != 0) m += v.To2 / v.Tpo2;
  m += v.T1000 / 1000;
  if (trailer) {
    m += v.Toep / Pzm;
    if (v.Tpo1p != 0) m += v.To1p / v.Tpo1p;
    if (v.Tpo2p != 0) m += v.To2p / v.Tpo2p;
    m += v.T1000p / 1000;
  }
  double c = Qa * kq;
  if (Zero(c, 0.0001)) c = 1;
  const double k = S / c;
  DriverLabour = v.TVod / Ve * k;
  MaintenanceLabour = m * k;
  LabourPerTonne = DriverLabour + MaintenanceLabour;
  WorkTimePerTonne = k / Ve;
  {
    std::string f;
    if (!trailer)
      f = "Тп = [(Тщо/Пзм + Тто1/Пто1 + Тто2/Пто2 + Тпр/1000 + Вв/Ve) * S] / (Qa*Kq) \n= [(" + V(v.Toe) +
          "/" + V(Pzm) + " + " + V(v.To1) + "/" + V(v.Tpo1) + " + " + V(v.To2) + "/" + V(v.Tpo2) + " + " +
          V(v.T1000) + " / 1000";
    else
      f = "Тп = [((Тщо+Тщоп)/Пзм + Тто1/Пто1 + Тто2/Пто2 + Тто1п/Пто1п + Тто2п/Пто2п + (Тпр+Тпрп)/1000 + "
          "Вв/Ve) * "
          "S] / (Qa*Kq) \n= [((" +
          V(v.Toe) + "+" + V(v.Toep) + ")/" + V(Pzm) + " + " + V(v.To1) + "/" + V(v.Tpo1) + " + " + V(v.To2) +
          "/" + V(v.Tpo2) + " + " + V(v.To1p) + "/" + V(v.Tpo1p) + " + " + V(v.To2p) + "/" + V(v.Tpo2p) +
          " + (" + V(v.T1000) + "+" + V(v.T1000p) + " )/ 1000";
    f += " + " + V(v.TVod) + "/" + V(Ve) + ") * " + V(S) + "] / (" + V(Qa) + "*" + V(kq) + ")";
    rows.Add(300, "Тп", "Трудоёмкость перевозки 1 тонны груза на расстояние Sван",
             "Трудомісткість перевезення 1 тонни вантажу на відстань Sван", "чел.час.", "люд.год.",
             LabourPerTonne, f);
    const auto labour = [&](const char* sym, const char* ru, const char* ua, double x) {
      rows.Add(301, sym, ru, ua, "чел.час.", "люд.год.", x);
    };
    const auto interval = [&](const char* sym, const char* ru, const char* ua, double x) {
      rows.Add(301, sym, ru, ua, "км", "км", x);
    };
    labour("Вв", "Затраты труда водителя", "Витрати труда водія", v.TVod);
    labour("Тщо", "Затраты труда на ежедневное обслуживание", "Витрати труда на щоденне обслуговування",
           v.Toe);
    labour("Тто1", "Затраты труда на ТО1", "Витрати труда на ТО1", v.To1);
    interval("Пто1", "Периодичность ТО1", "Періодичність ТО1", v.Tpo1);
    labour("Тто2", "Затраты труда на ТО2", "Витрати труда на ТО2", v.To2);
    interval("Пто2", "Периодичность ТО2", "Періодичність ТО2", v.Tpo2);
    labour("Тпр", "Затраты труда на техническое обслуживание через каждые 1000км пробега",
           "Витрати труда на технічне обслуговування через кожні 1000км пробігу", v.T1000);
    if (trailer) {
      labour("Тщоп", "Затраты труда на ежедневное обслуживание прицепа",
             "Витрати труда на щоденне обслуговування причепа", v.Toep);
      labour("Тто1п", "Затраты труда на ТО1 прицепа", "Витрати труда на ТО1 причепа", v.To1p);
      interval("Пто1п", "Периодичность ТО1 прицепа", "Періодичність ТО1 причепа", v.Tpo1p);
      labour("Тто2п", "Затраты труда на ТО2 прицепа", "Витрати труда на ТО2 причепа", v.To2p);
      interval("Пто2п", "Периодичность ТО2 прицепа", "Періодичність ТО2 причепа", v.Tpo2p);
      labour("Тпрп", "Затраты труда на техническое обслуживание прицепа через каждые 1000км пробега",
             "Витрати труда на технічне обслуговування причепа через кожні 1000км пробігу", v.T1000p);
    }
  }
  workTimeRow();

  // 11. Resulting fuel coefficient.
  const double kz = cargo.GKz;
  if (Zero(S, 0.0001)) {
    Ki = 1;
    rows.Add(402, "Ки", "Итоговый коэффициент к расходу энергоносителей",
             "Підсумковий коефіцієнт до витрат енергоносіїв", "", "", Ki, "Ки = 1");
  } else {
    Ki = 1 + 0.01 * (kz + route.KVD + RoundToDecimals(3, route.KVD1 * Snp / S) +
                     RoundToDecimals(3, route.KVD2 * (S - Snp) / S) + route.KIN);
    std::string f = "Ки = 1 + 0,01*(Кз+Квд";
    if (route.KVD1 != 0) f += "+Квдм*Sнп/S";
    if (route.KVD2 != 0) f += "+Квдзм*(S-Sнп)/S";
    f += "+Кін) \n= 1 + 0,01*(" + V(kz) + Signed(route.KVD);
    if (route.KVD1 != 0) f += Signed(route.KVD1) + "*" + V(Snp) + "/" + V(S);
    if (route.KVD2 != 0) f += Signed(route.KVD2) + "*" + V(S - Snp) + "/" + V(S);
    f += Signed(route.KIN) + ")";
    rows.Add(402, "Ки", "Итоговый коэффициент к расходу энергоносителей",
             "Підсумковий коефіцієнт до витрат енергоносіїв", "", "", Ki, f);
  }
  rows.Add(402, "Кз", "Коэффициент, учитывающий надбавку к линейной норме в зимний период",
           "Коефіцієнт, що враховує додаток до норми витрати палива в зимовий період", "%", "%", kz);
  rows.Add(402, "Квд",
           "Коэффициент, учитывающий изменение расхода топлива в зависимости от условий перевозки",
           "Коефіцієнт, що враховує зміну витрати палива від умов перевезення", "%", "%", route.KVD);
  rows.Add(402, "Квдм", "Коэффициент, учитывающий условия перевозки в пределах населённого пункта",
           "Коефіцієнт, що враховує умови перевезення в населенному пункті", "%", "%", route.KVD1);
  rows.Add(402, "Квдзм",
           "Коэффициент к расходу энергоносителей, учитывающий условия перевозки вне населенного пункта",
           "Коефіцієнт, що враховує умови перевезення поза межами населенного пункту", "%", "%", route.KVD2);
  rows.Add(402, "Кін", "Коэффициент, учитывающий другие условия", "Коефіцієнт, що враховує інші умови", "%",
           "%", route.KIN);
  // The special-equipment coefficient Кsc takes no part in the fuel figures,
  // so neither a row nor a formula names it.

  // 12. Fuel over the trip run.
  const auto norm = [&v](int j) { return v.Slot(j).volume; };
  const auto price = [&v](int j) { return v.Slot(j).cena; };
  int mainFuel = 1;
  {
    double best = 0;
    for (int j = 1; j <= 4; ++j)
      if (norm(j) > best) {
        best = norm(j);
        mainFuel = j;
      }
  }
  const int method = v.FIsSamosval;
  std::array<std::string, 4> perTripText{"0", "0", "0", "0"};
  double fuel = 0;
  for (int j = 1; j <= 4; ++j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    const double hg = v.HG[i], hw = v.HW[i];
    if (method == 1) {
      TransportWorkAddOn[i] = hg * v.Gpr * S + hw * svan * Qa * kq;
    } else if (method == 2) {
      TransportWorkAddOn[i] = svan / Ve * hw;
    } else {
      if (j == mainFuel) {
        const std::string q = FormatFloatLocale("#0.###", Qa);
        switch (j) {
          case 1:
            PerTripAddOn[i] = 0.025 * Qa;
            perTripText[i] = "1.25*0.02*" + q;
            break;
          case 2:
            PerTripAddOn[i] = 0.02 * Qa;
            perTripText[i] = "0.02*" + q;
            break;
          case 3:
            if (Zero(norm(1), 0.0001)) {
              PerTripAddOn[i] = 0.025 * Qa;
              perTripText[i] = "1.25*0.02*" + q;
            } else {
              PerTripAddOn[i] = 0.0184 * Qa;
              perTripText[i] = "0.92*0.02*" + q;
            }
            break;
          default:
            PerTripAddOn[i] = 0.03125 * Qa;
            perTripText[i] = "1.25*1.25*0.02*" + q;
            break;
        }
      }
      TransportWorkAddOn[i] = hg * v.Gpr * S + hw * svan * v.G00;
    }
    const double p = method == 2 ? 0.01 * Ki * norm(j) * S + TransportWorkAddOn[i] + PerTripAddOn[i]
                                 : 0.01 * Ki * (norm(j) * S + TransportWorkAddOn[i]) + PerTripAddOn[i];
    CarrierQuantity[i] = p;
    FuelCost[i] = p * price(j);
    CarrierUse[i] = {p, FuelCost[i], price(j)};
    fuel += p;
  }

  // 13. Fuel rows.
  for (int j = 1; j <= 4; ++j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    const double p = CarrierQuantity[i];
    if (Zero(p, 0.0001)) continue;
    const std::string n = std::to_string(j);
    const double ed = v.Slot(8 + j).volume;
    const bool perTrip = !Zero(ed, 0.001);
    const std::string hg = V(v.HG[i]), hw = V(v.HW[i]);
    std::string f = kFuelSymbol[i];
    if (method == 1) {
      f += " = 0,01* Ки * (Ел" + n + (perTrip ? "* S" : " * S") + " + [Hg" + n + "*Gпр*S + Hw" + n +
           "*Sван*Qa*Kq])" + (perTrip ? " + Крейс*Ед" + n : std::string()) + "\n=" + "0,01*" + V(Ki) + "* (" +
           V(norm(j)) + " * " + V(S) + " + [" + hg + " * " + V(v.Gpr) + " * " + V(S) + " + " + hw + " * " +
           V(svan) + " * " + V(Qa) + " * " + V(kq) + "])";
    } else if (method == 2) {
      f += " = 0,01* Ки * (Ел" + n + " * S) + Hоб" + n + "*Sван/Ve" +
           (perTrip ? " + Крейс*Ед" + n : std::string()) + "\n=" + "0,01*" + V(Ki) + "* (" + V(norm(j)) +
           " * " + V(S) + ") + " + hw + " * " + V(svan) + " / " + V(Ve);
    } else {
      f += " = 0,01*Ки*(Ел" + n + (perTrip ? "*S + [Hg" : "*S+[Hg") + n + "*Gпр*S + Hw" + n +
           " * Sван * g]) + Hz" + n + (perTrip ? "+Крейс*Ед" + n : std::string()) + "\n=" + "0,01*" + V(Ki) +
           " * (" + V(norm(j)) + " * " + V(S) + " + [" + hg + " * " + V(v.Gpr) + " * " + V(S) + " + " + hw +
           " * " + V(svan) + " * " + V(v.G00) + "]) + " + perTripText[i];
    }
    if (perTrip) f += " + " + V(Kreis) + " * " + V(ed);
    rows.AddText(400, kFuelSymbol[i], std::string("Расход ") + kFuelRu[i] + " на расстояние пробега S",
                 std::string("Витрати ") + kFuelUa[i] + " на відстань пробігу S", FuelUnit(j), FuelUnit(j),
                 V(perTrip ? p + Kreis * ed : p), f);
  }
  for (int j = 1; j <= 4; ++j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    const std::string n = std::to_string(j);
    if (!Zero(norm(j), 0.0001))
      rows.AddText(401, "Ел" + n, std::string("Линейная норма расхода ") + kFuelRu[i] + " на 100 км",
                   std::string("Лінійна норма витрати ") + kFuelUa[i] + " на 100 км", FuelUnit(j),
                   FuelUnit(j), V(norm(j)));
    if (!Zero(v.HW[i], 0.0001)) {
      if (method == 2)
        rows.AddText(
            401, "Hоб" + n,
            std::string("Норма расхода ") + kFuelRu[i] + " на 1 час работы дополнительного оборудования",
            std::string("Норма витрати ") + kFuelUa[i] + " на 1 годину роботи додаткового устаткування",
            j == 3 ? "м3/час" : "л/час", j == 3 ? "м3/год" : "л/год", V(v.HW[i]));
      else
        rows.AddText(401, "Hw" + n,
                     std::string("Норма расхода ") + kFuelRu[i] + " на транспортные работы на 100 т.км",
                     std::string("Норма витрати ") + kFuelUa[i] + " на транспортні роботи на 100 т.км",
                     FuelUnit(j), FuelUnit(j), V(v.HW[i]));
    }
    if (!Zero(v.Slot(8 + j).volume, 0.001))
      rows.AddText(
          401, "Ед" + n,
          std::string("Норма расхода ") + kFuelRu[i] + " на работу дополнительного оборудования на один рейс",
          std::string("Норма витрати ") + kFuelUa[i] + " на роботу додаткового устаткування на один рейс",
          FuelUnit(j), FuelUnit(j), V(v.Slot(8 + j).volume));
  }

  // 14. Fuel of the additional equipment, per trip.
  for (int j = 1; j <= 4; ++j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    const double e = Kreis * v.Slot(8 + j).volume;
    CarrierQuantity[static_cast<std::size_t>(8 + j - 1)] = e;
    fuel += e;
    FuelCost[i] += e * price(j);
    CarrierUse[i].Quantity += e;
    CarrierUse[i].Cost += e * price(j);
    CarrierUse[i].Price = price(j);
  }

  // 15. Lubricants by the fuel used.
  for (int l = 5; l <= 8; ++l) {
    const std::size_t i = static_cast<std::size_t>(l - 1);
    const double q = norm(l) * fuel / 100 * v.KP00;
    CarrierQuantity[i] = q;
    CarrierUse[i] = {q, q * price(l), price(l)};
  }

  // 16. Energy.
  Energy = Lubricants = 0;
  for (std::size_t i = 0; i < 4; ++i) Energy += CarrierUse[i].Cost;
  for (std::size_t i = 4; i < 8; ++i) Lubricants += CarrierUse[i].Cost;
  {
    std::string f = "Ве = Рб*Цб+Рд*Цд+Рсг*Цсг+Ржг*Цжг\n=(";
    for (std::size_t i = 0; i < 4; ++i)
      f += (i ? " + " : "") + V(CarrierUse[i].Quantity) + "*" + V(CarrierUse[i].Price);
    rows.Add(500, "Ве", "Затраты на энергоносители", "Витрати на енергоносії", "грн", "грн", Energy, f + ")");
    const char* const sym[4] = {"Цб", "Цд", "Цсг", "Цжг"};
    const char* const unit[4] = {"грн/л", "грн/л", "грн/м3", "грн/л"};
    for (std::size_t i = 0; i < 4; ++i)
      if (!Zero(CarrierUse[i].Quantity, 0.0001))
        rows.AddText(501, sym[i], std::string("Цена ") + kFuelRu[i], std::string("Ціна ") + kFuelUa[i],
                     unit[i], unit[i], V(CarrierUse[i].Price));
  }

  // 17. Lubricants.
  {
    std::string f = "Взм = (Рб+Рд+Рсг+Ржг)/100*(Нмм*Цмм+Нтм*Цтм+Нсм*Цсм+Нп*Цп)*Кп\n=(";
    for (std::size_t i = 0; i < 4; ++i) f += (i ? "+" : "") + V(CarrierUse[i].Quantity);
    f += ") / 100 * (";
    for (int l = 5; l <= 8; ++l) f += (l > 5 ? " + " : "") + V(norm(l)) + "*" + V(price(l));
    f += ")*" + V(v.KP00);
    rows.Add(600, "Взм", "Затраты на смазочные материалы", "Витрати на мастильні матеріали", "грн", "грн",
             Lubricants, f);
    struct TLub {
      const char *NormSym, *NormRu, *NormUa, *NormUnit, *PriceSym, *PriceRu, *PriceUa, *PriceUnit;
    };
    const TLub lubs[4] = {
        {"Нмм", "Норма расхода моторного масла на 100л топлива",
         "Норматив витрати моторного масла на 100л палива", "л", "Цмм", "Цена моторного масла",
         "Ціна моторного масла", "грн/л"},
        {"Нтм", "Норма расхода трансмиссионного масла на 100л топлива",
         "Норматив витрати трансмісійного масла на 100л палива", "л", "Цтм", "Цена трансмиссионного масла",
         "Ціна трансмісійного масла", "грн/л"},
        {"Нсм", "Норма расхода специального масла на 100л топлива",
         "Норматив витрати особливого мастила на 100л палива", "л", "Цсм", "Цена специального масла",
         "Ціна спеціального масла", "грн/л"},
        {"Нп", "Норма расхода пластичной смазки на 100л топлива",
         "Норматив витрати пластичного мастила на 100л палива", "кг", "Цп", "Цена пластичной смазки",
         "Ціна пластичного мастила", "грн/кг"},
    };
    for (int l = 5; l <= 8; ++l) {
      if (Zero(norm(l), 0.0001)) continue;
      const TLub& x = lubs[l - 5];
      rows.Add(601, x.NormSym, x.NormRu, x.NormUa, x.NormUnit, x.NormUnit, norm(l));
      rows.Add(601, x.PriceSym, x.PriceRu, x.PriceUa, x.PriceUnit, x.PriceUnit, price(l));
    }
    rows.Add(601, "Кп", "Коэффициент, учитывающий срок эксплуатации автомобиля",
             "Коефіцієнт, що враховує термін експлуатації автомобіля", "", "", v.KP00);
  }

  // 18. Wages.
  WagesPerTonne = LabourPerTonne * v.TarifZp;
  SZp = WagesPerTonne * Qa * kq;
  rows.Add(700, "ЗП",
           "Затраты на заработную плату рабочих, занятых на управлении, текущем ремонте и техническом "
           "обслуживании",
           "Витрати на заробітну плату робітників, зайнятих на керуванні, поточному ремонті та технічному "
           "обслуговуванні",
           "грн", "грн", SZp,
           "ЗП = Тп*Qa*Kq*Влюд.год.\n=" + V(LabourPerTonne) + "*" + V(Qa) + "*" + V(kq) + "*" + V(v.TarifZp));
  rows.Add(
      701, "Влюд.год.",
      "Стоимость человеко-часа соответственно среднему нормативному разряду звена рабочих, занятых на "
      "управлении, текущем ремонте и техническом обслуживании",
      "Вартість людино-години відповідного середнього нормативного розряду ланки робітників, зайнятих на "
      "керуванні, поточному ремонті та технічному обслуговуванні",
      "грн", "грн", v.TarifZp);

  // 19. Depreciation; a zero yearly running time stays replaced in the vehicle.
  if (Zero(v.Narabotka, 0.0001)) v.Narabotka = 1750;
  const double tnar = v.Narabotka;
  Depreciation = v.Np00 * S / (tnar * Ve);
  rows.Add(800, "А", "Амортизационные отчисления", "Амортизаційні відрахування", "грн", "грн", Depreciation,
           "А = (Np*S)/(Tнар*Ve)\n=(" + V(v.Np00) + "*" + V(S) + ") / (" + V(tnar) + "*" + V(Ve) + ")");
  rows.Add(801, "Np", "Годовая сумма амортизации", "Річна сума амортизації", "грн", "грн", v.Np00,
           v.NpString.empty() ? std::string() : "Np = " + v.NpString);
  rows.Add(801, "Tнар", "Среднегодовая наработка автомобиля", "Середньорічний наробіток автомобіля",
           "маш.-час.", "маш.-год.", tnar);

  // 20. Tyres.
  if (v.FABSShina && tnar != 0) {
    Tyres = v.FABSShinaValue * S / (tnar * Ve);
    rows.Add(900, "Вш", "Затраты на замену пневматических шин автомобиля",
             "Витрати на заміну пневматичних шин автомобіля", "грн", "грн", Tyres,
             "Вш = (Nзшрік*S)/(Tнар*Ve)\n=(" + V(v.FABSShinaValue) + "*" + V(S) + ") / (" + V(tnar) + "*" +
                 V(Ve) + ")");
    rows.Add(901, "Nзшрік", "Затраты на замену пневматических шин автомобиля за год",
             "Витрати на заміну пневматичних шин автомобіля за рік", "грн", "грн", v.FABSShinaValue);
  } else {
    RoadCoefficients = route.KKK11 * route.KKK12 * route.KKK13;
    double x = RoadCoefficients * v.K200 * v.K300 * cargo.GK4 * v.K500 * route.KKK6;
    if (x < 0.75) x = 0.75;
    double dd = x * v.ShinaNorma;
    if (Zero(dd, 0.000001)) dd = S;
    Tyres = Zero(dd, 0.000001) ? 0 : v.ShinaKol * v.ShinaPrice * S / dd;
    const std::string coefficients = V(route.KKK11) + "*" + V(route.KKK12) + "*" + V(route.KKK13) + "*" +
                                     V(v.K200) + " * " + V(v.K300) + "*" + V(cargo.GK4) + "*" + V(v.K500) +
                                     "*" + V(route.KKK6) + ")";
    rows.Add(900, "Вш", "Затраты на замену пневматических шин автомобиля",
             "Витрати на заміну пневматичних шин автомобіля", "грн", "грн", Tyres,
             "Вш = (Цш*Нш*S)/(Нну*К11*К12*К13*К2*К3*К4*К5*К6)\n=(" + V(v.ShinaPrice) + "*" + V(v.ShinaKol) +
                 "*" + V(S) + ") / (" + V(v.ShinaNorma) + "*" + coefficients);
    rows.Add(901, "Цш", "Цена комплекта шин (покрышка, камера, ободная лента)",
             "Ціна комплекту шини (покришка, камера, ободова стрічка)", "грн", "грн", v.ShinaPrice);
    rows.Add(901, "Нш", "Количество ходовых шин", "Кількість ходових шин", "комп", "комп", v.ShinaKol);
    rows.Add(901, "Нну", "Норма пробега комплекта шин", "Норма пробігу комплекту шини", "км", "км",
             v.ShinaNorma);
    struct TCoef {
      const char *Sym, *Ru, *Ua;
      double Value;
    };
    const TCoef coefs[] = {
        {"К11",
         "Коэффициент корректирования норм среднего ресурса шин в зависимости от типа дорожного покрытия",
         "Коефіцієнт коригування норм середнього ресурсу пневматичних шин залежно від типу дорожнього "
         "покриття",
         route.KKK11},
        {"К12", "Коэффициент корректирования норм среднего ресурса шин в зависимости от уклона дороги",
         "Коефіцієнт коригування норм середнього ресурсу пневматичних шин залежно від повздожнього ухилу "
         "дороги",
         route.KKK12},
        {"К13",
         "Коэффициент корректирования норм среднего ресурса шин в зависимости от степени химического "
         "загрязнения",
         "Коефіцієнт коригування норм середнього ресурсу пневматичних шин залежно від ступеня хімічного "
         "забруднення",
         route.KKK13},
        {"К2",
         "Коэффициент корректирования норм среднего ресурса шин в зависимости от интенсивности эксплуатации "
         "шин",
         "Коефіцієнт коригування норм середнього ресурсу пневматичних шин залежно від інтенсивності "
         "експлуатації шин",
         v.K200},
        {"К3",
         "Коэффициент корректирования норм среднего ресурса шин в зависимости от срока эксплуатации шин",
         "Коефіцієнт коригування норм середнього ресурсу пневматичних шин залежно від тривалості "
         "експлуатації шин",
         v.K300},
        {"К4",
         "Коэффициент корректирования норм среднего ресурса шин в зависимости от использования "
         "грузоподъёмности",
         "Коефіцієнт коригування норм середнього ресурсу пневматичних шин залежно від використання "
         "вантажопідйомності",
         cargo.GK4},
        {"К5",
         "Коэффициент корректирования норм среднего ресурса шин для бортовых автомобилей-тягачей автопоездов",
         "Коефіцієнт коригування норм середнього ресурсу пневматичних шин для бортових автомобілів-тягачів "
         "автопоїздів",
         v.K500},
        {"К6",
         "Коэффициент корректирования норм среднего ресурса шин в зависимости от отношения пробега в городах "
         "и "
         "населённых пунктах к общему пробегу",
         "Коефіцієнт коригування норм середнього ресурсу пневматичних шин залежно від відношення пробігу в "
         "містах і "
         "населених пунктах до загального пробігу",
         route.KKK6},
    };
    for (const TCoef& k6 : coefs) rows.Add(901, k6.Sym, k6.Ru, k6.Ua, "", "", k6.Value);
    if (trailer) {
      double dp = x * v.ShinaNormaP;
      if (Zero(dp, 0.000001)) dp = S;
      if (Zero(dp, 0.000001)) dp = 1;
      const double vshp = v.ShinaKolP * v.ShinaPriceP * S / dp;
      Tyres += vshp;
      rows.Add(1000, "Вшп", "Затраты на замену пневматических шин прицепа",
               "Витрати на заміну пневматичних шин причепа", "грн", "грн", vshp,
               "Вшп = (Цшп*Ншп*S)/(Ннуп*К11*К12*К13*К2*К3*К4*К5*К6)\n=(" + V(v.ShinaPriceP) + "*" +
                   V(v.ShinaKolP) + "*" + V(S) + ") / (" + V(v.ShinaNormaP) + "*" + coefficients);
      rows.Add(1001, "Цшп", "Цена комплекта шин прицепа (покрышка, камера, ободная лента)",
               "Ціна комплекту шини причепа (покришка, камера, ободова стрічка)", "грн", "грн",
               v.ShinaPriceP);
      rows.Add(1001, "Ншп", "Количество ходовых шин прицепа", "Кількість ходових шин причепа", "комп", "комп",
               v.ShinaKolP);
      rows.Add(1001, "Ннуп", "Норма пробега комплекта шин прицепа", "Норма пробігу комплекту шини причепа",
               "км", "км", v.ShinaNormaP);
    }
  }

  // 21. Repair materials.
  if (v.FABSRemont && tnar != 0) {
    Repair = v.FABSRemontValue * S / (tnar * Ve);
    rows.Add(1100, "Врм", "Стоимость материальных ресурсов при ремонте и техобслуживании",
             "Вартість матеріальних ресурсів при ремонті та техобслуговуванні", "грн", "грн", Repair,
             "Врм = (Nзшрік*S)/(Tнар*Ve)\n=(" + V(v.FABSRemontValue) + "*" + V(S) + ") / (" + V(tnar) + "*" +
                 V(Ve) + ")");
    rows.Add(1101, "Nзшрік", "Стоимость материальных ресурсов при ремонте и техобслуживании за год",
             "Вартість матеріальних ресурсів при ремонті та техобслуговуванні за рік", "грн", "грн",
             v.FABSRemontValue);
  } else {
    SparePartsCost = v.Nzch * v.Kzch * S / 1000;
    MaterialsCost = v.Nm00 * v.Km00 * S / 1000;
    Repair = (SparePartsCost + MaterialsCost) * v.Ke00;
    rows.Add(1100, "Врм", "Стоимость материальных ресурсов при ремонте и техобслуживании",
             "Вартість матеріальних ресурсів при ремонті та техобслуговуванні", "грн", "грн", Repair,
             "Врм = (Нм*Км + Нзч*Кзч)*S/1000*Ке\n=(" + V(v.Nm00) + "*" + V(v.Km00) + " + " + V(v.Nzch) + "*" +
                 V(v.Kzch) + ")*" + V(S) + " / 1000" + "*" + V(v.Ke00));
    rows.Add(1101, "Нм", "Нормативная стоимость материальных ресурсов на 1000км",
             "Норматив вартості матеріальних ресурсів на 1000км", "грн", "грн", v.Nm00);
    rows.Add(1101, "Км",
             "Коэффициент приведения нормативной стоимости материальных ресурсов к текущему уровню цен",
             "Коефіцієнт приведення нормативної вартості матеріальних ресурсів до поточного рівня цін", "",
             "", v.Km00);
    rows.Add(1101, "Нзч", "Нормативная стоимость запчастей на 1000км",
             "Норматив вартості запасних частин на 1000км", "грн", "грн", v.Nzch);
    rows.Add(1101, "Кзч", "Коэффициент приведения нормативной стоимости запчастей к текущему уровню цен",
             "Коефіцієнт приведення нормативної вартості запчастин до поточного рівня цін", "", "", v.Kzch);
    rows.Add(1101, "Ке", "Коэффициент, учитывающий условия эксплуатации",
             "Коефіцієнт, що враховуе умови експлуатації", "", "", v.Ke00);
  }

  // 22. Shares of the carrier's figures of the last period.
  const double w = org.GodovObTransportWork;
  if (!Zero(w, 0.000001)) {
    OtherDirect = org.AmotZdaniy / w * Qa * kq * svan;
    TechInspection = org.NalogGAI / w * svan;
    LandTax = org.NalogZemlya / w * svan;
    Insurance = org.NalogStrah / w * svan;
    WaterFee = org.NalogVoda / w / 100 * org.StavkaVoda * svan;
    OwnerTax = org.GodovNalog / w * svan;
  }

  // 23. Pollution fee.
  if (org.FNalogGruazYavno) {
    PollutionFee = org.NalogGruaz * svan;
  } else {
    double load = Qa * kq;
    if (Zero(load, 0.000001)) load = 1;  // the one division the Part leaves open
    PollutionFee = (CarrierUse[0].Quantity * 0.74 / 1000 * org.NalogGruazNsbB +
                    CarrierUse[1].Quantity * 0.85 / 1000 * org.NalogGruazNsbD +
                    CarrierUse[2].Quantity * 0.59 / 1000 * org.NalogGruazNsbGs +
                    CarrierUse[3].Quantity * 0.55 / 1000 * org.NalogGruazNsbGz) *
                   org.Knas * org.Kf00 / load;
  }

  // 24. Other direct costs.
  rows.Add(1200, "Іпв", "Прочие прямые затраты", "Інші прямі витрати", "грн", "грн", OtherDirect,
           "Іпв = Іпврік/W*Qa*Kq*Svan\n=" + V(org.AmotZdaniy) + "/" + V(w) + "*" + V(Qa) + "*" + V(kq) + "*" +
               V(svan));
  rows.Add(1201, "W", "Объём транспортной работы всего парка грузового автомобильного транспорта",
           "Обсяг транспортної роботи усього парку вантажного автомобільного транспорту", "т-км", "т-км", w);
  rows.Add(1201, "Іпврік", "Объём прочих прямых затрат за предыдущий отчётный период",
           "Обсяг інших прямих витрат за попередній звітний період", "грн", "грн", org.AmotZdaniy);

  // 25. Direct costs per tonne.
  double perLoad = Qa * kq;
  if (Zero(perLoad, 0.000001)) perLoad = 1;
  Direct = (Energy + Lubricants + SZp + Depreciation + Tyres + Repair + OtherDirect) / perLoad;
  rows.Add(1300, "ПВ", "Прямые затраты перевозки 1т груза на расстояние Sван",
           "Прямі витрати перевезення 1т вантажу на відстань Sван", "грн", "грн", Direct,
           "ПВ =(Ве+Взм+ЗП+А+Вш+Врм+Іпв)/(Qa*Kq)\n=(" + V(Energy) + "+" + V(Lubricants) + "+" + V(SZp) + "+" +
               V(Depreciation) + "+" + V(Tyres) + "+" + V(Repair) + "+" + V(OtherDirect) + ") / (" + V(Qa) +
               "*" + V(kq) + ")");

  // 26. Taxes and fees.
  const std::string share = "/" + V(w) + "*" + V(svan);
  rows.Add(1400, "Птк", "Плата за проведение обязательного технического контроля",
           "Плата за проведення обов`язкового технічного контролю", "грн", "грн", TechInspection,
           "Птк = Пткрік/W*Svan\n=" + V(org.NalogGAI) + share);
  rows.Add(1401, "Пткрік",
           "Объём затрат за проведение обязательного технического контроля за предыдущий отчётный период",
           "Обсяг витрат за проведення обов`язкового технічного контролю за попередній звітний період", "грн",
           "грн", org.NalogGAI);
  rows.Add(1500, "Пз", "Налог (плата) за землю", "Податок (плата) за землю", "грн", "грн", LandTax,
           "Пз = Пзрік/W*Svan\n=" + V(org.NalogZemlya) + share);
  rows.Add(1501, "Пзрік", "Налог (плата) за землю за предыдущий отчётный период",
           "Податок (плата) за землю за попередній звітний період", "грн", "грн", org.NalogZemlya);
  rows.Add(
      1600, "Пцв",
      "Плата за обязательное страхование гражданско-правовой ответственности владельцев наземных "
      "транспортных "
      "средств",
      "Плата за обов`язкове страхування цивільно-правової відповідальності власників наземних транспортних "
      "засобів",
      "грн", "грн", Insurance, "Пцв = Пцврік/W*Svan\n=" + V(org.NalogStrah) + share);
  rows.Add(
      1601, "Пцврік",
      "Плата за обязательное страхование гражданско-правовой ответственности владельцев наземных "
      "транспортных "
      "средств за предыдущий отчётный период",
      "Плата за обов`язкове страхування цивільно-правової відповідальності власників наземних транспортних "
      "засобів за попередній звітний період",
      "грн", "грн", org.NalogStrah);
  rows.Add(1700, "Псвв", "Сбор за специальное использование воды", "Збір за спеціальне використання води",
           "грн", "грн", WaterFee,
           "Псвв = (Псвврік/W)/100*Псв*Svan\n=(" + V(org.NalogVoda) + "/" + V(w) + ")/100*" +
               V(org.StavkaVoda) + "*" + V(svan));
  rows.Add(1701, "Псвврік",
           "Объём использованной автотранспортным подразделением воды за предыдущий отчётный период",
           "Обсяг використаної автотранспортним підрозділом води за попередній звітний період", "м3", "м3",
           org.NalogVoda);
  rows.Add(1701, "Псв", "Ставка сбора за специальное использование воды",
           "Ставка збору за спеціальне використання води", "грн/100м3", "грн/100м3", org.StavkaVoda);
  rows.Add(1800, "Птз", "Налог с владельцев автотранспортных средств",
           "Податок з власників автотранспортних засобів", "грн", "грн", OwnerTax,
           "Птз = Птзрік/W*Svan\n=" + V(org.GodovNalog) + share);
  rows.Add(1801, "Птзрік", "Налог с владельцев автотранспортных средств за предыдущий отчётный период",
           "Податок з власників автотранспортних засобів за попередній звітний період", "грн", "грн",
           org.GodovNalog);
  {
    std::string f;
    if (org.FNalogGruazYavno)
      f = "Пзабр = Ппзабр*Svan\n=" + V(org.NalogGruaz) + "*" + V(svan);
    else
      f = "Пзабр = (Рб*0,74/1000*Нзсб + Рд*0,85/1000*Нзсд + Рсг*0,59/1000*Нзсг + Ржг*0,55/1000*Нзжг)*Кнас*Кф "
          "/ (Qa "
          "* Kq)\n= (" +
          V(CarrierUse[0].Quantity) + "*0,74/1000*" + V(org.NalogGruazNsbB) + " + " +
          V(CarrierUse[1].Quantity) + "*0,85/1000*" + V(org.NalogGruazNsbD) + " + " +
          V(CarrierUse[2].Quantity) + "*0,59/1000*" + V(org.NalogGruazNsbGs) + " + " +
          V(CarrierUse[3].Quantity) + "*0,55/1000*" + V(org.NalogGruazNsbGz) + ")*" + V(org.Knas) + "*" +
          V(org.Kf00) + " / (" + V(Qa) + "*" + V(kq) + ")";
    rows.Add(1900, "Пзабр", "Сбор за загрязнение окружающей среды",
             "Збір за забруднення навколишнього природного середовища", "грн", "грн", PollutionFee, f);
  }

  // 27. Taxes and the total.
  Taxes = TechInspection + LandTax + Insurance + WaterFee + PollutionFee + OwnerTax;
  rows.Add(2000, "НП",
           "Налоги, сборы и обязательные платежи в стоимости перевозки 1т груза на расстояние Sван",
           "Податки, збори та обов`язкові платежі у вартості перевезення 1т вантажу на відстань Sван", "грн",
           "грн", Taxes,
           "НП = Птк+Пз+Пцв+Псвв+Пзабр+Птз\n=" + V(TechInspection) + "+" + V(LandTax) + "+" + V(Insurance) +
               "+" + V(WaterFee) + "+" + V(PollutionFee) + "+" + V(OwnerTax));
  TotalPerTonne = Direct + Taxes;
  rows.Add(2100, "В", kTotalRu, kTotalUa, "грн", "грн", TotalPerTonne,
           "В = ПВ + НП = " + V(Direct) + "+" + V(Taxes));

  // 28. Per unit of measure.
  if (!Zero(unitMass, 0.000001)) {
    rows.AddText(2200, "Вод", "Всего прямые и непрямые затраты перевозки груза за единицу измерения",
                 "Разом прямі та непрямі витрати перевезення за одиницю виміру", "грн", "грн",
                 FormatFloatLocale("#0.00", unitMass * TotalPerTonne),
                 "Вод = В * Модин = " + V(TotalPerTonne) + "*" + V(unitMass));
    rows.AddText(2300, "Тпод", "Трудоёмкость перевозки груза за единицу измерения",
                 "Трудомісткість перевезення за одиницю виміру", "чел.ч.", "люд.год.",
                 FormatFloatLocale("#0.00#####", unitMass * LabourPerTonne),
                 "Тпод = Тп * Модин = " + V(LabourPerTonne) + "*" + V(unitMass));
  }

  // 29. Per tonne.
  DirectPerTonne = Direct;
  TaxesPerTonne = Taxes;
  const double load = Qa * kq;
  if (!Zero(load, 0.0001)) {
    EnergyPerTonne = Energy / load;
    LubricantsPerTonne = Lubricants / load;
    DepreciationPerTonne = Depreciation / load;
    TyresPerTonne = Tyres / load;
    RepairPerTonne = Repair / load;
    OtherDirectPerTonne = OtherDirect / load;
    for (double& q : CarrierQuantity) q /= load;
    for (double& f : FuelCost) f /= load;
    for (TResultCarrierUse& u : CarrierUse) {
      u.Quantity /= load;
      u.Cost /= load;
    }
  }
}

}  // namespace orven
