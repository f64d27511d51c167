#include "core/crypto/cipher_stream.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/idea.h>
#include <cryptopp/secblock.h>

#include <algorithm>
#include <cstring>

#include "core/text/ui_text.h"
#include "platform/text/cp1251.h"

namespace orven {

// What the user sees, in both interface languages.
constexpr TUiText kEmptyKey{"Пустой ключ шифрования", "Порожній ключ шифрування"};
constexpr TUiText kNoKey{"Ключ шифрования не задан", "Ключ шифрування не задано"};

namespace detail {

// One keyed cipher in both directions.
struct TCipherSchedule {
  virtual ~TCipherSchedule() = default;
  virtual const CryptoPP::BlockTransformation& Encryption() const = 0;
  virtual const CryptoPP::BlockTransformation& Decryption() const = 0;
};

}  // namespace detail

namespace {

template <class Cipher>
class TScheduleOf final : public detail::TCipherSchedule {
 public:
  TScheduleOf(const std::uint8_t* key, std::size_t size) {
    enc_.SetKey(key, size);
    dec_.SetKey(key, size);
  }
  const CryptoPP::BlockTransformation& Encryption() const override { return enc_; }
  const CryptoPP::BlockTransformation& Decryption() const override { return dec_; }

 private:
  typename Cipher::Encryption enc_;
  typename Cipher::Decryption dec_;
};

// One call over all whole blocks: the library walks the buffer itself,
// which is what keeps a large stream near the cipher's raw speed.
void ProcessWholeBlocks(const CryptoPP::BlockTransformation& t, std::uint8_t* data, std::size_t size) {
  const std::size_t whole = size - size % 8;
  if (whole == 0) return;
  t.AdvancedProcessBlocks(data, nullptr, data, whole, CryptoPP::BlockTransformation::BT_AllowParallel);
}

[[noreturn]] void ThrowEmptyKey() { throw EInvalid(UiText(kEmptyKey)); }

}  // namespace

std::string CipherKeyBytes(std::string_view key_text, std::size_t max_chars) {
  std::string bytes = Utf8ToCp1251(key_text.substr(0, key_text.find('\0')));
  if (bytes.size() > max_chars) bytes.resize(max_chars);
  return bytes;
}

TCipherStreamBase::TCipherStreamBase() = default;
TCipherStreamBase::~TCipherStreamBase() = default;
TCipherStreamBase::TCipherStreamBase(TCipherStreamBase&&) noexcept = default;
TCipherStreamBase& TCipherStreamBase::operator=(TCipherStreamBase&&) noexcept = default;

void TCipherStreamBase::ClearSchedule() noexcept { schedule_.reset(); }

void TCipherStreamBase::SetSchedule(std::unique_ptr<detail::TCipherSchedule> schedule) noexcept {
  schedule_ = std::move(schedule);
}

const detail::TCipherSchedule& TCipherStreamBase::Schedule() const {
  if (!schedule_) throw EInvalid(UiText(kNoKey));
  return *schedule_;
}

void TCipherStreamBase::EncipherBlocks(std::uint8_t* data, std::size_t size) const {
  ProcessWholeBlocks(Schedule().Encryption(), data, size);
}

void TCipherStreamBase::DecipherBlocks(std::uint8_t* data, std::size_t size) const {
  ProcessWholeBlocks(Schedule().Decryption(), data, size);
}

void TCipherStreamBase::SaveToStream(TMemoryStream& stream) const {
  const auto& schedule = Schedule();  // refuse before the stream is touched
  const auto size = static_cast<std::size_t>(stream.Size());
  const std::size_t padded = size + (8 - size % 8);
  stream.SetSize(static_cast<std::int64_t>(padded));  // the new bytes are zero
  ProcessWholeBlocks(schedule.Encryption(), stream.Memory(), padded);
  stream.SetPosition(0);
}

void TCipherStreamBase::LoadFromStream(TMemoryStream& stream) const {
  const auto& schedule = Schedule();
  ProcessWholeBlocks(schedule.Decryption(), stream.Memory(), static_cast<std::size_t>(stream.Size()));
  stream.SetPosition(0);
}

// IDEA takes exactly 128 bits: the key bytes, then zeros.
void TStreamI::InitKeyBytes(std::string_view key) {
  ClearSchedule();
  if (key.empty()) ThrowEmptyKey();
  CryptoPP::SecByteBlock padded(nullptr, CryptoPP::IDEA::KEYLENGTH);  // zero-filled
  std::memcpy(padded.data(), key.data(), std::min(key.size(), padded.size()));
  SetSchedule(std::make_unique<TScheduleOf<CryptoPP::IDEA>>(padded.data(), padded.size()));
}

void TStreamI::Init(std::string_view key_text) { InitKeyBytes(CipherKeyBytes(key_text, kMaxKeyChars)); }

// The Blowfish key schedule cycles over the key bytes, so a key repeated
// whole is the same cipher; repeating lifts keys of 1 to 3 bytes over the
// library's minimum of 4.
void TStreamBF::InitKeyBytes(std::string_view key) {
  ClearSchedule();
  if (key.empty()) ThrowEmptyKey();
  key = key.substr(0, kMaxKeyChars);
  const std::size_t min = CryptoPP::Blowfish::MIN_KEYLENGTH;
  const std::size_t copies = (min + key.size() - 1) / key.size();
  CryptoPP::SecByteBlock repeated(key.size() * copies);
  for (std::size_t i = 0; i < copies; ++i)
    std::memcpy(repeated.data() + i * key.size(), key.data(), key.size());
  SetSchedule(std::make_unique<TScheduleOf<CryptoPP::Blowfish>>(repeated.data(), repeated.size()));
}

void TStreamBF::Init(std::string_view key_text) { InitKeyBytes(CipherKeyBytes(key_text, kMaxKeyChars)); }

void TStreamBF::DecryptBlock(std::span<std::uint8_t, 8> block) const {
  Schedule().Decryption().ProcessBlock(block.data());
}

double TStreamBF::DecryptDouble(std::span<const std::uint8_t, 8> block) const {
  std::uint8_t copy[8];
  std::memcpy(copy, block.data(), sizeof copy);
  Schedule().Decryption().ProcessBlock(copy);
  double value;
  static_assert(sizeof value == sizeof copy);
  std::memcpy(&value, copy, sizeof value);  // little-endian host, as stored
  return value;
}

// RFC 2144 pads every key with zeros to 128 bits and picks 12 rounds for
// keys of 80 bits or less. The library pads the same way and takes the
// round count from the length it is given, but refuses keys under 5 bytes:
// zero-padding those to 5 keeps both the padded key and the 12 rounds.
void TStreamC::InitKeyBytes(std::string_view key) {
  ClearSchedule();
  if (key.empty()) ThrowEmptyKey();
  key = key.substr(0, kMaxKeyChars);
  CryptoPP::SecByteBlock padded(nullptr, std::max<std::size_t>(key.size(), CryptoPP::CAST128::MIN_KEYLENGTH));
  std::memcpy(padded.data(), key.data(), key.size());
  SetSchedule(std::make_unique<TScheduleOf<CryptoPP::CAST128>>(padded.data(), padded.size()));
}

void TStreamC::Init(std::string_view key_text) { InitKeyBytes(CipherKeyBytes(key_text, kMaxKeyChars)); }

TStreamC& GlobalCastStream() {
  static TStreamC instance;
  return instance;
}

}  // namespace orven
