// Renames that outlive a power cut: the file's contents reach the disk before it takes the new
// name, and the folders' entries after.
#include "platform/durable_files.h"
#include "support/observed_flushes.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using testing_support::ObservedFlushes;
using testing_support::TempFolder;
using testing_support::WriteFile;

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

TEST(DurableFilesTest, ARenameFlushesTheFileBeforeItAndEachFolderAfterIt) {
    struct Case {
        const char* what;
        QString from;
        QString to;
        QStringList calls;
    };
    const Case cases[] = {
        {"within a folder, over a file",
         "a/new",
         "a/old",
         {"flush <>/a/new", "rename <>/a/new <>/a/old", "flush <>/a"}},
        {"into another folder",
         "a/new",
         "b/taken",
         {"flush <>/a/new", "rename <>/a/new <>/b/taken", "flush <>/b", "flush <>/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        QDir().mkpath(folder.path("a"));
        QDir().mkpath(folder.path("b"));
        WriteFile(folder.path("a/old"), "old");
        WriteFile(folder.path(c.from), "the whole new file");
        const ObservedFlushes flushes;
        ASSERT_TRUE(platform::RenameDurably(folder.path(c.from), folder.path(c.to)));
        EXPECT_EQ(flushes.callsBeneath(folder.root()).join('\n').toStdString(),
                  c.calls.join('\n').toStdString());
        EXPECT_EQ(contentsOf(folder.path(c.to)), "the whole new file");
        EXPECT_FALSE(QFile::exists(folder.path(c.from)));
    }
}

// A rename that cannot be made changes nothing: the file at the target stays as it was, and
// the file to be renamed stays under its own name.
TEST(DurableFilesTest, ARenameThatCannotBeMadeLeavesBothNamesAsTheyWere) {
    struct Case {
        const char* what;
        QString from;
        QString to;
    };
    const Case cases[] = {
        {"no file to rename", "a/missing", "a/old"},
        {"no folder to rename into", "a/new", "gone/old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        QDir().mkpath(folder.path("a"));
        WriteFile(folder.path("a/old"), "old");
        WriteFile(folder.path("a/new"), "new");
        const ObservedFlushes flushes;
        errno = 0;
        EXPECT_FALSE(platform::RenameDurably(folder.path(c.from), folder.path(c.to)));
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(contentsOf(folder.path("a/old")), "old");
        EXPECT_EQ(contentsOf(folder.path("a/new")), "new");
    }
}

}  // namespace
