#pragma once
// The parts of the calculation parameters whose classes live in the pricing
// areas (the set of tariff grids, the freight tariffs, the overhead
// definitions). The model knows them only through this interface; the
// program installs a factory at start-up through TCurParamPartsScope
// (app/services_setup.h), so every new TCurParam gets the real parts.
// Without a factory (the model's own tests, tools that never price) the
// parameters keep the parts' XML as read and write it back unchanged.

#include <functional>
#include <memory>
#include <pugixml.hpp>

#include "core/util/service_slot.h"

namespace orven {

class TCurParamPart {
 public:
  virtual ~TCurParamPart() = default;
  virtual std::unique_ptr<TCurParamPart> Clone() const = 0;
  // Reads the part's element from the children of `parent` (a SOSTAV node
  // or the CurParam element); a missing element leaves the part as it is.
  // Throws EInvalid for a bad number, leaving the part as it was.
  virtual void ReadXml(const pugi::xml_node& parent) = 0;
  // Appends the part's element to `parent`.
  virtual void WriteXml(pugi::xml_node parent) const = 0;
  // Equal figures; parts of different classes are never equal.
  virtual bool Equals(const TCurParamPart& other) const = 0;
};

struct TCurParamPartFactory {
  // Each returns a fresh part with its defaults (the grids of the newest
  // wage edition, no tariffs, no definitions); an empty member means the
  // part stays XML.
  std::function<std::unique_ptr<TCurParamPart>()> Grades;
  std::function<std::unique_ptr<TCurParamPart>()> Tariffs;
  std::function<std::unique_ptr<TCurParamPart>()> Definitions;
};

TServiceSlot<TCurParamPartFactory>& CurParamPartsSlot();
// The installed factory, or the empty default (parts kept as XML). A
// TCurParam takes its parts from the factory installed when it is made.
inline const TCurParamPartFactory& CurParamParts() { return CurParamPartsSlot().Get(); }
using TCurParamPartsScope = TServiceScope<TCurParamPartFactory, &CurParamPartsSlot>;

}  // namespace orven
