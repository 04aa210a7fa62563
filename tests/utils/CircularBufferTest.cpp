// The ring buffer: overwrite at both ends, segments, and the exact messages of its errors.
#include <gtest/gtest.h>

#include "utils/CircularBuffer.h"

using Talwick::TalwickUtils::ArgumentException;
using Talwick::TalwickUtils::CircularBuffer;
using Talwick::TalwickUtils::IndexOutOfRangeException;
using Talwick::TalwickUtils::InvalidOperationException;

namespace {

// Reads through the iterators, so a comparison with ToArray checks two separate ways of producing
// the same order.
std::vector<int> Walk(const CircularBuffer<int>& b) {
    std::vector<int> out;
    for (int v : b) out.push_back(v);
    return out;
}

// Joins the segments front to back; an empty segment adds nothing, so the result should equal
// ToArray whether or not the contents wrap.
std::vector<int> Segments(const CircularBuffer<int>& b) {
    std::vector<int> out;
    for (const auto& s : b.ToArraySegments())
        out.insert(out.end(), s.Span().begin(), s.Span().end());
    return out;
}

TEST(CircularBuffer, OverwritesTheOtherEndWhenFull) {
    CircularBuffer<int> b(3);
    // The fourth push finds three slots taken and replaces the oldest value, 1, leaving 2 as the
    // front and 4 as the back.
    for (int v : {1, 2, 3, 4}) b.PushBack(v);
    EXPECT_TRUE(b.IsFull());
    EXPECT_EQ(b.Front(), 2);
    EXPECT_EQ(b.Back(), 4);
    EXPECT_EQ(b.ToArray(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Walk(b), b.ToArray());
    // Wrapped: two non-empty segments that together are the elements in order.
    auto segs = b.ToArraySegments();
    EXPECT_GT(segs[0].count, 0);
    EXPECT_GT(segs[1].count, 0);
    EXPECT_EQ(Segments(b), b.ToArray());

    // The front value 2 was the second one pushed, so it sits in raw slot 1, and that is the slot
    // the pop must reset.
    b.PopFront();
    EXPECT_EQ(b.ToArray(), (std::vector<int>{3, 4}));
    EXPECT_EQ(b.RawSlots()[1], 0);  // the freed slot holds the default again

    // Three items fill the capacity at construction, so the very next push overwrites: PushFront
    // drops the back value 3, PushBack further down drops the front value 1.
    CircularBuffer<int> full(3, {1, 2, 3});
    full.PushFront(0);
    EXPECT_EQ(full.ToArray(), (std::vector<int>{0, 1, 2}));
    CircularBuffer<int> again(3, {1, 2, 3});
    again.PushBack(4);
    EXPECT_EQ(again.ToArray(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(again.ToArraySegments()[0].count + again.ToArraySegments()[1].count, 3);
}

// Stays within the capacity of 4, so nothing is overwritten: the pushes build 0, 1, 2, 3, PopBack
// removes 3 and 9 takes its place.
TEST(CircularBuffer, MixedPushesAndPopsKeepOrderAndIndexing) {
    CircularBuffer<int> b(4);
    b.PushBack(2);
    b.PushFront(1);
    b.PushBack(3);
    b.PushFront(0);
    b.PopBack();
    b.PushBack(9);
    EXPECT_EQ(b.ToArray(), (std::vector<int>{0, 1, 2, 9}));
    // Indices count from the front, not from the raw slots, so writing index 3 of four elements
    // must also change Back.
    b[3] = 7;
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[3], 7);
    EXPECT_EQ(b.Back(), 7);
    CircularBuffer<int> unwrapped(4, {5, 6});
    EXPECT_EQ(unwrapped.ToArraySegments()[1].count, 0);
    b.Clear();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(Segments(b), std::vector<int>{});
}

// E is named by the caller and F is deduced. An exception of another type is not caught here and
// fails the test; a normal return gives a text that matches none of the expected messages.
template <class E, class F>
std::string MessageOf(F f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(CircularBuffer, ErrorsCarryTheirExactMessages) {
    CircularBuffer<int> empty(2);
    CircularBuffer<int> two(3, {1, 2});
    EXPECT_EQ(MessageOf<ArgumentException>([] { CircularBuffer<int> b(0); }),
              "Circular buffer cannot have negative or zero capacity.");
    EXPECT_EQ(MessageOf<ArgumentException>([] {
                  CircularBuffer<int> b(2, {1, 2, 3});
              }),
              "Too many items to fit circular buffer");
    // A catch block alone would pass when nothing is thrown: the name must come out of a throw.
    std::string param = "<no error>";
    try {
        CircularBuffer<int> b(-1);
    } catch (const ArgumentException& e) {
        param = e.ParamName();
    }
    EXPECT_EQ(param, "capacity");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { (void)empty.Front(); }),
              "Cannot access an empty buffer.");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { (void)empty.Back(); }),
              "Cannot access an empty buffer.");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { empty.PopBack(); }),
              "Cannot take elements from an empty buffer.");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { empty.PopFront(); }),
              "Cannot take elements from an empty buffer.");
    // Two elements in a capacity of 3: the message must report the size, 2, not the capacity.
    EXPECT_EQ(MessageOf<IndexOutOfRangeException>([&] { (void)two[5]; }),
              "Cannot access index 5. Buffer size is 2");
    // Relies on the failed pops above having left the buffer empty.
    EXPECT_EQ(MessageOf<IndexOutOfRangeException>([&] { (void)empty[0]; }),
              "Cannot access index 0. Buffer is empty");
    EXPECT_THROW((void)two[-1], IndexOutOfRangeException);
}

}  // namespace
