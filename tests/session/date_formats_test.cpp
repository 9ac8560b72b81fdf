#include "session/date_formats.h"
#include "platform/services.h"
#include "session/app_state.h"
#include "support/fake_message_box.h"

#include <QDate>
#include <QHash>

#include <gtest/gtest.h>

namespace item = platform::locale_item;

namespace {

class DateFormatsLocale : public platform::LocaleService {
  public:
    QString localeInfo(int localeItem) const override {
        ++asked;
        return items.value(localeItem);
    }
    QHash<int, QString> items;
    mutable int asked = 0;
};

class DateFormatsTest : public ::testing::Test {
  protected:
    DateFormatsTest() : locale(std::make_shared<DateFormatsLocale>()) {
        platform::CurrentServices().setLocale(locale);
    }
    testing_support::FakeServices fakes;  // brings the real locale service back afterwards
    std::shared_ptr<DateFormatsLocale> locale;
    AppState state;
};

// The formats are read once, at start-up: what the locale says afterwards is not seen, and it
// is not asked again. A locale that gives no date format leaves a fixed one in its place,
// decided at that read, so that dates are written as text that reads back as the same day.
TEST_F(DateFormatsTest, TheFormatsAreReadOnceAndAMissingOneIsReplacedAtThatRead) {
    const QDate day(1925, 3, 7);
    const struct {
        const char* what;
        QString shortFormat;
        QString longFormat;
        QString shortShown;
        QString longShown;
    } cases[] = {
        {"the locale's own", "dd.MM.yyyy", "d. MMMM yyyy", "07.03.1925", "7. March 1925"},
        {"none given", "", "", "1925-03-07", "Saturday, 7 March 1925"},
        {"blanks only", "  ", " ", "1925-03-07", "Saturday, 7 March 1925"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        locale->items[item::ShortDate] = c.shortFormat;
        locale->items[item::LongDate] = c.longFormat;
        ReadDateFormats(state);
        locale->items[item::ShortDate] = "M/d/yy";
        locale->items[item::LongDate] = "MMMM d, yy";
        locale->asked = 0;
        EXPECT_EQ(day.toString(ShortDateFormatOf(state)), c.shortShown);
        EXPECT_EQ(day.toString(LongDateFormatOf(state)), c.longShown);
        EXPECT_EQ(locale->asked, 0);
    }
    EXPECT_EQ(QDate::fromString(day.toString(ShortDateFormatOf(state)), ShortDateFormatOf(state)),
              day);
}

TEST_F(DateFormatsTest, AStateNoStartUpFilledHasTheFixedFormatsWithoutAskingTheLocale) {
    locale->items[item::ShortDate] = "M/d/yy";
    EXPECT_EQ(QDate(2026, 6, 1).toString(ShortDateFormatOf(state)), "2026-06-01");
    EXPECT_EQ(QDate(2026, 6, 1).toString(LongDateFormatOf(state)), "Monday, 1 June 2026");
    EXPECT_EQ(locale->asked, 0);
}

}  // namespace
