#pragma once
// A fixed array of amounts that costs one pointer until it is first written.
// Records held by the hundred thousand carry blocks of amounts that only a
// calculation or a rarely used pass fills (a rate item's 40 cost lines, a
// resource's work totals): a loaded project that is not recalculated keeps
// them all at their defaults, so they are made only when written.
//
// Read through a const object it gives the stored values or, while never
// written, the defaults, and makes nothing. Through a non-const object
// operator[], begin/end and data are writes and make the block; readers that
// hold a non-const record read through Get() or std::as_const. Assigning or
// filling with the defaults makes nothing either; once made, the block is
// kept (zeroed again by Clear) so that a recalculation does not allocate
// anew. Equality and the defaults compare the bytes, so -0.0 stays itself.

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

namespace orven {

template <class T, std::size_t N>
struct TZeroDefaults {
  static constexpr std::array<T, N> kValue{};
};

template <class T, std::size_t N, class Defaults = TZeroDefaults<T, N>>
class TArrayOnWrite {
 public:
  using Array = std::array<T, N>;
  using value_type = T;
  using size_type = std::size_t;
  using iterator = typename Array::iterator;
  using const_iterator = typename Array::const_iterator;
  static_assert(std::is_trivially_copyable_v<T>, "the defaults are compared byte by byte");

  TArrayOnWrite() noexcept = default;
  TArrayOnWrite(const TArrayOnWrite& other)
      : made_(other.made_ ? std::make_unique<Array>(*other.made_) : nullptr) {}
  TArrayOnWrite(TArrayOnWrite&&) noexcept = default;
  TArrayOnWrite& operator=(const TArrayOnWrite& other) {
    if (this != &other) *this = other.Get();
    return *this;
  }
  TArrayOnWrite& operator=(TArrayOnWrite&&) noexcept = default;
  TArrayOnWrite& operator=(const Array& values) {
    if (made_)
      *made_ = values;
    else if (!IsDefault(values))
      made_ = std::make_unique<Array>(values);
    return *this;
  }

  const Array& Get() const { return made_ ? *made_ : Defaults::kValue; }
  // Makes the block with the defaults on the first call.
  Array& Edit() {
    if (!made_) made_ = std::make_unique<Array>(Defaults::kValue);
    return *made_;
  }
  bool IsMade() const { return made_ != nullptr; }
  // Back to the defaults; a made block is kept for the next write.
  void Clear() {
    if (made_) *made_ = Defaults::kValue;
  }
  // Back to the defaults, and the memory given back.
  void Release() { made_.reset(); }

  static constexpr size_type size() { return N; }
  const T& operator[](size_type i) const { return Get()[i]; }
  T& operator[](size_type i) { return Edit()[i]; }
  const_iterator begin() const { return Get().begin(); }
  const_iterator end() const { return Get().end(); }
  iterator begin() { return Edit().begin(); }
  iterator end() { return Edit().end(); }
  void fill(const T& value) {
    Array values;
    values.fill(value);
    *this = values;
  }

  friend bool operator==(const TArrayOnWrite& a, const TArrayOnWrite& b) { return a.Get() == b.Get(); }
  friend bool operator==(const TArrayOnWrite& a, const Array& b) { return a.Get() == b; }

 private:
  static bool IsDefault(const Array& values) {
    return std::memcmp(values.data(), Defaults::kValue.data(), sizeof(Array)) == 0;
  }

  std::unique_ptr<Array> made_;
};

}  // namespace orven
