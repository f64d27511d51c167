#include "core/net/protocol_cipher.h"

#include "core/crypto/cipher_stream.h"
#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/net/net_texts.h"

namespace orven {

TProtocolCipher::TProtocolCipher(std::string_view key_text)
    : key_(CipherKeyBytes(key_text, TStreamI::kMaxKeyChars)) {
  if (key_.empty()) throw EInvalid(NetText("Не задан ключ протокола службы"));
}

void TProtocolCipher::EncipherRequest(TMemoryStream& stream) const {
  TStreamI idea;
  idea.InitKeyBytes(key_);
  idea.SaveToStream(stream);
}

void TProtocolCipher::DecipherRequest(TMemoryStream& stream) const {
  TStreamI idea;
  idea.InitKeyBytes(key_);
  idea.LoadFromStream(stream);
}

std::string TProtocolCipher::SessionKeyBytes(std::string_view session_bytes) {
  std::string_view key = session_bytes.substr(0, session_bytes.find('\0'));
  return std::string(key.substr(0, TStreamC::kMaxKeyChars));
}

void TProtocolCipher::EncipherAnswer(TMemoryStream& stream, std::string_view session_bytes) const {
  TStreamC cast;
  cast.InitKeyBytes(SessionKeyBytes(session_bytes));
  cast.SaveToStream(stream);
  EncipherRequest(stream);
}

void TProtocolCipher::DecipherAnswer(TMemoryStream& stream, std::string_view session_bytes) const {
  TStreamC cast;
  cast.InitKeyBytes(SessionKeyBytes(session_bytes));
  DecipherRequest(stream);
  cast.LoadFromStream(stream);
}

std::string NewSecretText(std::size_t length) {
  static constexpr std::string_view kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  text.reserve(length);
  while (text.size() < length) {
    unsigned char b = 0;
    FillRandomBytes(&b, 1);
    // 62 * 4 = 248: bytes above that are dropped so that every character is
    // equally likely.
    if (b < 248) text += kChars[b % kChars.size()];
  }
  return text;
}

std::string NewProtocolKey() { return NewSecretText(16); }

}  // namespace orven
