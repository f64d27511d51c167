#pragma once
// The road-construction norm table of a project: the kind of rules and its
// rows, each for a range of labour per thousand of direct costs, with two
// coefficients, a share and the norms of administrative costs and profit.
// The project options keep it as its stored run; TAvtoDor reads that run,
// writes the same form back and answers the summary's look-ups.
//
// Stored form (tagged blocks): 1 the row count (int32) and each row's six
// doubles, 2 the kind (int32). XML form (read only): "AVTO" with "VidVbn"
// and one child per row ("NUM", "LowPr", "K1D", "K2D", "ScP",
// "NormaAdmin", "NormaPrib").

#include <cstdint>
#include <pugixml.hpp>
#include <vector>

#include "core/stream/stream.h"
#include "model/dopz/opaque_run.h"

namespace orven {

struct TAvtoDorRow {
  double LowPr = 0;  // upper bound of the ratio for this row
  double K1D = 0;
  double K2D = 0;
  double ScP = 0;
  double NormaAdmin = 0;
  double NormaPrib = 0;
  bool operator==(const TAvtoDorRow&) const = default;
};

class TAvtoDor {
 public:
  // No stored form holds more rows than this; a longer count is damage.
  static constexpr std::int32_t kMaxRows = 1000;

  TAvtoDor() { Reset(); }
  // SetKind(8).
  void Reset() { SetKind(8); }
  // The kind and its table; any kind outside 0..10 gets kind 8's rows.
  void SetKind(std::int32_t kind);

  std::int32_t VidVbn = 8;
  std::vector<TAvtoDorRow> Rows;

  // The first row whose LowPr is not below the ratio, the last above every
  // one; nullptr without rows.
  const TAvtoDorRow* FindRow(double ratio) const;

  void SaveToStream(TStream& stream) const;
  // Reset, then the blocks to the end mark (the stored rows replace the
  // kind's). Throws EReadError for a cut or damaged run (a row count below
  // 0, above kMaxRows or beyond the bytes of its block); the table is then
  // reset.
  void LoadFromStream(TStream& stream);
  // The run the project options keep; an empty run gives the reset table.
  void LoadFromRun(const TOpaqueRun& run);
  TOpaqueRun ToRun() const;

  // Reset; without an "AVTO" child of the node nothing more; else the kind
  // of "VidVbn" (0 when missing) and the values of each child whose NUM is
  // a row of that kind.
  void ReadXml(const pugi::xml_node& node);

  bool operator==(const TAvtoDor&) const = default;
};

}  // namespace orven
