#include "views/item_list.h"
#include "support/item_list_rows.h"
#include "support/scoped_time_zone.h"
#include "views/date_text.h"

#include <QDateTime>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

namespace {

using testing_support::MakeListRow;

class ItemListTest : public ::testing::Test {
  protected:
    ItemListTest() {
        list.setHeaderLabels({"Name", "Status", "Date", "Type", "Description", "", "ID"});
        list.setDateColumn(2);
    }
    // Rows 1.. named as given, dated as given (an invalid date for none).
    void fill(const std::vector<std::pair<QString, QDateTime>>& rows) {
        std::vector<ListRow> made;
        for (const auto& [name, when] : rows) {
            ListRow row = MakeListRow(std::int32_t(made.size() + 1), "memo", name);
            row.date = ListDateOf(QVariant(when));
            made.push_back(row);
        }
        list.addRows(std::move(made));
    }
    QStringList names() const {
        QStringList result;
        for (int i = 0; i < list.rowCount(); ++i)
            result << list.text(i, 0);
        return result;
    }
    QStringList selectedNames() const {
        QStringList result;
        for (const int row : list.selectedRows())
            result << list.text(row, 0);
        return result;
    }

    ItemList list;
};

// Names sort without regard to case, rows that compare equal keep their order, the date column
// sorts by time with undated rows first; selection, the current row and look-ups by key follow
// the rows, and a cell written after the sort lands on its row.
TEST_F(ItemListTest, SortingKeepsSelectionCurrentRowAndKeysWithTheirRows) {
    const QDateTime march(QDate(2026, 3, 4), QTime(0, 0));
    fill({{"beta", march.addDays(30)},
          {"Alpha", march},
          {"alpha", {}},
          {"Gamma", march.addSecs(9 * 3600)}});
    list.setCurrentRow(3);  // Gamma
    list.setRowSelected(0, true);

    list.sortRows(0, Qt::AscendingOrder);
    EXPECT_EQ(names(), QStringList({"Alpha", "alpha", "beta", "Gamma"}));
    EXPECT_EQ(list.text(list.currentRow(), 0), "Gamma");
    EXPECT_EQ(selectedNames(), QStringList({"beta", "Gamma"}));
    EXPECT_EQ(list.text(list.row("O:1"), 0), "beta");

    list.sortRows(2, Qt::AscendingOrder);
    EXPECT_EQ(names(), QStringList({"alpha", "Alpha", "Gamma", "beta"}));
    list.sortRows(2, Qt::DescendingOrder);
    EXPECT_EQ(names(), QStringList({"beta", "Gamma", "Alpha", "alpha"}));
    EXPECT_EQ(list.text(0, 2), DateText(march.addDays(30)));
    EXPECT_EQ(list.text(3, 2), "") << "no date, no text";
    EXPECT_EQ(list.text(0, 6), "1") << "the ID column shows the ObjectID";

    list.setText(list.row("O:4"), 1, "Done");
    list.setDate(list.row("O:3"), march.addDays(1));
    EXPECT_EQ(list.text(1, 1), "Done");
    EXPECT_EQ(list.text(3, 2), DateText(march.addDays(1)));
}

// A row's date refreshed from a column that another tool declared as text comes as its stored
// text; a time the clocks skip is shown as stored, not as no date.
TEST_F(ItemListTest, ADateRefreshedFromItsStoredTextIsShownAsStored) {
    const testing_support::ScopedTimeZone berlin("Europe/Berlin");
    fill({{"reminder", QDateTime()}});
    for (const char* stored : {"2027-03-28 02:30:00", "2027-03-28 03:20:00"}) {
        SCOPED_TRACE(stored);
        list.setDate(0, QString::fromLatin1(stored));
        // The date and time of day as stored, whatever the clocks do then.
        const QDateTime asStored(QDate(2027, 3, 28), QTime::fromString(stored + 11), Qt::UTC);
        EXPECT_NE(list.text(0, 2), "");
        EXPECT_EQ(list.text(0, 2), DateText(asStored));
    }
}

// Removing a row keeps every other row found by its key; emptying the list takes the
// selection and the current row with it.
TEST_F(ItemListTest, RemovingAndClearingKeepLookUpsAndSelectionRight) {
    fill({{"one", {}}, {"two", {}}, {"three", {}}, {"four", {}}});
    list.selectAll();
    list.setCurrentRow(3);
    list.setRowSelected(1, true);
    list.removeRow("O:2");
    EXPECT_EQ(names(), QStringList({"one", "three", "four"}));
    EXPECT_EQ(list.row("O:2"), -1);
    EXPECT_EQ(list.text(list.row("O:3"), 0), "three");
    EXPECT_EQ(list.text(list.row("O:4"), 0), "four");
    EXPECT_EQ(list.text(list.currentRow(), 0), "four");
    list.removeRow("O:99");  // not listed: nothing happens
    EXPECT_EQ(list.rowCount(), 3);

    list.clearRows();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_TRUE(list.selectedRows().empty());
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_EQ(list.row("O:1"), -1);
    fill({{"again", {}}});
    EXPECT_EQ(list.row("O:1"), 0);
}

}  // namespace

namespace {

// A row keeps its date as a number read from the stored text: it shows what the date read as a
// value of the catalogue shows, in every form another tool may have stored, and orders as the
// readings do.
TEST(ListDateTest, AStoredDateShowsAsItsValueDoesAndOrdersAsTheReadings) {
    const testing_support::ScopedTimeZone berlin("Europe/Berlin");
    const char* const stored[] = {
        "2026-03-04 00:00:00",  // midnight: the date alone
        "2026-03-04 09:15:30",
        "2027-03-28 02:30:00",  // skipped by the clocks
        "2026-10-25 02:30:00",  // met twice
        "0001-01-01 00:00:00", "9999-12-31 23:59:59",
        "2026-02-01",  // other ISO forms
        "2026-02-01T10:00:00",
        "2026-02-30 10:00:00",  // no date
        "2026-03-04 9:15:30",  "yesterday",           "",
    };
    for (const char* text : stored) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DateText(ListDateOfStored(QByteArrayView(text))),
                  DateText(QVariant(QString::fromLatin1(text))));
    }
    EXPECT_EQ(ListDateOfStored(QByteArrayView()), kNoListDate);
    const QStringList ordered = {"0001-01-01 00:00:00", "2026-03-04 00:00:00",
                                 "2026-03-04 09:15:30", "2026-10-25 02:30:00",
                                 "2027-03-28 02:30:00", "9999-12-31 23:59:59"};
    for (int i = 1; i < ordered.size(); ++i)
        EXPECT_LT(ListDateOfStored(ordered[i - 1].toUtf8()), ListDateOfStored(ordered[i].toUtf8()));
    EXPECT_LT(kNoListDate, ListDateOfStored(ordered[0].toUtf8()));
}

}  // namespace
