#pragma once
// The total of a contract or certificate in words, Russian or Ukrainian:
// hryvnias in words with the grammatical form the last digits require,
// kopecks in figures ("двадцать одна гривна 00 коп.").

#include <string>

namespace orven {

// Language 1 writes Russian, 2 Ukrainian; any other value leaves `text` as
// it was, and so does an amount that is not finite. With kopecks the whole
// hryvnias are spoken and the kopecks follow as two figures and " коп.";
// without, the amount is rounded half away from zero to whole hryvnias. The
// sign is not spoken. Ukrainian words write the apostrophe as '`'. Never throws.
void AmountInWords(bool withKopecks, int language, std::string& text, double amount);

}  // namespace orven
