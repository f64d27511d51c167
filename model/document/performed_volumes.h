#pragma once
// The performed volumes of acts of completed work exchanged with the
// projects database (table PROJ_VIPOL): saving writes one row per section
// and rate item with a performed volume; loading gives every section and
// rate item the volume the other acts of the same estimate performed
// (Ostatok), summed over the projects the command lists.
//
// A row: project id, document id, object id (FGUIDCOLLECT of a section,
// FGUIDRASC of a rate item), the estimate's source id (UIDSRC of its
// options, shared by the acts of one estimate), the number (a section's
// NumFixedMark, a rate item's NumFixed as a decimal integer) and the volume
// as text "#0.#########".

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class TCollectionRasc;
class TKvDocument;

struct TPerformedVolumeRow {
  std::string projectId;
  std::string documentId;
  std::string objectId;
  std::string sourceId;
  std::string number;
  std::string volumeText;
  bool operator==(const TPerformedVolumeRow&) const = default;
};

// Volumes by object id.
using TPerformedVolumeSums = std::map<std::string, double, std::less<>>;

// What the exchange asks of the projects database (db/prg_performed_volumes.h).
class TPerformedVolumeStore {
 public:
  virtual ~TPerformedVolumeStore() = default;
  // The project's rows replaced by these, as one step: all or none.
  virtual void ReplaceRows(std::string_view projectId, const std::vector<TPerformedVolumeRow>& rows) = 0;
  // The volumes of the rows of the listed projects with the source id,
  // summed by object id.
  virtual TPerformedVolumeSums SumVolumes(const std::vector<std::string>& projectIds,
                                          std::string_view sourceId) = 0;
};

// The rows of the subtree: every local estimate marked calculated whose
// collection loads; sections and items whose performed volume is not 0.
// Throws what LoadCollection throws.
std::vector<TPerformedVolumeRow> CollectPerformedVolumeRows(TKvDocument& doc, std::string_view projectId);
// Collects the rows and replaces the project's rows with them.
void SavePerformedVolumes(TKvDocument& doc, std::string_view projectId, TPerformedVolumeStore& store);

// Every section's and rate item's Ostatok := its sum (0 when none); true
// when a value so set is not 0.
bool ApplyPerformedVolumes(TCollectionRasc& section, const TPerformedVolumeSums& sums);
// For every local estimate of the subtree whose collection loads: the sums
// of its source id applied; a change marks the list changed (and, with
// collections released after operations, stores and releases it).
void LoadPerformedVolumes(TKvDocument& doc, const std::vector<std::string>& projectIds,
                          TPerformedVolumeStore& store);

}  // namespace orven
