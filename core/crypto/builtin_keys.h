#pragma once
// The key texts built into the program. They are fixed by stored formats the
// program must keep reading (the additional-cost tables and report templates,
// values of a normative base kept in cipher-text form), so anyone holding the
// program holds them too: they keep the program's own data files and stored
// formats out of plain sight and detect tampering together with a check value,
// nothing more. They must never protect a user's secret: passwords are kept
// as salted one-way hashes and tokens under a key kept outside the database.
// Keep every built-in key here, in this one place.

#include <string_view>

namespace orven {

// Blowfish key text of DefaultCipherText and DefaultCipherTextAlt (38
// characters, all in force).
inline constexpr std::string_view kBuiltinCipherTextKey = "5hq2Wm#Zt8!nPx*4Rv&Lc9^Ka3%Ey-(Gu6$Bj7";

// IDEA key text of the secure text files and the report templates (18
// characters; IDEA takes the first 16).
inline constexpr std::string_view kBuiltinSecureTextKey = "Rk7%vQe!Tm2$bXu8*d";

// Blowfish key text of the machine operating-cost records stored as blobs
// (32 characters, all in force).
inline constexpr std::string_view kBuiltinMachineCalcKey = "Mq8#vT2!kZ6$wR9&pL4*xN7^cH3%bJ5@";

// Blowfish key texts of a normative base's enciphered price texts and rate
// texts (Blowfish takes the first 56 characters). Bases made by another
// installation under other keys cannot be read with these.
inline constexpr std::string_view kNormBasePriceKey = "Qb8&Vn2#Lr5!Ht9*Kx4%Mf7^Wd3$Zp6-Jc1(Gs0)Ey8+Ua";
inline constexpr std::string_view kNormBaseRateKey = "Tm3!Rw9$Hc6#Nq1&Fv8*Yk4^Lb7%Sd2-Pg5(Xj0)Ez3+Ou";

}  // namespace orven
