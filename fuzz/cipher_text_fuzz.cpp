// Feeds arbitrary bytes to the cipher-text decoder and the secure-text
// reader: they may throw the read error (cipher text) or give nothing
// (secure text), never crash, over-read or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/crypto/builtin_keys.h"
#include "core/crypto/cipher_text.h"
#include "core/crypto/secure_text_file.h"
#include "platform/text/cp1251.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // As text: the bytes as they stand (often malformed UTF-8) and as the
  // UTF-8 form of windows-1251 characters, which is what a column gives.
  for (const std::string& text : {std::string(bytes), Cp1251ToUtf8(bytes)}) {
    try {
      (void)DecodeDefaultCipherText(text, size % 2 == 0);
    } catch (const EReadError&) {
    }
    TMemoryStream stream;
    DenormalizeStream(text, stream);
    // Whatever came out must go back to the same bytes.
    TMemoryStream again;
    DenormalizeStream(NormalizeStream(stream), again);
    if (again.View() != stream.View()) __builtin_trap();
  }

  // The bytes as the deciphered inner bytes of a cipher text, so that the
  // string-field reader sees lengths the fuzzer chose.
  {
    TMemoryStream inner(bytes);
    DefaultCipherText().SaveToStream(inner);
    try {
      (void)DecodeDefaultCipherText(NormalizeStream(inner));
    } catch (const EReadError&) {
    }
  }

  // The bytes as an enciphered file, and as the plain layout of one (check
  // value and length chosen by the fuzzer).
  TMemoryStream enciphered(bytes);
  (void)DecipherSecureText(enciphered);
  TMemoryStream layout(bytes);
  TStreamI idea;
  idea.Init(kBuiltinSecureTextKey);
  idea.SaveToStream(layout);
  if (const auto text = DecipherSecureText(layout)) {
    // A text that passed its check value re-enciphers to a readable file.
    TMemoryStream out;
    EncipherSecureText(*text, out);
    if (DecipherSecureText(out) != text) __builtin_trap();
  }
  return 0;
}
