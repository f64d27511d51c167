#pragma once
// The entries of a price set: records in the set's order, each held apart,
// so that an entry put into the middle moves pointers, not records (a set
// of thousands of entries is filled one resource at a time). Reads like a
// vector of records: indexes, iterators to the records, insert and erase
// at a position; copies copy the records.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "model/records/kv_resurs_full.h"

namespace orven {

class TPriceEntries {
  using TSlots = std::vector<std::unique_ptr<TKvResursFull>>;

  template <typename TBase, typename TValue>
  class TIter {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TKvResursFull;
    using difference_type = std::ptrdiff_t;
    using pointer = TValue*;
    using reference = TValue&;

    TIter() = default;
    explicit TIter(TBase at) : at_(at) {}
    // An iterator converts to a const one.
    template <typename B, typename V>
    requires(std::is_convertible_v<B, TBase> && !std::is_same_v<B, TBase>) TIter(const TIter<B, V>& other)
        : at_(other.Base()) {}

    reference operator*() const { return **at_; }
    pointer operator->() const { return at_->get(); }
    reference operator[](difference_type n) const { return *at_[n]; }
    TIter& operator++() {
      ++at_;
      return *this;
    }
    TIter operator++(int) { return TIter(at_++); }
    TIter& operator--() {
      --at_;
      return *this;
    }
    TIter operator--(int) { return TIter(at_--); }
    TIter& operator+=(difference_type n) {
      at_ += n;
      return *this;
    }
    TIter& operator-=(difference_type n) {
      at_ -= n;
      return *this;
    }
    friend TIter operator+(TIter i, difference_type n) { return i += n; }
    friend TIter operator+(difference_type n, TIter i) { return i += n; }
    friend TIter operator-(TIter i, difference_type n) { return i -= n; }
    friend difference_type operator-(const TIter& a, const TIter& b) { return a.at_ - b.at_; }
    friend bool operator==(const TIter& a, const TIter& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const TIter& a, const TIter& b) { return a.at_ <=> b.at_; }
    TBase Base() const { return at_; }

   private:
    TBase at_{};
  };

 public:
  using value_type = TKvResursFull;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = TKvResursFull&;
  using const_reference = const TKvResursFull&;
  using iterator = TIter<TSlots::iterator, TKvResursFull>;
  using const_iterator = TIter<TSlots::const_iterator, const TKvResursFull>;

  TPriceEntries() = default;
  TPriceEntries(const TPriceEntries& other) { CopyFrom(other); }
  TPriceEntries& operator=(const TPriceEntries& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  TPriceEntries(TPriceEntries&&) noexcept = default;
  TPriceEntries& operator=(TPriceEntries&&) noexcept = default;
  TPriceEntries(std::initializer_list<TKvResursFull> records) { Assign(records.begin(), records.end()); }
  TPriceEntries(std::vector<TKvResursFull> records) {  // NOLINT: a vector of records reads as entries
    Take(std::move(records));
  }
  TPriceEntries& operator=(std::initializer_list<TKvResursFull> records) {
    Assign(records.begin(), records.end());
    return *this;
  }
  TPriceEntries& operator=(std::vector<TKvResursFull> records) {
    Take(std::move(records));
    return *this;
  }

  size_type size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  void clear() { slots_.clear(); }
  void reserve(size_type n) { slots_.reserve(n); }
  // New records cleared as a fresh record is.
  void resize(size_type n) {
    if (n < slots_.size()) {
      slots_.resize(n);
      return;
    }
    slots_.reserve(n);
    while (slots_.size() < n) slots_.push_back(std::make_unique<TKvResursFull>());
  }

  TKvResursFull& operator[](size_type i) { return *slots_[i]; }
  const TKvResursFull& operator[](size_type i) const { return *slots_[i]; }
  TKvResursFull& front() { return *slots_.front(); }
  const TKvResursFull& front() const { return *slots_.front(); }
  TKvResursFull& back() { return *slots_.back(); }
  const TKvResursFull& back() const { return *slots_.back(); }

  iterator begin() { return iterator(slots_.begin()); }
  iterator end() { return iterator(slots_.end()); }
  const_iterator begin() const { return const_iterator(slots_.cbegin()); }
  const_iterator end() const { return const_iterator(slots_.cend()); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  void push_back(const TKvResursFull& r) { slots_.push_back(std::make_unique<TKvResursFull>(r)); }
  void push_back(TKvResursFull&& r) { slots_.push_back(std::make_unique<TKvResursFull>(std::move(r))); }
  template <typename... A>
  TKvResursFull& emplace_back(A&&... args) {
    slots_.push_back(std::make_unique<TKvResursFull>(std::forward<A>(args)...));
    return *slots_.back();
  }
  iterator insert(const_iterator at, TKvResursFull r) {
    return iterator(slots_.insert(at.Base(), std::make_unique<TKvResursFull>(std::move(r))));
  }
  iterator erase(const_iterator at) { return iterator(slots_.erase(at.Base())); }
  iterator erase(const_iterator from, const_iterator to) {
    return iterator(slots_.erase(from.Base(), to.Base()));
  }

  // Sorts by moving the pointers; `less` compares two records.
  template <typename F>
  void Sort(F&& less) {
    std::sort(slots_.begin(), slots_.end(),
              [&less](const std::unique_ptr<TKvResursFull>& a, const std::unique_ptr<TKvResursFull>& b) {
                return less(*a, *b);
              });
  }
  // The position of a record of this set (by address), or -1.
  std::ptrdiff_t IndexOf(const TKvResursFull* r) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].get() == r) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }

 private:
  void CopyFrom(const TPriceEntries& other) {
    TSlots copy;
    copy.reserve(other.slots_.size());
    for (const auto& s : other.slots_) copy.push_back(std::make_unique<TKvResursFull>(*s));
    slots_ = std::move(copy);
  }
  template <typename It>
  void Assign(It from, It to) {
    TSlots made;
    for (; from != to; ++from) made.push_back(std::make_unique<TKvResursFull>(*from));
    slots_ = std::move(made);
  }
  void Take(std::vector<TKvResursFull> records) {
    TSlots made;
    made.reserve(records.size());
    for (TKvResursFull& r : records) made.push_back(std::make_unique<TKvResursFull>(std::move(r)));
    slots_ = std::move(made);
  }

  TSlots slots_;
};

}  // namespace orven
