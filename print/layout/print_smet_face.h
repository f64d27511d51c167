#pragma once
// The layout of one printed document: header texts, participants, act
// fields, print options, number formats, totals and the records from which
// the report adapter builds its rows. A print job makes one, a form builder
// fills it, and the report adapter keeps it for the life of the report.
//
// The report engine reads the layout's published properties by name
// (Property): the names are the ones the report templates use. Builders set
// them through the members and setters below. The order the number formats
// rely on: CalcParams and ThousandsTwoDecimals before SetTotalCostDigits and
// SetSummaryDigits, FormNumber before SetTotalLabourDigits.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/summary/rate_table_bases.h"
#include "model/records/h_properties.h"
#include "model/records/price_nabor.h"
#include "model/records/zatrat_nakop.h"
#include "platform/report/report_data.h"
#include "print/layout/print_line_records.h"

namespace orven {

class TCurParam;

// The placeholder company prints as one non-breaking space; any other name
// as it is.
std::string BlankUndefinedCompany(std::string_view name);

// "#,##0" with d decimals, then the negative and zero sections: d = 2,
// zero "-" gives "#,##0.00;-#,##0.00; - ".
std::string AmountFormat(int digits, std::string_view zero);
// The same with up to nine (d < 1) or d + 7 (d >= 1) decimals, the last
// ones shown only when they are not zero.
std::string OpenFormat(int digits, std::string_view zero);

// The print options by position in "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ".
enum TPrintOption : int {
  kOptRasshifr = 1,
  kOptRazdel = 2,
  kOptNakInLoc = 4,
  kOptItogiPoVidamRabot = 5,
  kOptFormulaVolume = 6,
  kOptHKoeff = 7,
  kOptUslugi = 9,
  kOptPoDorvanovy = 10,
  kOptShapkaUtverzhd = 11,
  kOptPostrochnaya = 12,
  kOptHKoeffRunok = 13,  // also the energy breakdown
  kOptPrimechanieOb = 14,
  kOptPopravkaOb3 = 15,
  kOptFormulaKName = 16,
  kOptSmetnuyRaschet = 17,
  kOptPrimechanieName = 18,
  kOptRazvernutaya = 19,
  kOptIncludeNakladAndPribul = 20,
  kOptRazvernutieItogi = 21,
  kOptTitlePage = 31,
};

class TPrintSmetFace {
 public:
  TPrintSmetFace();
  ~TPrintSmetFace();
  TPrintSmetFace(const TPrintSmetFace&) = delete;
  TPrintSmetFace& operator=(const TPrintSmetFace&) = delete;

  // ---- Published properties, read by the report -------------------------
  // The text of the published property of that name (without ASCII case);
  // nullopt when the layout has none. Numbers print in their general form,
  // booleans as "1" or "0".
  std::optional<std::string> Property(std::string_view name) const;
  static const report::TPropertyRegistry<TPrintSmetFace>& Properties();

  // Header and title texts, the approval block, act fields, price-base and
  // norm texts: kept as given.
  std::string ProgramNameForPrint, RightText, NameStrojka, NameRabot, NameObject, AdresObject, Osnovanie,
      OLDocName, NameUtvOrg, UtvDate, NameDocUtv, DogCenuVGodu, VidDogC, VidDogCVuzn, MestoSostav, KDogovory,
      DocUtvDate, NameDocument;
  std::string Utvergd1, Utvergd2, Utvergd3, Utvergd4, Utvergd1_1, Utvergd1_2, Utvergd1_3, Utvergd2_1,
      Utvergd2_2, Utvergd2_3, Utvergd3_1, Utvergd3_2, Utvergd3_3;
  std::string ActName1, ActName2, ActInvestor, ActZakazchikShort, ActPodrydchikShort, ActStrojka,
      ActStrojkaShifr, ActObject, ActPodObject, ActEtap, ActVidOperacii, ActVid_OKDP, ActNomer, ActOt, ActOt2,
      ActOtMY, ActPeriod_S, ActPeriod_Po;
  std::string NaimenBazaCen, SsilkaBazaCen, wpredel, NormaShifr, NormaName, NormaJobs, NormaEdIzm,
      NormaHKoeff, DopInfoTxt, TitulK1, TitulK2, TitulSc, NameSmetNormativ, IzmEdSize, SummaSize;
  std::string ZimaLeto;
  std::string NameMetod;

  // Registration codes: stored without surrounding blanks.
  void SetActInvestor_OKPO(std::string_view code);
  void SetActZakazchik_OKPO(std::string_view code);
  void SetActPodrydchik_OKPO(std::string_view code);
  const std::string& ActInvestor_OKPO() const { return investorCode_; }
  const std::string& ActZakazchik_OKPO() const { return customerCode_; }
  const std::string& ActPodrydchik_OKPO() const { return contractorCode_; }

  // Texts with a blank placeholder. The estimate number and the act's
  // estimated cost store underscores when the text is blank; the contract
  // number and dates read underscores while nothing is stored.
  void SetDudezN(std::string_view text);
  const std::string& DudezN() const { return estimateNumber_; }
  void SetActSmetnStoimost(std::string_view text);
  const std::string& ActSmetnStoimost() const { return actEstimatedCost_; }
  std::string Dogovor_N, ActDogovor_N, Dogovor_Ot, ActDogovor_Ot, ActDogovor_Ot2;  // stored as given
  static std::string ContractNumberText(const std::string& stored);
  static std::string ContractDateText(const std::string& stored);

  // Participants, stored as given; read through BlankUndefinedCompany.
  std::string Zakazchik, Podrydchik, GenPodrydchik, ActZakazchik, ActZakazchik2, ActPodrydchik,
      ActPodrydchik2, ActGenPodrydchik;

  // Amounts and totals by kind of work.
  double FullStoimost = 0, Vozvrat = 0, NDS = 0, IzmEdPrice = 0, IzmEdVol = 0, SredVzvRazrRabot = 0,
         SummaVol = 0, PriceEdinici = 0;
  double DocumSTR = 0, DocumMont = 0, DocumGor = 0, DocumPNR = 0, DocumPNRH = 0, DocumPNRN = 0, DocumPir = 0,
         DocumOB = 0, DocumOther = 0, DocumTrud = 0, DocumZp = 0, DocumVozvrat = 0, DocumFull = 0;

  std::int32_t PrintPoObemam = 0;
  std::int32_t TipSortirovki = 1;
  bool ActItogNDS = false;
  bool FBlockedRunok = true;

  // Computed texts.
  std::string FullStoimost1() const;
  std::string FullStoimost1000() const;
  // The price level, after the words for "drawn up" in the form's language
  // and gender.
  std::string UrovenCen() const;
  void SetUrovenCen(std::string_view text) { priceLevel_ = std::string(text); }
  // "С использованием: " and the text, on form 36 with parameters set only.
  std::string SIspolzovaniem() const;
  void SetSIspolzovaniem(std::string_view text) { usedText_ = std::string(text); }

  // ---- Options ------------------------------------------------------------
  const std::string& OptionLetters() const { return optionLetters_; }
  void SetOptionLetters(std::string_view letters) { optionLetters_ = std::string(letters); }
  // Throw EInvalid outside 1..35.
  bool HasOption(int position) const;
  void SetOption(int position, bool on);
  // Option 12, always on for forms 6, 25, 105 and 106.
  bool PrintPostrochnaya() const;
  // Option 17 as a text: a non-empty text sets it, an empty one clears it.
  void SetPrintSmetnuyRaschet(std::string_view text) { SetOption(kOptSmetnuyRaschet, !text.empty()); }

  // ---- Not published ------------------------------------------------------
  std::int32_t FormNumber = 0;
  std::int32_t PrintFormNumber = 0;
  std::int32_t FormGroupNumber = 0;
  const TCurParam* CalcParams = nullptr;  // not owned
  std::uint8_t IncludeEquipment = 0;
  std::uint8_t ModeFlag = 0;
  std::int32_t Language = 0;  // 0 Russian, 1 Ukrainian
  std::string SignersText;
  bool SignersSolid = true;
  bool ShowSigners = true;
  std::string PageSettings;
  bool ThousandsTwoDecimals = true;
  void SetPageSettings(std::string_view text) { PageSettings = std::string(text); }

  // Digit counts and the formats built from them.
  void SetUnitCostDigits(int digits);
  void SetTotalCostDigits(int digits);
  void SetUnitLabourDigits(int digits);
  void SetTotalLabourDigits(int digits);
  void SetStatementDigits(int digits);
  void SetStatementDigits2(int digits);
  void SetSummaryDigits(int digits);
  int UnitCostDigits = 0;
  std::string UnitCostFormat, UnitCostFormat3;
  int TotalCostDigits = 0;
  std::string TotalCostFormat, TotalCostFormatBlank, ThousandsFormat;
  double ThousandsFactor = 0;
  int UnitLabourDigits = 0;
  std::string UnitLabourFormat;
  int TotalLabourDigits = 0;
  std::string TotalLabourFormat, TotalLabourFormat3;
  int StatementDigits = 0;
  std::string StatementFormat;
  int StatementDigits2 = 0;
  std::string StatementFormat2;
  int SummaryDigits = 0;
  std::string SummaryFormat;

  // ---- Owned records ------------------------------------------------------
  TCollectionRascInfo RateInfo;
  std::vector<std::unique_ptr<TSmtStLine>> ApprovalLines;
  std::vector<TContentBlock> Content;
  std::vector<std::unique_ptr<TCollectionCommonString>> ExtraBlocks;
  std::vector<std::unique_ptr<TCollectionCommonString>> CustomerTableBlocks;
  TZatratNakop DocTotals;
  THProperties Coefficients;
  TPriceNabor StatementResources;
  TPriceNabor StatementLabour;
  TPriceNabor StatementPriceSet;
  std::vector<std::string> ExtraValues;  // name=value: further report variables of some forms
  // The individual norm tables handed to the summary calculation.
  std::unique_ptr<TChapterRateTables> IndividualNorms;

  // The trimmed value of `name` in ExtraValues, through
  // BlankUndefinedCompany; nullopt when no line names it.
  std::optional<std::string> ExtraValue(std::string_view name) const;

 private:
  void Reset();
  bool ThousandsInTwoDecimals() const;

  std::string optionLetters_;
  std::string investorCode_, customerCode_, contractorCode_;
  std::string estimateNumber_;
  std::string actEstimatedCost_;
  std::string priceLevel_;
  std::string usedText_;
};

}  // namespace orven
