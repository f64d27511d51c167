#pragma once
// The rate item a norm of the normative bases becomes when it is added to a
// local estimate: the rate's composition, resources, unit and texts from the
// base that holds it, material and equipment prices from the region base.
// Installed as the project window's fill_norm hook by the program, which
// hands in the session's base controller.

#include <functional>
#include <memory>

#include "project/window/projects_window.h"

namespace orven {

class TCurParam;
class TDBcontroller;
class TKvRascenka;
struct TNormToInsert;

// The rate of the norm's code read from its base (the norm's Base, else the
// default base, else the first connected one), its resources named, then
// filled into a new line in the language (0 Russian, 1 Ukrainian) under
// the project's pricing method. The rate's resources (built-in lines aside)
// take the prices of the region base's rows for the project's supplier
// region (else the norm's region when it is one of the region base, else the
// base's default region). nullptr when no base is connected or the code has no rate there:
// the window then makes a bare line. Database errors and a damaged rate body
// propagate; nothing has been inserted then.
std::unique_ptr<TKvRascenka> FillRateItemFromBases(TDBcontroller& bases, const TNormToInsert& norm,
                                                   const TCurParam& params, int language);

// The hook for TProjectsWindowServices::fill_norm. `bases` answers the
// session's controller (null: no bases yet, a bare line).
decltype(TProjectsWindowServices::fill_norm) MakeNormBaseFill(std::function<TDBcontroller*()> bases);

}  // namespace orven
