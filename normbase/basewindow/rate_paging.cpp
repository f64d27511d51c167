#include "normbase/basewindow/rate_paging.h"

#include <algorithm>
#include <limits>

namespace orven {
namespace {

constexpr int kDefaultPageSize = 20;

bool ShownWhole(int bookType) {
  return bookType == 12 || bookType == 22 || (bookType >= 40 && bookType <= 50) || bookType == 60;
}

}  // namespace

int RatePageSize(int pageSizeSetting, int bookType, std::int64_t rateCount) {
  if (pageSizeSetting > 0 && !ShownWhole(bookType)) return pageSizeSetting;
  if (rateCount <= 0) return kDefaultPageSize;
  return static_cast<int>(std::min<std::int64_t>(rateCount, std::numeric_limits<int>::max()));
}

TRatePaging::TRatePaging(std::int64_t rateCount, int pageSize)
    : rate_count_(std::max<std::int64_t>(rateCount, 0)),
      page_size_(pageSize > 0 ? pageSize : kDefaultPageSize) {}

std::int64_t TRatePaging::PageCount() const { return (rate_count_ + page_size_ - 1) / page_size_; }

TRatePageRows TRatePaging::Rows(std::int64_t page) const {
  const std::int64_t pages = PageCount();
  if (page < 1 || page > pages) return {};
  TRatePageRows rows;
  rows.firstRecord = static_cast<std::int64_t>(page_size_) * (page - 1) + 1;
  rows.rowCount = page < pages ? page_size_ : static_cast<int>(rate_count_ - (pages - 1) * page_size_);
  return rows;
}

std::int64_t TRatePaging::PageOfRecord(std::int64_t record) const {
  if (record < 1) return 0;
  return (record + page_size_ - 1) / page_size_;
}

}  // namespace orven
