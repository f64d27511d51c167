#pragma once
// One resource of an estimate line with its whole price build-up: kind,
// code, name, unit, quantity, price catalog and region, the estimate and
// second price blocks, supply and transport switches, and the attached
// material price calculation and machine parameters.
//
// The material price calculation and the machine parameters have classes of
// their own elsewhere; until a resource is handed to them this record keeps
// their stored forms exactly as read and writes them back unchanged.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/ids/new_id.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "core/util/service_slot.h"
#include "model/records/array_on_write.h"
#include "model/records/lean_string.h"
#include "model/records/region_type.h"

namespace orven {

class TCurParam;  // calculation parameters (model/params)
class TKvResursFull;

// Places in a block of five price components.
inline constexpr int tprAll = 0;   // estimate price
inline constexpr int tprOpt = 1;   // release price; machine-hour price
inline constexpr int tprTara = 2;  // machines: wage part; freight: distance
inline constexpr int tprTr = 3;    // transport; machines: machinists' labour
inline constexpr int tprZag = 4;   // procurement and storage; machines: grade
using TPriceBlock = std::array<double, 5>;

// Option word bits.
namespace resopt {
inline constexpr std::uint32_t StorageSecondRate = 0x4;
inline constexpr std::uint32_t StorageChosen = 0x8;
inline constexpr std::uint32_t Marked = 0x10;
inline constexpr std::uint32_t IndividualPrice = 0x20;
inline constexpr std::uint32_t RentedMachine = 0x40;
inline constexpr std::uint32_t TransportFromCustomerVolume = 0x80;
inline constexpr std::uint32_t TransportCalculation = 0x100;
inline constexpr std::uint32_t ExplicitPrice = 0x200;
inline constexpr std::uint32_t GeneralContractorSupply = 0x1000;
inline constexpr std::uint32_t MainResource = 0x2000;
inline constexpr std::uint32_t OwnDistance = 0x4000;
inline constexpr std::uint32_t CargoTariffTransport = 0x8000;
inline constexpr std::uint32_t ContractorCrew = 0x10000;
inline constexpr std::uint32_t SeparateLine = 0x20000;
}  // namespace resopt

inline constexpr std::int32_t kNoColor = 0x1FFFFFFF;

struct TDocTotalsDefaults {
  static constexpr std::array<double, 5> kValue{0, 0, 0, 0, 1.0};
};

// What the resource record asks of the material price calculation, the
// machine parameters, the price tables and the interface. Every member may
// stay empty: the record then behaves as with a cleared calculation (no
// variants, no explicit price, VAT "20"), leaves machine parameters alone,
// writes and reads only its own XML keys, and shows texts untranslated.
struct TKvResursServices {
  std::function<bool(const TKvResursFull&)> HasActivePriceVariants;
  std::function<bool(const TKvResursFull&)> HasExplicitEstimatePrice;
  std::function<std::string(const TKvResursFull&)> VatRateText;
  // For a rented machine: switches the machine parameters into rent mode
  // (creating them when missing; the rent payment is tprAll unless the price
  // is explicit) and clears their wage amounts when asked.
  std::function<void(TKvResursFull&, bool clearWages)> EnsureRentModeParams;
  // The rent setting of the machine record (its rent limit mode; 0 without
  // a record), and the rented-machine price: the resource marked rented,
  // its record made when missing and priced by the base's machine-hour cost
  // and the rent payment. Empty: no rent pass.
  std::function<int(const TKvResursFull&)> RentSetting;
  std::function<void(TKvResursFull&, const TCurParam*)> PriceRentedMachine;
  // The XML keys of the material calculation and machine parameters.
  std::function<void(const TKvResursFull&, pugi::xml_node prices, const TCurParam*)> WriteXmlExtras;
  // Reads them, with the "Paramtr" value as stored; runs after the price
  // blocks are read and before the rented-machine step.
  std::function<void(TKvResursFull&, const pugi::xml_node& element, const TCurParam*, bool asStored,
                     std::uint32_t paramtr)>
      ReadXmlExtras;
  // The machine parameters' stored run put back to their defaults (amounts
  // 0, default kind settings). Empty: a reset keeps them as they are.
  std::function<std::string(std::string_view stored)> ResetMachineParams;
  // Name of an averaged-indicators region by code.
  std::function<std::string(std::int32_t code)> AveragedRegionName;
  std::function<std::string(const std::string&)> TranslateUiText;
};
// Installed by the program through TKvResursServicesScope (tests install
// their fakes the same way); every member empty until then.
TServiceSlot<TKvResursServices>& KvResursServicesSlot();
inline const TKvResursServices& KvResursServices() { return KvResursServicesSlot().Get(); }
using TKvResursServicesScope = TServiceScope<TKvResursServices, &KvResursServicesSlot>;

class TKvResursFull {
 public:
  TKvResursFull();
  // A cleared resource without an id, for LoadFromStream to fill.
  explicit TKvResursFull(TForReading);

  // Texts are lean strings (model/records/lean_string.h): a loaded project
  // holds millions of lines and most of their texts are empty. The small
  // fields stand together so that the record has no padding to speak of.
  TLeanString Id;
  TLeanString ChangedCode;
  TLeanString Obosnov;
  TLeanString Name;
  TLeanString Size;
  TLeanString Caption;
  TLeanString DisplayCode;
  TLeanString TransportText;
  // Stored form of the machine parameters (a tagged-block run through its
  // end mark); none when the resource has none.
  std::optional<TLeanString> ParamMashStored;
  // The material price calculation's stored form (a tagged-block run
  // through its end mark; empty for a cleared calculation).
  TLeanString MaterialStored;
  TLeanString EntryId;
  TLeanString Kind3Text;
  TLeanString Kind3Correction;
  TLeanString Note;
  TLeanString Note2;
  TLeanString XmlCode;
  TLeanString PriceFormula;
  double Norma = 0;
  double CustomerVolume = 0;
  double ExtraQuantity = 0;
  double VariantVolume = 0;
  double WorkValue = 0;
  TPriceBlock PriceR{};
  TPriceBlock PriceC{};
  double Massa = 0;
  double WorkFactor = 1.0;
  double WorkTotal = 0;
  // Totals of the rarely used passes (price sets, statements): made when a
  // pass first writes them, one pointer each until then.
  TArrayOnWrite<double, 9> WorkTotals9;  // copied by both copy operations
  TArrayOnWrite<double, 4> WorkTotals4;
  TArrayOnWrite<double, 5, TDocTotalsDefaults> DocTotals;
  double PriceFactor = 0;
  double PriceCoef = 1.0;
  double WageCoef = 1.0;
  std::vector<double> ColumnValues;
  _TRegionType Region;
  std::int32_t FTextColor = kNoColor;
  std::int32_t FBackColor = kNoColor;
  std::int32_t LinkA = -1;
  std::int32_t LinkB = -1;
  std::int32_t WageTable = 0;
  std::uint32_t Options = 0;
  std::int32_t WorkFlags = 0;
  std::int32_t Kind3Mark = 0;
  std::int32_t LineFlags = 0;
  std::int32_t GruppaTr = 0;
  std::int32_t XmlCodeNumber = 0;
  std::int16_t Perenos = 0;
  std::uint16_t StateFlags = 0;
  std::uint8_t ChangeType = 0;  // 0 none, 1 deleted, 2 and 3 replaced, 4 excluded
  std::uint8_t SourceKind = 0;
  std::uint8_t TipR = 0;
  std::uint8_t Marker = 32;
  bool HasTransportAccumulator = false;  // the line's freight accumulation object exists
  bool NoCatalogPrice = false;
  bool Customer = false;
  // The material price calculation is present (its stored form above).
  bool HasMaterial = true;
  bool HasPriceFormula = false;
  bool PriceFormulaFlag2 = false;
  bool FromPowerStation = false;

  // Every field to its cleared value with a new id and a cleared material
  // calculation; keeps Options, WorkFlags and ColumnValues.
  void Clear();
  struct TPriceCopy {
    bool keepChange = false;   // the change type and the changed code stay this resource's
    bool withBuildUp = false;  // the prices, machine parameters and material calculation too
  };
  void AssignPrices(const TKvResursFull& source, const TPriceCopy& copy);
  void AssignPriceData(const TKvResursFull& source);

  // ---- codes ----
  void SetCode(std::string_view code);
  void SetRegion(const _TRegionType& region);
  std::string GetBaseCode() const;
  std::string GetCodeSuffix() const;
  // The code; for machines (kinds 2, 5) with `convert` its "КБМ" form when
  // the code qualifies.
  std::string GetNormBaseCode(bool convert) const;
  bool IsCodeBlank() const;

  // ---- flags ----
  bool IsMarked() const { return (Options & resopt::Marked) != 0; }
  void SetMarked(bool on) { SetOption(resopt::Marked, on); }
  bool IsIndividualPrice() const { return (Options & resopt::IndividualPrice) != 0; }
  void SetIndividualPrice(bool on) { SetOption(resopt::IndividualPrice, on); }
  bool IsRentedMachine() const;
  void SetRentedMachine(bool on) { SetOption(resopt::RentedMachine, on); }
  bool HasTransportCalculation() const;
  void SetTransportCalculation(bool on) { SetOption(resopt::TransportCalculation, on); }
  bool IsExplicitPrice() const { return (Options & resopt::ExplicitPrice) != 0; }
  void SetExplicitPrice(bool on) { SetOption(resopt::ExplicitPrice, on); }
  bool IsGeneralContractorSupply() const { return (Options & resopt::GeneralContractorSupply) != 0; }
  void SetGeneralContractorSupply(bool on) { SetOption(resopt::GeneralContractorSupply, on); }
  bool IsMainResource() const { return (Options & resopt::MainResource) != 0; }
  void SetMainResource(bool on) { SetOption(resopt::MainResource, on); }
  bool HasOwnDistance() const { return (Options & resopt::OwnDistance) != 0; }
  void SetOwnDistance(bool on) { SetOption(resopt::OwnDistance, on); }
  bool UsesCargoTariffTransport() const { return (Options & resopt::CargoTariffTransport) != 0; }
  void SetCargoTariffTransport(bool on) { SetOption(resopt::CargoTariffTransport, on); }
  void SetContractorCrew(bool on) { SetOption(resopt::ContractorCrew, on); }
  bool IsShownAsSeparateLine() const { return (Options & resopt::SeparateLine) != 0; }
  void SetSeparateLine(bool on) { SetOption(resopt::SeparateLine, on); }
  bool GetStorageCostBasis() const;
  void SetStorageCostBasis(bool second);
  bool HasContractorCrew() const;
  bool UsesCustomerVolumeForTransport() const;
  bool IsCustomerSupplied() const { return Customer; }
  bool IsWithoutCatalogPrice() const { return NoCatalogPrice; }
  double GetCustomerQuantity() const { return Customer ? Norma : 0.0; }
  bool HasPriceVariants() const;
  bool HasExplicitEstimatePrice() const;
  void EnsureMaterialCalculation();
  void EnsureRentedMachineParams(bool clearWages);
  void ResetChangeFlags() { StateFlags &= 1; }

  // ---- display texts ----
  int GetImageIndex() const;
  std::string GetCodeWithNote() const;
  std::string GetPriceWarnings() const;
  void AppendPowerStationNote(int language);
  std::string GetVatRateText() const;

  // ---- stored forms ----
  void SaveToStream(TStream& stream) const;
  // Clears, then reads the run. Throws EReadError when a block or the run is
  // cut short, a stored run inside is broken or the region code is out of
  // range (CheckedStoredRegionCode).
  void LoadFromStream(TStream& stream);
  // Adds the element "Prices" under `container`.
  void SaveToXml(pugi::xml_node container, const TCurParam* params) const;
  // Reads the resource from its element. Throws EInvalid when a number key
  // holds no number, EReadError when the sale code gives a region code out
  // of range.
  void LoadFromXml(const pugi::xml_node& element, const TCurParam* params, bool asStored);

 private:
  void SetOption(std::uint32_t bit, bool on) { Options = on ? (Options | bit) : (Options & ~bit); }
  // Clear without touching Id.
  void ClearFields();
};

// The bytes of one tagged-block run read from the stream's position through
// its end mark. Throws EReadError when the run is cut short.
std::string ReadStoredRun(TStream& stream);
// The same, read in place from a view.
std::string ReadStoredRun(TMemoryView& stream);

}  // namespace orven
