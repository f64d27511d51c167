#include "prices/machines/machine_cipher.h"

#include "core/crypto/builtin_keys.h"
#include "core/crypto/cipher_stream.h"
#include "core/stream/stream.h"
#include "prices/machines/param_mash.h"

namespace orven {

const TStreamBF& MachineCalcCipher() {
  static const TStreamBF kCipher = [] {
    TStreamBF c;
    c.Init(kBuiltinMachineCalcKey);
    return c;
  }();
  return kCipher;
}

std::string EncipherMachineCalc(const TParamMash& record, bool normForm) {
  TMemoryStream s;
  if (normForm) {
    record.SaveNormsToStream(s);
  } else {
    record.SaveToStream(s);
  }
  MachineCalcCipher().SaveToStream(s);
  return s.ToString();
}

void DecipherMachineCalc(std::string_view blob, TParamMash& record, bool normForm) {
  TMemoryStream s(blob);
  MachineCalcCipher().LoadFromStream(s);
  s.SetPosition(0);
  if (normForm) {
    record.LoadNormsFromStream(s);
  } else {
    record.LoadFromStream(s);
  }
}

}  // namespace orven
