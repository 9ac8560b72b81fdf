#include "registration/files_page.h"
#include "registration/register_fixture.h"
#include "support/statement_steps.h"
#include "views/item_list.h"
#include "views/keyed_list.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

namespace {

using platform::MsgAnswer;
using testing_support::RegisterTest;

const QString kLinksPending =
    QStringLiteral("Internet Links Not Registered.\r\nPress \"OK\" to register.");

class RegisterDialogTest : public RegisterTest {
  protected:
    // Clicks the explorer's list row of that name, as the user does.
    void clickRow(ExplorerWindow& form, const QString& name) {
        const QModelIndexList rows = form.list()->model()->match(
            form.list()->model()->index(0, 0), Qt::DisplayRole, name, -1, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << name.toStdString();
        QTest::mouseClick(form.list()->viewport(), Qt::LeftButton, {},
                          form.list()->rowRect(rows.front().row()).center());
        QCoreApplication::processEvents();
    }
};

TEST_F(RegisterDialogTest, DefaultLocationComesFromTheExplorersSelection) {
    add("Memo", "note", "Cab\\", {{"Type", "Notes"}});
    const struct {
        const char* what;
        std::function<void()> arrange;
        QString location;
    } cases[] = {
        {"explorer closed", [] {}, ""},
        {"only a tree node",
         [this] {
             ExplorerWindow& form = explorer();
             form.tree()->setCurrentItem(form.node("Cab\\Sub\\"));
         },
         "Cab\\Sub\\"},
        {"a folder row selected", [this] { clickRow(explorer(), "Sub"); }, "Cab\\Sub\\"},
        {"neither a folder row nor a node", [this] { clickRow(explorer(), "note"); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        open();
        selectTab(kLinksTab);
        EXPECT_EQ(locations(), QStringList(3, c.location));
        typeLink("site", "https://x.test/");
        EXPECT_EQ(child<QPushButton>("Command13")->isEnabled(), !c.location.isEmpty());
        child<QLineEdit>("Text20")->clear();  // nothing pending at closing
        dialog.reset();
        CloseExplorer(state);
    }
}

// Opening the dialog reads the places of the notes: the busy pointer shows meanwhile, and is
// gone once the dialog is filled.
TEST_F(RegisterDialogTest, TheBusyPointerShowsWhileTheDialogIsFilled) {
    add("Memo", "note", "Cab\\", {{"Type", "Notes"}, {"FilePath", "Box"}});
    const auto steps = testing_support::BusyPointerStepsOf(db().handle(), [&] { open(); });
    EXPECT_GT(steps.all, 0);
    EXPECT_EQ(steps.withoutBusyPointer, 0);
    EXPECT_EQ(child<QComboBox>("PlacedAt")->currentText(), "Box");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RegisterDialogTest, PendingEntryIsAskedAboutWhenAnotherTabIsSelected) {
    explorer();
    open();
    EXPECT_TRUE(child<QWidget>("Frame5")->isVisible()) << "opens on the memo page";
    selectTab(kLinksTab);
    typeLink("site", "https://x.test/");
    const int before = rowCount();

    fakes.messageBox().answer(MsgAnswer::Cancel);
    selectTab(kMemoTab);
    ASSERT_EQ(fakes.messageBox().texts(), QStringList({kLinksPending}));
    EXPECT_EQ(fakes.messageBox().shown()[0].buttons, platform::MsgButtons::OKCancel);
    EXPECT_EQ(fakes.messageBox().shown()[0].icon, platform::MsgIcon::None);
    EXPECT_EQ(rowCount(), before);
    EXPECT_FALSE(child<QPushButton>("Command13")->isEnabled());
    EXPECT_EQ(text("Text20"), "https://x.test/") << "the entry stays, unadded";
    EXPECT_TRUE(child<QWidget>("Frame5")->isVisible());

    selectTab(kLinksTab);
    EXPECT_EQ(text("Text20"), "") << "selecting the tab again empties the page";
    typeLink("site", "https://x.test/");
    fakes.messageBox().clear();
    fakes.messageBox().answer(MsgAnswer::OK);
    selectTab(kFilesTab);
    EXPECT_EQ(fakes.messageBox().texts(), QStringList({kLinksPending}));
    EXPECT_EQ(rowCount(), before + 1) << "OK adds the link";
    EXPECT_TRUE(child<QWidget>("frEFile")->isVisible());

    fakes.messageBox().clear();
    selectTab(kMemoTab);
    EXPECT_TRUE(fakes.messageBox().shown().empty()) << "nothing pending, nothing asked";
}

// Each selection of a tab sets its page up afresh: the memo page starts in the name box, the
// files page on Select Document, with the medium's names hidden until files are chosen.
TEST_F(RegisterDialogTest, ATabSelectedStartsItsPageAtItsFirstStepAndHidesTheMediumsNames) {
    open();
    const QStringList medium = {"txtEVolume", "txtELabel", "lbVolume", "lbELabel"};
    const auto shownMedium = [&] {
        QStringList shown;
        for (const QString& name : medium) {
            if (child<QWidget>(name.toLatin1().constData())->isVisibleTo(dialog.get()))
                shown << name;
        }
        return shown;
    };
    QApplication::setActiveWindow(dialog.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->focusWidget(), child<QWidget>("txtMiscName")) << "where the window starts";
    selectTab(kFilesTab);
    EXPECT_EQ(dialog->focusWidget(), child<QWidget>("cmdESelectDocuments"));
    EXPECT_EQ(shownMedium(), QStringList());
    dialog->filesPage()->setLocation("Cab\\");
    dialog->filesPage()->showChosenFiles({"a.txt", folder.path(""), 1, QString("DATA"), {}});
    EXPECT_EQ(shownMedium(), medium);

    child<QLineEdit>("txtELocation")->clear();  // nothing pending to ask about
    selectTab(kMemoTab);
    EXPECT_EQ(dialog->focusWidget(), child<QWidget>("txtMiscName"));
    selectTab(kFilesTab);
    EXPECT_EQ(shownMedium(), QStringList()) << "the names of the files no longer chosen";
    EXPECT_EQ(text("txtEVolume"), "");
}

TEST_F(RegisterDialogTest, ClosingAsksAboutEveryPendingPageInTurn) {
    explorer();
    open();
    selectTab(kLinksTab);
    typeLink("site", "https://x.test/");
    // The memo and files pages stand ready as their own checks would leave them.
    child<QPushButton>("cmdEAdd")->setEnabled(true);
    child<QPushButton>("Command7")->setEnabled(true);
    const int before = rowCount();

    fakes.messageBox().answer(MsgAnswer::Cancel);
    dialog->ConfirmPendingEntry();
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList({"Electronic Files Not Registered.\r\nPress \"OK\" to register."}))
        << "one page per question";
    EXPECT_TRUE(child<QPushButton>("Command13")->isEnabled());

    fakes.messageBox().clear();
    child<QPushButton>("cmdEAdd")->setEnabled(true);
    fakes.messageBox().answer(MsgAnswer::Cancel);
    fakes.messageBox().answer(MsgAnswer::OK);
    fakes.messageBox().answer(MsgAnswer::Cancel);
    dialog->close();
    EXPECT_EQ(fakes.messageBox().texts(),
              QStringList({"Electronic Files Not Registered.\r\nPress \"OK\" to register.",
                           kLinksPending, "Memo Not Registered.\r\nPress \"OK\" to register."}));
    EXPECT_EQ(rowCount(), before + 1);
    EXPECT_FALSE(dialog->isVisible()) << "closing is never refused";
}

TEST_F(RegisterDialogTest, CancelInThePickerEmptiesEveryLocation) {
    explorer();
    open();
    selectTab(kLinksTab);
    ASSERT_EQ(locations(), QStringList(3, "Cab\\"));
    pickLocation("Cab\\Sub\\");
    EXPECT_EQ(locations(), QStringList(3, "Cab\\Sub\\"));
    EXPECT_EQ(dialog->defaultLocation(), "Cab\\Sub\\");

    typeLink("site", "https://x.test/");
    whenPickerShows([](FolderPicker& p) { p.findChild<QPushButton*>("Cancel")->click(); });
    child<QPushButton>("Command17")->click();
    EXPECT_EQ(locations(), QStringList(3, ""));
    EXPECT_FALSE(child<QPushButton>("Command13")->isEnabled());
    selectTab(kMemoTab);
    EXPECT_EQ(text("txtMiscLocation"), "") << "the next page starts there too";
}

TEST_F(RegisterDialogTest, APickMadeInAnotherWindowNeverBecomesTheLocation) {
    explorer();
    // The Search window's picker leaves its pick in the shared path.
    whenPickerShows(okOn("Cab2\\"));
    ASSERT_EQ(PickFolder(state), "Cab2\\");

    open();
    selectTab(kLinksTab);
    EXPECT_EQ(locations(), QStringList(3, "Cab\\"));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(dialog.get(), &activate);
    typeLink("site", "https://x.test/");
    fakes.messageBox().answer(MsgAnswer::Cancel);
    selectTab(kMemoTab);  // a question was asked, and the dialog became active again
    QApplication::sendEvent(dialog.get(), &activate);
    selectTab(kLinksTab);
    EXPECT_EQ(locations(), QStringList(3, "Cab\\"));

    // The picker's close box picks nothing: the other window's path is not taken, and the
    // location stays.
    whenPickerShows([](FolderPicker& p) { p.reject(); });
    child<QPushButton>("Command17")->click();
    EXPECT_NE(state.PickedFolderPath, "Cab2\\");
    EXPECT_EQ(locations(), QStringList(3, "Cab\\"));
}

// A dialog left open when its catalogue is lost, or when another one has become current,
// says so at Add and writes nothing anywhere.
TEST_F(RegisterDialogTest, AddAfterTheCatalogueWasLostSaysSoAndWritesNothing) {
    const QString other = testing_support::MakeCatalogue(folder.path("other.vyx"));
    for (const bool vanished : {false, true}) {
        SCOPED_TRACE(vanished ? "file gone" : "another catalogue current");
        ASSERT_NE(GetDatabase(state, path), nullptr);
        open();
        selectTab(kLinksTab);
        pickLocation("Cab\\");
        typeLink("Site", "http://example.test/");
        ASSERT_TRUE(child<QPushButton>("Command13")->isEnabled());
        if (vanished) {
            ASSERT_TRUE(QFile::remove(path));
            GetDatabase(state, path);
        } else {
            GetDatabase(state, other);
        }
        fakes.messageBox().clear();
        pressAdd();
        EXPECT_EQ(fakes.messageBox().texts(),
                  QStringList({"Nothing can be registered: the catalogue " + path +
                               " is no longer open."}));
        EXPECT_EQ(GetDatabase(state, other)->scalar("SELECT count(*) FROM Object").toInt(), 0);
        dialog.reset();
    }
}

// The explorer's current folder goes into the file page's path box while the explorer is open;
// with it closed the box keeps what it holds.
TEST_F(RegisterDialogTest, EFilesComboValTakesTheExplorersCurrentFolder) {
    open();
    selectTab(kFilesTab);
    child<QLineEdit>("txtEPath")->setText("kept");
    dialog->EFiles_comboval();
    EXPECT_EQ(text("txtEPath"), "kept") << "explorer closed";

    explorer();
    ASSERT_TRUE(ListExplorerContainer("Cab\\Sub\\"));
    dialog->EFiles_comboval();
    EXPECT_EQ(text("txtEPath"), "Cab\\Sub\\");
    ASSERT_TRUE(ListExplorerContainer("Cab2\\"));
    dialog->EFiles_comboval();
    EXPECT_EQ(text("txtEPath"), "Cab2\\");
    EXPECT_FALSE(child<QPushButton>("cmdEAdd")->isEnabled()) << "no files are chosen";

    CloseExplorer(state);
    QCoreApplication::processEvents();
    child<QLineEdit>("txtEPath")->setText("kept");
    dialog->EFiles_comboval();
    EXPECT_EQ(text("txtEPath"), "kept") << "explorer closed again";
}

// A box with a length limit takes of an edit only what fits where it is made: a letter typed
// at the start of a full box is refused and a paste into the middle is cut to what fits,
// while the box's end stays as it was.
TEST_F(RegisterDialogTest, LimitedBoxesNeverCutWhatTheyHold) {
    const QString full = QString(254, 'a') + 'Z';
    const QString most = QString(125, 'a') + QString(124, 'b') + 'Z';  // 250 of 255
    const QString pastedIn = QString(125, 'a') + "01234" + QString(124, 'b') + 'Z';
    open();
    const struct {
        const char* box;
        int tab;
    } multiLine[] = {{"Text9", kMemoTab}, {"txtEKeyword", kFilesTab}, {"Text18", kLinksTab}};
    for (const auto& c : multiLine) {
        SCOPED_TRACE(c.box);
        selectTab(c.tab);
        auto* box = child<QPlainTextEdit>(c.box);
        box->setPlainText(full);
        box->moveCursor(QTextCursor::Start);
        QTest::keyClicks(box, "X");
        EXPECT_EQ(box->toPlainText(), full);
        box->setPlainText(most);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(125);
        box->setTextCursor(cursor);
        box->insertPlainText("0123456789");
        EXPECT_EQ(box->toPlainText(), pastedIn);
        EXPECT_EQ(box->textCursor().position(), 130) << "after what was taken";
        box->clear();
    }
    selectTab(kFilesTab);
    auto* label = child<QLineEdit>("txtELabel");
    label->setText(full);
    label->setCursorPosition(0);
    label->insert("X");
    EXPECT_EQ(label->text(), full);
    label->setText(most);
    label->setCursorPosition(125);
    label->insert("0123456789");
    EXPECT_EQ(label->text(), pastedIn);
    EXPECT_EQ(label->cursorPosition(), 130);
}

}  // namespace
