#include "model/rascenka/object_budget.h"

#include <limits>

#include "model/services/shell_services.h"

namespace orven {

namespace {

thread_local TObjectBudget* gThreadBudget = nullptr;

constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;

std::int64_t WholeMegabytes(std::int64_t bytes) { return (bytes + kMegabyte - 1) / kMegabyte; }

}  // namespace

std::int64_t ObjectBudgetAllowance(std::int64_t formBytes, TObjectBudgetRate rate) {
  if (formBytes < 0) formBytes = 0;
  // A form that large is refused by its own caps long before; saturating
  // keeps the sum meaningful all the same.
  const std::int64_t room = std::numeric_limits<std::int64_t>::max() - rate.BaseBytes;
  if (rate.PerByte > 0 && formBytes > room / rate.PerByte) return std::numeric_limits<std::int64_t>::max();
  return rate.BaseBytes + formBytes * rate.PerByte;
}

TObjectBudget::TObjectBudget(std::int64_t formBytes, TObjectBudgetRate rate)
    : formBytes_(formBytes < 0 ? 0 : formBytes), allowance_(ObjectBudgetAllowance(formBytes, rate)) {}

void TObjectBudget::Charge(std::int64_t bytes) {
  if (exceeded_ || bytes > allowance_ - used_) {
    exceeded_ = true;
    Refuse();
  }
  used_ += bytes;
}

void TObjectBudget::Refuse() const {
  throw EObjectBudgetExceeded(T("слишком много разделов и позиций для объёма данных") + ": " + T("больше") +
                              " " + std::to_string(WholeMegabytes(allowance_)) + " " + T("МБ памяти из") +
                              " " + std::to_string(formBytes_) + " " + T("байт"));
}

TObjectBudgetScope::TObjectBudgetScope(std::int64_t formBytes, TObjectBudgetRate rate, bool fresh)
    : previous_(gThreadBudget) {
  if (fresh || previous_ == nullptr) {
    own_.emplace(formBytes, rate);
    gThreadBudget = &*own_;
  }
  active_ = gThreadBudget;
}

TObjectBudgetScope::~TObjectBudgetScope() {
  if (own_) gThreadBudget = previous_;
}

TObjectBudget* CurrentObjectBudget() { return gThreadBudget; }

}  // namespace orven
