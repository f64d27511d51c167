#pragma once
// The user's recently used files, kept in the projects database as rows of
// OPTIONS2 (COED 3101 to 3114, USERNAME the user id, VALUESTR the path, "="
// and the time as "dd.mm.yyyy hh:nn:ss"): read at the session start, newest
// first, and written back at its close.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/delphi_datetime.h"

namespace orven {

class FbDatabase;

inline constexpr int kFirstUsedFileCode = 3101;
inline constexpr int kMaxUsedFiles = 14;

struct TUsedFile {
  std::string Path;
  TDateTime Time = 0;
};

// "path=dd.mm.yyyy hh:nn:ss", and back: the path before the last "=" (a
// path may hold one, the time never does), the time after it; no "=" or a
// time that cannot be read gives the current time.
std::string UsedFileText(const TUsedFile& file);
TUsedFile UsedFileOfText(std::string_view text);

// The user's rows, newest first (by the time each row holds). Throws
// EFbError.
std::vector<TUsedFile> LoadUsedFiles(FbDatabase& projects, std::string_view user_id);
// The user's rows replaced by the first 14 files (newest first, 3101 the
// newest), in one transaction: all of them or none. Throws EFbError.
void SaveUsedFiles(FbDatabase& projects, std::string_view user_id, const std::vector<TUsedFile>& files);

}  // namespace orven
