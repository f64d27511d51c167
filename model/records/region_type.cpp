#include "model/records/region_type.h"

#include <algorithm>

#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/records/record_io.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

using namespace recio;

namespace {

struct TLegacyRegion {
  std::int32_t Code;
  const char* Name;
};

// Legacy region numbers of stored rate items and their names.
constexpr TLegacyRegion kLegacyRegions[] = {
    {1001, "Республика Адыгея"},
    {1002, "Республика Башкортостан"},
    {1003, "Республика Бурятия"},
    {1004, "Республика Алтай"},
    {1005, "Республика Дагестан"},
    {1006, "Ингушская Республика"},
    {1007, "Кабардино-Балкарская Республика"},
    {1008, "Республика Калмыкия"},
    {1009, "Карачаево-Черкесская Республика"},
    {1010, "Республика Карелия"},
    {1012, "Республика Марий ЭЛ"},
    {1013, "Республика Мордовия"},
    {1014, "Республика Саха (Якутия)"},
    {1015, "Республика Северная Осетия"},
    {1016, "Республика Татарстан"},
    {1017, "Республика Тува"},
    {1018, "Удмуртская Республика"},
    {1019, "Республика Хакасия"},
    {1020, "Чеченская Республика"},
    {1021, "Чувашская Республика"},
    {1022, "Алтайский край"},
    {1023, "Краснодарский край"},
    {1024, "Красноярский край"},
    {1025, "Приморский край"},
    {1026, "Ставропольский край"},
    {1027, "Хабаровский край"},
    {1028, "Амурская область"},
    {1029, "Архангельская область"},
    {1030, "Астраханская область"},
    {1031, "Белгородская область"},
    {1032, "Брянская область"},
    {1033, "Владимировская область"},
    {1034, "Волгоградская область"},
    {1035, "Вологодская область"},
    {1036, "Воронежская область"},
    {1037, "Ивановская область"},
    {1038, "Иркутская область"},
    {1039, "Калининградская область"},
    {1040, "Калужская область"},
    {1041, "Камчатская область"},
    {1043, "Кировская область"},
    {1044, "Костромская область"},
    {1045, "Курганская область"},
    {1046, "Курская область"},
    {1047, "Ленинградская область"},
    {1048, "Липецкая область"},
    {1049, "Магаданская область"},
    {1050, "Московская область"},
    {1051, "Мурманская область"},
    {1052, "Нижегородская область"},
    {1053, "Новгородская область"},
    {1054, "Новосибирская область"},
    {1055, "Омская область"},
    {1056, "Оренбургская область"},
    {1057, "Орловская область"},
    {1058, "Пензенская область"},
    {1059, "Пермская область"},
    {1060, "Псковская область"},
    {1062, "Рязанская область"},
    {1063, "Самарская область"},
    {1064, "Саратовская область"},
    {1065, "Сахалинская область"},
    {1066, "Свердловская область"},
    {1067, "Смоленская область"},
    {1068, "Тамбовская область"},
    {1069, "Тверская область"},
    {1070, "Томская область"},
    {1071, "Тульская область"},
    {1072, "Тюменская область зона 1"},
    {1073, "Ульяновская область"},
    {1074, "Челябинская область"},
    {1075, "Читинская область"},
    {1076, "Ярославская область"},
    {1077, "Москва"},
    {1078, "Санкт-Петербург"},
    {1079, "Еврейская автономная область"},
    {1080, "Агинский Бурятский АО"},
    {1081, "Коми-Пермяцкий АО"},
    {1083, "Ненецкий АО"},
    {1084, "Таймырский (Долгано-Ненецкий) АО"},
    {1085, "Усть-Ордынский Бурятский АО"},
    {1091, "Чукотский АО"},
    {1092, "Эвенкийский АО"},
};

const char* LegacyRegionName(std::int32_t code) {
  for (const TLegacyRegion& r : kLegacyRegions)
    if (r.Code == code) return r.Name;
  return nullptr;
}

constexpr std::string_view kNoCatalogMark = "000000###";

// Difference of the first differing windows-1251 characters of the
// upper-cased texts, or of their lengths.
int CompareUpper(std::string_view a, std::string_view b) {
  const std::string x = Utf8ToCp1251(AnsiUpperCase(a));
  const std::string y = Utf8ToCp1251(AnsiUpperCase(b));
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int d = static_cast<unsigned char>(x[i]) - static_cast<unsigned char>(y[i]);
    if (d != 0) return d;
  }
  return static_cast<int>(x.size()) - static_cast<int>(y.size());
}

// A whole text that is a decimal integer with an optional sign.
bool ParseWholeInt(std::string_view t, std::int32_t& value) {
  if (t.empty()) return false;
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size() || t.size() > 11) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  if (t[0] == '-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

std::string Num(long long v) { return std::to_string(v); }

std::string RegionCodeRangeText(std::int64_t code) {
  return T("Код ценового региона") + " " + std::to_string(code) + " " + T("вне допустимого диапазона") +
         " (0 - " + std::to_string(kMaxStoredRegionCode) + ").";
}

// A part of a region code outside its field would spill into the next part
// or past the 32-bit code.
void CheckCodePart(std::int64_t value, std::int64_t max, const char* what) {
  if (value < 0 || value > max) {
    throw EInvalid(T(what) + " " + std::to_string(value) + " " + T("вне допустимого диапазона") + " (0 - " +
                   std::to_string(max) + ").");
  }
}

}  // namespace

// ---- codes ------------------------------------------------------------------

bool IsStoredRegionCodeInRange(std::int64_t code) { return code >= 0 && code <= kMaxStoredRegionCode; }

std::int64_t SaleCodeOfRegion(std::int32_t code) { return std::int64_t{89900000} - code; }

std::int32_t RegionOfSaleCode(std::int64_t sale) {
  constexpr std::int64_t kAveraged = 89900000;
  constexpr std::int64_t kLastAveragedNumber = 99999;
  if (sale > kLastAveragedNumber) return CheckedStoredRegionCode(kAveraged - sale);
  return CheckedStoredRegionCode(kAveraged + (sale < 0 ? -sale : sale));
}

std::int32_t CheckedStoredRegionCode(std::int64_t code) {
  if (!IsStoredRegionCodeInRange(code)) throw EReadError(RegionCodeRangeText(code));
  return static_cast<std::int32_t>(code);
}

std::int32_t MakeRegionCode(std::int32_t catalog, std::int32_t zone, std::int32_t quarter,
                            std::int32_t item) {
  CheckCodePart(catalog, 999, "Номер каталога");
  CheckCodePart(zone, 99, "Номер зоны");
  CheckCodePart(quarter, 9, "Номер квартала");
  CheckCodePart(item, 99, "Номер позиции");
  return catalog * 100000 + zone * 1000 + quarter * 100 + item;
}

std::int32_t MakeCatalogRegionCode(std::int32_t group, std::int32_t index, std::int32_t quarter,
                                   std::int32_t item) {
  // Summed in 64 bits: the sum of two parts may not fit before it is checked.
  const std::int64_t catalog = std::int64_t{group} + index;
  CheckCodePart(catalog, 999, "Номер каталога");
  CheckCodePart(quarter, 9, "Номер квартала");
  CheckCodePart(item, 99, "Номер позиции");
  return static_cast<std::int32_t>(catalog) * 100000 + quarter * 100 + item;
}

void SplitRegionCode(std::int32_t code, std::int32_t& catalog, std::int32_t& zone, std::int32_t& quarter,
                     std::int32_t& item) {
  catalog = code / 100000;
  zone = code % 100000 / 1000;
  quarter = code % 1000 / 100;
  item = code % 100;
}

void SplitCatalogRegionCode(std::int32_t code, std::int32_t& group, std::int32_t& index,
                            std::int32_t& quarter, std::int32_t& item) {
  index = (code / 100000) % 100;
  group = code / 100000 - index;
  quarter = code % 1000 / 100;
  item = code % 100;
}

std::int32_t CatalogOfRegionCode(std::int32_t code) { return code / 100000; }
std::int32_t FirstCodeOfCatalog(std::int32_t catalog) { return catalog * 100000; }
std::int32_t LastCodeOfCatalog(std::int32_t catalog) { return catalog * 100000 + 99999; }
bool IsUserCatalogCode(std::int32_t code) { return code >= 40000000 && code <= 69999999; }
bool IsCatalogRegionCode(std::int32_t code) { return code >= 10000000 && code <= 69999999; }
bool IsAnyCatalogCode(std::int32_t code) {
  return (code >= 10000000 && code <= 69999999) || (code >= 89900000 && code <= 89999999);
}
bool IsStateCatalogCode(std::int32_t code) {
  return (code >= 10000000 && code <= 39999999) || (code >= 89900000 && code <= 89999999);
}
bool IsKindCatalogCode(std::int32_t code) {
  return code == 40100000 || code == 40200000 || code == 40300000 || code == 40400000;
}
bool IsNewAveragedIndicatorsCode(std::int32_t code) { return code >= 89900222 && code <= 89999999; }
bool IsCatalog901To909(std::int32_t code) {
  return code > 100000 ? (code >= 90100000 && code <= 90999999) : (code >= 901 && code <= 909);
}
bool IsUserCatalogNumberOrCode(std::int32_t code) {
  return code > 100000 ? IsUserCatalogCode(code) : (code >= 400 && code <= 699);
}
bool IsSameCatalogAndZone(std::int32_t a, std::int32_t b) {
  return a / 100000 == b / 100000 && a % 100000 / 1000 == b % 100000 / 1000;
}
bool IsRegionCodeAllowed(std::int32_t /*code*/) { return true; }

std::int32_t DefaultRegionCodeOfCatalog(std::int32_t catalog, std::string_view defZoneSetting) {
  const std::string name = std::to_string(catalog);
  for (const std::string& entry : SplitToList(defZoneSetting, "$")) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos || TrimText(std::string_view(entry).substr(0, eq)) != name) continue;
    const std::string value = entry.substr(eq + 1);
    const std::size_t dot = value.rfind('.');
    const std::string zoneText = TrimText(dot == std::string::npos ? value : value.substr(dot + 1));
    std::int32_t zone = 0;
    if (!ParseWholeInt(zoneText, zone)) throw EInvalid("\"" + zoneText + "\" - " + T("Неверное целое число"));
    return MakeRegionCode(catalog, zone, 0, 0);
  }
  return MakeRegionCode(catalog, 1, 0, 0);
}

std::string MinistryNameByCode(std::string_view code, bool ukrainian) {
  struct TMinistry {
    const char* Code;
    const char* Ua;
    const char* Ru;
  };
  static constexpr TMinistry kMinistries[] = {
      {"1", "Міністерство енергетики та вугільної промисловості",
       "Министерство энергетики и угольной промышленности"},
      {"2", "Міністерство промислової політики", "Министерство промышленной политики"},
      {"3", "Державне агентство автомобільних доріг", "Государственное агентство автомобильных дорог"},
      {"4", "Міністерство з питань житлово-комунального господарства",
       "Министерство по вопросам жилищно-коммунального хозяйства"},
      {"5", "Державне агентство водних ресурсів", "Государственное агентство водных ресурсов"},
      {"6", "Державне агентство лісових ресурсів", "Государственное агентство лесных ресурсов"},
  };
  for (const TMinistry& m : kMinistries)
    if (code == m.Code) return ukrainian ? m.Ua : m.Ru;
  return {};
}

// ---- _TRegionType -----------------------------------------------------------

void _TRegionType::ClearRegion() {
  FRegion = 0;
  RegionName.clear();
  FZonaName.clear();
  FRegionZonesMax = 1;
}

void _TRegionType::AssignCatalogKeepingLocalPart(const _TRegionType& other) {
  const std::int32_t local = FRegion % 100000;
  *this = other;
  FRegion = other.FRegion / 100000 * 100000 + local;
}

bool _TRegionType::IsUserCatalog() const {
  if (FRegion != 0) return IsUserCatalogCode(FRegion);
  return Cp1251Length(FIDBase) >= 7 && !FIDBase.starts_with(kNoCatalogMark);
}

bool _TRegionType::HasNoCatalogCode() const { return FIDBase.starts_with(kNoCatalogMark); }
bool _TRegionType::IsAveragedIndicators() const { return FIDBase.starts_with("899"); }
bool _TRegionType::IsResourcesBase() const { return FIDBase.starts_with("802"); }
bool _TRegionType::IsBase822() const { return FIDBase.starts_with("822"); }
bool _TRegionType::IsRegionalQuarterBase() const { return FIDBase.starts_with("6"); }
bool _TRegionType::IsBase508() const { return FIDBase == "508008" || FIDBase == "508009"; }

std::string _TRegionType::GetDisplayName() const {
  std::string result = RegionName;
  if (IsUserCatalog()) {
    if (!TrimText(FZonaName).empty()) result = RegionName + ", " + FZonaName;
    return result;
  }
  if (result.empty()) result = FZonaName;
  if (result.empty()) result = "\u00A0\u00A0\u00A0";
  return result;
}

bool _TRegionType::IsEqual(const _TRegionType& o) const {
  return FRegion == o.FRegion && FIDBase == o.FIDBase && RegionName == o.RegionName &&
         FZonaName == o.FZonaName && CatalogGuid == o.CatalogGuid;
}

bool _TRegionType::IsSameCatalogRegion(const _TRegionType& o) const {
  return FRegion == o.FRegion && FIDBase == o.FIDBase && CatalogGuid == o.CatalogGuid;
}

bool _TRegionType::IsSameBase(const _TRegionType& o) const {
  return FIDBase == o.FIDBase && CatalogGuid == o.CatalogGuid;
}

int _TRegionType::Compare(const _TRegionType& o) const {
  if (IsUserCatalog()) {
    const int d = CompareUpper(CatalogGuid, o.CatalogGuid);
    if (d != 0) return d;
    const std::int32_t a = FRegion % 100000;
    const std::int32_t b = o.FRegion % 100000;
    return a > b ? 1 : (a < b ? -1 : 0);
  }
  if (FRegion != o.FRegion) return FRegion > o.FRegion ? 1 : -1;
  if ((FRegion >= 89900000 && FRegion <= 89999999) || (FRegion >= 40100000 && FRegion <= 40400000)) return 0;
  return CompareUpper(FIDBase, o.FIDBase);
}

void _TRegionType::SetRekn() {
  FRegion = kReknRegionCode;
  FIDBase = "801012";
  RegionName = "РЕКН";
  FRegionZonesMax = 0;
  FZonaName.clear();
}

void _TRegionType::SetAveragedIndicators2023(int interfaceLanguage) {
  SetRekn();
  FRegion = 89900239;
  FIDBase = "899000";
  RegionName = interfaceLanguage > 0 ? "Усереднені показники на 01.03.2023 (ЦБ №3 за 2023р.)"
                                     : "Усреднённые показатели на 01.03.2023 (ЦС №3 за 2023г.)";
  FRegionZonesMax = 1;
  FZonaName.clear();
}

void _TRegionType::SetAveragedIndicators2008(int interfaceLanguage) {
  SetRekn();
  FRegion = 89900007;
  FIDBase = "899000";
  RegionName = interfaceLanguage > 0 ? "Держбуд 2008" : "Госстрой 2008";
  FRegionZonesMax = 1;
  FZonaName.clear();
}

void _TRegionType::SetResourcesCatalog() {
  FRegion = 80200000;
  FIDBase = "802000";
  RegionName = "Ресурсы";
  FRegionZonesMax = 1;
  FZonaName.clear();
}

void _TRegionType::SetResourcesCatalogLang(int language) {
  FRegion = 80201000;
  FIDBase = "802000";
  FRegionZonesMax = 17;
  FZonaName.clear();
  RegionName = language == 0 ? "Ресурсы" : "Ресурси";
}

void _TRegionType::SetCodeFromCatalogCode() {
  std::int32_t n = 0;
  if (ParseWholeInt(std::string_view(FIDBase).substr(0, 3), n) && n >= 0)
    FRegion = MakeRegionCode(n, 1, 0, 0);
}

bool _TRegionType::AssignKnownCatalogGuid() {
  if (!IsUserCatalog() || !CatalogGuid.empty()) return false;
  const std::string name = AnsiUpperCase(RegionName);
  if (name == "МАТЕРИАЛЫ ВЕЛМ" || name == "МАТЕРІАЛИ ВЕЛМ")
    CatalogGuid = "B4972DBE-0D75-4B43-B533-15C16771DA16";
  else if (name == "ОБОРУДОВАНИЕ ВЕЛМ" || name == "УСТАТКУВАННЯ ВЕЛМ")
    CatalogGuid = "8558AEF3-16B2-4AAA-8C07-19DC52025E5B";
  else if (name == "****" || name == "*****")
    CatalogGuid = "406F38D9-361F-4015-82BA-36385DD1330A";
  return !CatalogGuid.empty();
}

void _TRegionType::ConvertLegacyCode(const _TRegionType& defaultRegion) {
  const std::int32_t code = FRegion;
  // Checked before anything changes: a region number of four digits and
  // more makes no catalog (and multiplied up, overflows the code).
  if (!IsStoredRegionCodeInRange(code) || (code > 100000 && code / 10000 > 999))
    throw EReadError(RegionCodeRangeText(code));
  if (code > 100000) {
    std::int32_t q = code % 1000 / 100;
    bool allowance = false;
    if (q > 4) {
      q -= 4;
      allowance = true;
    }
    std::int32_t z = code % 10000 / 1000;
    if (z == 0) z = 1;
    const std::int32_t rr = code / 10000;
    const std::int32_t yy = code % 100;
    const std::string year = Num(yy + 2000);
    FRegion = MakeRegionCode(rr, z, q, yy);
    FIDBase = "6" + Num(rr) + Num(q) + Num(yy);
    const std::string quarter = Num(q) + " квартал " + year;
    switch (rr) {
      case 82:
        FRegionZonesMax = 1;
        FZonaName = "зона " + Num(z);
        RegionName = "Крым " + quarter + "г";
        break;
      case 86:
        FRegionZonesMax = 5;
        FZonaName = "зона " + Num(z) + ", " +
                    (allowance ? "с учетом вахтовой надбавки" : "без учета вахтовой надбавки");
        RegionName = "ХМАО " + quarter + "г";
        break;
      case 92:
        FRegionZonesMax = 1;
        FZonaName = "зона " + Num(z);
        RegionName = "г. Севастополь " + quarter + "г";
        break;
      default:
        if (const char* name = LegacyRegionName(rr + 1000)) {
          RegionName = std::string(name) + " " + quarter + "г.";
          FRegionZonesMax = 20;
          FZonaName = "зона 1";
        }
        break;
    }
    return;
  }
  auto set = [this](std::int32_t region, std::string name, std::string base, std::int32_t zones,
                    std::string zone) {
    FRegion = region;
    RegionName = std::move(name);
    FIDBase = std::move(base);
    FRegionZonesMax = zones;
    FZonaName = std::move(zone);
  };
  if (code == 0) {
    Assign(defaultRegion);
  } else if (code == 100 || code == 200) {
    set(kReknRegionCode, "РЕКН", "801012", 0, FZonaName);
  } else if (code == 1031) {
    set(MakeRegionCode(31, 1, 0, 0), "Белгородская область ред. 2014", "031014", 1, "зона 1");
  } else if (code >= 1001 && code <= 1085) {
    if (const char* name = LegacyRegionName(code))
      set(MakeRegionCode(code - 1000, 1, 0, 0), std::string(name) + " ред. 2014",
          "0" + Num(code - 1000) + "014", 20, "зона 1");
  } else if (code >= 1086 && code <= 1090) {
    set(MakeRegionCode(86, code - 1085, 0, 0), "ХМАО ред. 2009 И2", "086209", 5, "зона " + Num(code - 1085));
  } else if (code >= 1093 && code <= 1096) {
    set(MakeRegionCode(89, code - 1092, 0, 0), "ЯНАО ред. 2009 И2", "089209", 4, "зона " + Num(code - 1092));
  } else if (code >= 1120 && code <= 1122) {
    set(MakeRegionCode(61, code - 1118, 0, 0), "Ростовская область ред. 2014", "061014", 4,
        "зона " + Num(code - 1118));
  } else if (code == 1182) {
    set(MakeRegionCode(82, 1, 0, 0), "Крым ред. 2014", "082014", 1, "зона 1");
  } else if (code == 1192) {
    set(MakeRegionCode(92, 1, 0, 0), "Севастополь ред. 2014", "092014", 1, "зона 1");
  } else if (code >= 1200 && code <= 1218) {
    set(MakeRegionCode(11, code - 1198, 0, 0), "Республика Коми ред. 2014", "011014", 21,
        "зона " + Num(code - 1198));
  } else if (code >= 1220 && code <= 1224) {
    set(MakeRegionCode(72, code - 1218, 0, 0), "Тюменская область ред. 2014", "072014", 6,
        "зона " + Num(code - 1218));
  } else if (code >= 1260 && code <= 1265) {
    set(MakeRegionCode(42, code - 1258, 0, 0), "Кемеровская область ред. 2014", "042014", 7,
        "зона " + Num(code - 1258));
  }
}

void _TRegionType::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  WriteInt(p, FRegion);
  StrToStream(p, RegionName);
  StrToStream(p, FIDBase);
  WriteInt(p, FRegionZonesMax);
  FlushBlock(p, stream, 1);
  StrToStream(p, FZonaName);
  FlushBlock(p, stream, 2);
  StrToStream(p, CatalogGuid);
  FlushBlock(p, stream, 3);
  WriteTaggedEndMark(stream);
}

void _TRegionType::LoadFromStream(TStream& stream) {
  Clear();
  // Blocks read where they lie: a region is read with every resource line.
  ReadTaggedRunView(stream, [this](std::int16_t tag, TMemoryView& b) {
    switch (tag) {
      case 1:
        FRegion = CheckedStoredRegionCode(ReadInt(b));
        StrFromStream(b, RegionName);
        StrFromStream(b, FIDBase);
        FRegionZonesMax = ReadInt(b);
        break;
      case 2:
        StrFromStream(b, FZonaName);
        break;
      case 3:
        StrFromStream(b, CatalogGuid);
        break;
      default:
        break;
    }
  });
}

bool SameCatalogNumberAndGuid(const _TRegionType& a, const _TRegionType& b) {
  return CatalogOfRegionCode(a.FRegion) == CatalogOfRegionCode(b.FRegion) && a.CatalogGuid == b.CatalogGuid;
}

_TRegionType& DefaultRegion() {
  static _TRegionType region = [] {
    _TRegionType r;
    r.SetRekn();
    return r;
  }();
  return region;
}

// ---- price-region list ------------------------------------------------------

_TregionItem::_TregionItem() : DateFrom(Now()), DateTo(DateFrom) {}

std::string _TregionItem::GetKindText(int /*language*/) const {
  switch (Region.FRegion) {
    case 40100000:
      return "Матеріали";
    case 40200000:
      return "Устаткування";
    case 40300000:
      return "Машини";
    case 40400000:
      return "Перевезення";
    default:
      break;
  }
  switch (Kind) {
    case 0:
      return "Роботи";
    case 1:
      return "Матеріали";
    case 2:
      return "Машини";
    case 4:
      return "Устаткування";
    default:
      return {};
  }
}

void _TregionItem::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  WriteInt(p, Kind);
  Region.SaveToStream(p);
  StrToStream(p, Comment);
  WriteDouble(p, DateFrom);
  WriteDouble(p, DateTo);
  WriteDouble(p, Factor);
  FlushBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void _TregionItem::LoadFromStream(TStream& stream) {
  ReadTaggedRun(stream, [this](std::int16_t tag, TMemoryStream& b) {
    if (tag != 1) return;
    Kind = ReadInt(b);
    Region.LoadFromStream(b);
    Comment = StrFromStream(b);
    DateFrom = ReadDouble(b);
    DateTo = ReadDouble(b);
    Factor = ReadDouble(b);
  });
}

std::vector<std::unique_ptr<_TregionItem>> _Tcollectionregionitem::ClearDetached() {
  std::vector<std::unique_ptr<_TregionItem>> items;
  items.swap(Items);
  return items;
}

bool _Tcollectionregionitem::ContainsGuid(std::string_view guid) const {
  return std::any_of(Items.begin(), Items.end(),
                     [guid](const auto& i) { return i->Region.CatalogGuid == guid; });
}

void _Tcollectionregionitem::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  WriteInt(p, static_cast<std::int32_t>(Items.size()));
  for (const auto& item : Items) item->SaveToStream(p);
  FlushBlock(p, stream, 1);
  WriteInt(p, PricePriority);
  FlushBlock(p, stream, 2);
  WriteTaggedEndMark(stream);
}

void _Tcollectionregionitem::LoadFromStream(TStream& stream) {
  Items.clear();
  PricePriority = 0;
  ReadTaggedRun(stream, [this](std::int16_t tag, TMemoryStream& b) {
    if (tag == 1) {
      // Each item is at least its end mark: two bytes.
      for (std::int32_t n = CheckedCount(b, ReadInt(b), 2); n > 0; --n) {
        auto item = std::make_unique<_TregionItem>();
        item->LoadFromStream(b);
        Items.push_back(std::move(item));
      }
    } else if (tag == 2) {
      PricePriority = ReadInt(b);
    }
  });
}

std::string _Tcollectionregionitem::SaveToText() const {
  TMemoryStream m;
  SaveToStream(m);
  return Base64Encode(m.View(), true);
}

void _Tcollectionregionitem::LoadFromText(std::string_view text) {
  if (TrimText(text).empty()) {
    Items.clear();
    return;
  }
  TMemoryStream m(Base64Decode(text));
  LoadFromStream(m);
}

void _Tcollectionregionitem::Assign(const _Tcollectionregionitem& other) {
  if (&other == this) return;
  TMemoryStream m;
  other.SaveToStream(m);
  m.SetPosition(0);
  LoadFromStream(m);
}

}  // namespace orven
