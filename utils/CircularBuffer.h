// A ring buffer of fixed capacity, pushed and popped at both ends. Pushing onto a full buffer
// overwrites the element at the other end, so the newest `Capacity` elements are kept. It never
// allocates after construction except in ToArray.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "utils/Exceptions.h"

namespace Talwick::TalwickUtils {

// Keeps elements in a fixed vector with start_ at the front element and end_ one past the back,
// both wrapping at the capacity. Pushes and pops move these two indices and never shift elements.
// Reading in order goes through two segments, which ToArray and the iterator share. Since start_
// equals end_ both when empty and when full, size_ tells the two apart and must change with every
// push and pop.
template <class T>
class CircularBuffer {
public:
    // A stretch of the internal array: `count` elements from `offset`.
    struct ArraySegment {
        // Points into the buffer's own storage, so a segment must not outlive the buffer, and
        // later pushes or pops show through it.
        const T* array = nullptr;
        int offset = 0;
        int count = 0;
        std::span<const T> Span() const {
            return count == 0 ? std::span<const T>() : std::span<const T>(array + offset, count);
        }
    };

    explicit CircularBuffer(int capacity) : CircularBuffer(capacity, std::vector<T>{}) {}

    CircularBuffer(int capacity, const std::vector<T>& items) {
        if (capacity <= 0) {
            throw ArgumentException("Circular buffer cannot have negative or zero capacity.",
                                    "capacity");
        }
        if (static_cast<int>(items.size()) > capacity) {
            throw ArgumentException("Too many items to fit circular buffer", "items");
        }
        // All slots exist from the start, so T needs a default value and must be copyable.
        buffer_.assign(static_cast<std::size_t>(capacity), T{});
        for (std::size_t i = 0; i < items.size(); ++i) buffer_[i] = items[i];
        start_ = 0;
        size_ = static_cast<int>(items.size());
        // A full buffer wraps end_ to 0, because the capacity itself is not a valid slot.
        end_ = size_ == capacity ? 0 : size_;
    }

    int Capacity() const { return static_cast<int>(buffer_.size()); }
    int Size() const { return size_; }
    bool IsFull() const { return size_ == Capacity(); }
    bool IsEmpty() const { return size_ == 0; }

    const T& Front() const {
        ThrowIfEmpty("Cannot access an empty buffer.");
        return buffer_[static_cast<std::size_t>(start_)];
    }
    const T& Back() const {
        ThrowIfEmpty("Cannot access an empty buffer.");
        // The back lies one slot before end_; when end_ is 0 that is the last slot, so capacity 5
        // gives slot 4.
        return buffer_[static_cast<std::size_t>((end_ != 0 ? end_ : Capacity()) - 1)];
    }

    // Index 0 is the front.
    T& operator[](int index) { return buffer_[Checked(index)]; }
    const T& operator[](int index) const { return buffer_[Checked(index)]; }

    void PushBack(T item) {
        // Taken before the indices move, since it decides whether an element is being replaced.
        const bool full = IsFull();
        buffer_[static_cast<std::size_t>(end_)] = std::move(item);
        Increment(end_);
        if (full) {
            // The write hit the old front, so the front moves on to the next oldest element and
            // the size stays the same.
            start_ = end_;
        } else {
            ++size_;
        }
    }

    void PushFront(T item) {
        const bool full = IsFull();
        // start_ is on an occupied slot, so it steps back before the write, whereas PushBack
        // writes first and then steps.
        Decrement(start_);
        buffer_[static_cast<std::size_t>(start_)] = std::move(item);
        if (full) {
            // The write replaced the old back, so end_ moves to the new front's slot, as in any
            // full buffer.
            end_ = start_;
        } else {
            ++size_;
        }
    }

    void PopBack() {
        ThrowIfEmpty("Cannot take elements from an empty buffer.");
        Decrement(end_);
        // Overwriting the slot releases whatever the element held now, not when the slot is next
        // reused.
        buffer_[static_cast<std::size_t>(end_)] = T{};
        --size_;
    }

    void PopFront() {
        ThrowIfEmpty("Cannot take elements from an empty buffer.");
        buffer_[static_cast<std::size_t>(start_)] = T{};
        Increment(start_);
        --size_;
    }

    void Clear() {
        start_ = end_ = size_ = 0;
        for (T& slot : buffer_) slot = T{};
    }

    std::vector<T> ToArray() const {
        std::vector<T> out;
        out.reserve(static_cast<std::size_t>(size_));
        // The segments come in front-to-back order, so appending them undoes the wrap.
        for (const ArraySegment& s : ToArraySegments()) {
            for (const T& item : s.Span()) out.push_back(item);
        }
        return out;
    }

    // Exactly two segments that hold the elements front to back; the second is empty unless the
    // elements wrap around the end of the internal array.
    std::array<ArraySegment, 2> ToArraySegments() const { return {ArrayOne(), ArrayTwo()}; }

    // Front to back over the segments taken when the walk begins.
    class Iterator {
    public:
        Iterator(std::array<ArraySegment, 2> segments, int segment, int i)
            : segments_(segments), segment_(segment), i_(i) {
            // Moves past empty segments at once, so on an empty buffer begin() lands on segment 2,
            // index 0 and equals end().
            Skip();
        }
        const T& operator*() const {
            const ArraySegment& s = segments_[static_cast<std::size_t>(segment_)];
            return s.array[s.offset + i_];
        }
        Iterator& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        // Compares positions only, so it is meaningful just for iterators of the same buffer.
        bool operator==(const Iterator& o) const { return segment_ == o.segment_ && i_ == o.i_; }

    private:
        void Skip() {
            while (segment_ < 2 && i_ >= segments_[static_cast<std::size_t>(segment_)].count) {
                ++segment_;
                i_ = 0;
            }
        }
        std::array<ArraySegment, 2> segments_;
        int segment_;
        int i_;
    };
    Iterator begin() const { return Iterator(ToArraySegments(), 0, 0); }
    Iterator end() const { return Iterator(ToArraySegments(), 2, 0); }

    // Slots as they are, for tests of what a pop leaves behind.
    const std::vector<T>& RawSlots() const { return buffer_; }

private:
    void ThrowIfEmpty(const char* message) const {
        if (IsEmpty()) throw InvalidOperationException(message);
    }
    void Increment(int& index) const {
        if (++index == Capacity()) index = 0;
    }
    void Decrement(int& index) const {
        // Wraps before subtracting, so 0 becomes the last slot and the index never goes negative.
        if (index == 0) index = Capacity();
        --index;
    }
    int InternalIndex(int index) const {
        // With capacity 5 and start_ 3, index 1 maps to slot 4, while index 3 passes the end and
        // maps to 3 + 3 - 5 = 1.
        return start_ + (index < Capacity() - start_ ? index : index - Capacity());
    }
    std::size_t Checked(int index) const {
        if (IsEmpty()) {
            throw IndexOutOfRangeException("Cannot access index " + std::to_string(index) +
                                           ". Buffer is empty");
        }
        // Checked against the size, not the capacity, so slots without an element can't be
        // reached.
        if (index >= size_) {
            throw IndexOutOfRangeException("Cannot access index " + std::to_string(index) +
                                           ". Buffer size is " + std::to_string(size_));
        }
        if (index < 0) {
            throw IndexOutOfRangeException("Cannot access index " + std::to_string(index) + ".");
        }
        return static_cast<std::size_t>(InternalIndex(index));
    }
    ArraySegment ArrayOne() const {
        if (IsEmpty()) return {};
        if (start_ < end_) return {buffer_.data(), start_, end_ - start_};
        // Here the elements wrap or the buffer is full, so the first stretch runs to the end of
        // the storage.
        return {buffer_.data(), start_, Capacity() - start_};
    }
    ArraySegment ArrayTwo() const {
        if (IsEmpty()) return {};
        if (start_ < end_) return {buffer_.data(), end_, 0};
        // The wrapped rest. With end_ at 0 the count is 0, as the first stretch already holds
        // everything.
        return {buffer_.data(), 0, end_};
    }

    std::vector<T> buffer_;
    int start_ = 0;
    int end_ = 0;
    int size_ = 0;
};

}  // namespace Talwick::TalwickUtils
