#pragma once
// One running main program per user: the instance block, a 4-byte POSIX
// shared-memory block named "ORVENUA_VER8" that holds the running
// program's process id (0: none), paired with a file lock. The lock, not
// the block, decides who runs: the kernel drops it when its holder dies, so
// a crashed instance never blocks the next start. A second start asks the
// running one to come to the front through a local socket beside the lock
// and ends.

#include <cstdint>
#include <filesystem>
#include <string>

namespace orven {

inline constexpr const char* kInstanceBlockName = "ORVENUA_VER8";

// The folder of the lock and the socket: $XDG_RUNTIME_DIR, else the
// temporary folder.
std::filesystem::path InstanceFolder();

class TInstanceGuard {
 public:
  // `name`: the block's name (tests give their own); `folder`: where the
  // lock and the socket live.
  TInstanceGuard(std::string name, std::filesystem::path folder);
  ~TInstanceGuard();
  TInstanceGuard(const TInstanceGuard&) = delete;
  TInstanceGuard& operator=(const TInstanceGuard&) = delete;

  // True when this process is now the running instance: it holds the lock
  // and its id is in the block until the guard ends. False when another
  // process holds it (RunningId() then names it). Throws EInvalid when the
  // lock file or the block cannot be made.
  bool TryBecomeFirst();
  bool IsFirst() const { return lock_fd_ >= 0; }
  // The id in the block: this process's once first, else the running one's
  // (0 when the block is missing or empty).
  std::uint32_t RunningId() const;
  // The socket on which the running instance listens for "SHOW".
  std::filesystem::path SocketPath() const;

 private:
  std::string name_;
  std::filesystem::path folder_;
  int lock_fd_ = -1;
  bool block_made_ = false;
};

// Asks the running instance, through its socket, to come to the front.
// False when nothing listens there (or it does not answer within the time).
bool AskRunningInstanceToShow(const std::filesystem::path& socket, int timeout_ms = 2000);

// The line a second start sends, and the running instance's answer.
inline constexpr const char* kShowRequest = "SHOW\n";
inline constexpr const char* kShowAnswer = "OK\n";

}  // namespace orven
