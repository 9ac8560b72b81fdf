// Whether a file can go to the trash, asked before a delete writes its rows.
#include "platform/trash_check.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using testing_support::TempFolder;
using testing_support::WriteFile;

constexpr unsigned kNobody = 65534;

// The data folder, where the home trash is, inside the test's own folder while it lives.
class DataFolderOfItsOwn {
  public:
    explicit DataFolderOfItsOwn(const QString& data)
        : saved_(qgetenv("XDG_DATA_HOME")), hadOne_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        QDir().mkpath(data);
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    }
    ~DataFolderOfItsOwn() {
        if (hadOne_)
            qputenv("XDG_DATA_HOME", saved_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

  private:
    QByteArray saved_;
    bool hadOne_;
};

// A file goes where this user may take its entry out of its folder: not from a folder the user
// may not write into, nor another user's file from a shared folder with the sticky bit (as
// /tmp is), though the user's own file goes from there. A link goes as a link, even one that
// leads nowhere; where nothing is, nothing can go.
TEST(TrashCheckTest, AFileCanGoOnlyWhereTheUserMayTakeItsEntryOut) {
    TempFolder folder;
    const DataFolderOfItsOwn data(folder.path("data"));
    EXPECT_TRUE(platform::CanMoveToTrash(WriteFile(folder.path("plain.txt"), "x")));
    ASSERT_TRUE(QFile::link(folder.path("nowhere"), folder.path("link")));
    EXPECT_TRUE(platform::CanMoveToTrash(folder.path("link")));
    EXPECT_FALSE(platform::CanMoveToTrash(folder.path("nowhere")));
    EXPECT_FALSE(platform::CanMoveToTrash(QString()));

    // Root takes any entry out: the rest is seen by another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "no other user to be";
    for (const char* name : {"locked", "shared"})
        QDir().mkpath(folder.path(name));
    const QString locked = WriteFile(folder.path("locked/file.txt"), "x");
    const QString others = WriteFile(folder.path("shared/others.txt"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(folder.root()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path("shared")).constData(), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(others).constData(), 0666), 0);
    ASSERT_EQ(::setegid(kNobody), 0);
    ASSERT_EQ(::seteuid(kNobody), 0);
    const QString own = WriteFile(folder.path("shared/own.txt"), "x");
    const bool lockedGoes = platform::CanMoveToTrash(locked);
    const bool othersGoes = platform::CanMoveToTrash(others);
    const bool ownGoes = platform::CanMoveToTrash(own);
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::setegid(0), 0);
    EXPECT_FALSE(lockedGoes);
    EXPECT_FALSE(othersGoes);
    EXPECT_TRUE(ownGoes);
}

}  // namespace
