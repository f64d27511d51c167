#include "model/section/rate_item_description.h"

#include "model/rascenka/kv_rascenka.h"
#include "model/section/section_services.h"

namespace orven {

std::unique_ptr<_TOpisRasc> DescribeRateItem(const TKvRascenka& item) {
  auto d = std::make_unique<_TOpisRasc>();
  d->Num = item.Num;
  d->Name = item.Name;
  d->Size = item.Size;
  d->SourceCode = item.Obosnov;
  d->Document = GetDocument(item);
  d->Id = item.FGUIDRASC;
  d->Group = item.FUnicode;
  return d;
}

}  // namespace orven
