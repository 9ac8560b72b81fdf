// Files moved into the desktop's trash with the record a file manager restores them from.
#include "platform/file_trash.h"
#include "support/observed_flushes.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using testing_support::TempFolder;

// The data folder, and with it the home trash, inside the test's own folder while it lives.
class ScopedDataHome {
  public:
    explicit ScopedDataHome(const QString& data)
        : saved_(qgetenv("XDG_DATA_HOME")), hadOne_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        QDir().mkpath(data);
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    }
    ~ScopedDataHome() {
        if (hadOne_)
            qputenv("XDG_DATA_HOME", saved_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

  private:
    QByteArray saved_;
    bool hadOne_;
};

// The Path= entry of a trash record, read as a file manager reads the record: one entry a line.
QByteArray recordedPath(const QString& infoFile) {
    QFile info(infoFile);
    if (!info.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith("Path="))
            return line.mid(5);
    }
    return {};
}

// The lines of a trash record that hold something.
int recordLines(const QString& infoFile) {
    QFile info(infoFile);
    if (!info.open(QIODevice::ReadOnly))
        return 0;
    int lines = 0;
    for (const QByteArray& line : info.readAll().split('\n'))
        lines += line.isEmpty() ? 0 : 1;
    return lines;
}

// The record keeps the original path percent-encoded, as the trash format asks: a URL decoder
// gives the path back exactly, "%" and "%20" in a name included, and a line break (which would
// end the record's line), and a file manager restores the file where it was. Putting the file back
// drops the record.
TEST(FileTrashTest, TheRecordHoldsTheOriginalPathPercentEncoded) {
    TempFolder folder;
    const ScopedDataHome data(folder.path("data"));
    const QString documents = folder.path("my documents");
    QDir().mkpath(documents);
    for (const QString& name :
         {QStringLiteral("percent 100%.txt"), QStringLiteral("a%20b"),
          QString::fromUtf8(
              "\xd0\x9e\xd1\x82\xd1\x87\xd1\x91\xd1\x82 \xe6\x97\xa5\xe6\x9c\xac.txt"),
          QStringLiteral("line\nbreak.txt"), QStringLiteral("two\n\nbreaks\r.txt"),
          QStringLiteral("plain.txt")}) {
        SCOPED_TRACE(name.toStdString());
        const QString original = documents + QLatin1Char('/') + name;
        testing_support::WriteFile(original, "x");
        const std::optional<QString> inTrash = platform::MoveToTrash(original);
        ASSERT_TRUE(inTrash.has_value());
        const QString info = folder.path("data/Trash/info/") + QFileInfo(*inTrash).fileName() +
                             QStringLiteral(".trashinfo");
        const QByteArray recorded = recordedPath(info);
        EXPECT_EQ(QUrl::fromPercentEncoding(recorded), original);
        EXPECT_FALSE(recorded.contains(' ')) << "a blank is written %20";
        EXPECT_EQ(recordLines(info), 3) << "a group line, the path and the deletion date";

        EXPECT_TRUE(platform::PutBackFromTrash(*inTrash, original));
        EXPECT_TRUE(QFile::exists(original));
        EXPECT_FALSE(QFile::exists(info));
    }
}

// A move to the trash, and a move back, reach the disk before they count as done: the record
// first, so that a power cut leaves no file in the trash that the trash has no record of; then
// the file's new place and its old folder. Putting back flushes the file's return before its
// record goes.
TEST(FileTrashTest, AMoveToTheTrashAndBackIsFlushedRecordFirst) {
    TempFolder folder;
    const ScopedDataHome data(folder.path("data"));
    const QString documents = folder.path("documents");
    QDir().mkpath(documents);
    const QString original = testing_support::WriteFile(documents + "/report.txt", "x");
    std::optional<QString> inTrash;
    QStringList flushes;
    {
        const testing_support::ObservedFlushes observed;
        inTrash = platform::MoveToTrash(original);
        flushes = observed.callsBeneath(folder.root()).filter(QStringLiteral("flush "));
    }
    ASSERT_TRUE(inTrash.has_value());
    EXPECT_EQ(flushes.join('\n').toStdString(),
              "flush <>/data/Trash/info/report.txt.trashinfo\nflush <>/data/Trash/info\n"
              "flush <>/data/Trash/files\nflush <>/documents");
    {
        const testing_support::ObservedFlushes observed;
        ASSERT_TRUE(platform::PutBackFromTrash(*inTrash, original));
        EXPECT_EQ(observed.callsBeneath(folder.root()).join('\n').toStdString(),
                  "rename <>/data/Trash/files/report.txt <>/documents/report.txt\n"
                  "flush <>/documents\nflush <>/data/Trash/files\nflush <>/data/Trash/info");
    }
    EXPECT_FALSE(QFile::exists(folder.path("data/Trash/info/report.txt.trashinfo")));
}

}  // namespace
