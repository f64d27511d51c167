#pragma once
// The completed-work figures of one act as the KB-3 certificate shows them:
// 32 lines of works and 32 of equipment, each in five periods, the advances,
// the VAT to pay and the rounding digits. The same record is the running
// total of a certificate and the hand-entered figures of the work done
// before the first act kept in the system (`Haspredvar`).
//
// Persistent forms: the tagged block stream (kept as hexadecimal text in
// TFM3.INCL), the standalone XML text (root "VipolRecN1") and the element
// form that the certificate text "Forma3" embeds.

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/stream/stream.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

class VipolRecN1 {
 public:
  static constexpr int kLines = 32;
  // Line n (1..32) at index n - 1.
  using TLines = std::array<double, kLines>;
  // The date that stands for "none" (0100-01-01).
  static constexpr TDateTime kMinDate = -657434.0;
  // Amounts within this of zero count as zero in the XML forms.
  static constexpr double kZeroAmount = 0.0001;

  // Create: texts empty, DATUS the current date and time, then Clear.
  VipolRecN1();

  // Clear (also ClearFigures): currency "грн.", flags false, digits 0,
  // DataOplatu the minimum date, every period array and money scalar 0,
  // AvansName empty, VAT rates 0.2 and 0.07. ActNum, ActName, GUID and DATUS
  // keep their values.
  void Clear();
  void ClearFigures() { Clear(); }

  // Copy through the stream form, then ActNum, ActName, GUID and DATUS. The
  // cumulative arrays (fullYear, FullMonth, ObfullYear, ObFullMonth) come
  // out zero.
  void Assign(const VipolRecN1& source);

  // Derived lines of the current act with `digits` the VAT digits (callers
  // pass RounderNDS, or 2): zeroes the cumulative arrays, KOplateNDSM and
  // KOplateNDSY; unless Haspredvar, derives lines 5, 8, 11, 12-14 and 32 of
  // curmonth and Obcurmonth; then CalcPayable.
  void CalcTotals(int digits);
  // The amounts to pay (nothing with Haspredvar; no rounding).
  void CalcPayable();
  // Line 14 of fullYear or ObfullYear beyond 0.001 (after a certificate
  // calculation).
  bool HasFigures() const;

  // The period arrays by position: group 0 works, 1 equipment; index 0..4 is
  // predYear, predmonth, curmonth, fullYear, FullMonth (the Ob... arrays for
  // the equipment group). Out-of-range positions are a programmer error.
  TLines& Block(int group, int index);
  const TLines& Block(int group, int index) const;

  // The tagged block stream form (blocks 1 to 4 and the end mark).
  void WriteToStream(TStream& stream) const;
  // Clear, then the blocks up to the end mark; unknown blocks are skipped; a
  // block that ends between two fields leaves the remaining ones as they
  // are. Throws EReadError for a stream that ends early, a length beyond the
  // bytes left or a field cut in the middle; the record is then partly read.
  void ReadFromStream(TStream& stream);

  // The stream form as upper-case hexadecimal text (TFM3.INCL).
  std::string ToHexText() const;
  // A TFM3 row: Clear, RounderSMR = rounder; a non-empty INCL is decoded
  // and read, a decoded stream under 11 bytes gives cleared figures
  // (RounderSMR 0). Throws EInvalid for a text that is no hexadecimal and
  // EReadError as ReadFromStream.
  void LoadFromTfm3(std::int32_t rounder, std::string_view incl);

  // The standalone XML text: windows-1251 bytes with their declaration.
  std::string SaveToXmlText() const;
  // Haspredvar false and Clear, then the figures of the text (its stored
  // bytes; the declaration names their encoding). A blank text or one
  // without SOSTAV/MANUS leaves the record cleared. Throws EInvalid for a
  // text that does not parse or a malformed number (the record is then
  // partly read).
  void LoadFromXmlText(std::string_view text);

  // The element form of the certificate text: the scalar attributes
  // (DATUS ... NameValutu) and the ten period children.
  void SaveToXmlElement(pugi::xml_node element) const;
  // Reads such an element into this record: missing money attributes 0,
  // missing texts empty, RounderNDS defaulting to RounderSMR, DATUS before
  // 1991-01-01 today; a missing child leaves its array as it is. Haspredvar,
  // DataOplatu and flOplacheno are not part of this form. Throws EInvalid
  // for a malformed number.
  void LoadFromXmlElement(const pugi::xml_node& element);

  // Act calculations call this after the figures of an act are computed;
  // it has no effect.
  bool PrintBuilderStub(std::string_view id, std::string_view documentId) const;

  bool Haspredvar = false;
  std::string ActNum;
  std::string ActName;
  std::string GUID;
  bool Calculated = false;
  TLines predYear{};
  TLines predmonth{};
  TLines curmonth{};
  TLines fullYear{};
  TLines FullMonth{};
  double AvansValue = 0;
  double AvansOb = 0;
  double AvansNDS = 0;
  double AvansOBNDS = 0;
  double KOplateWithAvansW = 0;
  double KOplateWithAvansOb = 0;
  double PokazNDS20 = 0.2;
  double PokazDNS7 = 0.07;
  double KOplateNDSC = 0;
  double KOplateNDSM = 0;
  double KOplateNDSY = 0;
  double KOplateNDSPM = 0;
  double KOplateNDSPY = 0;
  std::string AvansName;
  std::string NameValutu = "грн.";
  TLines Obpredyear{};
  TLines Obpredmonth{};
  TLines Obcurmonth{};
  TLines ObfullYear{};
  TLines ObFullMonth{};
  std::int32_t RounderSMR = 0;
  std::int32_t RounderNDS = 0;
  TDateTime DATUS = 0;
  TDateTime DataOplatu = kMinDate;
  bool flOplacheno = false;
};

// Rounding digits of a certificate line (1..32): the VAT class (4, 5, 10,
// 11, 13, 14, 31, 32) takes vatDigits, lines 6 to 8 four decimals, every
// other line workDigits.
int Forma3LineDigits(int line, int vatDigits, int workDigits);

// True when lines 6 to 14 are all exactly zero: the act then pays its whole
// cost (line 12 takes line 3, line 13 line 4).
bool Forma3NoExclusions(const VipolRecN1::TLines& lines);

// The derived lines of one act's current period: with no exclusions line 12
// takes line 3 and line 13 line 4; then line 5 = R(d, 3 + 4), line 8 =
// R(4, 6 + 7), line 11 = R(d, 9 + 10), line 14 = R(d, 12 + 13), line 32 =
// R(d, 30 + 31), with d the VAT digits.
void Forma3DeriveLines(VipolRecN1::TLines& lines, int vatDigits);

// Value forms of the XML texts of acts and certificates: numbers
// "#0.0########" with a point, dates "yyyy.mm.dd  hh:nn:ss", texts with
// every character below code 32 as a blank.
std::string Forma3NumberText(double value);
std::string Forma3DateText(TDateTime value);
std::string Forma3CleanText(std::string_view text);
// A date text; an unreadable one gives the current date and time.
TDateTime Forma3ReadDate(std::string_view text);
// 1991-01-01: stored dates before it stand for "not set".
inline constexpr TDateTime kForma3EarliestDate = 33239.0;

}  // namespace orven
