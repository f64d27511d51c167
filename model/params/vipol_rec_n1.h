#pragma once
// The completed-work figures of a contract or act (form 3): the amounts of
// the works done up to the previous period, read from an earlier act, and
// the contract block the summary calculation fills with its VAT and total
// columns. The arithmetic over them belongs to the acts subsystem; this
// record only carries them with the calculation parameters.

#include <array>
#include <cstdint>
#include <string>

namespace orven {

class VipolRecN1 {
 public:
  static constexpr int kColumns = 32;        // columns 1..32 at indexes 0..31
  static constexpr int kBlocksPerGroup = 5;  // amount blocks of one group
  static constexpr int kGroups = 2;          // works, equipment
  using TBlock = std::array<double, kColumns>;
  using TGroup = std::array<TBlock, kBlocksPerGroup>;

  VipolRecN1() = default;
  VipolRecN1(const VipolRecN1&) = default;
  VipolRecN1& operator=(const VipolRecN1&) = default;

  // Every sum and flag back to its initial state.
  void Clear() { *this = VipolRecN1{}; }
  void Assign(const VipolRecN1& source) { *this = source; }

  bool operator==(const VipolRecN1&) const = default;

  // ---- figures of the previous period -----------------------------------
  bool Loaded = false;          // the previous-period figures were read
  bool PreviousLoaded = false;  // the second flag: the period date is valid
  double PreviousDate = 0;      // TDateTime of the previous period's start
  std::array<TGroup, kGroups> Groups{};
  std::array<std::int32_t, 2> TrailingValues{};  // the two integers after the second group

  // ---- contract block (filled by the summary calculation) -----------------
  std::string ContractText;
  std::int32_t TotalDigits = 0;
  std::int32_t MoneyDigits = 0;
  double VatRate = 0;         // fraction (0.2)
  double ReducedVatRate = 0;  // fraction (0.07)
  TBlock Works{};             // "CRM" + column
  TBlock Equipment{};         // "CRMO" + column
  double PokazNDS20 = 0;
  double PokazDNS7 = 0;
  std::int32_t RounderSMR = 0;
  std::int32_t RounderNDS = 0;
  std::string NameValutu;
  std::string GUID;
  bool Calculated = false;
  double TotalWithVat = 0;
  double SecondContractAmount = 0;
};

}  // namespace orven
