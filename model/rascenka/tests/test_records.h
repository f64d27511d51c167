#pragma once
// Small records the model and database tests build their rate items from.

#include <memory>
#include <string>

#include "model/records/kv_resurs_full.h"

namespace orven::test {

// A material of the given code and norm with every price set.
inline std::unique_ptr<TKvResursFull> Res(const std::string& code, double norma) {
  auto r = std::make_unique<TKvResursFull>();
  r->Obosnov = code;
  r->Name = "Ресурс " + code;
  r->Norma = norma;
  r->TipR = 1;
  r->PriceR = {1, 2, 3, 4, 5};
  return r;
}

}  // namespace orven::test
