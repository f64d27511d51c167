#include "core/util/file_dialog_filters.h"

#include <iterator>

namespace orven {
namespace {

struct FilterPair {
  std::string_view ru;
  std::string_view ua;
};

constexpr FilterPair kFilters[] = {
    {"Архив сметной документации (*.wqj)|*.wqj", "Архів кошторисної документації (*.wqj)|*.wqj"},
    {"Архив сметной документации (*.wqji)|*.wqji", "Архів кошторисної документації (*.wqji)|*.wqji"},
    {"Архив договорной цены (*.wqjd)|*.wqjd", "Архів договірної ціни (*.wqjd)|*.wqjd"},
    {"Архив исполнительной документации (*.wqja)|*.wqja", "Архів виконавчої документації (*.wqja)|*.wqja"},
    {"Архив сметной документации (*.qmv8;*.wqj)|*.qmv8;*.wqj",
     "Архів кошторисної документації (*.qmv8;*.wqj)|*.qmv8;*.wqj"},
    {"Резервные копии (*.psbua)|*.psbua", "Резервні копії (*.psbua)|*.psbua"},
};

}  // namespace

std::string_view ArchiveFilterText(TArchiveFilter filter, int interface_language) {
  const auto i = static_cast<std::size_t>(filter);
  if (i >= std::size(kFilters)) return {};
  return interface_language <= 0 ? kFilters[i].ru : kFilters[i].ua;
}

}  // namespace orven
