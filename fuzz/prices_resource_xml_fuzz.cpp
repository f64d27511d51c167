// The XML form of a resource as the program reads it: with the pricing
// area's hooks installed, the element's vehicle model ("STOIMP", its vehicle
// taken by key from the parameters' price set) and machine record ("PARM")
// are read too. Any input may be refused with an error; none may crash or
// read past its bytes. A resource that reads is written again, and what it
// writes must read again.

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "core/errors.h"
#include "model/params/cur_param.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "prices/params/price_parts.h"
#include "prices/resources/resource_services.h"

namespace {

struct TPricingHooks {
  // The parameters' grade tables, which the machinists' wage check reads.
  orven::TCurParamPartFactory parts = orven::PricePartFactory();
  orven::TCurParamPartsScope partsScope{parts};
  orven::TKvResursServices resurs = orven::ResourceRecordServices();
  orven::TKvResursServicesScope resursScope{resurs};
  orven::TCalckMaterialServices material = orven::MaterialPriceServices();
  orven::TCalckMaterialServicesScope materialScope{material};
};

orven::TCurParam& Params() {
  static orven::TCurParam params;
  if (params.Prices.AvtoG.empty()) {
    orven::TKvResursFull lorry;
    lorry.Obosnov = "С200-9";
    lorry.TipR = 2;
    lorry.PriceR = {400, 400, 50, 1, 4};
    params.Prices.AvtoG.push_back(lorry);
  }
  return params;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TPricingHooks hooks;
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return 0;
  const pugi::xml_node element = doc.document_element();
  orven::TKvResursFull r;
  try {
    r.LoadFromXml(element, &Params(), (size & 1) != 0);
  } catch (const orven::EReadError&) {
    return 0;  // damaged input is expected here; only crashes count
  } catch (const orven::EInvalid&) {
    return 0;  // likewise
  }
  pugi::xml_document out;
  pugi::xml_node container = out.append_child("Resurses");
  r.SaveToXml(container, &Params());
  orven::TKvResursFull again;
  again.LoadFromXml(container.first_child(), &Params(), true);
  return 0;
}
