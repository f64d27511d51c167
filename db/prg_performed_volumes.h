#pragma once
// The performed volumes of acts (model/document/performed_volumes.h) over
// the projects database's table PROJ_VIPOL. Replacing a project's rows is
// one transaction (read_committed, rec_version, nowait): the old rows are
// deleted and the new ones inserted, and a failure leaves the table as it
// was. (The rules commit each row as it goes; a save cut short would leave
// a project with half its volumes.)
//
// ReplaceRows throws EInvalid when the write is refused (CheckWriteAllowed)
// or an id is longer than its column (36 bytes); SumVolumes throws EInvalid
// naming the object when a stored volume is no number. Both throw EFbError
// from the database.

#include <string>
#include <vector>

#include "model/document/performed_volumes.h"

namespace orven {

class TdmPrg;

class TPrgPerformedVolumeStore : public TPerformedVolumeStore {
 public:
  explicit TPrgPerformedVolumeStore(TdmPrg& prg) : prg_(prg) {}
  void ReplaceRows(std::string_view projectId, const std::vector<TPerformedVolumeRow>& rows) override;
  TPerformedVolumeSums SumVolumes(const std::vector<std::string>& projectIds,
                                  std::string_view sourceId) override;

 private:
  TdmPrg& prg_;
};

}  // namespace orven
