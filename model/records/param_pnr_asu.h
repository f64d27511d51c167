#pragma once
// TParamPNRASU: the calculation of commissioning works of an automated
// control system that a section may carry. From the numbers of information
// and control channels, split by accuracy class, by the development of the
// information and control functions and by complexity category, it derives
// the coefficients М, И, У, Фми, Фу and С, the complexity category and the
// total coefficient to the base norm, with explanation lines that name each
// figure, its source clause and its value.
//
// Stored form (a tagged-block run through its end mark; the section writes
// the 32-bit flag 1 before it): block 1 holds fields 1 to 32 as doubles, the
// explanation texts of М, И, У, Фми and Фу (16-bit length and windows-1251
// bytes each), С and the six category figures, the text of С, the digits
// and the category (32-bit), the text of the base-norm coefficient, the
// coefficient and the total; block 2 the further coefficient. Fields 1 to 29
// must be present; the rest are read as far as block 1 holds them. Other
// blocks are skipped. The writer writes every field, so a run of the full
// form is written back byte for byte.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orven {

class TStream;

// One explanation line: "clause$name$unit$value".
struct TPnrAsuLine {
  std::string Text;
  std::int32_t Tag = 1;  // 1 ordinary, 2 total
};

// One channel count, named for the estimate's variables.
struct _TResultNameItems {
  std::string Name;
  std::string Unit;
  std::string Variable;
  std::string Value;
};

class TParamPNRASU {
 public:
  TParamPNRASU() = default;

  // ---- fields in their stored order --------------------------------------
  double Kai = 0;                               // 1: КаиМ1 + КаиМ2 + КаиМ3
  std::array<double, 3> KaiM{};                 // 2-4: by accuracy class
  double Kdi = 0;                               // 5
  double Kau = 0;                               // 6
  double Kdu = 0;                               // 7
  double KobshI = 0;                            // 8: Каи + Кди
  std::array<double, 3> KobshII{};              // 9-11: by development of the information functions
  double KobshU = 0;                            // 12: Кау + Кду
  std::array<double, 3> KobshUU{};              // 13-15: by development of the control functions
  double M = 1, I = 1, U = 1;                   // 16-18
  std::array<double, 3> Mk{1.0, 1.14, 1.51};    // 19-21
  std::array<double, 3> Ik{1.0, 1.51, 2.03};    // 22-24
  std::array<double, 3> Uk{1.0, 1.61, 2.39};    // 25-27
  double Fmi = 1;                               // 28
  double Fu = 1;                                // 29
  double Kobsh = 0;                             // 30: Кобщ.и + Кобщ.у
  double WeightAnalog = 1.31;                   // 31
  double WeightDiscrete = 0.95;                 // 32
  std::array<std::string, 5> Explain{};         // 33-37: М, И, У, Фми, Фу
  double C = 1;                                 // 38
  std::array<double, 3> KobshCat{};             // 39-41: channels of categories I, II, III
  std::array<double, 3> Ck{1.0, 1.313, 1.566};  // 42-44
  std::string ExplainC;                         // 45
  std::int32_t Digits = 4;                      // 46
  std::int32_t Category = 1;                    // 47
  std::string ExplainK;                         // 48
  double K = 1;                                 // 49: to the base norm
  double Total = 1;                             // 50
  double Extra = 1;                             // 51: kept, not calculated with

  std::vector<TPnrAsuLine> Lines;
  std::vector<_TResultNameItems> Results;

  // Every field to its default, both lists empty.
  void Clear();
  // Derives the coefficients, the category, the total and both lists from
  // the channel counts and the tables. Never throws.
  void Calculate();

  void SaveToStream(TStream& stream) const;
  // Clears, reads the run and calculates. Throws EReadError when the run or
  // block 1 ends before field 29, or a field after it is cut short; the
  // object is then cleared.
  void LoadFromStream(TStream& stream);
  // The stored run of a section (without the section's flag), and back.
  static TParamPNRASU FromStoredRun(const std::string& run);
  std::string ToStoredRun() const;

  // The explanation lines as the section view's HTML table.
  std::string LinesHtml() const;
};

}  // namespace orven
