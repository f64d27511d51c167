// The leading lifting machine replaced by a correction.

#include "model/section/lifting_machine.h"

#include <memory>
#include <utility>
#include <variant>

#include "core/number/number_format.h"
#include "model/rascenka/build_resources.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {

namespace {

bool InForce(const TKvResursFull& r) {
  return r.ChangeType == 0 || r.ChangeType == 5 || r.ChangeType == 6 || r.ChangeType == 7;
}

_TPoprItem MakeCorrection(std::string_view code, double factor) {
  const std::string f = FormatFloatPoint("0.0##", factor);
  _TPoprItem p;
  p.Obosnov = "Заміна";
  p.PoprRes = "У" + std::string(code);
  p.PoprK = "2=" + f + "; ";
  p.PopOb = "#тех.часть#п.2.4#к=" + f + "; ";
  p.PopObUa = "#тех.част.#п.2.4#к=" + f + "; ";
  p.Comment = "Замена ведущего грузоподъёмного средства";
  p.CommentUa = "Заміна провідного вантажопідйомного засобу";
  return p;
}

}  // namespace

bool ReplaceLiftingMachine(TKvRascenka& item, std::string_view resourceCode,
                           const TLiftingMachineReplacement& how) {
  if (!item.IsActive()) return false;
  const TKvResursFull* machine = item.FindResourceByCode(resourceCode);
  if (machine == nullptr || !InForce(*machine)) return false;

  // Worked on copies, so that a failure leaves the item as it was.
  std::unique_ptr<_TPoprCollect> corrections = item.Corrections
                                                   ? std::make_unique<_TPoprCollect>(*item.Corrections)
                                                   : std::make_unique<_TPoprCollect>();
  corrections->DeleteAll("Замена");
  corrections->DeleteAll("Заміна");
  corrections->Add(MakeCorrection(resourceCode, how.factor));
  corrections->Recalc(how.ukrainian);

  std::unique_ptr<_TPoprCollect> previous = std::exchange(item.Corrections, std::move(corrections));
  try {
    BuildResources(item, TBuildResourcesParams{.rebuildResources = true,
                                               .applyCoefficients = true,
                                               .keepInForceFlags = false,
                                               .parameters = how.parameters});
  } catch (...) {
    item.Corrections = std::move(previous);
    throw;
  }
  return false;
}

bool ReplaceLiftingMachine(TCollectionRasc& section, std::string_view resourceCode,
                           const TLiftingMachineReplacement& how) {
  if (!section.IsActive() || section.Grouping) return false;
  bool any = false;
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&e))
      any = ReplaceLiftingMachine(**item, resourceCode, how) || any;
    else
      any = ReplaceLiftingMachine(*std::get<std::unique_ptr<TCollectionRasc>>(e), resourceCode, how) || any;
  }
  return any;
}

}  // namespace orven
