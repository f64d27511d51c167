#include "model/records/record_io.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

#include <memory>
#include <vector>

#include "core/errors.h"
#include "model/services/shell_services.h"

namespace orven::recio {

namespace {

// Buffers kept for reuse; one that grew past this is given back to the heap.
constexpr std::int64_t kKeptBufferBytes = 64 << 10;

std::vector<std::unique_ptr<TMemoryStream>>& BufferPool() {
  thread_local std::vector<std::unique_ptr<TMemoryStream>> pool;
  return pool;
}

}  // namespace

TBlockBufferLease::TBlockBufferLease() {
  auto& pool = BufferPool();
  if (pool.empty()) {
    buffer_ = std::make_unique<TMemoryStream>();
  } else {
    buffer_ = std::move(pool.back());
    pool.pop_back();
  }
}

TBlockBufferLease::~TBlockBufferLease() {
  if (largest_ > kKeptBufferBytes || buffer_->Size() > kKeptBufferBytes) return;
  buffer_->Clear();
  auto& pool = BufferPool();
  if (pool.size() >= 64) return;
  try {
    pool.push_back(std::move(buffer_));
  } catch (...) {
    // Not kept: the next lease makes a new one.
  }
}

std::string Base64Encode(std::string_view bytes, bool lineBreaks) {
  std::string out;
  CryptoPP::StringSource src(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(), true,
                             new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
  if (!lineBreaks) return out;
  std::string broken;
  broken.reserve(out.size() + out.size() / 38 + 2);
  for (std::size_t i = 0; i < out.size(); i += 76) {
    if (i > 0) broken += "\r\n";
    broken.append(out, i, 76);
  }
  return broken;
}

std::string Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '+' || c == '/' || c == '=';
    if (alpha) {
      clean += c;
    } else if (c != '\r' && c != '\n' && c != ' ' && c != '\t') {
      throw EInvalid(T("Неверные данные base64"));
    }
  }
  std::string out;
  CryptoPP::StringSource src(clean, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
  return out;
}

}  // namespace orven::recio
