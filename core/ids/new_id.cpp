#include "core/ids/new_id.h"

#include <pthread.h>
#include <sys/random.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

namespace orven {

namespace {

// Bumped in a forked child, so no buffered random bytes are handed out in
// two processes.
std::atomic<unsigned> g_forkGeneration{0};

void OnForkChild() { g_forkGeneration.fetch_add(1, std::memory_order_relaxed); }

bool RegisterForkHandler() {
  pthread_atfork(nullptr, nullptr, &OnForkChild);
  return true;
}

// Random bytes for ids, taken from the kernel 4 KiB at a time: one system
// call per 256 ids instead of one per id.
class TIdRandomPool {
 public:
  void Take(unsigned char* dst, std::size_t n) {
    static const bool registered = RegisterForkHandler();
    (void)registered;
    const unsigned gen = g_forkGeneration.load(std::memory_order_relaxed);
    if (gen != generation_) {
      generation_ = gen;
      used_ = kSize;
    }
    if (kSize - used_ < n) {
      FillRandomBytes(bytes_.data(), kSize);
      used_ = 0;
    }
    std::memcpy(dst, bytes_.data() + used_, n);
    // Bytes handed out do not stay behind in memory.
    std::memset(bytes_.data() + used_, 0, n);
    used_ += n;
  }

 private:
  static constexpr std::size_t kSize = 4096;
  std::array<unsigned char, kSize> bytes_{};
  std::size_t used_ = kSize;
  unsigned generation_ = 0;
};

}  // namespace

void FillRandomBytes(void* dst, std::size_t n) {
  auto* p = static_cast<unsigned char*>(dst);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = getrandom(p + done, n - done, 0);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (done < n) {
    std::random_device rd;
    for (; done < n; ++done) p[done] = static_cast<unsigned char>(rd());
  }
}

void GetNewId(std::string& id) {
  thread_local TIdRandomPool pool;
  std::array<unsigned char, 16> b;
  pool.Take(b.data(), b.size());
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789ABCDEF";
  char text[36];
  std::size_t k = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text[k++] = '-';
    text[k++] = kHex[b[i] >> 4];
    text[k++] = kHex[b[i] & 0x0F];
  }
  id.assign(text, sizeof text);
}

std::string GetNewId() {
  std::string id;
  GetNewId(id);
  return id;
}

}  // namespace orven
