#pragma once
// A text field that costs one pointer while it is empty and one small block
// when it is not: the length and the bytes with a closing zero, in one
// allocation. Records held by the hundred thousand (the resources of a
// loaded project) carry a dozen and more texts of which most stay empty, and
// a std::string costs 32 bytes even then.
//
// It reads as a std::string does (size, c_str, find, substr, comparisons,
// +, conversions to std::string_view and std::string) and is written by
// assignment, +=, clear and the like, so the record's fields keep their
// interface. What it does not give is a std::string& of itself: a function
// that fills a std::string& gets a local string, which is then assigned.

#include <compare>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace orven {

class TLeanString {
 public:
  using size_type = std::size_t;
  static constexpr size_type npos = std::string::npos;

  TLeanString() noexcept = default;
  explicit TLeanString(std::string_view text) { Assign(text); }
  explicit TLeanString(const std::string& text) { Assign(text); }
  explicit TLeanString(const char* text) { Assign(text); }
  TLeanString(const TLeanString& other) { Assign(other.view()); }
  TLeanString(TLeanString&&) noexcept = default;
  TLeanString& operator=(const TLeanString& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }
  TLeanString& operator=(TLeanString&&) noexcept = default;
  TLeanString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  TLeanString& operator=(const std::string& text) {
    Assign(text);
    return *this;
  }
  TLeanString& operator=(const char* text) {
    Assign(text);
    return *this;
  }
  TLeanString& operator=(char c) {
    Assign(std::string_view(&c, 1));
    return *this;
  }

  // ---- reading ------------------------------------------------------------
  size_type size() const noexcept {
    if (!rep_) return 0;
    std::uint32_t n;
    std::memcpy(&n, rep_.get(), sizeof n);
    return n;
  }
  size_type length() const noexcept { return size(); }
  bool empty() const noexcept { return !rep_; }
  const char* data() const noexcept { return rep_ ? rep_.get() + kHeader : ""; }
  const char* c_str() const noexcept { return data(); }
  std::string_view view() const noexcept { return {data(), size()}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const noexcept { return view(); }
  operator std::string() const { return str(); }
  const char* begin() const noexcept { return data(); }
  const char* end() const noexcept { return data() + size(); }
  char operator[](size_type i) const noexcept { return data()[i]; }
  char front() const noexcept { return data()[0]; }
  char back() const noexcept { return data()[size() - 1]; }
  std::string substr(size_type pos = 0, size_type n = npos) const {
    return std::string(view().substr(pos, n));
  }
  size_type find(std::string_view s, size_type pos = 0) const noexcept { return view().find(s, pos); }
  size_type find(char c, size_type pos = 0) const noexcept { return view().find(c, pos); }
  size_type rfind(std::string_view s, size_type pos = npos) const noexcept { return view().rfind(s, pos); }
  size_type rfind(char c, size_type pos = npos) const noexcept { return view().rfind(c, pos); }
  size_type find_first_of(std::string_view s, size_type pos = 0) const noexcept {
    return view().find_first_of(s, pos);
  }
  size_type find_first_not_of(std::string_view s, size_type pos = 0) const noexcept {
    return view().find_first_not_of(s, pos);
  }
  size_type find_first_not_of(char c, size_type pos = 0) const noexcept {
    return view().find_first_not_of(c, pos);
  }
  size_type find_last_of(std::string_view s, size_type pos = npos) const noexcept {
    return view().find_last_of(s, pos);
  }
  size_type find_last_not_of(std::string_view s, size_type pos = npos) const noexcept {
    return view().find_last_not_of(s, pos);
  }
  int compare(std::string_view s) const noexcept { return view().compare(s); }
  bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
  bool starts_with(char c) const noexcept { return view().starts_with(c); }
  bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
  bool ends_with(char c) const noexcept { return view().ends_with(c); }

  // ---- writing --------------------------------------------------------------
  void clear() noexcept { rep_.reset(); }
  void assign(std::string_view text) { Assign(text); }
  TLeanString& append(std::string_view text) {
    if (!text.empty()) Assign(str().append(text));
    return *this;
  }
  TLeanString& operator+=(std::string_view text) { return append(text); }
  TLeanString& operator+=(const std::string& text) { return append(text); }
  TLeanString& operator+=(const char* text) { return append(text); }
  TLeanString& operator+=(char c) { return append(std::string_view(&c, 1)); }
  void push_back(char c) { append(std::string_view(&c, 1)); }
  void pop_back() { erase(size() - 1, 1); }
  TLeanString& erase(size_type pos = 0, size_type n = npos) {
    std::string s = str();
    s.erase(pos, n);
    Assign(s);
    return *this;
  }
  TLeanString& insert(size_type pos, std::string_view text) {
    std::string s = str();
    s.insert(pos, text);
    Assign(s);
    return *this;
  }
  void resize(size_type n, char c = '\0') {
    std::string s = str();
    s.resize(n, c);
    Assign(s);
  }
  void swap(TLeanString& other) noexcept { rep_.swap(other.rep_); }

  friend bool operator==(const TLeanString& a, const TLeanString& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const TLeanString& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const TLeanString& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const TLeanString& a, const char* b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const TLeanString& a, const TLeanString& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const TLeanString& a, std::string_view b) noexcept {
    return a.view() <=> b;
  }
  friend std::strong_ordering operator<=>(const TLeanString& a, const std::string& b) noexcept {
    return a.view() <=> std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const TLeanString& a, const char* b) noexcept {
    return a.view() <=> std::string_view(b);
  }

  friend std::string operator+(const TLeanString& a, std::string_view b) { return a.str().append(b); }
  friend std::string operator+(const TLeanString& a, const std::string& b) { return a.str().append(b); }
  friend std::string operator+(const TLeanString& a, const char* b) { return a.str().append(b); }
  friend std::string operator+(const TLeanString& a, char b) { return a.str() + b; }
  friend std::string operator+(const TLeanString& a, const TLeanString& b) {
    return a.str().append(b.view());
  }
  friend std::string operator+(std::string_view a, const TLeanString& b) {
    return std::string(a).append(b.view());
  }
  friend std::string operator+(const std::string& a, const TLeanString& b) {
    return std::string(a).append(b.view());
  }
  friend std::string operator+(std::string&& a, const TLeanString& b) {
    return std::move(a.append(b.view()));
  }
  friend std::string operator+(const char* a, const TLeanString& b) {
    return std::string(a).append(b.view());
  }
  friend std::string operator+(char a, const TLeanString& b) { return a + b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const TLeanString& s) { return out << s.view(); }

 private:
  static constexpr size_type kHeader = sizeof(std::uint32_t);
  void Assign(std::string_view text) {
    if (text.empty()) {
      rep_.reset();
      return;
    }
    const auto n = static_cast<std::uint32_t>(text.size());
    auto rep = std::make_unique_for_overwrite<char[]>(kHeader + text.size() + 1);
    std::memcpy(rep.get(), &n, sizeof n);
    std::memcpy(rep.get() + kHeader, text.data(), text.size());
    rep[kHeader + text.size()] = '\0';
    rep_ = std::move(rep);
  }

  std::unique_ptr<char[]> rep_;
};

}  // namespace orven
