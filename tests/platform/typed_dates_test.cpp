#include "platform/typed_dates.h"
#include "platform/clock.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

class TypedDatesTest : public ::testing::Test {
  protected:
    TypedDatesTest() {
        platform::SetClock([this] { return now; });
    }
    ~TypedDatesTest() override { platform::SetClock({}); }

    // The text typed over the whole of a date box that shows the locale's short date, then Tab.
    QDate typedWhole(const char* locale, const QString& typed) {
        QDateEdit box;
        box.setLocale(QLocale(QString::fromLatin1(locale)));
        box.setDisplayFormat(box.locale().dateFormat(QLocale::ShortFormat));
        box.setDate(kBefore);
        platform::TakeDatesTypedWhole(box);
        box.show();
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, typed);
        QTest::keyClick(&box, Qt::Key_Tab);
        box.clearFocus();
        QCoreApplication::processEvents();
        return box.date();
    }

    const QDate kBefore{2020, 1, 1};
    QDateTime now{QDate(2026, 12, 18), QTime(10, 0)};
};

// The short date formats of many locales write the year with two digits: a year typed so is
// taken in the century that keeps the date nearest today, whatever Qt's own reading (1900s).
// A day the month does not have is refused and the date stays as it was.
TEST_F(TypedDatesTest, ATwoDigitYearIsTakenNearestTodayAndADayTheMonthLacksIsRefused) {
    const struct {
        const char* locale;
        const char* typed;
        QDate taken;
    } cases[] = {
        {"en_US", "7/15/26", {2026, 7, 15}},  {"de_DE", "15.07.26", {2026, 7, 15}},
        {"en_US", "7/15/75", {2075, 7, 15}},   // 48 years ahead, not 51 back
        {"de_DE", "15.07.80", {1980, 7, 15}},  // 46 years back, not 54 ahead
        {"en_US", "2/29/28", {2028, 2, 29}},  {"en_US", "31 Feb 2025", {2020, 1, 1}},
        {"de_DE", "31.02.25", {2020, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        EXPECT_EQ(typedWhole(c.locale, QString::fromLatin1(c.typed)), c.taken);
    }
}

}  // namespace
