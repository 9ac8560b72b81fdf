/*
 * Runs KeepWithinLimit over a table of edits to a box that holds five characters. Each case checks
 * the kept text and the cursor. When the edit was trimmed, it also checks that the returned
 * position, span and replacement rebuild the kept text from the edited one.
 */
#include "registration/bounded_edit.h"

#include <gtest/gtest.h>

namespace {

// What an edit of a box that holds at most 5 characters leaves in it.
TEST(BoundedEditTest, AnEditKeepsOnlyWhatFitsWhereItIsMade) {
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two units
    const struct {
        const char* what;
        QString before, after;
        // A value of -1 means the cursor is unknown, as when the text is set whole.
        int cursorAfter;
        QString kept;
        int cursor;
    } cases[] = {
        {"fits", "abc", "abXc", 3, "abXc", 3},
        {"typed at the start of a full box", "abcde", "Xabcde", 1, "abcde", 0},
        {"typed at the end of a full box", "abcde", "abcdeX", 6, "abcde", 5},
        {"pasted into the middle, cut at the cursor", "abcd", "ab123cd", 5, "ab1cd", 3},
        {"a repeated letter typed first", "aaaaa", "aaaaaa", 1, "aaaaa", 0},
        {"a selection replaced by more", "abcde", "a1234e", 5, "a123e", 4},
        {"a selection replaced by more than fits", "abcde", "abXYZW", 6, "abXYZ", 5},
        {"only taking away from an overlong text", "abcdefg", "abcdg", 4, "abcdg", 4},
        {"typed into an overlong text", "abcdefg", "abcXdefg", 4, "abcdefg", 3},
        {"characters, not units, are counted", "abc", "abc" + smile + smile + smile, 9,
         "abc" + smile + smile, 7},
        {"no character is cut in half", "abcd" + smile, "abcd" + smile + smile, 8, "abcd" + smile,
         6},
        {"set whole, cursor unknown", "", "abcdefgh", -1, "abcde", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For example, "abcd" edited to "ab123cd" with the cursor at 5 has "123" inserted before
        // the cursor. Only one character fits, so the result is "ab1cd" with the cursor at 3, just
        // after the kept "1".
        const BoundedEdit kept = KeepWithinLimit(c.before, c.after, c.cursorAfter, 5);
        EXPECT_EQ(kept.text, c.kept);
        EXPECT_EQ(kept.cursor, c.cursor);
        // The span and its replacement turn the edited text into the kept one.
        if (kept.text != c.after) {
            // This is checked only when the text was trimmed, since an edit kept whole needs no
            // replacement.
            EXPECT_EQ(QString(c.after).replace(kept.position, kept.span, kept.replacement),
                      kept.text);
        }
    }
}

}  // namespace
