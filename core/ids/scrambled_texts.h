#pragma once
// The one place that holds the program's scrambled texts and the key of the
// XOR scramble. The texts are stored in their scrambled windows-1251 form
// and are restored only where they are used (core/ids/scramble.h).
//
// To change one: scramble the windows-1251 bytes of the new text
// (ScrambleFileNameString for the rotation texts, UnscrambleXor for the XOR
// ones) and paste the bytes here; the tests in core/tests/ids_scramble_test.cpp
// pin what each decodes to.

#include <cstdint>
#include <string_view>

namespace orven {

// Key byte of UnscrambleXor.
inline constexpr std::uint8_t kXorScrambleKey = 0xB5;

// Rotation-scrambled caption texts (restored by ValidateFileNameString):
// the program's name "ОРВЕНДА", the edition mark "8 UA" and the report
// mark "8".
std::string_view ScrambledProgramName();
std::string_view ScrambledEditionMark();
std::string_view ScrambledReportMark();

// XOR-scrambled built-in base address of the cloud-document service, used
// when the settings file names none: "https://doc.orvenua8.example".
std::string_view ScrambledDocServiceUrl();

}  // namespace orven
