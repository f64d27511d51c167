#pragma once
// Three small records that travel with the estimate model:
// - TProtokolCenMt, the protocol of agreement of material prices between
//   customer and contractor, one per project (the project options carry its
//   stream in their block 11);
// - TTMCItem, an inventory item (a stock position with its waybill) that a
//   price variant may carry (the variant's block 5);
// - TRunokPriceRes, the market price record of a rate item, with no stored
//   form.
//
// Stream forms, each a run of tagged blocks with its end mark:
//   TProtokolCenMt  1: thirteen strings: number, customer party, customer
//                      person, contractor party, contractor person, customer
//                      signer 1, contractor signer 1, customer signer 2,
//                      contractor signer 2, protocol date, customer date,
//                      contractor date, contract
//   TTMCItem        1: GUID, UID, EdIzm, NakladKind, NakladNum, NakladKind,
//                      NakladDate, NakladPost, NakladKind, NakladKind,
//                      NakladKind (strings: the waybill kind stands five
//                      times and the last one read decides); Vol, Massa,
//                      PriceNDS, PriceNetto, PriceBrutto (doubles). The name
//                      is not stored.
// Readers skip unknown blocks and throw EReadError when the run or a block
// is cut short, the record then as it was.

#include <array>
#include <string>

#include "core/stream/stream.h"

namespace orven {

class TProtokolCenMt {
 public:
  std::string Number;
  std::string ProtocolDate;
  std::string CustomerParty;
  std::string CustomerPerson;
  std::string ContractorParty;
  std::string ContractorPerson;
  std::string CustomerSigner1;
  std::string ContractorSigner1;
  std::string CustomerSigner2;
  std::string ContractorSigner2;
  std::string CustomerDate;
  std::string ContractorDate;
  std::string Contract;
  bool Modified = false;  // set by the protocol dialog; not stored

  void Clear() { *this = TProtokolCenMt(); }
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);
};

class TTMCItem {
 public:
  // A new id.
  TTMCItem();

  std::string GUID;
  std::string UID;
  std::string Name;  // not stored
  std::string EdIzm;
  double Vol = 0;
  double Massa = 0;
  double PriceNDS = 0;
  double PriceNetto = 0;
  double PriceBrutto = 0;
  std::string NakladKind;
  std::string NakladNum;
  std::string NakladDate;
  std::string NakladPost;
  std::array<double, 4> Further{};  // not stored

  // A new id, every other field empty or 0.
  void Clear() { *this = TTMCItem(); }
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);
};

class TRunokPriceRes {
 public:
  TRunokPriceRes() = default;
  // Values 1, 2, 6, 3 and 4 in this order; value 5 is 0.
  TRunokPriceRes(double v1, double v2, double v6, double v3, double v4)
      : Values{v1, v2, v3, v4, 0, v6}, Switch1(v1 == 0) {}

  std::array<double, 6> Values{};
  bool Switch1 = true;  // value 1 is 0
  bool Switch2 = true;

  void Clear() { *this = TRunokPriceRes(); }
};

}  // namespace orven
