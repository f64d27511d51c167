#include "print/layout/print_smet_face.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "core/errors.h"
#include "core/number/number_format.h"
#include "core/text/text_util.h"
#include "model/params/cur_param.h"
#include "model/services/shell_services.h"
#include "platform/text/format_float.h"

namespace orven {
namespace {

constexpr std::string_view kOptionAlphabet = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kUndefinedCompany = "Невизначений";
constexpr std::string_view kNoBreakSpace = "\u00A0";

std::string Number(double value) { return FloatToStrGeneral(value); }
std::string Flag(bool value) { return value ? "1" : "0"; }
std::string Marker(bool value) { return value ? "*" : ""; }

bool IsIn(int form, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), form) != set.end();
}

// The forms whose price-level words take the feminine ("Составлена"), none,
// and, in Russian, the masculine or feminine by option "H".
constexpr std::initializer_list<int> kFeminineForms = {52,  103, 172, 174, 181, 201, 206,
                                                       207, 210, 212, 213, 214, 225};
constexpr std::initializer_list<int> kNoWordForms = {57, 71, 72, 75, 77, 79,  81,  82, 83,
                                                     85, 86, 87, 88, 89, 104, 143, 153};
constexpr std::initializer_list<int> kByOptionForms = {21, 41, 43, 44, 45, 48, 49, 50, 51, 53, 101};

using TFace = TPrintSmetFace;
using TRegistry = report::TPropertyRegistry<TFace>;

#define ORVEN_TEXT(name)                         \
  {                                              \
#name, [](const TFace& f) { return f.name; } \
  }
#define ORVEN_NUMBER(name)                               \
  {                                                      \
#name, [](const TFace& f) { return Number(f.name); } \
  }
#define ORVEN_OPTION(name, position)                                  \
  {                                                                   \
#name, [](const TFace& f) { return Flag(f.HasOption(position)); } \
  }
#define ORVEN_MARKER(name, position)                                    \
  {                                                                     \
#name, [](const TFace& f) { return Marker(f.HasOption(position)); } \
  }

}  // namespace

std::string BlankUndefinedCompany(std::string_view name) {
  return TrimTextView(name) == kUndefinedCompany ? std::string(kNoBreakSpace) : std::string(name);
}

std::string AmountFormat(int digits, std::string_view zero) {
  std::string base = "#,##0";
  if (digits > 0) base += "." + std::string(static_cast<std::size_t>(digits), '0');
  return base + ";-" + base + "; " + std::string(zero) + " ";
}

std::string OpenFormat(int digits, std::string_view zero) {
  std::string base = "#,##0";
  if (digits < 1)
    base += ".#########";
  else
    base += "." + std::string(static_cast<std::size_t>(digits), '0') + "#######";
  return base + ";-" + base + "; " + std::string(zero) + " ";
}

const TRegistry& TPrintSmetFace::Properties() {
  static const TRegistry kRegistry = {
      ORVEN_TEXT(ProgramNameForPrint),
      ORVEN_TEXT(RightText),
      ORVEN_TEXT(NameStrojka),
      ORVEN_TEXT(NameRabot),
      ORVEN_TEXT(NameObject),
      ORVEN_TEXT(AdresObject),
      ORVEN_TEXT(Osnovanie),
      ORVEN_TEXT(OLDocName),
      ORVEN_TEXT(NameUtvOrg),
      ORVEN_TEXT(UtvDate),
      ORVEN_TEXT(NameDocUtv),
      ORVEN_TEXT(DogCenuVGodu),
      ORVEN_TEXT(VidDogC),
      ORVEN_TEXT(VidDogCVuzn),
      ORVEN_TEXT(MestoSostav),
      ORVEN_TEXT(KDogovory),
      ORVEN_TEXT(DocUtvDate),
      ORVEN_TEXT(NameDocument),
      ORVEN_TEXT(Utvergd1),
      ORVEN_TEXT(Utvergd2),
      ORVEN_TEXT(Utvergd3),
      ORVEN_TEXT(Utvergd4),
      ORVEN_TEXT(Utvergd1_1),
      ORVEN_TEXT(Utvergd1_2),
      ORVEN_TEXT(Utvergd1_3),
      ORVEN_TEXT(Utvergd2_1),
      ORVEN_TEXT(Utvergd2_2),
      ORVEN_TEXT(Utvergd2_3),
      ORVEN_TEXT(Utvergd3_1),
      ORVEN_TEXT(Utvergd3_2),
      ORVEN_TEXT(Utvergd3_3),
      ORVEN_TEXT(ActName1),
      ORVEN_TEXT(ActName2),
      ORVEN_TEXT(ActInvestor),
      ORVEN_TEXT(ActZakazchikShort),
      ORVEN_TEXT(ActPodrydchikShort),
      ORVEN_TEXT(ActStrojka),
      ORVEN_TEXT(ActStrojkaShifr),
      ORVEN_TEXT(ActObject),
      ORVEN_TEXT(ActPodObject),
      ORVEN_TEXT(ActEtap),
      ORVEN_TEXT(ActVidOperacii),
      ORVEN_TEXT(ActVid_OKDP),
      ORVEN_TEXT(ActNomer),
      ORVEN_TEXT(ActOt),
      ORVEN_TEXT(ActOt2),
      ORVEN_TEXT(ActOtMY),
      ORVEN_TEXT(ActPeriod_S),
      ORVEN_TEXT(ActPeriod_Po),
      {"ActInvestor_OKPO", [](const TFace& f) { return f.ActInvestor_OKPO(); }},
      {"ActZakazchik_OKPO", [](const TFace& f) { return f.ActZakazchik_OKPO(); }},
      {"ActPodrydchik_OKPO", [](const TFace& f) { return f.ActPodrydchik_OKPO(); }},
      {"DudezN", [](const TFace& f) { return f.DudezN(); }},
      {"ActSmetnStoimost", [](const TFace& f) { return f.ActSmetnStoimost(); }},
      {"Dogovor_N", [](const TFace& f) { return ContractNumberText(f.Dogovor_N); }},
      {"ActDogovor_N", [](const TFace& f) { return ContractNumberText(f.ActDogovor_N); }},
      {"Dogovor_Ot", [](const TFace& f) { return ContractDateText(f.Dogovor_Ot); }},
      {"ActDogovor_Ot", [](const TFace& f) { return ContractDateText(f.ActDogovor_Ot); }},
      {"ActDogovor_Ot2", [](const TFace& f) { return ContractDateText(f.ActDogovor_Ot2); }},
      {"Zakazchik", [](const TFace& f) { return BlankUndefinedCompany(f.Zakazchik); }},
      {"Podrydchik", [](const TFace& f) { return BlankUndefinedCompany(f.Podrydchik); }},
      {"GenPodrydchik", [](const TFace& f) { return BlankUndefinedCompany(f.GenPodrydchik); }},
      {"ActZakazchik", [](const TFace& f) { return BlankUndefinedCompany(f.ActZakazchik); }},
      {"ActZakazchik2", [](const TFace& f) { return BlankUndefinedCompany(f.ActZakazchik2); }},
      {"ActPodrydchik", [](const TFace& f) { return BlankUndefinedCompany(f.ActPodrydchik); }},
      {"ActPodrydchik2", [](const TFace& f) { return BlankUndefinedCompany(f.ActPodrydchik2); }},
      {"ActGenPodrydchik", [](const TFace& f) { return BlankUndefinedCompany(f.ActGenPodrydchik); }},
      ORVEN_TEXT(NaimenBazaCen),
      ORVEN_TEXT(SsilkaBazaCen),
      ORVEN_TEXT(wpredel),
      ORVEN_TEXT(NormaShifr),
      ORVEN_TEXT(NormaName),
      ORVEN_TEXT(NormaJobs),
      ORVEN_TEXT(NormaEdIzm),
      ORVEN_TEXT(NormaHKoeff),
      ORVEN_TEXT(DopInfoTxt),
      ORVEN_TEXT(TitulK1),
      ORVEN_TEXT(TitulK2),
      ORVEN_TEXT(TitulSc),
      ORVEN_TEXT(NameSmetNormativ),
      ORVEN_TEXT(IzmEdSize),
      ORVEN_TEXT(SummaSize),
      ORVEN_TEXT(ZimaLeto),
      ORVEN_TEXT(NameMetod),
      ORVEN_NUMBER(FullStoimost),
      ORVEN_NUMBER(Vozvrat),
      ORVEN_NUMBER(NDS),
      ORVEN_NUMBER(IzmEdPrice),
      ORVEN_NUMBER(IzmEdVol),
      ORVEN_NUMBER(SredVzvRazrRabot),
      ORVEN_NUMBER(SummaVol),
      ORVEN_NUMBER(PriceEdinici),
      ORVEN_NUMBER(DocumSTR),
      ORVEN_NUMBER(DocumMont),
      ORVEN_NUMBER(DocumGor),
      ORVEN_NUMBER(DocumPNR),
      ORVEN_NUMBER(DocumPNRH),
      ORVEN_NUMBER(DocumPNRN),
      ORVEN_NUMBER(DocumPir),
      ORVEN_NUMBER(DocumOB),
      ORVEN_NUMBER(DocumOther),
      ORVEN_NUMBER(DocumTrud),
      ORVEN_NUMBER(DocumZp),
      ORVEN_NUMBER(DocumVozvrat),
      ORVEN_NUMBER(DocumFull),
      {"PrintPoObemam", [](const TFace& f) { return std::to_string(f.PrintPoObemam); }},
      {"TipSortirovki", [](const TFace& f) { return std::to_string(f.TipSortirovki); }},
      {"ActItogNDS", [](const TFace& f) { return Flag(f.ActItogNDS); }},
      {"FBlockedRunok", [](const TFace& f) { return Flag(f.FBlockedRunok); }},
      {"FullStoimost1", [](const TFace& f) { return f.FullStoimost1(); }},
      {"FullStoimost1000", [](const TFace& f) { return f.FullStoimost1000(); }},
      {"UrovenCen", [](const TFace& f) { return f.UrovenCen(); }},
      {"SIspolzovaniem", [](const TFace& f) { return f.SIspolzovaniem(); }},
      ORVEN_OPTION(PrintRasshifr, kOptRasshifr),
      ORVEN_MARKER(PrintRasshifrStr, kOptRasshifr),
      ORVEN_OPTION(PrintRazdel, kOptRazdel),
      ORVEN_MARKER(PrintRazdelstr, kOptRazdel),
      ORVEN_OPTION(PrintNakInLoc, kOptNakInLoc),
      ORVEN_MARKER(PrintNakInLocStr, kOptNakInLoc),
      ORVEN_OPTION(PrintItogiPoVidamRabot, kOptItogiPoVidamRabot),
      ORVEN_MARKER(FPrintItogiPoVidamRabot, kOptItogiPoVidamRabot),
      ORVEN_OPTION(PrintFormulaVolume, kOptFormulaVolume),
      ORVEN_MARKER(PrintFormulaVolumeStr, kOptFormulaVolume),
      ORVEN_OPTION(PrintHKoeff, kOptHKoeff),
      ORVEN_MARKER(PrintHKoeffStr, kOptHKoeff),
      ORVEN_OPTION(Uslugi, kOptUslugi),
      ORVEN_MARKER(UslugiStr, kOptUslugi),
      ORVEN_OPTION(PrintPoDorvanovy, kOptPoDorvanovy),
      ORVEN_MARKER(PrintPoDorvanovyStr, kOptPoDorvanovy),
      ORVEN_OPTION(PrintShapkaUtverzhd, kOptShapkaUtverzhd),
      ORVEN_MARKER(PrintShapkaUtverzhdStr, kOptShapkaUtverzhd),
      {"PrintPostrochnaya", [](const TFace& f) { return Flag(f.PrintPostrochnaya()); }},
      {"PrintPostrochnayaStr", [](const TFace& f) { return Marker(f.PrintPostrochnaya()); }},
      ORVEN_OPTION(PrintHKoeffRunok, kOptHKoeffRunok),
      ORVEN_OPTION(PrintRashifrEnergo, kOptHKoeffRunok),
      ORVEN_MARKER(PrintHKoeffRunokStr, kOptHKoeffRunok),
      ORVEN_OPTION(PrintPrimechanieOb, kOptPrimechanieOb),
      ORVEN_MARKER(PrintPrimechanieObStr, kOptPrimechanieOb),
      ORVEN_OPTION(PrintPopravkaOb3, kOptPopravkaOb3),
      ORVEN_OPTION(PrintformulaKName, kOptFormulaKName),
      ORVEN_MARKER(PrintformulaKNameStr, kOptFormulaKName),
      ORVEN_MARKER(PrintSmetnuyRaschet, kOptSmetnuyRaschet),
      ORVEN_OPTION(PrintPrimechanieName, kOptPrimechanieName),
      ORVEN_MARKER(PrintPrimechanieNameStr, kOptPrimechanieName),
      ORVEN_OPTION(Razvernutaya, kOptRazvernutaya),
      ORVEN_MARKER(RazvernutayaStr, kOptRazvernutaya),
      ORVEN_OPTION(IncludeNakladAndPribul, kOptIncludeNakladAndPribul),
      ORVEN_MARKER(IncludeNakladAndPribulStr, kOptIncludeNakladAndPribul),
      ORVEN_OPTION(PrintRazvernutieItogi, kOptRazvernutieItogi),
      ORVEN_OPTION(PrintTitlePage, kOptTitlePage),
      ORVEN_MARKER(PrintTitlePageStr, kOptTitlePage),
  };
  return kRegistry;
}

#undef ORVEN_TEXT
#undef ORVEN_NUMBER
#undef ORVEN_OPTION
#undef ORVEN_MARKER

TPrintSmetFace::TPrintSmetFace() { Reset(); }
TPrintSmetFace::~TPrintSmetFace() = default;

void TPrintSmetFace::Reset() {
  ShowSigners = true;
  ApprovalLines.clear();
  Content.clear();
  ExtraBlocks.clear();
  CustomerTableBlocks.clear();
  RateInfo.Reset();
  RateInfo.ClearItems();
  DocTotals.Clear();
  StatementResources.Clear();
  StatementLabour.Clear();
  StatementPriceSet.Clear();
  ExtraValues.clear();
  IndividualNorms = std::make_unique<TChapterRateTables>();
  optionLetters_.clear();
  priceLevel_.clear();
  // The reset bypasses the setters: the estimate number is empty, not the
  // underscore placeholder.
  estimateNumber_.clear();
  TipSortirovki = 1;
  FBlockedRunok = true;
  SignersSolid = true;
  ThousandsTwoDecimals = true;
  ZimaLeto = "Зима/Лето";
  NameMetod = "базисно-индексным";
}

std::optional<std::string> TPrintSmetFace::Property(std::string_view name) const {
  return Properties().Value(*this, name);
}

void TPrintSmetFace::SetActInvestor_OKPO(std::string_view code) { investorCode_ = TrimText(code); }
void TPrintSmetFace::SetActZakazchik_OKPO(std::string_view code) { customerCode_ = TrimText(code); }
void TPrintSmetFace::SetActPodrydchik_OKPO(std::string_view code) { contractorCode_ = TrimText(code); }

void TPrintSmetFace::SetDudezN(std::string_view text) {
  estimateNumber_ = IsEmptyOrControl(text) ? std::string(7, '_') : std::string(text);
}

void TPrintSmetFace::SetActSmetnStoimost(std::string_view text) {
  actEstimatedCost_ = IsEmptyOrControl(text) ? std::string(26, '_') : std::string(text);
}

std::string TPrintSmetFace::ContractNumberText(const std::string& stored) {
  return stored.empty() ? std::string(6, '_') : stored;
}

std::string TPrintSmetFace::ContractDateText(const std::string& stored) {
  return stored.empty() ? std::string(20, '_') : stored;
}

std::string TPrintSmetFace::FullStoimost1() const { return FormatFloatLocale(TotalCostFormat, FullStoimost); }

std::string TPrintSmetFace::FullStoimost1000() const {
  return FormatFloatLocale(ThousandsFormat, FullStoimost * ThousandsFactor);
}

std::string TPrintSmetFace::UrovenCen() const {
  const std::string& t = priceLevel_;
  if (t.starts_with("___")) return t;
  if (FormNumber == 224 || FormNumber == 226 || CalcParams == nullptr) return t;
  if (Language > 0) {
    if (IsIn(FormNumber, kFeminineForms)) return "Складена " + t;
    if (IsIn(FormNumber, kNoWordForms)) return t;
    return "Складений " + t;
  }
  if (IsIn(FormNumber, kByOptionForms))
    return (HasOption(kOptSmetnuyRaschet) ? "Составлен " : "Составлена ") + t;
  if (IsIn(FormNumber, kFeminineForms)) return "Составлена " + t;
  if (IsIn(FormNumber, kNoWordForms)) return t;
  return "Составлен " + t;
}

std::string TPrintSmetFace::SIspolzovaniem() const {
  if (FormNumber != 36 || CalcParams == nullptr) return {};
  return "С использованием: " + usedText_;
}

bool TPrintSmetFace::HasOption(int position) const {
  if (position < 1 || position > static_cast<int>(kOptionAlphabet.size()))
    throw EInvalid(T("Недопустимый индекс параметра печати!"));
  return optionLetters_.find(kOptionAlphabet[static_cast<std::size_t>(position - 1)]) != std::string::npos;
}

void TPrintSmetFace::SetOption(int position, bool on) {
  const bool present = HasOption(position);  // checks the position first
  const char letter = kOptionAlphabet[static_cast<std::size_t>(position - 1)];
  if (on && !present)
    optionLetters_ += letter;
  else if (!on && present)
    optionLetters_.erase(optionLetters_.find(letter), 1);
}

bool TPrintSmetFace::PrintPostrochnaya() const {
  return IsIn(FormNumber, {6, 25, 105, 106}) || HasOption(kOptPostrochnaya);
}

bool TPrintSmetFace::ThousandsInTwoDecimals() const {
  return CalcParams != nullptr && CalcParams->ThousandsSwitch && ThousandsTwoDecimals;
}

void TPrintSmetFace::SetUnitCostDigits(int digits) {
  UnitCostDigits = digits;
  UnitCostFormat = OpenFormat(digits, "-");
  UnitCostFormat3 = AmountFormat(digits + 3, "-");
}

void TPrintSmetFace::SetTotalCostDigits(int digits) {
  TotalCostDigits = digits;
  ThousandsFactor = 0.001;
  TotalCostFormat = AmountFormat(digits, "-");
  TotalCostFormatBlank = AmountFormat(digits, "");
  ThousandsFormat = ThousandsInTwoDecimals() ? AmountFormat(2, "-") : AmountFormat(digits + 3, "-");
}

void TPrintSmetFace::SetUnitLabourDigits(int digits) {
  UnitLabourDigits = digits;
  UnitLabourFormat = AmountFormat(digits, "-");
}

void TPrintSmetFace::SetTotalLabourDigits(int digits) {
  TotalLabourDigits = digits;
  TotalLabourFormat = AmountFormat(digits, FormNumber == 49 || FormNumber == 206 ? " " : "-");
  TotalLabourFormat3 = AmountFormat(digits + 3, "-");
}

void TPrintSmetFace::SetStatementDigits(int digits) {
  StatementDigits = digits;
  StatementFormat = AmountFormat(digits, "-");
}

void TPrintSmetFace::SetStatementDigits2(int digits) {
  StatementDigits2 = digits;
  StatementFormat2 = AmountFormat(digits, "-");
}

void TPrintSmetFace::SetSummaryDigits(int digits) {
  SummaryDigits = digits;
  SummaryFormat = ThousandsInTwoDecimals() ? AmountFormat(2, "-") : AmountFormat(digits + 3, "-");
}

std::optional<std::string> TPrintSmetFace::ExtraValue(std::string_view name) const {
  for (const std::string& line : ExtraValues) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (report::NamesEqualNoCase(std::string_view(line).substr(0, eq), name))
      return BlankUndefinedCompany(TrimText(std::string_view(line).substr(eq + 1)));
  }
  return std::nullopt;
}

}  // namespace orven
