#pragma once
// Paging of the rate list of the normative-base window: only one page of a
// book's rates is read and held at a time. Records are numbered from 1 in
// code order, pages from 1; a book without rates has page 0 of 0.

#include <cstdint>

namespace orven {

// The page size for a book: the user's setting "PageSizeRascenok" (0 turns
// paging off) unless the book type is one shown whole (12, 22, 40 to 50,
// 60); a book shown whole is one page of all its rates (20 when it has
// none).
int RatePageSize(int pageSizeSetting, int bookType, std::int64_t rateCount);

struct TRatePageRows {
  std::int64_t firstRecord = 0;  // 1-based; 0 for no page
  int rowCount = 0;
};

class TRatePaging {
 public:
  TRatePaging() = default;
  TRatePaging(std::int64_t rateCount, int pageSize);

  std::int64_t RateCount() const { return rate_count_; }
  int PageSize() const { return page_size_; }
  // ceiling(rate count / page size), 0 without rates.
  std::int64_t PageCount() const;
  // The records a page shows; an empty range for a page outside 1..PageCount.
  TRatePageRows Rows(std::int64_t page) const;
  // The page of a 1-based record: ceiling(record / page size).
  std::int64_t PageOfRecord(std::int64_t record) const;

 private:
  std::int64_t rate_count_ = 0;
  int page_size_ = 20;
};

}  // namespace orven
