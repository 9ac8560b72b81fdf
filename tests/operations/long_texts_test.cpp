#include "catalogue/db_password.h"
#include "catalogue/text_length.h"
#include "operations/delete_objects.h"
#include "operations/operations_entry.h"
#include "operations_fixture.h"
#include "support/fake_platform.h"
#include "views/explorer_entry.h"
#include "views/explorer_window.h"

#include <QCoreApplication>
#include <QTreeWidget>

namespace {

// Names and paths of hundreds of thousands of characters, as another program may store them
// with the catalogue's checks off.
class LongTextsTest : public testing_support::OperationsTest {
  protected:
    LongTextsTest() {
        SetExplorerHost(nullptr, &state);
        cabinet("Cab");
    }
    ~LongTextsTest() override {
        CloseExplorer(state);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int addPastChecks(const QString& type, const QString& name, const QString& container,
                      const engine::FieldValues& more = {}) {
        auto other = engine::Database::open(path, DatabasePassword());
        other->execute("PRAGMA ignore_check_constraints = ON");
        testing_support::AddObjectRow(*other, ++lastId, type, name, container, more);
        return lastId;
    }

    const QString longName = QString(300'000, QLatin1Char('n')) + QStringLiteral("tail");
};

// An item kept by a delete with its file is named in the box by what a box shows of its name
// and its file's path: the box is never handed the whole of either, which its details would
// lay out for minutes.
TEST_F(LongTextsTest, AKeptFilesReportHoldsWhatABoxShowsOfItsNameAndPath) {
    auto paths = std::make_shared<testing_support::FolderDrivesPlatform>();
    auto volumes = std::make_shared<testing_support::FakeVolumes>();
    QDir().mkpath(folder.path("c"));
    paths->roots << folder.path("c");
    volumes->drives.push_back({folder.path("c"), "/dev/c", platform::DriveType::Fixed, "C"});
    testing_support::ScopedPlatform scoped(paths, volumes);
    const QString longPath = folder.path("c") + "/" + QString(300'000, QLatin1Char('p'));
    const int item = addPastChecks("Electronic Files", longName, "Cab\\",
                                   {{"FilePath", longPath}, {"Status", 1}});

    DeleteObjects(state, {{item, "Electronic Files", "Cab\\"}}, true);

    ASSERT_EQ(fakes.messageBox().shown().size(), 1u);
    const platform::MessageBoxRequest& box = fakes.messageBox().shown()[0];
    EXPECT_TRUE(box.text.startsWith("Cab\\nnnn")) << box.text.left(40).toStdString();
    EXPECT_TRUE(box.text.contains(" was not deleted: its file " + folder.path("c") + "/ppp"));
    EXPECT_TRUE(box.text.endsWith(" cannot be found."));
    EXPECT_LE(box.text.size() + box.details.size(), kShownTextLength + 2 * kShownPathLength);
    EXPECT_EQ(field(item, "ObjectName").toString(), longName) << "the item stays";
}

// A folder node of a long name shows its start and still stands for its row when the tree's
// selection is collected for a cut, a copy or a delete.
TEST_F(LongTextsTest, ATreeNodeOfALongNameIsCollectedAsItsFolder) {
    const int folderId = addPastChecks("Folder", longName, "Cab\\");
    InitDisplay(state);
    ExplorerWindow* form = LoadedExplorer();
    ASSERT_NE(form, nullptr);
    QTreeWidgetItem* node = form->node("Cab\\" + longName + "\\");
    ASSERT_NE(node, nullptr);
    EXPECT_LE(node->text(0).size(), kShownTextLength + 1);
    form->tree()->setCurrentItem(node);
    node->setSelected(true);
    state.TreeHasFocus = true;

    CollectSelection(state, false, SelectionSource::ExplorerTree);

    ASSERT_EQ(state.SelectionList.size(), 1u);
    EXPECT_EQ(state.SelectionList[0].ObjectID, folderId);
}

}  // namespace
