#pragma once
// A list that accepts only objects of one class or its descendants and may
// own them. The item class is checked at run time, so one list type over a
// common root class serves lists of different item classes.

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "core/text/ui_text.h"

namespace orven {

// The list's messages, in the interface language.
inline constexpr TUiText kSpecListNilItem{"Элемент списка не может быть пустым",
                                          "Елемент списку не може бути порожнім"};
inline constexpr TUiText kSpecListUnknownClass{"Попытка добавить в список объект неизвестного класса",
                                               "Спроба додати до списку об'єкт невідомого класу"};
inline constexpr TUiText kSpecListIndexOutOfBounds{"Индекс вне границ списка", "Індекс поза межами списку"};

template <class Root>
class TSpecObjectList {
  static_assert(std::is_polymorphic_v<Root>, "the root class needs a virtual destructor");

 public:
  // The test that an object is of the item class or a descendant.
  using ItemClass = bool (*)(const Root&);
  template <class Item>
  static bool IsOf(const Root& object) {
    return dynamic_cast<const Item*>(&object) != nullptr;
  }

  TSpecObjectList(ItemClass item_class, bool owns_objects) : item_class_(item_class), owns_(owns_objects) {}
  template <class Item>
  static TSpecObjectList Of(bool owns_objects) {
    return TSpecObjectList(&IsOf<Item>, owns_objects);
  }
  TSpecObjectList(TSpecObjectList&&) noexcept = default;
  TSpecObjectList& operator=(TSpecObjectList&&) noexcept = default;
  TSpecObjectList(const TSpecObjectList&) = delete;
  TSpecObjectList& operator=(const TSpecObjectList&) = delete;
  ~TSpecObjectList() = default;

  bool OwnsObjects() const { return owns_; }

  // Appends and returns the index. An owning list takes the object over; a
  // list that does not own keeps the pointer only. Throws std::runtime_error
  // kSpecListNilItem for no object and kSpecListUnknownClass for an object
  // not of the item class (the object is then not taken over).
  int Add(Root* object) {
    Check(object);
    items_.emplace_back(object, Deleter{owns_});
    return Count() - 1;
  }
  // The same for an object handed over to an owning list. A list that does
  // not own would leave the object without an owner: std::logic_error.
  int Add(std::unique_ptr<Root> object) {
    Check(object.get());
    if (!owns_) throw std::logic_error("TSpecObjectList does not own its objects");
    items_.emplace_back(object.release(), Deleter{true});
    return Count() - 1;
  }

  // Throws std::runtime_error kSpecListIndexOutOfBounds outside 0..Count-1.
  void Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
  }
  Root* Items(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].get();
  }
  Root* operator[](int index) const { return Items(index); }

  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  // Sorts with a comparison function giving <0, 0 or >0.
  void Sort(const std::function<int(const Root&, const Root&)>& compare) {
    std::sort(items_.begin(), items_.end(),
              [&](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
  }

 private:
  // Frees an item only for a list that owns its objects.
  struct Deleter {
    bool owns = true;
    void operator()(Root* p) const {
      if (owns) std::default_delete<Root>()(p);
    }
  };

  void Check(const Root* object) const {
    if (object == nullptr) throw std::runtime_error(UiText(kSpecListNilItem));
    if (!item_class_(*object)) throw std::runtime_error(UiText(kSpecListUnknownClass));
  }
  void CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw std::runtime_error(UiText(kSpecListIndexOutOfBounds));
  }

  ItemClass item_class_;
  bool owns_;
  std::vector<std::unique_ptr<Root, Deleter>> items_;
};

}  // namespace orven
