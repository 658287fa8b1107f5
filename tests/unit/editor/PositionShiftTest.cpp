// How positions follow an insertion or a deletion before them.
#include <gtest/gtest.h>

#include "core/editor/PositionShift.h"

using namespace pelm;

namespace {

TBufferCoord P(int column, int line) { return TBufferCoord{column, line}; }

TEST(PositionShift, EndOfInsertionCountsRowsAndBytes) {
    EXPECT_EQ(EndOfInsertion(P(3, 2), ""), P(3, 2));
    EXPECT_EQ(EndOfInsertion(P(3, 2), "ab"), P(5, 2));
    EXPECT_EQ(EndOfInsertion(P(3, 2), "a\r\nbc"), P(3, 3));
    EXPECT_EQ(EndOfInsertion(P(3, 2), "x\ny\rz"), P(2, 4));  // LF and CR each end a row
    EXPECT_EQ(EndOfInsertion(P(3, 2), "\r\n"), P(1, 3));
}

TEST(PositionShift, InsertionAndDeletionBeforeAPosition) {
    // "..\r\n.." inserted at line 2 column 3 ends at line 3 column 5.
    const TBufferCoord at = P(3, 2), end = P(5, 3);
    const struct {
        TBufferCoord p, after;
    } inserted[] = {
        {P(2, 2), P(2, 2)}, {P(9, 1), P(9, 1)},  // before: stays
        {P(3, 2), P(5, 3)},                      // at: moves with the text after it
        {P(7, 2), P(9, 3)}, {P(1, 4), P(1, 5)},
    };
    for (const auto& c : inserted) EXPECT_EQ(ShiftForInsertion(c.p, at, end), c.after) << c.p.Line << ":" << c.p.Column;

    // Line 2 column 3 to line 4 column 2 removed.
    const TBufferCoord b = P(3, 2), e = P(2, 4);
    const struct {
        TBufferCoord p, after;
    } deleted[] = {
        {P(2, 2), P(2, 2)}, {P(9, 1), P(9, 1)},  // before: stays
        {P(3, 2), P(3, 2)}, {P(5, 3), P(3, 2)},  // inside: to the start
        {P(2, 4), P(3, 2)}, {P(6, 4), P(7, 2)}, {P(1, 5), P(1, 3)},
    };
    for (const auto& c : deleted) EXPECT_EQ(ShiftForDeletion(c.p, b, e), c.after) << c.p.Line << ":" << c.p.Column;
}

TEST(PositionShift, WholeLines) {
    // Two lines inserted so that the first new one is line 3.
    EXPECT_EQ(LineAfterInsertedLines(2, 3, 2), 2);
    EXPECT_EQ(LineAfterInsertedLines(3, 3, 2), 5);
    EXPECT_EQ(LineAfterInsertedLines(7, 3, 2), 9);
    // Lines 3 and 4 removed.
    EXPECT_EQ(LineAfterRemovedLines(2, 3, 2), 2);
    EXPECT_EQ(LineAfterRemovedLines(3, 3, 2), 3);
    EXPECT_EQ(LineAfterRemovedLines(4, 3, 2), 3);
    EXPECT_EQ(LineAfterRemovedLines(5, 3, 2), 3);
    EXPECT_EQ(LineAfterRemovedLines(7, 3, 2), 5);
}

}  // namespace
