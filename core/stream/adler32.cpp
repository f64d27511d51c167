#include "core/stream/adler32.h"

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORVEN_ADLER_AVX2 1
#endif

namespace orven {
namespace {

constexpr std::uint32_t kBase = 65521;

#ifdef ORVEN_ADLER_AVX2
// 32 bytes a step: s1 takes the bytes' sum, s2 their sum weighted 32..1 plus
// 32 times s1 before the step. The lanes stay far from overflow within a
// chunk of kChunkSteps steps; the sums are reduced modulo kBase after each.
__attribute__((target("avx2"))) std::uint32_t Adler32Avx2(std::uint32_t adler, const std::uint8_t* p,
                                                          std::size_t n) {
  constexpr std::size_t kStep = 32;
  constexpr std::size_t kChunkSteps = 2048;
  std::uint64_t s1 = adler & 0xFFFF;
  std::uint64_t s2 = adler >> 16;
  const __m256i weights = _mm256_set_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                          20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i zero = _mm256_setzero_si256();
  while (n >= kStep) {
    const std::size_t steps = n / kStep < kChunkSteps ? n / kStep : kChunkSteps;
    __m256i vs1 = zero;    // byte sums, four 64-bit lanes
    __m256i vprev = zero;  // sum of vs1 before each step, four 64-bit lanes
    __m256i vs2 = zero;    // weighted sums, eight 32-bit lanes
    for (std::size_t i = 0; i < steps; ++i) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      vprev = _mm256_add_epi64(vprev, vs1);
      vs1 = _mm256_add_epi64(vs1, _mm256_sad_epu8(bytes, zero));
      vs2 = _mm256_add_epi32(vs2, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
      p += kStep;
    }
    alignas(32) std::uint64_t a[4];
    alignas(32) std::uint64_t b[4];
    alignas(32) std::uint32_t c[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(a), vs1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(b), vprev);
    _mm256_store_si256(reinterpret_cast<__m256i*>(c), vs2);
    const std::uint64_t sum = a[0] + a[1] + a[2] + a[3];
    const std::uint64_t prev = b[0] + b[1] + b[2] + b[3];
    std::uint64_t weighted = 0;
    for (std::uint32_t v : c) weighted += v;
    s2 += s1 * kStep * steps + kStep * prev + weighted;
    s1 += sum;
    s1 %= kBase;
    s2 %= kBase;
    n -= steps * kStep;
  }
  for (; n > 0; --n) {
    s1 += *p++;
    s2 += s1;
  }
  return static_cast<std::uint32_t>((s2 % kBase) << 16 | (s1 % kBase));
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

std::uint32_t Adler32Zlib(std::uint32_t adler, const void* data, std::size_t n) {
  return static_cast<std::uint32_t>(adler32_z(adler, static_cast<const Bytef*>(data), n));
}

std::uint32_t Adler32(std::uint32_t adler, const void* data, std::size_t n) {
#ifdef ORVEN_ADLER_AVX2
  if (HasAvx2()) return Adler32Avx2(adler, static_cast<const std::uint8_t*>(data), n);
#endif
  return Adler32Zlib(adler, data, n);
}

}  // namespace orven
