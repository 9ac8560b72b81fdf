/*
 * Checks the session state object: all its fields start empty, zero, false or null; hooks that
 * were never set can be called and do nothing; catalogueChanged tells each live, uncancelled
 * listener once per real change of CurrentDbPath; and nested OperationInProgress marks keep the
 * flag up until the outermost one ends. A last test pins the default dates and size of FileRecord.
 */
#include "session/app_state.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(AppStateTest, StartsWithTheInitialValues) {
    const AppState state;
    EXPECT_EQ(state.CurrentDbPath, "");
    EXPECT_FALSE(state.DbConnected);
    EXPECT_EQ(state.CurrentLoginName, "");
    EXPECT_EQ(state.CurrentLoginPassword, "");
    EXPECT_EQ(state.MainWorkspace, nullptr);
    EXPECT_EQ(state.CurrentDb, nullptr);
    EXPECT_EQ(state.PickedFolderPath, "");
    EXPECT_EQ(state.OpenWindows, 0);
    EXPECT_FALSE(state.ClipboardFull);
    EXPECT_FALSE(state.TreeHasFocus);
    EXPECT_FALSE(state.RefreshNeeded);
    EXPECT_EQ(state.PendingDbPath, "");
    EXPECT_EQ(state.PendingOperation, 0);
    EXPECT_TRUE(state.SelectedObjectIDs.empty());
    EXPECT_TRUE(state.SelectionList.empty());
    EXPECT_TRUE(state.SelectedFiles.empty());
    EXPECT_TRUE(state.ReminderWindow.isNull());
    EXPECT_TRUE(state.ToDoWindow.isNull());
    EXPECT_FALSE(state.StartingUp);
    EXPECT_EQ(state.ProgramFolder, "");
    EXPECT_EQ(state.ShortDateFormat, "");
    EXPECT_EQ(state.LongDateFormat, "");
    EXPECT_EQ(state.DateTimeFormat, "");
    EXPECT_EQ(state.FileDialogPlace.LastDrive, "");
    EXPECT_EQ(state.FileDialogPlace.LastFolder, "");
}

TEST(AppStateTest, HooksThatAreNotSetDoNothing) {
    AppState state;
    // Both hooks are still unset here, so these calls must simply return.
    state.closeExplorer();
    state.refreshCommandState();
    int calls = 0;
    state.hooks.refreshCommandState = [&] { ++calls; };
    // Once the hook is set, the same call reaches it, so the count goes from zero to one.
    state.refreshCommandState();
    EXPECT_EQ(calls, 1);
}

TEST(AppStateTest, EveryChangeOfTheCurrentCatalogueIsNoticedOnce) {
    AppState state;
    QStringList seen;
    auto context = std::make_unique<QObject>();
    // This listener is tied to context, so it stops hearing notices once context is destroyed.
    state.catalogueChanged.listen([&] { seen << "tied:" + state.CurrentDbPath; }, context.get());
    const int plain = state.catalogueChanged.listen([&] { seen << state.CurrentDbPath; });

    state.setCurrentDbPath("a.vyx");
    state.setCurrentDbPath("a.vyx");  // no change, no notice
    // Destroying the context drops the tied listener, so the change to "" reaches only the plain
    // one.
    context.reset();
    state.setCurrentDbPath("");
    state.catalogueChanged.cancel(plain);
    state.setCurrentDbPath("b.vyx");
    // Trace: "a.vyx" reaches both listeners, the repeated "a.vyx" reaches none, "" reaches only
    // the plain one, and "b.vyx" reaches none but is still stored.
    EXPECT_EQ(seen, QStringList({"tied:a.vyx", "a.vyx", ""}));
    EXPECT_EQ(state.CurrentDbPath, "b.vyx");
}

TEST(AppStateTest, AListenerThatStopsAnotherDuringTheNoticeKeepsItFromBeingCalled) {
    AppState state;
    int second = 0;
    int secondId = 0;
    // The lambda reads secondId by reference, so at notice time it cancels the id that the next
    // line assigns.
    state.catalogueChanged.listen([&] { state.catalogueChanged.cancel(secondId); });
    secondId = state.catalogueChanged.listen([&] { ++second; });
    state.setCurrentDbPath("a.vyx");
    EXPECT_EQ(second, 0);
}

TEST(AppStateTest, OperationInProgressLastsAsLongAsItsMarks) {
    AppState state;
    EXPECT_FALSE(state.operationInProgress());
    {
        OperationInProgress outer(state);
        { OperationInProgress inner(state); }
        EXPECT_TRUE(state.operationInProgress());
    }
    EXPECT_FALSE(state.operationInProgress());
}

TEST(FileRecordTest, EmptyRecordCarriesTheZeroDate) {
    const FileRecord record;
    // A default record carries this fixed date in both date fields.
    EXPECT_EQ(record.DateCreated, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(record.DateLastModified, record.DateCreated);
    EXPECT_EQ(record.Size, 0);
}

}  // namespace
