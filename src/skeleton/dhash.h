// A two-way map: each key stands for one value and each value for one key.
#pragma once

#include <stdexcept>
#include <unordered_map>

// Stores a pair in two hash maps, one per direction, so that a search from either side is a hash
// lookup; get and getKey throw on a missing entry, while removeKey ignores one.
template <class A, class B>
class DHash {
public:
  void put(const A& a, const B& b) {
    forward_[a] = b;
    reverse_[b] = a;
  }
  const B& get(const A& a) const {
    const auto it = forward_.find(a);
    if (it == forward_.end()) throw std::runtime_error("DHash does not contain key!");
    // The reference points into the map and lasts only until the entry is erased.
    return it->second;
  }
  const A& getKey(const B& b) const {
    const auto it = reverse_.find(b);
    if (it == reverse_.end()) throw std::runtime_error("DHash does not contain key!");
    return it->second;
  }
  void removeKey(const A& a) {
    const auto it = forward_.find(a);
    if (it == forward_.end()) return;
    // The reverse entry goes first, because it->second lives in the forward entry.
    reverse_.erase(it->second);
    forward_.erase(it);
  }
  bool containsKey(const A& a) const { return forward_.count(a) != 0; }
  bool containsValue(const B& b) const { return reverse_.count(b) != 0; }
  std::size_t size() const { return forward_.size(); }

private:
  std::unordered_map<A, B> forward_;
  std::unordered_map<B, A> reverse_;
};
