#pragma once
// The services the rate items and the bulk changes ask of the normative
// bases, answered from one controller (the session's, or a test's): catalog
// look-up for re-pointing prices, the base look-ups of a transport model's
// refresh, and the series and replacement services. Each service holds a
// reference to the controller, so the controller must outlive every scope
// that installs one.

#include <memory>
#include <string>
#include <string_view>

#include "model/rascenka/correction_base.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/section/resource_replacements.h"
#include "model/section/section_bulk.h"
#include "prices/transport/rate_item_transport.h"

namespace orven {

class TDBcontroller;
class TdmNDI;
class TIBRascenka;
class TKvRascenka;
class _TRegionType;

// The connected base whose prices and calculations a region's codes name:
// the user-catalog base for a user catalog; otherwise the base the region's
// base id names, or without one the base of its catalog ("899" gives
// "899000"), the region base among them. Nullptr when no such base is
// listed or it does not connect (reported by the controller).
TdmNDI* BaseOfRegion(TDBcontroller& controller, const _TRegionType& region);

// The currently open normative base: the default base when it is
// connected, else the first connected base; nullptr when none is.
TdmNDI* OpenNormBase(TDBcontroller& controller);

// The base code registered for the book of a code ("" when none).
std::string RegisteredBaseOfBook(TDBcontroller& controller, std::string_view code);

// The rate of `code` in the base of `region` (BaseOfRegion) with its items
// filled from the base; nullptr when there is no such base or rate.
// Database errors and a damaged rate body propagate.
TdmNDI* LoadRateOfRegion(TDBcontroller& controller, std::string_view code, const _TRegionType& region,
                         TIBRascenka& rate);
// An estimate line made from the rate of `code` in the base of `region`,
// resources and all, its texts in `language` (0 Russian, 1 Ukrainian), its
// region `region`; nullptr as above. Throws as LoadRateOfRegion.
std::unique_ptr<TKvRascenka> RateItemFromBase(TDBcontroller& controller, std::string_view code,
                                              const _TRegionType& region, int language);

// The replacing resource's catalog made ready (a user catalog found by its
// GUID in the user-catalog base; an averaged or missing catalog taken from
// the registered book of the new code, or of its mapped code) and the fresh
// line read with RateItemFromBase. The rent services keep their defaults.
TResourceReplacementServices ResourceReplacementServicesOf(TDBcontroller& controller);

// The series conversion's part of the bases for one item: the working
// region from the registered books, the texts that were the base's taken
// from the new rate, the item's region the base's default region, the
// resources of a norm taken from the new norm when they are the old norm's
// own (prices kept), and the corrections read again under their new codes.
TSeriesServices SeriesServicesOf(TDBcontroller& controller);

// The corrections' table POPRAVKI of the open normative base and the
// base's code forms. A base that cannot be asked counts as not open.
class TBaseCorrectionServices : public TCorrectionBaseServices {
 public:
  explicit TBaseCorrectionServices(TDBcontroller& controller) : controller_(controller) {}
  bool IsOpen() const override;
  std::string MapCorrectionCode(std::string_view code) const override;
  std::string NormalizeCode(std::string_view code) const override;
  std::string FormatRateCode(std::string_view code38) const override;
  std::string FormatResourceCode(std::string_view code38) const override;
  // Database failures propagate.
  bool FindCorrection(std::string_view code38, std::string& obosnov, std::string& popr) override;

 private:
  TDBcontroller& controller_;
};

}  // namespace orven
