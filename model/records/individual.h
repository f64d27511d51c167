#pragma once
// Individual norms: the value of one additional cost that a document uses in
// place of the general rule, with the table row it was taken from. A
// document's options hold the temporary-buildings, winter, summer and risk
// norms; a coefficient set holds the profit and administrative norms.

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

class TIndividual {
 public:
  static constexpr int kColumnCount = 34;
  // Places of the column vectors that are cleared, stored and read.
  static constexpr int kStoredColumns = 29;

  TIndividual() { TIndividual::Clear(); }
  TIndividual(const TIndividual&) = default;
  TIndividual& operator=(const TIndividual&) = default;
  virtual ~TIndividual() = default;

  bool FChekIndividual = false;
  double Pokazatel = 0;
  double PokazatelTrud = 0;
  double Koeff = 1.0;
  double PokazatelVozvrat = 15.0;
  double KoeffNaTrud = 1.0;
  bool FUslovie = false;
  bool FDopUsl = false;
  std::string FShifr;
  std::string FNameRU;
  std::string FNameUA;
  std::int32_t FAbsNodeIndex = 0;
  std::int32_t FCollectID = 0;
  std::string PokazNormakey;
  std::int32_t FZona = 0;
  std::int32_t LParam = 0;
  double ZonaVal2 = 0;
  double ZonaVal1 = 0;
  double Koeff1 = 1.0;
  double Koeff2 = 1.0;
  double Koeff3 = 1.0;
  std::string Shifr2;
  std::string Def;
  std::array<double, kColumnCount> Columns1{};
  std::array<double, kColumnCount> Columns2{};
  std::array<double, kColumnCount> Columns3{};
  double UdelVes = 0;
  double TrudOtProchih = 0;

  // Every field back to its default; the last five column places are kept.
  virtual void Clear();
  // Equal within the tolerances of the norm kind.
  virtual bool IsEqual(const TIndividual& other) const;
  // Every field of the source, whatever the kinds of the two.
  void Assign(const TIndividual& source);

  // Appends blocks 1 and 2 and the end mark.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark. Throws EReadError when a
  // block or the run is cut short; the fields read so far stay.
  void LoadFromStream(TStream& stream);

  // Adds a child `name` holding the norm in its attributes, unless neither
  // `force` nor FChekIndividual is set. Returns the new element (null when
  // none was added).
  pugi::xml_node SaveToXml(pugi::xml_node parent, std::string_view name, bool force) const;
  // Clears, then reads the first child `name` of the parent; without one the
  // norm stays cleared. Numbers that do not read become 0.
  void LoadFromXml(const pugi::xml_node& parent, std::string_view name);
};

class TIndividualVrem : public TIndividual {};
class TIndividualZima : public TIndividual {};
class TIndividualLeto : public TIndividual {};
class TIndividualRisk : public TIndividual {};

class TIndividualPribul : public TIndividual {
 public:
  void Clear() override { TIndividual::Clear(); }
  // Compares only the norm value, its coefficient, the two conditions, the
  // row code and the position key.
  bool IsEqual(const TIndividual& other) const override;
};

}  // namespace orven
