/*
 * Keeps elements in a reference-counted heap block that copies of an array share. Const access
 * reads the block directly, while changes go through mutableData() or grow(), which call
 * reallocate() to make a private copy when the count is not 1. Element destruction happens in
 * destroyTail() and release(), the latter freeing the block when its last holder lets go. A null
 * m_buf stands for an empty array without storage, so size and capacity both read as 0. Inserting
 * and removing are built on these few private steps.
 */
#pragma once
// OdArray<T>: the platform's dynamic array. Copies share one buffer until one of them changes
// (copy-on-write), so arrays pass by value cheaply. Index errors throw OdError_InvalidIndex.
//
// Any non-const access (operator[], at, begin, getPtr on a non-const array) first makes the
// buffer this array's own; a reference or iterator obtained earlier stays valid only until the
// array is copied or resized.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "od/base/OdError.h"
#include "od/base/OdTypes.h"

template <class T>
class OdArray {
public:
  using size_type = unsigned int;
  using value_type = T;
  using reference = T&;
  using const_reference = const T&;
  using iterator = T*;
  using const_iterator = const T*;

  OdArray() = default;
  // Reserves room for physicalLength elements; the array starts empty.
  explicit OdArray(size_type physicalLength, int growLength = 8) {
    (void)growLength;
    // Only capacity is set here; size() stays 0, so indexing still throws until elements are
    // added. growLength has no effect.
    reserve(physicalLength);
  }
  OdArray(std::initializer_list<T> values) {
    reserve(static_cast<size_type>(values.size()));
    for (const T& v : values) push_back(v);
  }
  // The constraint keeps integers out: for OdArray<int>(10, 8) this template would match better
  // than the capacity constructor, but an int cannot be dereferenced.
  template <class It>
    requires requires(It it) { *it; ++it; }
  OdArray(It first, It last) {
    for (; first != last; ++first) push_back(*first);
  }
  OdArray(const OdArray& other) : m_buf(other.m_buf) {
    // Relaxed order is enough, because the source array already holds a reference that keeps the
    // buffer alive.
    if (m_buf) m_buf->refs.fetch_add(1, std::memory_order_relaxed);
  }
  OdArray(OdArray&& other) noexcept : m_buf(std::exchange(other.m_buf, nullptr)) {}
  ~OdArray() { release(); }

  OdArray& operator=(const OdArray& other) {
    // Comparing buffers rather than addresses covers self-assignment and arrays that already
    // share. The new reference is taken before the old one is dropped.
    if (m_buf != other.m_buf) {
      if (other.m_buf) other.m_buf->refs.fetch_add(1, std::memory_order_relaxed);
      release();
      m_buf = other.m_buf;
    }
    return *this;
  }
  OdArray& operator=(OdArray&& other) noexcept {
    if (this != &other) {
      release();
      m_buf = std::exchange(other.m_buf, nullptr);
    }
    return *this;
  }

  // --- size
  size_type size() const { return m_buf ? m_buf->size : 0; }
  size_type length() const { return size(); }
  size_type logicalLength() const { return size(); }
  size_type physicalLength() const { return m_buf ? m_buf->capacity : 0; }
  bool isEmpty() const { return size() == 0; }
  bool empty() const { return size() == 0; }

  // --- element access (checked)
  const T& operator[](size_type index) const { return data()[checked(index)]; }
  T& operator[](size_type index) {
    // The index is tested before mutableData(), so a bad index throws without first copying a
    // shared buffer.
    checked(index);
    return mutableData()[index];
  }
  const T& at(size_type index) const { return (*this)[index]; }
  T& at(size_type index) { return (*this)[index]; }
  const T& getAt(size_type index) const { return (*this)[index]; }
  OdArray& setAt(size_type index, const T& value) {
    (*this)[index] = value;
    return *this;
  }
  const T& first() const { return (*this)[0]; }
  T& first() { return (*this)[0]; }
  const T& last() const { return (*this)[lastIndex()]; }
  T& last() { return (*this)[lastIndex()]; }
  const T& front() const { return first(); }
  T& front() { return first(); }
  const T& back() const { return last(); }
  T& back() { return last(); }

  // getPtr has a const form only, so even on a non-const array it returns the possibly shared
  // buffer without making a copy. The non-const asArrayPtr and data do make the buffer private.
  const T* getPtr() const { return data(); }
  const T* asArrayPtr() const { return data(); }
  T* asArrayPtr() { return mutableData(); }
  const T* data() const { return m_buf ? itemsOf(m_buf) : nullptr; }
  T* data() { return mutableData(); }

  // --- iteration
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }
  iterator begin() { return mutableData(); }
  iterator end() { return mutableData() + size(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // --- adding
  // Returns the index of the new element.
  size_type append(const T& value) {
    push_back(value);
    return size() - 1;
  }
  OdArray& append(const OdArray& other) {
    if (other.isEmpty()) return *this;
    // When other is *this, keep holds the old elements while this array moves to a new buffer, so
    // the loop runs over a fixed sequence and ends.
    const OdArray keep(other);  // other may be *this
    reserve(size() + keep.size());
    for (const T& v : keep) push_back(v);
    return *this;
  }
  void push_back(const T& value) {
    // The fast path needs a sole owner, a spare slot and a value from outside the buffer. Size
    // goes up only after construction, so a throwing copy leaves the array unchanged.
    if (m_buf && m_buf->refs.load(std::memory_order_acquire) == 1 && m_buf->size < m_buf->capacity &&
        !aliases(value)) {
      ::new (itemsOf(m_buf) + m_buf->size) T(value);
      ++m_buf->size;
      return;
    }
    T copy(value);  // value may live in this array's buffer
    grow(size() + 1);
    ::new (itemsOf(m_buf) + m_buf->size) T(std::move(copy));
    ++m_buf->size;
  }
  void push_back(T&& value) {
    // The value is moved out before grow(), which may free the buffer it lives in.
    T moved(std::move(value));
    grow(size() + 1);
    ::new (itemsOf(m_buf) + m_buf->size) T(std::move(moved));
    ++m_buf->size;
  }
  // index may equal size() (append); beyond that throws OdError_InvalidIndex.
  OdArray& insertAt(size_type index, const T& value) {
    if (index > size()) throw OdError_InvalidIndex();
    T copy(value);
    push_back(std::move(copy));
    T* p = itemsOf(m_buf);
    // The new element was appended last and is rotated into place. Inserting x at 1 in [a, b, d]
    // gives [a, b, d, x] and then [a, x, b, d].
    std::rotate(p + index, p + size() - 1, p + size());
    return *this;
  }
  iterator insert(const_iterator before, const T& value) {
    const size_type index = indexOf(before);
    insertAt(index, value);
    return begin() + index;
  }

  // --- removing
  OdArray& removeAt(size_type index) {
    const size_type n = size();
    checked(index);
    T* p = mutableData();
    // Later elements shift down by one, which leaves a moved-from slot at the end for
    // destroyTail() to destroy.
    for (size_type i = index + 1; i < n; ++i) p[i - 1] = std::move(p[i]);
    destroyTail(n - 1);
    return *this;
  }
  OdArray& removeFirst() { return removeAt(0); }
  OdArray& removeLast() { return removeAt(lastIndex()); }
  // Removes the elements [startIndex, endIndex], both included.
  OdArray& removeSubArray(size_type startIndex, size_type endIndex) {
    const size_type n = size();
    if (startIndex > endIndex || endIndex >= n) throw OdError_InvalidIndex();
    const size_type gap = endIndex - startIndex + 1;
    T* p = mutableData();
    // With n = 6, removing [1, 3] gives gap = 3: elements 4 and 5 move to 1 and 2, and the size
    // becomes 3.
    for (size_type i = endIndex + 1; i < n; ++i) p[i - gap] = std::move(p[i]);
    destroyTail(n - gap);
    return *this;
  }
  // Removes the first element equal to value at or after start; false when there is none.
  bool remove(const T& value, size_type start = 0) {
    size_type at = 0;
    if (!find(value, at, start)) return false;
    removeAt(at);
    return true;
  }
  iterator erase(const_iterator where) {
    // The position is turned into an index first, since removeAt() may replace the buffer and
    // leave the iterator pointing at the old one. Passing end() throws.
    const size_type index = indexOf(where);
    removeAt(index);
    return begin() + index;
  }
  iterator erase(const_iterator first, const_iterator last) {
    const size_type a = indexOf(first);
    const size_type b = indexOf(last);
    if (a > b) throw OdError_InvalidIndex();
    // The range is half-open here but inclusive in removeSubArray(), hence b - 1; an empty range
    // removes nothing.
    if (a < b) removeSubArray(a, b - 1);
    return begin() + a;
  }
  void pop_back() { removeLast(); }
  OdArray& clear() {
    // A sole owner keeps its capacity for reuse. A sharing array just lets go, which leaves the
    // other holders' elements alone and its own capacity at 0.
    if (m_buf && m_buf->refs.load(std::memory_order_acquire) == 1)
      destroyTail(0);
    else
      release();
    return *this;
  }

  // --- searching
  bool find(const T& value, size_type& foundAt, size_type start = 0) const {
    // A start at or past size() finds nothing, and foundAt is written only on success.
    for (size_type i = start; i < size(); ++i) {
      if (data()[i] == value) {
        foundAt = i;
        return true;
      }
    }
    return false;
  }
  bool contains(const T& value, size_type start = 0) const {
    size_type at = 0;
    return find(value, at, start);
  }

  // --- reshaping
  OdArray& reverse() {
    if (size() > 1) std::reverse(begin(), end());
    return *this;
  }
  OdArray& swap(size_type i, size_type j) {
    checked(i);
    checked(j);
    // Whichever index call runs first makes the buffer private, so both references point into the
    // same block.
    if (i != j) std::swap((*this)[i], (*this)[j]);
    return *this;
  }
  void swap(OdArray& other) noexcept { std::swap(m_buf, other.m_buf); }
  // New elements are value-initialised (or copies of value).
  OdArray& resize(size_type n) {
    if (n < size()) {
      // The buffer must be private before the tail is destroyed, or other arrays sharing it would
      // lose elements they still count.
      mutableData();
      destroyTail(n);
    } else if (n > size()) {
      grow(n);
      while (m_buf->size < n) {
        ::new (itemsOf(m_buf) + m_buf->size) T();
        ++m_buf->size;
      }
    }
    return *this;
  }
  OdArray& resize(size_type n, const T& value) {
    if (n <= size()) return resize(n);
    // The copy is taken before grow(), as value may be an element of this array.
    const T copy(value);
    grow(n);
    while (m_buf->size < n) {
      ::new (itemsOf(m_buf) + m_buf->size) T(copy);
      ++m_buf->size;
    }
    return *this;
  }
  OdArray& setLogicalLength(size_type n) { return resize(n); }
  OdArray& reserve(size_type n) {
    // A shared buffer that is already large enough stays shared; the first change separates it.
    if (n > physicalLength()) reallocate(n);
    return *this;
  }
  // Sets the capacity; shrinking below the size drops the elements past it.
  OdArray& setPhysicalLength(size_type n) {
    // Dropping the surplus first matters, because reallocate() does not go below the current size.
    if (n < size()) resize(n);
    if (n == 0) {
      release();
    } else if (n != physicalLength()) {
      reallocate(n);
    }
    return *this;
  }
  OdArray& setGrowLength(int) { return *this; }
  template <class It>
  OdArray& assign(It first, It last) {
    // The new content is built completely before the swap, so the iterators may point into this
    // array.
    OdArray fresh(first, last);
    swap(fresh);
    return *this;
  }

  bool operator==(const OdArray& other) const {
    // A shared buffer counts as equal without comparing elements; otherwise both lengths and
    // elements must match.
    return m_buf == other.m_buf || std::equal(begin(), end(), other.begin(), other.end());
  }
  bool operator!=(const OdArray& other) const { return !(*this == other); }

  // True when this array and other share one buffer (for tests of the sharing itself).
  bool sharesBufferWith(const OdArray& other) const { return m_buf && m_buf == other.m_buf; }

private:
  // Header placed in front of the elements. refs starts at 1 for the array that allocates it, and
  // size counts the constructed elements; slots from size to capacity are raw memory.
  struct Buffer {
    std::atomic<int> refs{1};
    size_type size = 0;
    size_type capacity = 0;
  };
  static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned element types");
  // Element storage follows the header; the header's size is rounded up to keep the elements
  // aligned.
  static constexpr std::size_t kHeader =
      (sizeof(Buffer) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

  static Buffer* allocate(size_type capacity) {
    void* raw = ::operator new(kHeader + sizeof(T) * static_cast<std::size_t>(capacity));
    static_assert(kHeader >= sizeof(Buffer));
    Buffer* b = ::new (raw) Buffer();
    b->capacity = capacity;
    return b;
  }
  static T* itemsOf(Buffer* b) { return reinterpret_cast<T*>(reinterpret_cast<char*>(b) + kHeader); }

  size_type checked(size_type index) const {
    if (index >= size()) throw OdError_InvalidIndex();
    return index;
  }
  size_type lastIndex() const {
    if (isEmpty()) throw OdError_InvalidIndex();
    return size() - 1;
  }
  // Accepts the end position as well, giving size(). It reads through the const data(), so it does
  // not itself replace the buffer.
  size_type indexOf(const_iterator it) const {
    const T* base = data();
    if (it < base || it > base + size()) throw OdError_InvalidIndex();
    return static_cast<size_type>(it - base);
  }
  bool aliases(const T& value) const {
    const T* p = std::addressof(value);
    return m_buf && !std::less<const T*>()(p, data()) && std::less<const T*>()(p, data() + size());
  }

  void release() {
    if (!m_buf) return;
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder.
    // Acquire-release order makes the other holders' earlier work visible before destruction.
    if (m_buf->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      T* p = itemsOf(m_buf);
      std::destroy(p, p + m_buf->size);
      m_buf->~Buffer();
      ::operator delete(static_cast<void*>(m_buf));
    }
    m_buf = nullptr;
  }
  // A buffer of this array's own with room for at least capacity elements.
  void reallocate(size_type capacity) {
    // Taking the larger of the two means that no element is lost when a smaller capacity is asked
    // for.
    Buffer* fresh = allocate(std::max(capacity, size()));
    T* dst = itemsOf(fresh);
    const bool own = m_buf && m_buf->refs.load(std::memory_order_acquire) == 1;
    try {
      for (size_type i = 0; i < size(); ++i) {
        // Elements of a shared buffer must be copied, since others still read them. A sole owner
        // moves them, but only if the move cannot throw or no copy exists, so a failed copy leaves
        // the old buffer intact.
        if (own)
          ::new (dst + i) T(std::move_if_noexcept(itemsOf(m_buf)[i]));
        else
          ::new (dst + i) T(itemsOf(m_buf)[i]);
        // Counting each finished element tells the catch block exactly how many to destroy.
        fresh->size = i + 1;
      }
    } catch (...) {
      std::destroy(dst, dst + fresh->size);
      fresh->~Buffer();
      ::operator delete(static_cast<void*>(fresh));
      throw;
    }
    release();
    m_buf = fresh;
  }
  void grow(size_type needed) {
    if (m_buf && m_buf->refs.load(std::memory_order_acquire) == 1 && needed <= m_buf->capacity) return;
    size_type cap = physicalLength();
    // Growth is by half plus 4, so single appends give capacities 4, 10, 19. A shared buffer with
    // enough room is copied at its present capacity.
    if (needed > cap) cap = std::max<size_type>(needed, cap + cap / 2 + 4);
    reallocate(cap);
  }
  T* mutableData() {
    if (!m_buf) return nullptr;
    // The private copy keeps the capacity, so room reserved earlier is not lost when sharing ends.
    if (m_buf->refs.load(std::memory_order_acquire) != 1) reallocate(m_buf->capacity);
    return itemsOf(m_buf);
  }
  // Drops elements from index n on; the buffer must be this array's own.
  void destroyTail(size_type n) {
    T* p = itemsOf(m_buf);
    std::destroy(p + n, p + m_buf->size);
    m_buf->size = n;
  }

  Buffer* m_buf = nullptr;
};

using OdIntArray = OdArray<int>;
using OdInt8Array = OdArray<OdInt8>;
using OdInt16Array = OdArray<OdInt16>;
using OdInt32Array = OdArray<OdInt32>;
using OdInt64Array = OdArray<OdInt64>;
using OdUInt8Array = OdArray<OdUInt8>;
using OdUInt16Array = OdArray<OdUInt16>;
using OdUInt32Array = OdArray<OdUInt32>;
using OdUInt64Array = OdArray<OdUInt64>;
using OdDoubleArray = OdArray<double>;
using OdBoolArray = OdArray<bool>;
using OdStringArray = OdArray<OdString>;
