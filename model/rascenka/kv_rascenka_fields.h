#pragma once
// The stream form of a rate item declared once: every block is a tag and its
// fields in stored order, and both the writer and the reader are made from
// that list, so a field cannot be written on one side only. The list is a
// type list, not a run-time table: each block compiles to the same straight
// reads and writes a hand-written reader would make, so declaring the form
// costs the reader nothing.
//
// A field names what it stores (an accessor of the item) and how:
//   I32, U8, F64, Text, Doubles   the value, 32-bit integer, byte, double,
//                                 string field, array of doubles
//   Bool32, Bool8                 a switch as a 32-bit 1/0 (on only for 1),
//                                 or as a byte (on for anything but 0)
//   Compat<F>                     written for older readers, read and dropped
//   Zeros<N>                      N zero bytes written, nothing read (a block's
//                                 reserved tail, or a field retired)
//   Custom<Read, Write>           a nested record or a count of records
//   AfterRead<Fn>                 a reader's rule at that point, writes nothing
// Readers throw what the view throws (EReadError when the block is cut
// short) and what a nested record throws.

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/stream/tagged.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/record_io.h"

namespace orven::rascfields {

// What the reader learns on its way for the closing step.
struct TReadState {
  bool regionRead = false;
  bool guidRead = false;
};

template <auto Access>
struct I32 {
  static void Skip(TMemoryView& s) { recio::ReadInt(s); }
  static void Write(TStream& s, const TKvRascenka& r) {
    recio::WriteInt(s, static_cast<std::int32_t>((r.*Access)));
  }
  static void Read(TMemoryView& s, TKvRascenka& r, TReadState&) {
    auto& v = (r.*Access);
    v = static_cast<std::remove_reference_t<decltype(v)>>(recio::ReadInt(s));
  }
  template <typename V>
  static void Visit(TKvRascenka& r, V& visitor) {
    visitor((r.*Access));
  }
};

template <auto Access>
struct U8 {
  static void Skip(TMemoryView& s) { s.ReadValue<std::uint8_t>(); }
  static void Write(TStream& s, const TKvRascenka& r) { s.WriteValue<std::uint8_t>((r.*Access)); }
  static void Read(TMemoryView& s, TKvRascenka& r, TReadState&) { (r.*Access) = s.ReadValue<std::uint8_t>(); }
  template <typename V>
  static void Visit(TKvRascenka& r, V& visitor) {
    visitor((r.*Access));
  }
};

template <auto Access>
struct F64 {
  static void Skip(TMemoryView& s) { recio::ReadDouble(s); }
  static void Write(TStream& s, const TKvRascenka& r) { recio::WriteDouble(s, (r.*Access)); }
  static void Read(TMemoryView& s, TKvRascenka& r, TReadState&) { (r.*Access) = recio::ReadDouble(s); }
  template <typename V>
  static void Visit(TKvRascenka& r, V& visitor) {
    visitor((r.*Access));
  }
};

template <auto Access>
struct Bool32 {
  static void Skip(TMemoryView& s) { recio::ReadInt(s); }
  static void Write(TStream& s, const TKvRascenka& r) { recio::WriteBool(s, (r.*Access)); }
  static void Read(TMemoryView& s, TKvRascenka& r, TReadState&) { (r.*Access) = recio::ReadBool(s); }
  template <typename V>
  static void Visit(TKvRascenka& r, V& visitor) {
    visitor((r.*Access));
  }
};

template <auto Access>
struct Bool8 {
  static void Write(TStream& s, const TKvRascenka& r) { s.WriteValue<std::uint8_t>((r.*Access) ? 1 : 0); }
  static void Read(TMemoryView& s, TKvRascenka& r, TReadState&) {
    (r.*Access) = s.ReadValue<std::uint8_t>() != 0;
  }
  template <typename V>
  static void Visit(TKvRascenka& r, V& visitor) {
    visitor((r.*Access));
  }
};

template <auto Access>
struct Text {
  static void Write(TStream& s, const TKvRascenka& r) { StrToStream(s, (r.*Access)); }
  static void Read(TMemoryView& s, TKvRascenka& r, TReadState&) { StrFromStream(s, (r.*Access)); }
  template <typename V>
  static void Visit(TKvRascenka& r, V& visitor) {
    visitor((r.*Access));
  }
};

template <auto Access>
struct Doubles {
  static void Skip(TMemoryView& s) {
    constexpr std::size_t n =
        std::tuple_size_v<std::remove_cvref_t<decltype(std::declval<TKvRascenka&>().*Access)>>;
    for (std::size_t i = 0; i < n; ++i) recio::ReadDouble(s);
  }
  static void Write(TStream& s, const TKvRascenka& r) {
    for (double v : (r.*Access)) recio::WriteDouble(s, v);
  }
  static void Read(TMemoryView& s, TKvRascenka& r, TReadState&) {
    for (double& v : (r.*Access)) v = recio::ReadDouble(s);
  }
  template <typename V>
  static void Visit(TKvRascenka& r, V& visitor) {
    visitor((r.*Access));
  }
};

// Written from the member for older readers; the reader reads it and lets it
// go, the member being read elsewhere in the run or not at all.
template <typename F>
struct Compat {
  static void Write(TStream& s, const TKvRascenka& r) { F::Write(s, r); }
  static void Read(TMemoryView& s, TKvRascenka&, TReadState&) { F::Skip(s); }
  template <typename V>
  static void Visit(TKvRascenka&, V&) {}
};

template <std::size_t N>
struct Zeros {
  static void Write(TStream& s, const TKvRascenka&) {
    static constexpr std::array<char, N> kZeros{};
    s.WriteBuffer(kZeros.data(), kZeros.size());
  }
  static void Read(TMemoryView&, TKvRascenka&, TReadState&) {}
  template <typename V>
  static void Visit(TKvRascenka&, V&) {}
};

template <auto ReadFn, auto WriteFn>
struct Custom {
  static void Write(TStream& s, const TKvRascenka& r) { WriteFn(s, r); }
  static void Read(TMemoryView& s, TKvRascenka& r, TReadState& state) { ReadFn(s, r, state); }
  template <typename V>
  static void Visit(TKvRascenka&, V&) {}
};

template <auto Fn>
struct AfterRead {
  static void Write(TStream&, const TKvRascenka&) {}
  static void Read(TMemoryView&, TKvRascenka& r, TReadState& state) { Fn(r, state); }
  template <typename V>
  static void Visit(TKvRascenka&, V&) {}
};

template <std::int16_t Tag, typename... Fields>
struct Block {
  static constexpr std::int16_t kTag = Tag;
  static void Write(TTaggedRunWriter& b, const TKvRascenka& r) {
    (Fields::Write(b, r), ...);
    recio::FlushBlock(b, b.Destination(), Tag);
  }
  static void Read(TMemoryView& s, TKvRascenka& r, TReadState& state) { (Fields::Read(s, r, state), ...); }
  // Hands the visitor each plain field (not the nested records or the
  // dropped copies) with its block's tag.
  template <typename V>
  static void Visit(TKvRascenka& r, V& visitor) {
    auto tagged = [&visitor](auto& field) { visitor(Tag, field); };
    (Fields::Visit(r, tagged), ...);
  }
};

template <typename... Blocks>
struct Run {
  static void Write(TTaggedRunWriter& b, const TKvRascenka& r) { (Blocks::Write(b, r), ...); }
  // False for a tag the run does not declare.
  static bool Read(std::int16_t tag, TMemoryView& s, TKvRascenka& r, TReadState& state) {
    return ((tag == Blocks::kTag ? (Blocks::Read(s, r, state), true) : false) || ...);
  }
  template <typename V>
  static void Visit(TKvRascenka& r, V& visitor) {
    (Blocks::Visit(r, visitor), ...);
  }
};

}  // namespace orven::rascfields

namespace orven {

// The declared form of TKvRascenka. The nested records and counted lists are
// read and written by the functions here (kv_rascenka_stream.cpp), which see
// the item's private resource list.
struct TKvRascenkaFields {
  using State = rascfields::TReadState;

  static void WriteRegionCode(TStream& s, const TKvRascenka& r);
  static void ReadRegionCode(TMemoryView& s, TKvRascenka& r, State&);
  static void ReadCode(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteCode(TStream& s, const TKvRascenka& r);
  static void AfterMain(TKvRascenka& r, State&);
  static void ReadResources(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteResources(TStream& s, const TKvRascenka& r);
  static void ReadCoefficients(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteCoefficients(TStream& s, const TKvRascenka& r);
  static void ReadCalculationParts(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteCalculationParts(TStream& s, const TKvRascenka& r);
  static void ReadShowAttrib(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteShowAttrib(TStream& s, const TKvRascenka& r);
  static void ReadComments(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteComments(TStream& s, const TKvRascenka& r);
  static void ReadRegion(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteRegion(TStream& s, const TKvRascenka& r);
  static void RegionRead(TKvRascenka& r, State&);
  static void ReadRegionName(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteRegionName(TStream& s, const TKvRascenka& r);
  static void GuidRead(TKvRascenka& r, State&);
  static void ReadTechReport(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteTechReport(TStream& s, const TKvRascenka& r);
  static void ReadExtraResources(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteExtraResources(TStream& s, const TKvRascenka& r);
  static void AfterReturnFlag(TKvRascenka& r, State&);
  static void ReadCostLines(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteCostLines(TStream& s, const TKvRascenka& r);
  static void ReadReturnSwitches(TMemoryView& s, TKvRascenka& r, State&);
  static void WriteReturnSwitches(TStream& s, const TKvRascenka& r);

  template <auto ReadFn, auto WriteFn>
  using Custom = rascfields::Custom<ReadFn, WriteFn>;
  template <auto Fn>
  using AfterRead = rascfields::AfterRead<Fn>;
  template <auto M>
  using I32 = rascfields::I32<M>;
  template <auto M>
  using U8 = rascfields::U8<M>;
  template <auto M>
  using F64 = rascfields::F64<M>;
  template <auto M>
  using Bool32 = rascfields::Bool32<M>;
  template <auto M>
  using Bool8 = rascfields::Bool8<M>;
  template <auto M>
  using Text = rascfields::Text<M>;
  template <auto M>
  using Doubles = rascfields::Doubles<M>;
  template <typename F>
  using Compat = rascfields::Compat<F>;
  template <std::size_t N>
  using Zeros = rascfields::Zeros<N>;
  template <std::int16_t Tag, typename... F>
  using Block = rascfields::Block<Tag, F...>;
  using R = TKvRascenka;

  // Tags 7 and 14 carry nothing, 10 and 26 were never written, 30 belongs to
  // older versions: the reader passes them over, as it does newer tags.
  using Form = rascfields::Run<
      Block<1, I32<&R::FUnicode>, U8<&R::BookType>, U8<&R::VidZatrat>, I32<&R::FDefinition>, I32<&R::Num>,
            U8<&R::TipRasc>, Text<&R::Name>, Custom<ReadCode, WriteCode>, Text<&R::ObosnovPrice>,
            Text<&R::Size>, Text<&R::Sostav>, Text<&R::AuxText4>, Text<&R::AuxText5>, F64<&R::Massa>,
            Text<&R::VolumeT>, F64<&R::Volume>, Text<&R::VipT>, F64<&R::VolumePerformed>, F64<&R::Ostatok>,
            Text<&R::AuxText6>, F64<&R::VolumeUser>, Text<&R::AuxText7>, F64<&R::VipUser>, I32<&R::AuxValue3>,
            F64<&R::MatV>, Text<&R::MatVStr>, Doubles<&R::Price>, Custom<ReadRegionCode, WriteRegionCode>,
            Text<&R::NumUVR>, Text<&R::Primechanie>, U8<&R::ChangeMarks>, AfterRead<AfterMain>>,
      Block<2, Custom<ReadResources, WriteResources>>, Block<3, Custom<ReadCoefficients, WriteCoefficients>>,
      Block<4, Custom<ReadCalculationParts, WriteCalculationParts>>,
      // The second and third rows are copies for older readers.
      Block<5, Doubles<&R::Edinica>, Compat<Doubles<&R::UnitCost>>, Compat<Doubles<&R::Vsego>>,
            Doubles<&R::UnitCost>, Doubles<&R::Vsego>, Zeros<40 + 24>>,
      Block<6, U8<&R::StorageBasis>>, Block<7, Zeros<4>>, Block<8, I32<&R::AuxFlags>>,
      Block<9, Bool8<&R::Zakladka>>, Block<11, I32<&R::AuxValue1>>, Block<12, I32<&R::State>>,
      Block<13, U8<&R::AuxFlag1>>, Block<14, Zeros<2>>, Block<15, Text<&R::LineKey>>,
      Block<16, Custom<ReadShowAttrib, WriteShowAttrib>>, Block<17, Custom<ReadComments, WriteComments>>,
      // The region's name, now part of block 19.
      Block<18, Custom<ReadRegionName, WriteRegionName>>,
      Block<19, Custom<ReadRegion, WriteRegion>, Text<&R::DisplayCode>, AfterRead<RegionRead>>,
      Block<20, Text<&R::PopravkaOB>>, Block<21, I32<&R::ClassG>>,
      Block<22, Text<&R::FGUIDRASC>, AfterRead<GuidRead>>,
      // The presence of AuxObject, which the reader does not rebuild.
      Block<23, Compat<Bool32<&R::AuxObject>>, Custom<ReadTechReport, WriteTechReport>,
            Custom<ReadExtraResources, WriteExtraResources>, Bool32<&R::ShownAsReturnedMaterial>,
            Bool32<&R::AuxBool3>, Bool32<&R::AuxBool4>, Bool32<&R::AuxBool1>, I32<&R::FVozvratMateriala>,
            AfterRead<AfterReturnFlag>, I32<&R::FTipGronayaPNR>, I32<&R::AuxValue4>, I32<&R::FBulChange>,
            I32<&R::GruppaTr>, Text<&R::chgObosnov>, F64<&R::PensionLevy>, F64<&R::K1Nk>, F64<&R::K2Nk>,
            F64<&R::SoilVolume>, F64<&R::SoilMass>, F64<&R::SummaObTransport>, F64<&R::ObTransport>,
            F64<&R::GroupALabour>, F64<&R::GroupAWages>, F64<&R::GroupBLabour>, F64<&R::GroupBWages>,
            U8<&R::AuxFlag2>, F64<&R::VolumeFactor>, Custom<ReadCostLines, WriteCostLines>,
            Doubles<&R::DerivedAmounts>>,
      Block<24, I32<&R::Options>>, Block<25, Text<&R::AuxText8>>, Block<27, I32<&R::NumFixed>>,
      Block<28, Text<&R::VarName>>, Block<29, Text<&R::SsulkaNaCherteshi>>, Block<31, Text<&R::AuxText9>>,
      Block<32, I32<&R::AuxValue2>>, Block<33, Custom<ReadReturnSwitches, WriteReturnSwitches>>,
      Block<34, I32<&R::SavedDefinition>>, Block<35, Text<&R::AuxText1>>, Block<36, Text<&R::AuxText2>>,
      Block<37, F64<&R::EnteredUnitPrice>, I32<&R::EnteredPriceInForce>>>;

  // Calls visitor(tag, field&) for each plain stored field of the item, in
  // stored order (not the nested records or the copies for older readers): what the writer writes of it the
  // reader reads back.
  template <typename V>
  static void VisitPlainFields(TKvRascenka& item, V&& visitor) {
    Form::Visit(item, visitor);
  }
};

}  // namespace orven
