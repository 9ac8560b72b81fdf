#include "catalogue/db_password.h"
#include "catalogue/text_length.h"
#include "registration/new_folder_dialog.h"
#include "registration/register_fixture.h"
#include "views/explorer_entry.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

namespace {

using testing_support::RegisterTest;

// A folder whose name another program made hundreds of thousands of characters long, with the
// catalogue's checks off, as the explorer's current folder.
class LongLocationsTest : public RegisterTest {
  protected:
    LongLocationsTest() {
        auto other = engine::Database::open(path, DatabasePassword());
        other->execute("PRAGMA ignore_check_constraints = ON");
        testing_support::AddObjectRow(*other, ++lastId, "Folder", longName, "Cab\\");
    }

    const QString longName = QString(300'000, QLatin1Char('n')) + QStringLiteral("tail");
    const QString longKey = "Cab\\" + longName + "\\";
};

// The location boxes show the start of the current folder. No row can be added there (its
// container is longer than the field holds): the page says so and adds nothing elsewhere.
TEST_F(LongLocationsTest, TheLocationBoxesShowTheStartOfTheCurrentFolder) {
    explorer();
    ASSERT_TRUE(ListExplorerContainer(longKey));
    open();
    for (const QString& shown : locations()) {
        EXPECT_LE(shown.size(), kShownTextLength + 1);
        EXPECT_TRUE(longKey.startsWith(shown.left(kShownTextLength)));
    }
    selectTab(kLinksTab);
    typeLink("there", "http://example.org/there");
    pressAdd();
    ASSERT_EQ(fakes.messageBox().texts().size(), 1);
    EXPECT_TRUE(fakes.messageBox().texts()[0].contains("'ObjectContainer' is too small"));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Object WHERE ObjectName = 'there'").toInt(), 0);
}

// The New dialog's folder page names the current folder by its start.
TEST_F(LongLocationsTest, TheNewDialogShowsTheStartOfTheCurrentFolder) {
    explorer();
    ASSERT_TRUE(ListExplorerContainer(longKey));
    NewFolderDialog newDialog(state);
    newDialog.show();
    QCoreApplication::processEvents();
    newDialog.findChild<QTabBar*>("TabStrip1")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const QString shown = newDialog.findChild<QLabel*>("Label20")->text();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.size(), kShownTextLength + 1);
    EXPECT_TRUE(longKey.startsWith(shown.left(kShownTextLength)));
}

}  // namespace
