#pragma once
// One KB-3 certificate of a contract for a reporting period: the header data
// printed on the form, the acts the period covers (one VipolRecN1 each, in
// list order) and their total with the cumulative figures from the start of
// the year and of construction. Stored as the XML text "Forma3".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/acts/vipol_rec_n1.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

class TKvForma3N {
 public:
  // Loading refuses texts with more acts than this.
  static constexpr std::size_t kMaxActs = 20000;

  // Create: DataSost = Period1 = Period2 = now, no acts, a fresh total,
  // ResetFigures(true), not paid, DataOplata 1991-01-01.
  TKvForma3N();

  // Header to defaults (texts empty, contract dates now, not paid), the
  // current and cumulative lines (and with withEarlier the earlier-period
  // lines) of the acts and of the total to 0, the total's advances and VAT
  // to pay to 0. A blank actId means every act; an id of an act of the list
  // that act alone (its equipment arrays stay); an unknown id no act.
  void ResetFigures(bool withEarlier, std::string_view actId = {});

  // Frees the acts; the total's arrays and money scalars to 0, AvansName
  // empty, VAT rates 0.2 and 0.07; flNotUsePokaz false. Header fields stay.
  void ClearActs();

  // -1 for a blank id; else the first act whose GUID equals the id exactly.
  int IndexOfAct(std::string_view actId) const;

  // By ActName, then ActNum, Latin letters compared without case (other
  // characters by their windows-1251 code).
  void SortActs();

  // One record per distinct act name for the printed form. Every act with
  // figures (HasFigures) first takes the name `subjectOf` gives for its GUID
  // (the contract row's current SUBJECT, empty when the row is gone; without
  // a callback the names stay); then the acts with figures are summed line by
  // line, unrounded, into the record of the first equal name compared
  // loosely (case, blanks, punctuation and Latin look-alikes ignored). Only
  // the works arrays are grouped. Throws what `subjectOf` throws.
  std::vector<VipolRecN1> GroupActsByName(
      const std::function<std::string(const std::string& actId)>& subjectOf = {});

  // Adds an earlier certificate of the same contract into the earlier-period
  // arrays: of the current year (sameYear) or of an earlier one. `digits` are
  // the work digits; `year` the certificate's year. `earlier` is changed
  // (lines 12-14 of acts without exclusions take lines 3-5).
  void AddEarlierCertificate(TKvForma3N& earlier, int digits, int year, bool sameYear);

  // Sums the acts into the total and derives every cumulative array; the
  // total's payable amounts last. With no acts the total keeps its current
  // lines.
  void Calculate(int vatDigits, int workDigits);

  // The XML text "Forma3" as windows-1251 bytes with their declaration.
  std::string SaveToXmlText() const;
  // A blank text changes nothing. Otherwise ClearActs, then the header, the
  // total and the acts of the text (its stored bytes; the declaration names
  // the encoding). Throws EInvalid for a text that does not parse, a
  // malformed number or more than kMaxActs acts; the certificate is then
  // partly read.
  void LoadFromXmlText(std::string_view text);

  VipolRecN1 VSEGOV;
  std::vector<VipolRecN1> VIPACTS;
  bool flNotUsePokaz = false;
  TDateTime DataSost = 0;
  TDateTime Period1 = 0;
  TDateTime Period2 = 0;
  std::string ExcelColontitul;
  std::string Rootes_POptions_Podobject;
  std::string Rootes_POptions_Etap;
  std::string Rootes_POptions_Investor;
  std::string Rootes_POptions_InvestorGUI;
  std::string Rootes_POptions_InvestorOKPO;
  std::string Rootes_POptions_Customer;
  std::string Rootes_POptions_CustomerOKPO;
  std::string Rootes_POptions_Podriadchik;
  std::string Rootes_POptions_EDRPOU;
  std::string Rootes_POptions_NameBuilding;
  std::string Rootes_POptions_DKUD;
  std::string Rootes_POptions_Contract;
  std::string Rootes_POptions_CodOper;
  std::string Rootes_POptions_Act2NameOld;
  std::string Rootes_pOptions_BaseDogovorNomer;
  std::string Rootes_Options_DataAndMesto;
  TDateTime Rootes_POptions_Contractza = 0;
  TDateTime Rootes_pOptions_BaseDogovorZa = 0;
  std::string NameValutu = "грн.";
  bool flOplacheno = false;
  TDateTime DataOplata = 0;
  std::string SignList;
};

}  // namespace orven
