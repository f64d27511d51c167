#pragma once
// The parameters from which the cost of design works is determined: the
// object kind, the methodology and way of determination, the complexity
// category, the amounts or the capacity of the base, three coefficients and
// the increase block of the guideline. Kept with the design-work item in
// its tagged stream (as the stored run of the item, so it is written back
// unchanged) and in its XML form.

#include <optional>

#include "core/stream/stream.h"
#include "model/dopz/opaque_run.h"

namespace pugi {
class xml_node;
}

namespace orven {

class _TProjectsVartParam {
 public:
  std::int32_t TableNum = 0;
  std::int32_t MethodVariant = 26;
  std::int32_t CategorySMR = 0;
  double VsegoSMR = 0;
  double VsegoOb = 0;
  double VsegoBud = 0;
  double UsrPok = 0;
  double UsrVal = 0;
  double AbsValue = 0;
  double Koeff1 = 100;
  double Koeff2 = 0;
  double Koeff3 = 1.0;
  std::int32_t EdIzmIndex = -1;
  std::int32_t TableIndex = 0;
  bool FinclOB = false;
  // The increase coefficient of the guideline: 0 none, 1 computed, 2 given.
  std::int32_t raschet = 0;
  double yavno = 1.0;
  double ZVD = 10628.39;
  double ZUP = 10628.39;
  double PZP = 0.519;
  double VVIDR = 0.22;
  double itemPB = 0;
  double itempu = 0;
  double itemib = 1.0;
  double itemiu = 1.0;
  // The works, equipment and total of the current summary, filled before
  // each calculation; not stored.
  double SummaryWorks = 0;
  double SummaryEquipment = 0;
  double SummaryTotal = 0;

  void Reset() { *this = _TProjectsVartParam{}; }

  // Blocks 1 to 5 and the end mark.
  void SaveToStream(TStream& stream) const;
  // Resets, then reads blocks to the end mark (block 1's seventh double is
  // skipped: Koeff1 comes from block 2; FinclOB is TableNum = 1 unless
  // block 4 says). Throws EReadError when a block or the run is cut short.
  void LoadFromStream(TStream& stream);

  // The child "ProjV" of the node.
  void WriteXml(pugi::xml_node& parent) const;
  // Nothing without a "ProjV" child; otherwise resets and reads every
  // attribute (a missing one gives 0).
  void ReadXml(const pugi::xml_node& parent);

  bool operator==(const _TProjectsVartParam&) const = default;
};

// The parameters held in an item's stored run; nullopt without a run.
// Throws EReadError for a damaged run.
std::optional<_TProjectsVartParam> ReadProjectsVartParam(const std::optional<TOpaqueRun>& run);
// The run of the parameters' stored form.
TOpaqueRun ProjectsVartParamRun(const _TProjectsVartParam& params);

}  // namespace orven
