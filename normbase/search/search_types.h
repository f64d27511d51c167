#pragma once
// What the searches of the bases take and give: the search window's
// parameters, one found rate and a group of found rates of one catalog.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orven {

struct TSearchItem {
  double price = 0;
  std::int32_t book_type = -1;
  std::string unit;
  std::string code;
  std::string name;
  double price_date = 0;
  std::int32_t book_id = -1;
};

// The record of the search window (TSearchParam_).
struct TSearchParam {
  enum class WordMode { kAllWords = 0, kAnyWord = 1 };
  std::string text;
  WordMode word_mode = WordMode::kAllWords;
  bool whole_words = false;
  bool cancelled_norms = false;
  std::int32_t catalog = -1;  // -1 all catalogs
  int catalog_kind = 1;       // 1 to 5
  std::vector<std::int32_t> book_ids;
  bool resources = false;
  bool work_content = false;
  // Set by the window while a search runs; the search checks it between
  // steps and stops with what it found.
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

struct TSearchResult {
  std::string catalog_code;
  std::vector<TSearchItem> items;
  bool user_catalog = false;
  std::string catalog_name;
};

}  // namespace orven
