/*
 * Checks three text helpers against tables of inputs and expected texts. File sizes are formatted
 * with a unit and rounded half to even. A reminder's status is proposed from its dates and repeat
 * value. A list text is cut by characters rather than by UTF-16 units.
 */
#include "properties/property_texts.h"

#include <gtest/gtest.h>

namespace {

// Halves round to the even neighbour: 1536 is 1.5 KB and gives 2, 2560 is 2.5 KB and also gives 2,
// and 3584 is 3.5 KB and gives 4. 1048575 is one byte short of 1 MB, so it stays in KB and rounds
// up to "1024 KB" without switching units. A negative size stays in Bytes.
TEST(FormatFileSize, BytesKilobytesMegabytesAndGigabytesRoundHalvesToEven) {
    const struct {
        std::int64_t size;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1 KB"},
        {1536, "2 KB"},
        {2560, "2 KB"},
        {3584, "4 KB"},
        {1048575, "1024 KB"},
        {1048576, "1 MB"},
        {1073741823, "1024 MB"},
        {1073741824, "1 GB"},
        {std::int64_t(3) * 1073741824 + 536870912, "4 GB"},  // 3.5 GB: a half goes up to even
        {std::int64_t(5) * 1073741824 + 536870912, "6 GB"},
        {std::int64_t(6) * 1073741824 + 536870912, "6 GB"},
        {-5, "-5 Bytes"},
    };
    // Streaming the size into the failure message names the row that failed.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFileSize(c.size), QString::fromLatin1(c.text)) << c.size;
}

TEST(SuggestReminderStatus, ProposesByTheDatesForRemindersOnly) {
    // A fixed "now" keeps the cases independent of the real clock.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
    // The dates lie one day either side of now, so each case is plainly past, future or current.
    const QDateTime before = now.addDays(-1);
    const QDateTime after = now.addDays(1);
    const struct {
        const char* type;
        const char* shown;
        QDateTime start, end;
        int repeat;
        const char* proposed;  // nullptr: no change
    } cases[] = {
        {"Reminder", "", before, after, 0, "Active"},
        {"Reminder", "Expired", before, before.addSecs(60), 0, "Expired"},
        {"Reminder", "Active", before, before.addSecs(60), 16, nullptr},  // daily: it moves on
        {"Reminder", "", after, after.addDays(1), 0, "Rescheduled"},
        {"Reminder", "Stopped", before, after, 0, nullptr},
        {"Reminder", "stopped", before, after, 0, "Active"},  // only "Stopped" exactly
        {"Reminder", "", now, after, 0, nullptr},             // starts exactly now
        {"ToDo", "", before, after, 0, nullptr},
        {"Notes", "", before, after, 0, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> proposed =
            SuggestReminderStatus(QString::fromLatin1(c.type), QString::fromLatin1(c.shown),
                                  c.start, c.end, now, c.repeat);
        // A null expectation requires an empty optional, meaning no status change is proposed.
        if (c.proposed)
            EXPECT_EQ(proposed, std::optional<QString>(QString::fromLatin1(c.proposed)))
                << c.type << " " << c.shown;
        else
            EXPECT_FALSE(proposed) << c.type << " " << c.shown << " " << proposed->toStdString();
    }
}

// 50 characters are kept whole. 51 characters become 47 characters plus "...", which is 50 again.
TEST(AnnotationListText, FiftyCharactersWholeLongerCutToFortySevenAndDots) {
    const QString fifty(50, QLatin1Char('a'));
    EXPECT_EQ(AnnotationListText(fifty), fifty);
    const QString fiftyOne = QString(47, QLatin1Char('b')) + QStringLiteral("cdef");
    EXPECT_EQ(AnnotationListText(fiftyOne), QString(47, QLatin1Char('b')) + QStringLiteral("..."));
    // Characters, not UTF-16 units: fifty emoji are whole, and a cut never splits one.
    QString emoji;
    for (int i = 0; i < 50; ++i)
        emoji += QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(AnnotationListText(emoji), emoji);
    const QString cut = AnnotationListText(QStringLiteral("a") + emoji);
    // "a" and 46 emoji are 47 characters, but 92 UTF-16 units, because each emoji takes two. That
    // is why the expected text uses left(2 * 46).
    EXPECT_EQ(cut, QStringLiteral("a") + emoji.left(2 * 46) + QStringLiteral("..."));
}

}  // namespace
