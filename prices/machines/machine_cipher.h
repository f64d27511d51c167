#pragma once
// Machine operating-cost records kept as enciphered blobs: the tagged-block
// or norm form of a TParamMash, enciphered in place by the program's one
// Blowfish object for machine calculations (key in core/crypto/builtin_keys.h).

#include <string>
#include <string_view>

namespace orven {

class TParamMash;
class TStreamBF;

// The process-wide cipher object, keyed on first use. Main thread only.
const TStreamBF& MachineCalcCipher();

// The record's form enciphered (zero padding to a multiple of 8 bytes).
std::string EncipherMachineCalc(const TParamMash& record, bool normForm);
// Deciphers a blob and reads the form into `record`. Throws EReadError for a
// blob that does not hold a whole form; `record` is then left as it was.
void DecipherMachineCalc(std::string_view blob, TParamMash& record, bool normForm);

}  // namespace orven
