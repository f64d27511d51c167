#pragma once
// The records of one document sent to the cloud-document service and of
// the service's answer. The request and answer code fills and reads them
// under the JSON keys named beside each field.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class TDocSendInfo {
 public:
  std::string Token;                    // TOKEN
  std::string BuildId;                  // BUILD_ID
  std::string BuildShifr;               // BUILD_SHIFR
  std::string BuildName;                // BUILD_NAME
  std::string DocId;                    // DOC_ID
  std::string ActId;                    // ACT_ID
  std::string DocShifr;                 // DOC_SHIFR
  std::string DocName;                  // DOC_NAME
  std::string Comment;                  // COMMENT
  std::string SenderMail;               // SENDER_MAIL
  std::string WebId;                    // WEB_ID
  std::string GpId;                     // GP_ID
  std::string FileData;                 // FILE_DATA (base64)
  std::string FilePath;                 // its name part gives FILENAME
  std::string Hash;                     // HASH
  std::int32_t DocType = 0;             // DOC_TYPE
  std::int32_t Status = 0;              // STATUS
  std::vector<std::string> Recipients;  // RECIPIENTS, mail addresses
  double Cost = 0;                      // COST

  // Empties every text and the recipients, sets type, status and cost to 0.
  void Clear() { *this = TDocSendInfo(); }
};

class TDocResponseInfo {
 public:
  std::string Token;           // TOKEN
  std::string DocId;           // DOC_ID
  std::string WebId;           // WEB_ID
  std::string Extra;           // a further text the answer does not fill
  std::string GlobalParentId;  // GLOBALPARENT_ID
  bool Status = false;         // STATUS
  std::string Comment;         // COMMENT

  void Clear() { *this = TDocResponseInfo(); }
  // The STATUS member: true when the text is "TRUE" in any letter case.
  static bool StatusFromText(std::string_view text);
};

}  // namespace orven
