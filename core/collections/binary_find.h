#pragma once
// The binary search shared by the sorted collections: the index of the
// matching element, or -(p + 1) where p is the place to insert it.

namespace orven {

// cmp(mid) compares the element at mid with the sought key: <0 when the
// element is smaller, 0 when equal, >0 when larger.
template <class Cmp>
int BinaryFind(int count, Cmp&& cmp) {
  int low = 0, high = count - 1;
  while (high >= low) {
    const int mid = low + (high - low) / 2;
    const int c = cmp(mid);
    if (c < 0) {
      low = mid + 1;
    } else if (c == 0) {
      return mid;
    } else {
      high = mid - 1;
    }
  }
  return -(low + 1);
}

}  // namespace orven
