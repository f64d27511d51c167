// Throughput of the cipher streams on a 1 MiB memory stream, each beside the
// library's own ECB over the same buffer: the ratio of the two is the figure
// to watch (the streams should lose next to nothing to the raw cipher).
#include <benchmark/benchmark.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/idea.h>
#include <cryptopp/modes.h>

#include <cstdint>
#include <string>

#include "core/crypto/cipher_stream.h"

namespace {

constexpr std::int64_t kSize = 1 << 20;

orven::TMemoryStream MakeStream() {
  orven::TMemoryStream stream;
  std::string bytes(kSize, '\0');
  for (std::int64_t i = 0; i < kSize; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<char>(i * 131 + 7);
  stream.WriteBuffer(bytes.data(), bytes.size());
  return stream;
}

template <class Stream>
void BM_SaveToStream(benchmark::State& state) {
  Stream cipher;
  cipher.Init("Ключ для замера скорости");
  orven::TMemoryStream stream = MakeStream();
  for (auto _ : state) {
    stream.SetSize(kSize);  // drop the previous round's padding
    cipher.SaveToStream(stream);
    benchmark::DoNotOptimize(stream.Memory());
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

template <class Stream>
void BM_LoadFromStream(benchmark::State& state) {
  Stream cipher;
  cipher.Init("Ключ для замера скорости");
  orven::TMemoryStream stream = MakeStream();
  for (auto _ : state) {
    cipher.LoadFromStream(stream);
    benchmark::DoNotOptimize(stream.Memory());
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

// The library's ECB mode over the same buffer, in place, in one call.
template <class Cipher>
void BM_RawEcb(benchmark::State& state) {
  const std::string key = "Key for the raw!";  // 16 bytes: valid for all three
  typename CryptoPP::ECB_Mode<Cipher>::Encryption ecb(reinterpret_cast<const CryptoPP::byte*>(key.data()),
                                                      key.size());
  orven::TMemoryStream stream = MakeStream();
  for (auto _ : state) {
    ecb.ProcessData(stream.Memory(), stream.Memory(), kSize);
    benchmark::DoNotOptimize(stream.Memory());
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(BM_SaveToStream<orven::TStreamI>)->Name("TStreamI/Save");
BENCHMARK(BM_LoadFromStream<orven::TStreamI>)->Name("TStreamI/Load");
BENCHMARK(BM_RawEcb<CryptoPP::IDEA>)->Name("TStreamI/RawIdeaEcb");
BENCHMARK(BM_SaveToStream<orven::TStreamBF>)->Name("TStreamBF/Save");
BENCHMARK(BM_LoadFromStream<orven::TStreamBF>)->Name("TStreamBF/Load");
BENCHMARK(BM_RawEcb<CryptoPP::Blowfish>)->Name("TStreamBF/RawBlowfishEcb");
BENCHMARK(BM_SaveToStream<orven::TStreamC>)->Name("TStreamC/Save");
BENCHMARK(BM_LoadFromStream<orven::TStreamC>)->Name("TStreamC/Load");
BENCHMARK(BM_RawEcb<CryptoPP::CAST128>)->Name("TStreamC/RawCast128Ecb");

}  // namespace
