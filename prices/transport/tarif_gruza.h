#pragma once
// Carriage-fee tariffs: one edition of the published tariffs (TTarifGruza)
// with its cargo groups (TTransGrup), the fee of a group for a distance, the
// distance caps of some groups by edition, the rescaling of editions 18 and
// 19 by wage level, and the set's stored forms: a tagged block stream, XML
// attributes, and the masked zlib blob of the region base (see
// carriage_tariff_store.h).
//
// Every reader parses into a fresh set that replaces this one only when the
// whole form was read.

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

class TTransGrup {
 public:
  // Fee and accepted distance for the edition: Prinyato is the capped
  // distance (the distance itself under edition 1), TnKm its fee with both
  // parts (rounded to 2 decimals except under edition 1).
  void CalcFee(int edition, double distance);
  // Base columns from the C (mode 0) or M (mode 1) columns, or for another
  // mode by the straight line through both wage levels.
  void ApplyWageLevel(int mode, double levelC, double levelM, double level);
  // C and M columns := base columns.
  void CopyBaseColumns();

  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the stream ends inside the group.
  void LoadFromStream(TStream& stream);
  void SaveToXml(pugi::xml_node node) const;
  void LoadFromXml(const pugi::xml_node& node);

  int Nomer = 0;
  std::string Name, NumGrp, NamePerevRU, NamePerevUA, ObAuto, TipTr, PrivMassa, ClassGr, Size, KoefIsp;
  double V1 = 0, V2 = 0, V3 = 0, V4 = 0, V5 = 0, V6 = 0, V7 = 0;
  double Tara = 0, Pogr = 0;
  double Adding71 = 0, Adding101 = 0, Adding201 = 0;
  double Prinyato = 0, TnKm = 0, KIspV = 0;
  double V1C = 0, V2C = 0, V3C = 0, V4C = 0, V5C = 0, V6C = 0, V7C = 0;
  double Adding71C = 0, Adding101C = 0, Adding201C = 0;
  double V1M = 0, V2M = 0, V3M = 0, V4M = 0, V5M = 0, V6M = 0, V7M = 0;
  double Adding71M = 0, Adding101M = 0, Adding201M = 0;
};

class TTarifGruza {
 public:
  TTarifGruza() = default;

  void Clear();
  void ClearValues();
  // The first group of this number; nullptr when there is none. Looked up
  // by the index of group numbers (see IndexGroups), else through the list.
  TTransGrup* FindGroup(int nomer);
  const TTransGrup* FindGroup(int nomer) const;
  // Makes the index of group numbers FindGroup looks in first; the readers
  // and Clear make it themselves. Code that fills Groups directly calls it
  // when it is done. An index older than a change of Groups is still safe:
  // a position it gives is used only when that group has the number asked
  // for (of two groups with one number either may then be found), and a
  // number it lacks is searched in the list.
  void IndexGroups();
  TTransGrup* FindGroupByCode(std::string_view code);
  const TTransGrup* FindGroupByCode(std::string_view code) const;
  static std::string_view NormCode() { return "П34.1"; }

  // The fee of the group with this number for the distance under the set's
  // edition: the distance capped for the group, loading and tare included,
  // rounded to 2 decimals; 0 when the group is missing.
  double CarriageFee(int nomer, double distance) const;

  void CalcFeesForDistance(double distance);
  void RecalcFees();
  void ApplyFeesFrom(const TTarifGruza& other);
  void ApplyWageLevel(int mode, double level);
  void CopyBaseColumns();
  void Assign(const TTarifGruza& other);
  bool IsEqual(const TTarifGruza& other) const;

  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the stream ends inside the set or a count is
  // larger than the bytes left could hold; the set is then left as it was.
  void LoadFromStream(TStream& stream);
  // Attributes of `node` and one child per group.
  void SaveToXml(pugi::xml_node node) const;
  // False for a null node, which leaves the set cleared. Throws EInvalid
  // when a number attribute is no number; the set is then left as it was.
  bool LoadFromXml(const pugi::xml_node& node);

  int Edition = 1;
  std::vector<TTransGrup> Groups;
  std::string Comment;
  double LevelZp = 0;
  double LevelZpC = 0;
  double LevelZPM = 0;

 private:
  // By group number (0 .. kIndexedNumbers - 1): position in Groups + 1, 0
  // for none. A freight line's fee looks its group up once per line and a
  // price list for every line, so the look-up must not walk the groups.
  static constexpr int kIndexedNumbers = 1024;
  std::vector<std::int32_t> groupAt_;

  // The group the index gives for the number when it still has that number;
  // nullptr otherwise (then the list is searched).
  const TTransGrup* IndexedGroup(int nomer) const {
    if (nomer < 0 || static_cast<std::size_t>(nomer) >= groupAt_.size()) return nullptr;
    const auto at = static_cast<std::size_t>(groupAt_[static_cast<std::size_t>(nomer)]);
    return at > 0 && at <= Groups.size() && Groups[at - 1].Nomer == nomer ? &Groups[at - 1] : nullptr;
  }
};

// Which parts of a fee are counted besides the carriage itself.
struct TCarriageFeeParts {
  bool Loading = true;  // the loading and unloading part (Pogr)
  bool Tare = true;     // the tare part (Tara)
};

// The fee of one group for a distance under an edition, with or without its
// loading and tare parts, rounded to 2 decimals; 0 for a zero distance.
double CarriageFeeForDistance(const TTransGrup& group, int edition, double distance,
                              const TCarriageFeeParts& parts = {});

// The distance itself, or the cap of the group under the edition.
double LimitDistanceForTariff(int groupNumber, int edition, double distance);

// The built-in Russian name of an edition; empty for an unknown one.
std::string CarriageTariffEditionName(int edition);

}  // namespace orven
