#pragma once
// A material whose transport is calculated by a vehicle model: carried by a
// machine at an explicit price over 10 km, 10 t a run, mass 1.
#include <cstring>
#include <string>

#include "core/stream/stream.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "prices/transport/stoim_perevoz.h"

namespace orven::testing_prices {

template <typename T>
std::string StoredForm(const T& record) {
  TMemoryStream s;
  record.SaveToStream(s);
  return s.ToString();
}

inline TKvResursFull CarriedMaterial(const char* code, double quantity) {
  TKvResursFull machine;
  machine.SetCode("С200-9");
  machine.TipR = 2;
  machine.Options |= resopt::ExplicitPrice;
  machine.PriceR = {400, 400, 50, 1, 4};
  TStoimPerevoz model;
  model.FTipPerevozki = 0;
  model.FGruzopod = 10;
  model.DistCommon = 10;
  model.ResourceStored.resize(4);
  const std::int32_t kind = 1;
  std::memcpy(model.ResourceStored.data(), &kind, 4);
  model.ResourceStored += StoredForm(machine);
  TCalckMaterial calc;
  calc.TransportStored = StoredForm(model);
  TKvResursFull r;
  r.SetCode(code);
  r.TipR = 1;
  r.Norma = quantity;
  r.Massa = 1;
  r.SetTransportCalculation(true);
  StoreMaterial(r, calc);
  return r;
}

}  // namespace orven::testing_prices
