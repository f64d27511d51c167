#pragma once
// The cost-breakdown table one customer's forms show below an estimate: the
// document's labour at the contractor's own hourly rate with additional
// wages, social insurance and general production expenses as percentages,
// then the materials with transport and procurement, and the totals. The
// rates are the contractor's workshop norms valid at the estimate's price
// date.

#include <functional>
#include <string>

#include "platform/fb/fb_database.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

class TKvDocument;

// A contractor's workshop norms (a row of WORKSHOP in the reference database).
struct TNormativ {
  std::string ID;          // empty when no norms were found
  double HUMANHOUR = 0;    // cost of one man-hour
  double DOPZP = 0;        // additional wages, % of wages
  double ZVV = 0;          // general production expenses, % of wages
  double TRANSPORT = 0;    // transport and procurement, % of materials
  double REC_AMOUNTS = 0;  // read, not printed
  double SOCIAL = 0;       // social insurance, % of wages and additional wages
  std::string PRIM;        // read, not printed
  TDateTime PERIOD = 0;    // the norms hold from this date
};

// The norms of the company's WORKSHOP row with the latest PERIOD not after
// the date; `norms` starts empty with PERIOD today and stays so when no row
// qualifies. A database error leaves it empty (the read is rolled back).
void ReadWorkshopNorms(FbDatabase& reference, const std::string& companyId, TDateTime date, TNormativ& norms);

// Finds the estimate's contractor and reads its norms valid at the date.
using TWorkshopNormsReader =
    std::function<void(const TKvDocument& estimate, TDateTime date, TNormativ& norms)>;

class TNormativPelora {
 public:
  TNormativPelora() { Reset(); }
  void Reset();

  // Computes the table from the totals document's labour and materials and
  // the estimate document's options; leaves it empty without both
  // documents, before a price date of 2000 or without norms.
  void Fill(const TKvDocument* totals, const TKvDocument* estimate, const TWorkshopNormsReader& readNorms);
  // Row 0 to 10, column 1 to 5; every cell is empty while no norms are read.
  std::string GetCellText(int row, int column) const;

  int Language = 0;  // 1 Ukrainian, else Russian
  TNormativ Norms;
  double Materials = 0;
  double Labour = 0;
  std::string MoneyFormat;
  std::string LabourFormat;
  double Wages = 0, AddWages = 0, Social = 0, Overheads = 0, Total = 0;
  double Transport = 0, MaterialsWithTransport = 0, TotalWithMaterials = 0;
  double HourRate = 0, HourAddWages = 0, HourSocial = 0, HourOverheads = 0, HourTotal = 0;

  // The norms' figures the builders read.
  double HumanHour() const { return Norms.HUMANHOUR; }
  double AdditionalWagesPercent() const { return Norms.DOPZP; }
  double OverheadsPercent() const { return Norms.ZVV; }
  double TransportPercent() const { return Norms.TRANSPORT; }
  double SocialPercent() const { return Norms.SOCIAL; }
  const std::string& NormsId() const { return Norms.ID; }

  // Computes the figures from Norms, Labour and Materials with the digits.
  void Compute(int moneyDigits, int labourDigits);
};

}  // namespace orven
