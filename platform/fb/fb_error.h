#pragma once
// The one exception class of the Firebird layer.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orven {

// A failure reported by Firebird or by this layer. StatusText() is Firebird's
// own message (one line per status entry, UTF-8); what() adds the SQLCODE
// and GDSCODE lines so that a logged error keeps them. Failures found by the
// layer itself (a parameter name the statement lacks, a blob too large to
// read) carry SQLCODE 0 and GDSCODE 0.
class EFbError : public std::runtime_error {
 public:
  EFbError(std::string status_text, int sqlcode, std::intptr_t gdscode,
           std::vector<std::intptr_t> gds_codes = {}, std::string sqlstate = {});

  const std::string& StatusText() const noexcept { return status_text_; }
  int SqlCode() const noexcept { return sqlcode_; }
  // The first error code of the status vector (the IBX ErrorCode).
  std::intptr_t GdsCode() const noexcept { return gdscode_; }
  // Every error code of the status vector, in order.
  const std::vector<std::intptr_t>& GdsCodes() const noexcept { return gds_codes_; }
  bool HasGdsCode(std::intptr_t code) const noexcept;
  const std::string& SqlState() const noexcept { return sqlstate_; }

 private:
  std::string status_text_;
  int sqlcode_;
  std::intptr_t gdscode_;
  std::vector<std::intptr_t> gds_codes_;
  std::string sqlstate_;
};

// Error codes callers test for, so that no Firebird header is needed above
// this layer. The values are Firebird's isc_* constants.
namespace fb_gds {
inline constexpr std::intptr_t kDeadlock = 335544336;        // also a nowait update conflict
inline constexpr std::intptr_t kLockConflict = 335544345;    // isc_lock_conflict
inline constexpr std::intptr_t kUpdateConflict = 335544451;  // isc_update_conflict
inline constexpr std::intptr_t kConcurrentTransaction = 335544878;
inline constexpr std::intptr_t kNoDuplicates = 335544349;        // unique index violated
inline constexpr std::intptr_t kUniqueKeyViolation = 335544665;  // PRIMARY KEY / UNIQUE
inline constexpr std::intptr_t kForeignKey = 335544466;
inline constexpr std::intptr_t kValidation = 335544347;           // isc_not_valid (NOT NULL)
inline constexpr std::intptr_t kIoError = 335544344;              // isc_io_error
inline constexpr std::intptr_t kDsqlError = 335544569;            // isc_dsql_error
inline constexpr std::intptr_t kArithmeticException = 335544321;  // overflow or truncation
inline constexpr std::intptr_t kStringTruncation = 335544914;
}  // namespace fb_gds

// True when the failure is a conflict with another transaction's change of the
// same row (Firebird 3 reports a nowait conflict as a deadlock with an update
// conflict) or a lock held by another transaction: the row is being edited
// elsewhere, and the operation may be tried again later.
bool IsLockConflict(const EFbError& error) noexcept;

}  // namespace orven
