#include "model/records/price_protocol.h"

#include "core/ids/new_id.h"
#include "model/records/record_io.h"

namespace orven {

namespace {

// The protocol's texts in their stored order.
constexpr std::string TProtokolCenMt::*kProtocolTexts[] = {&TProtokolCenMt::Number,
                                                           &TProtokolCenMt::CustomerParty,
                                                           &TProtokolCenMt::CustomerPerson,
                                                           &TProtokolCenMt::ContractorParty,
                                                           &TProtokolCenMt::ContractorPerson,
                                                           &TProtokolCenMt::CustomerSigner1,
                                                           &TProtokolCenMt::ContractorSigner1,
                                                           &TProtokolCenMt::CustomerSigner2,
                                                           &TProtokolCenMt::ContractorSigner2,
                                                           &TProtokolCenMt::ProtocolDate,
                                                           &TProtokolCenMt::CustomerDate,
                                                           &TProtokolCenMt::ContractorDate,
                                                           &TProtokolCenMt::Contract};

// The item's texts in their stored order; the waybill kind stands at five
// places.
constexpr std::string TTMCItem::*kItemTexts[] = {
    &TTMCItem::GUID,       &TTMCItem::UID,        &TTMCItem::EdIzm,      &TTMCItem::NakladKind,
    &TTMCItem::NakladNum,  &TTMCItem::NakladKind, &TTMCItem::NakladDate, &TTMCItem::NakladPost,
    &TTMCItem::NakladKind, &TTMCItem::NakladKind, &TTMCItem::NakladKind};
constexpr double TTMCItem::*kItemValues[] = {&TTMCItem::Vol, &TTMCItem::Massa, &TTMCItem::PriceNDS,
                                             &TTMCItem::PriceNetto, &TTMCItem::PriceBrutto};

}  // namespace

void TProtokolCenMt::SaveToStream(TStream& stream) const {
  TMemoryStream p;
  for (std::string TProtokolCenMt::*f : kProtocolTexts) StrToStream(p, this->*f);
  recio::FlushBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void TProtokolCenMt::LoadFromStream(TStream& stream) {
  TProtokolCenMt read;
  recio::ReadTaggedRun(stream, [&read](std::int16_t tag, TMemoryStream& b) {
    if (tag != 1) return;
    for (std::string TProtokolCenMt::*f : kProtocolTexts) StrFromStream(b, read.*f);
  });
  *this = std::move(read);
}

TTMCItem::TTMCItem() : GUID(GetNewId()) {}

void TTMCItem::SaveToStream(TStream& stream) const {
  TMemoryStream p;
  for (std::string TTMCItem::*f : kItemTexts) StrToStream(p, this->*f);
  for (double TTMCItem::*v : kItemValues) recio::WriteDouble(p, this->*v);
  recio::FlushBlock(p, stream, 1);
  WriteTaggedEndMark(stream);
}

void TTMCItem::LoadFromStream(TStream& stream) {
  TTMCItem read;
  recio::ReadTaggedRun(stream, [&read](std::int16_t tag, TMemoryStream& b) {
    if (tag != 1) return;
    for (std::string TTMCItem::*f : kItemTexts) StrFromStream(b, read.*f);
    for (double TTMCItem::*v : kItemValues) read.*v = recio::ReadDouble(b);
  });
  *this = std::move(read);
}

}  // namespace orven
