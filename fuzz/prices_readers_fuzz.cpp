// Readers of the pricing records: wage grid sets from XML, machine records
// from their tagged, norm and XML forms and their norm text, carriage-fee
// tariff sets from their tagged form and their masked zlib blobs, road
// vehicle records from their tagged and XML forms, freight costs from their
// tagged and XML forms and the road-transport model of the national
// standard's method from its own (all recalculated after reading). Any input
// may be refused with an error; none may crash or read past its bytes.

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "model/records/kv_resurs_full.h"
#include "prices/machines/machine_pricing.h"
#include "prices/machines/param_mash.h"
#include "prices/transport/carriage_tariff_store.h"
#include "prices/transport/new_perevozka.h"
#include "prices/transport/param_mash_perev.h"
#include "prices/transport/stoim_perevoz.h"
#include "prices/transport/tarif_gruza.h"
#include "prices/wages/tariff_grids.h"

namespace {

template <typename F>
void Refusable(F&& f) {
  try {
    f();
  } catch (const orven::EReadError&) {
    // Damaged input is expected here; only crashes count.
  } catch (const orven::EInvalid&) {
    // Likewise.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 7) {
    case 0: {
      orven::TParamMash p;
      orven::TMemoryStream s(bytes);
      Refusable([&] { p.LoadFromStream(s); });
      // The lines and texts of whatever was read, and the engine's hour
      // costs and a machine's freight texts over the same bytes.
      std::vector<orven::TStrValMashClc> explanation;
      for (int line = -1; line <= orven::TParamMash::LineCount() + 1; ++line)
        p.GetCalculationLine(line, line & 1, line % 5, (line & 2) != 0, explanation);
      for (int kind = -1; kind <= 9; ++kind) p.FormatCostPart(kind, 2.5);
      const orven::TMachineHourCosts hours = orven::MachineHourCostsFromRecords();
      Refusable([&] { hours.Figures(bytes); });
      orven::TKvResursFull machine;
      machine.ParamMashStored = orven::TLeanString(bytes);
      orven::TStoimPerevoz cost;
      cost.KolGruza = 10;
      cost.MassaEdin = 1;
      cost.FTipPerevozki = data[0] & 1;
      Refusable([&] {
        cost.CalculateFor(nullptr, &machine);
        for (int n = 0; n <= 59; ++n) cost.GetFormulaText(n, nullptr, &machine, false);
      });
      break;
    }
    case 1: {
      orven::TParamMash p;
      orven::TMemoryStream s(bytes);
      Refusable([&] { p.LoadNormsFromStream(s); });
      p.LoadFromNormText(bytes);
      break;
    }
    case 2: {
      orven::TTarifGruza t;
      orven::TMemoryStream s(bytes);
      Refusable([&] { t.LoadFromStream(s); });
      orven::TParamMashPerev v;
      orven::TMemoryStream vs(bytes);
      Refusable([&] { v.LoadFromStream(vs); });
      break;
    }
    case 3: {
      std::string blob(bytes);
      orven::RestoreZlibHeader(blob);
      Refusable([&] { orven::ZlibInflate(blob, 1u << 20); });
      break;
    }
    case 5: {
      orven::TStoimPerevoz t;
      orven::TMemoryStream s(bytes);
      Refusable([&] { t.LoadFromStream(s); });
      orven::TParamMash machineRecord;
      orven::TMemoryStream ms(bytes);
      Refusable([&] { machineRecord.LoadFromStream(ms); });
      machineRecord.Calculate(nullptr, true, 1);
      t.CalculateFor(nullptr, nullptr);
      orven::TParamMashPerev lorry;
      lorry.Gruzopod = 10;
      t.FTipPerevozki = 2;
      t.CalculateFor(&lorry, nullptr, true);
      orven::TNewPerevozka model;
      orven::TMemoryStream ns(bytes);
      Refusable([&] { model.LoadFromStream(ns); });
      model.Calculate(true, 1);
      break;
    }
    case 4: {
      orven::_uTCollectionRaz set;
      Refusable([&] { set.LoadFromXmlText(bytes); });
      break;
    }
    default: {
      pugi::xml_document doc;
      if (doc.load_buffer(bytes.data(), bytes.size())) {
        orven::TParamMash p;
        p.LoadFromXml(doc.document_element());
        orven::TTarifGruza t;
        Refusable([&] { t.LoadFromXml(doc.document_element()); });
        orven::TParamMashPerev v;
        Refusable([&] { v.LoadFromXml(doc); });
        orven::TStoimPerevoz cost;
        Refusable([&] { cost.LoadFromXml(doc.document_element()); });
        orven::TNewPerevozka model;
        Refusable([&] { model.LoadFromXml(doc.document_element()); });
        model.Calculate(false, 1);
      }
      break;
    }
  }
  return 0;
}
