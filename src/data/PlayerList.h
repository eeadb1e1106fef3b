// The player and team lists: growable arrays of object pointers that own
// their objects or only refer to them, chosen when the list is created.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "data/Errors.h"
#include "data/Player.h"

namespace qvl {

template <class T>
class ObjectList {
 public:
  // An owning list deletes an item when it is removed and all its items
  // when it is destroyed; a non-owning list only refers to them.
  explicit ObjectList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}
  ~ObjectList() { Clear(); }

  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;

  bool OwnsObjects() const noexcept { return FOwnsObjects; }
  int Count() const noexcept { return static_cast<int>(FItems.size()); }

  // The item at 0-based index; raises ListError "List index out of bounds
  // (index)" outside 0..Count-1.
  T* Items(int index) const {
    if (index < 0 || index >= Count())
      throw ListError("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[static_cast<size_t>(index)];
  }

  // Appends item; an owning list takes ownership of it.
  void Add(T* item) { FItems.push_back(item); }
  void Add(std::unique_ptr<T> item) {
    FItems.push_back(item.get());
    item.release();
  }

  void Clear() {
    if (FOwnsObjects)
      for (T* item : FItems) delete item;
    FItems.clear();
  }

  void Reserve(size_t n) { FItems.reserve(n); }

  // Makes items the list's items, in that order; an owning list takes
  // ownership of the new ones and deletes the old ones it no longer holds.
  void Replace(const std::vector<T*>& items) {
    if (FOwnsObjects) {
      std::vector<T*> keep(items);
      std::sort(keep.begin(), keep.end());
      for (T* item : FItems)
        if (!std::binary_search(keep.begin(), keep.end(), item)) delete item;
    }
    FItems = items;
  }

  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }

 private:
  bool FOwnsObjects;
  std::vector<T*> FItems;
};

class PlayerList : public ObjectList<Player> {
 public:
  using ObjectList::ObjectList;
};

// A team as the team views would show it: its title is the second text, one
// space and the first text. Nothing in a save file supplies teams, so the
// save's team list stays empty.
struct Team {
  std::string FirstText;
  std::string SecondText;
  std::string Title() const { return SecondText + " " + FirstText; }
};

class TeamList : public ObjectList<Team> {
 public:
  using ObjectList::ObjectList;
};

}  // namespace qvl
