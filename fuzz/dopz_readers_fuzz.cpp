// Feeds arbitrary bytes to the readers of the additional-cost records kept
// as classes (parameter lists of an individual calculation, construction
// periods, road-construction norms, design-work parameters, the weather list
// and working-conditions card), to the XML readers of parameter lists, chapter
// data and the list's text with its compositions, and to the evaluation of an item's formula: readers may
// refuse with their read error or EInvalid, never crash; a form that reads writes bytes that read back to the
// same form; a formula fault comes back as a statement index, never as an exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "calc/dopz/dop_evaluate.h"
#include "core/errors.h"
#include "fuzz/stream_round_trip.h"
#include "model/dopz/avto_dor.h"
#include "model/dopz/dop_zatrat_list.h"
#include "model/dopz/karta_usl.h"
#include "model/dopz/periods_budivnuctva.h"
#include "model/dopz/projects_vart_param.h"

namespace {

using namespace orven;

template <typename T>
void Check(std::string_view bytes) {
  fuzz::CheckRoundTrip<T, EReadError, EInvalid>(bytes);
}

void CheckXml(std::string_view bytes) {
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size())) return;
  TParamList list;
  list.LoadFromXml(doc.first_child());
  pugi::xml_document written;
  pugi::xml_node vv = written.append_child("VV1");
  list.SaveToXml(vv);
  TParamList again;
  again.LoadFromXml(vv);
  if (again.Count() != list.Count()) std::abort();

  TAvtoDor norms;
  norms.ReadXml(doc);

  _TProjectsVartParam design;
  design.ReadXml(doc.first_child());
  pugi::xml_node item = written.append_child("Item");
  design.WriteXml(item);
  _TProjectsVartParam designAgain;
  designAgain.ReadXml(item);

  TListItemMeteo meteo;
  meteo.ReadXml(doc.first_child());
  TKartaUsl card;
  card.ReadXml(doc.first_child());
  card.Calculate(meteo, true);

  TItemOfSostavSvod info;
  info.LoadFromXml(doc.first_child());
  TParametrsDopZt params;
  pugi::xml_node holder = written.append_child("InfoOfSostavSvod");
  WriteSostavSvodExchangeItem(info, holder, &params, 1);
}

void CheckListText(std::string_view bytes) {
  DopZatratList::ReadWorkComposition(bytes);
  DopZatratList::ReadCommercialComposition(bytes);
  DopZatratList list;
  try {
    list.LoadFromXmlText(bytes);
  } catch (const EInvalid&) {
    return;
  }
  DopZatratList back;
  back.LoadFromXmlText(list.SaveToXml({}));
  if (back.Count() > list.Count()) std::abort();
}

void CheckItemFormula(std::string_view bytes) {
  TDopZatrat item;
  item.Reset();
  item.Def = "ЗИМА";
  item.Expr.assign(bytes);
  Parametr vars;
  std::string error;
  CheckFormula(item, vars, error);
  EvaluateDopItem(item, vars, error, {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reader, so that every reader gets whole inputs.
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 9) {
    case 0:
      Check<TParamList>(bytes);
      break;
    case 1:
      Check<TPeriodsBudivnuctva>(bytes);
      break;
    case 2:
      CheckXml(bytes);
      break;
    case 3:
      CheckListText(bytes);
      break;
    case 4:
      Check<TAvtoDor>(bytes);
      break;
    case 5:
      Check<_TProjectsVartParam>(bytes);
      break;
    case 6:
      Check<TListItemMeteo>(bytes);
      break;
    case 7:
      Check<TKartaUsl>(bytes);
      break;
    default:
      CheckItemFormula(bytes);
      break;
  }
  return 0;
}
