#include "calc/dopz/resultat_rascheta.h"

namespace orven {

void ResultatRascheta::Clear() {
  Amounts.fill(0);
  ResultText.clear();
  Totals.fill(0);
  Block5.fill(0);
  for (auto& t : Texts) t.clear();
  Block3.fill(0);
  Block2.fill(0);
  Acts.Clear();
  State = kCleared;
}

}  // namespace orven
