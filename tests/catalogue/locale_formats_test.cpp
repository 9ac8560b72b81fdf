/*
 * Tests LocaleFormats against a fake locale service that the fixture installs. Each test fills the
 * fake's item map, then checks the text that the getters return.
 */
#include "catalogue/locale_formats.h"
#include "platform/services.h"
#include "support/fake_message_box.h"

#include <QHash>

#include <gtest/gtest.h>

namespace item = platform::locale_item;

namespace {

class FakeLocale : public platform::LocaleService {
  public:
    // QHash::value gives an empty QString for a key that is not in the map, so any item a test
    // leaves unset reads as empty text.
    QString localeInfo(int localeItem) const override { return items.value(localeItem); }
    QHash<int, QString> items;
};

class LocaleFormatsTest : public ::testing::Test {
  protected:
    LocaleFormatsTest() : locale(std::make_shared<FakeLocale>()) {
        // This runs in the constructor body, after obj has been built. That works because the
        // getters query the service on every call, which the last test checks.
        platform::CurrentServices().setLocale(locale);
    }
    testing_support::FakeServices fakes;  // restores the real locale service afterwards
    std::shared_ptr<FakeLocale> locale;
    LocaleFormats obj;
};

TEST_F(LocaleFormatsTest, TextEndsAtItsFirstNul) {
    // The explicit length of 11 keeps the three trailing NULs inside the QString. Without it, the
    // text would already stop at the first NUL and the test would prove nothing.
    locale->items[item::ShortDate] = QString::fromUtf16(u"dd/MM/yy\0\0\0", 11);
    locale->items[item::LongDate] = QStringLiteral("dddd, d MMMM yyyy");
    EXPECT_EQ(obj.GetShortDateFormat(), "dd/MM/yy");
    EXPECT_EQ(obj.GetLongDateFormat(), "dddd, d MMMM yyyy");
}

TEST_F(LocaleFormatsTest, DateTimeFormatJoinsWithOneBlankEvenWhenAPartIsUnknown) {
    locale->items[item::ShortDate] = QStringLiteral("M/d/yyyy");
    locale->items[item::TimeFormat] = QStringLiteral("h:mm:ss AP");
    EXPECT_EQ(obj.GetDateTimeFormat(), "M/d/yyyy h:mm:ss AP");

    locale->items.remove(item::ShortDate);
    EXPECT_EQ(obj.GetShortDateFormat(), "");
    // The blank is still placed between the two parts when the date part is empty, so the joined
    // text starts with it.
    EXPECT_EQ(obj.GetDateTimeFormat(), " h:mm:ss AP");
}

TEST_F(LocaleFormatsTest, EveryCallAsksTheServiceAfresh) {
    locale->items[item::CurrencySymbol] = QStringLiteral("$");
    EXPECT_EQ(obj.GetCurrencySymbol(), "$");
    locale->items[item::CurrencySymbol] = QStringLiteral("€");
    EXPECT_EQ(obj.GetCurrencySymbol(), "€");
}

}  // namespace
