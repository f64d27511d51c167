// A rate item's element of the XML exchange document as the program reads
// it: with the pricing area's hooks installed, one-resource lines take their
// prices from the parameters' price set, the transport model ("STOIMP")
// takes its vehicle or carried resource from it, and a line priced by
// variants keeps their average to kopecks. Any input may be refused with an
// error; none may crash or read past its bytes. An item that reads is
// stored and read back.

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "calc/engine/rate_item_xml.h"
#include "core/errors.h"
#include "core/stream/stream.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/variant_of_resurses.h"
#include "prices/params/price_parts.h"
#include "prices/resources/resource_services.h"
#include "prices/transport/rate_item_transport.h"

namespace {

struct TPricingHooks {
  orven::TCurParamPartFactory parts = orven::PricePartFactory();
  orven::TCurParamPartsScope partsScope{parts};
  orven::TKvResursServices resurs = orven::ResourceRecordServices();
  orven::TKvResursServicesScope resursScope{resurs};
  orven::TCalckMaterialServices material = orven::MaterialPriceServices();
  orven::TCalckMaterialServicesScope materialScope{material};
  orven::TRateItemRefreshServices refresh = orven::RateItemRefreshServicesOfPrices();
  orven::TRateItemRefreshServicesScope refreshScope{refresh};
};

std::string Stored(const orven::TCalckMaterial& calc) {
  orven::TMemoryStream out;
  calc.SaveToStream(out);
  return out.ToString();
}

// A priced vehicle, a material priced by variants and one carried as a
// vehicle model's resource, under codes the seeds use.
orven::TCurParam& Params() {
  static orven::TCurParam params;
  if (params.Prices.Resources.empty()) {
    orven::TKvResursFull lorry;
    lorry.SetCode("С311-1");
    lorry.TipR = 2;
    lorry.PriceR = {400, 400, 50, 1, 4};
    params.Prices.AvtoG.push_back(lorry);
    orven::TVariantOfResurses variants;
    variants.SetActive(true);
    orven::TItemTMC source;
    source.Volume = 2;
    variants.AddVariant(source, false, 0);
    variants.Price.SetValues(
        {10.555, 1.111, 2.222, 3.333, 4.444, 5.555, 6.666, 7.777, 8.888, 9.999, 1.5, 2.5});
    orven::TCalckMaterial calc;
    calc.NormaTransOb = 2;
    calc.NormaZagotOb = 1.5;
    orven::StoreVariants(calc, variants);
    orven::TKvResursFull brick;
    brick.SetCode("С111-1");
    brick.TipR = 1;
    brick.PriceR = {120, 100, 0, 10, 10};
    brick.HasMaterial = true;
    brick.MaterialStored = Stored(calc);
    params.Prices.Resources.push_back(brick);
    orven::TKvResursFull pump;
    pump.SetCode("ОБ1-1");
    pump.TipR = 4;
    pump.PriceR = {500, 480, 0, 12, 20};
    params.Prices.Resources.push_back(pump);
  }
  return params;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TPricingHooks hooks;
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return 0;
  orven::TKvRascenka item;
  try {
    orven::LoadRateItemXml(item, doc.document_element(), &Params(), static_cast<int>(size % 3),
                           static_cast<int>(size & 1));
  } catch (const orven::EReadError&) {
    return 0;  // damaged input is expected here; only crashes count
  } catch (const orven::EInvalid&) {
    return 0;  // likewise
  }
  orven::TMemoryStream out;
  item.SaveToStream(out);
  out.SetPosition(0);
  orven::TKvRascenka again(orven::kForReading);
  again.LoadFromStream(out);
  return 0;
}
