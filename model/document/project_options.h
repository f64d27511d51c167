#pragma once
// The options of a whole project, as far as the document tree reads them:
// numbers, pricing method, rounding digits of quantities, the switches of
// the printed forms and previous-period input, and the modified mark.
//
// The stored form (a run of tagged blocks of its own) is kept as the bytes
// read and written back unchanged until the full record lives here; the
// fields above are then held in memory only. A new object writes an empty
// run.

#include <cstdint>
#include <memory>
#include <string>

#include "core/stream/stream.h"
#include "model/services/printed_forms.h"

namespace orven {

class TProjectOptions {
 public:
  static constexpr std::int32_t kDefaultRoundVol = 9;
  static constexpr std::int32_t kDefaultRounderTrud = 2;

  TProjectOptions();
  ~TProjectOptions();
  TProjectOptions(const TProjectOptions&) = delete;
  TProjectOptions& operator=(const TProjectOptions&) = delete;

  // Writes the stored run.
  void SaveToStream(TStream& stream) const;
  // Takes every remaining byte of the stream as the stored run (the caller
  // hands the payload of the block that holds it).
  void LoadFromStream(TStream& stream);
  const std::string& StoredBytes() const { return stored_; }

  // Marks the options as changed since they were read.
  void SetModified() { Modified = true; }

  std::string ProjectNumber;       // number of a project (kind 1)
  std::string ContractNumber;      // number of a contract price or act (kinds 2 and 3)
  std::int32_t PricingMethod = 0;  // 0, 1 or 2
  bool UsesGuidelineOption = false;
  bool checkPred = false;  // previous-period totals entered by the user are used
  std::int32_t RoundVolMt = kDefaultRoundVol;
  std::int32_t RoundVolOb = kDefaultRoundVol;
  std::int32_t RoundVolMash = kDefaultRoundVol;
  std::int32_t RounderTrudVsegoR = kDefaultRounderTrud;
  bool OpenData = false;        // act and contract dates print as blanks
  bool OpenDataActDog = false;  // the open contract date of acts
  std::int32_t PrintMode = 0;   // 0, 1, 100 or 101
  bool Modified = false;
  std::unique_ptr<TPrintedForms> PrintedForms;

 private:
  std::string stored_;
};

}  // namespace orven
