#pragma once
// The exclusive lock of a lock file, held while the object lives: starts of
// the program that make the same files on first use (the projects database,
// the demo bases) take turns. The kernel drops the lock when the process
// dies, so a killed start never blocks the next one.

#include <chrono>
#include <filesystem>
#include <string_view>

namespace orven {

// The messages of a lock that cannot be taken, as source texts for T(...):
// each is followed by the file name and, for a system error, its text.
struct TCreationLockTexts {
  std::string_view cannotOpen;  // the file does not open
  std::string_view cannotLock;  // locking fails for another reason than a holder
  std::string_view busy;        // another start still holds it after `wait`
};

class TCreationLock {
 public:
  // Waits up to `wait` for the lock, polling. Throws EInvalid with the
  // texts when the file does not open, the lock fails or is still held.
  TCreationLock(const std::filesystem::path& file, std::chrono::milliseconds wait,
                const TCreationLockTexts& texts);
  ~TCreationLock();
  TCreationLock(const TCreationLock&) = delete;
  TCreationLock& operator=(const TCreationLock&) = delete;

 private:
  int fd_;
};

}  // namespace orven
