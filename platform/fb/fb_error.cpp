#include "platform/fb/fb_error.h"

#include <algorithm>
#include <utility>

#include "platform/fb/fb_api.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

std::string FullText(const std::string& status_text, int sqlcode, std::intptr_t gdscode) {
  std::string text = status_text;
  if (sqlcode != 0 || gdscode != 0) {
    if (!text.empty()) text += '\n';
    text += "SQLCODE: " + std::to_string(sqlcode) + "\nGDSCODE: " + std::to_string(gdscode);
  }
  return text;
}

}  // namespace

EFbError::EFbError(std::string status_text, int sqlcode, std::intptr_t gdscode,
                   std::vector<std::intptr_t> gds_codes, std::string sqlstate)
    : std::runtime_error(FullText(status_text, sqlcode, gdscode)),
      status_text_(std::move(status_text)),
      sqlcode_(sqlcode),
      gdscode_(gdscode),
      gds_codes_(std::move(gds_codes)),
      sqlstate_(std::move(sqlstate)) {}

bool EFbError::HasGdsCode(std::intptr_t code) const noexcept {
  return std::find(gds_codes_.begin(), gds_codes_.end(), code) != gds_codes_.end();
}

bool IsLockConflict(const EFbError& error) noexcept {
  return error.HasGdsCode(fb_gds::kDeadlock) || error.HasGdsCode(fb_gds::kLockConflict) ||
         error.HasGdsCode(fb_gds::kUpdateConflict);
}

namespace fb_detail {

void CheckStatus(const ISC_STATUS* status) {
  if (!Failed(status)) return;
  // The error part only: warnings that follow it may have been cut off by the
  // fixed-size vector, and fb_interpret would print that as garbage.
  ISC_STATUS_ARRAY errors;
  std::vector<std::intptr_t> codes;
  std::size_t i = 0;
  while (i < ISC_STATUS_LENGTH - 1 && status[i] != isc_arg_end && status[i] != isc_arg_warning) {
    const ISC_STATUS kind = status[i];
    const std::size_t width = kind == isc_arg_cstring ? 3 : 2;
    if (i + width > ISC_STATUS_LENGTH - 1) break;
    if (kind == isc_arg_gds) codes.push_back(static_cast<std::intptr_t>(status[i + 1]));
    for (std::size_t k = 0; k < width; ++k) errors[i + k] = status[i + k];
    i += width;
  }
  errors[i] = isc_arg_end;
  // Message texts may quote values in the connection character set.
  std::string text;
  char line[1024];
  const ISC_STATUS* cursor = errors;
  while (fb_interpret(line, sizeof line, &cursor) > 0) {
    if (!text.empty()) text += '\n';
    text += Cp1251ToUtf8(line);
  }
  char state[6] = {};
  fb_sqlstate(state, status);
  throw EFbError(std::move(text), static_cast<int>(isc_sqlcode(status)),
                 static_cast<std::intptr_t>(status[1]), std::move(codes), std::string(state));
}

void ThrowLayerError(const std::string& text) { throw EFbError(text, 0, 0); }

}  // namespace fb_detail
}  // namespace orven
