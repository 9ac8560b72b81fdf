#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/text_length.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"
#include "views/folder_picker.h"
#include "views/item_list.h"
#include "views/search_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A folder whose name another program made hundreds of thousands of characters long, with the
// catalogue's checks off, and what lies in it.
class LongNamesTest : public ::testing::Test {
  protected:
    LongNamesTest() : path(testing_support::MakeCatalogue(folder.path("c.vyx"))) {
        state.CurrentDbPath = path;
        SetExplorerHost(nullptr, &state);
        auto other = engine::Database::open(path, DatabasePassword());
        other->execute("PRAGMA ignore_check_constraints = ON");
        int id = 0;
        const auto add = [&](const QString& type, const QString& name, const QVariant& container,
                             const engine::FieldValues& more = {}) {
            testing_support::AddObjectRow(*other, ++id, type, name, container, more);
        };
        add("Cabinet", "Cab", {});
        add("Folder", "short", "Cab\\");
        add("Folder", longName, "Cab\\");
        add("Folder", "inner", longKey);
        add("Memo", "note", longKey, {{"Type", "Notes"}});
    }
    ~LongNamesTest() override {
        CloseExplorer(state);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void shownCut(const QString& shown, const QString& whole) {
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_LE(shown.size(), kShownTextLength + 1);
        EXPECT_TRUE(whole.startsWith(shown.left(kShownTextLength))) << shown.toStdString();
    }
    static QStringList names(const ItemList* list) {
        QStringList result;
        for (int i = 0; i < list->rowCount(); ++i)
            result << list->text(i, 0);
        return result;
    }

    testing_support::FakeServices fakes;
    testing_support::TempFolder folder;
    const QString longName = QString(300'000, QLatin1Char('n')) + QStringLiteral("tail");
    const QString longKey = "Cab\\" + longName + "\\";
    QString path;
    AppState state;
};

// The tree's node and the label above the list show the start of the name; the keys, the
// current folder and the path the commands read are the whole name, so the folder is listed,
// its folders placed beneath it, and a rename above it keys it whole.
TEST_F(LongNamesTest, TheExplorerShowsTheStartOfTheNameAndKeysItWhole) {
    InitDisplay(state);
    ExplorerWindow* form = LoadedExplorer();
    ASSERT_NE(form, nullptr);
    QTreeWidgetItem* node = form->node(longKey);
    ASSERT_NE(node, nullptr);
    shownCut(node->text(0), longName);
    ASSERT_NE(form->node(longKey + "inner\\"), nullptr);

    node->parent()->setExpanded(true);
    form->tree()->setCurrentItem(node);
    QTest::mouseClick(form->tree()->viewport(), Qt::LeftButton, {},
                      form->tree()->visualItemRect(node).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(form->currentFolder(), longKey);
    shownCut(form->findChild<QLabel*>("Label2")->text(), longKey);
    EXPECT_EQ(names(form->list()), QStringList({"inner", "note"}));
    EXPECT_EQ(CurrentExplorerPlace().selectedNodePath, longKey);
    EXPECT_EQ(CurrentExplorerPlace().currentFolder, longKey);

    form->renameContainerNode("Cab\\", "Box\\", "Box");
    EXPECT_NE(form->node("Box\\" + longName + "\\inner\\"), nullptr);
    EXPECT_EQ(form->currentFolder(), "Box\\" + longName + "\\");
}

// The folder picker shows the start of the name and hands back the whole key.
TEST_F(LongNamesTest, ThePickerShowsTheStartOfTheNameAndHandsBackItsKey) {
    FolderPicker picker(state);
    QTreeWidgetItem* node = picker.node(longKey);
    ASSERT_NE(node, nullptr);
    shownCut(node->text(0), longName);
    picker.selectNode(node);
    shownCut(picker.findChild<QLabel*>("Location")->text(), longKey);
    picker.findChild<QPushButton*>("OK")->click();
    EXPECT_EQ(state.PickedFolderPath, longKey);
}

// A search's result shows the start of the container it found the note in (a whole one would
// not fit the row, which would show none of it).
TEST_F(LongNamesTest, ASearchShowsTheStartOfTheContainer) {
    SearchWindow window(state);
    window.findChild<QLineEdit*>("Text1")->setText("note");
    window.onFindNowClicked();
    ASSERT_EQ(window.list()->rowCount(), 1);
    EXPECT_EQ(window.list()->text(0, 0), "note");
    shownCut(window.list()->text(0, 2), longKey);
}

// A search limited to that folder, picked in the picker, names it by its start above the list
// and searches beneath its whole key.
TEST_F(LongNamesTest, ASearchBelowTheFolderShowsItsStartAndSearchesByItsKey) {
    SearchWindow window(state);
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* picker = qobject_cast<FolderPicker*>(top);
            if (!picker || !picker->isVisible())
                continue;
            poll->stop();
            poll->deleteLater();
            picker->selectNode(picker->node(longKey));
            picker->findChild<QPushButton*>("OK")->click();
            return;
        }
    });
    poll->start(5);
    window.onSelectFolderClicked();
    shownCut(window.findChild<QLabel*>("SearchLoc")->text(), longKey);

    window.findChild<QLineEdit*>("Text1")->setText("*n*");
    window.onFindNowClicked();
    QStringList found = names(window.list());
    found.sort();
    EXPECT_EQ(found, QStringList({"inner", "note"})) << "not the folder \"short\" beside it";
}

}  // namespace
