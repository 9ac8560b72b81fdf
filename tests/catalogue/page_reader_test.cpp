// The repair's own reading of a catalogue's pages, checked against files the engine wrote.
#include "catalogue/page_reader.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "support/damaged_files.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using engine::Database;
using engine::PageReader;
using testing_support::kCataloguePageSize;
using testing_support::TempFolder;

namespace {

quint32 bigEndian32(const QByteArray& bytes, int at) {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// Every page of a file as the engine wrote it reads, the first with the header the engine
// gives; a page overwritten since fails its check and its neighbours still read; another
// passphrase reads nothing.
TEST(PageReaderTest, ReadsEveryPageTheEngineWroteAndNoneOverwrittenSince) {
    TempFolder folder;
    const QString path = testing_support::MakeForeignCatalogue(folder.path("pages.vyx"), 300);
    qint64 pages = 0, freePages = 0;
    {
        auto db = Database::open(path, DatabasePassword());
        db->execute("DELETE FROM Object WHERE ObjectID > 200");
        pages = db->scalar("PRAGMA page_count").toLongLong();
        freePages = db->scalar("PRAGMA freelist_count").toLongLong();
    }
    ASSERT_EQ(pages, QFileInfo(path).size() / kCataloguePageSize);
    ASSERT_GT(freePages, 0);
    const qint64 overwritten = pages / 2;
    const QString damaged = folder.path("damaged.vyx");
    ASSERT_TRUE(QFile::copy(path, damaged));
    testing_support::OverwritePages(damaged, overwritten - 1, 1);

    {
        PageReader reader(path, DatabasePassword().toUtf8());
        ASSERT_TRUE(reader.isOpen());
        EXPECT_EQ(reader.pageCount(), pages);
        EXPECT_EQ(reader.usableSize(), 1024 - 48);
        EXPECT_EQ(reader.freelistCount(), freePages);
        const QByteArray first = reader.page(1);
        ASSERT_EQ(first.size(), reader.usableSize());
        EXPECT_EQ(bigEndian32(first, 28), quint32(pages));  // the header's own page count
        EXPECT_EQ(quint8(first[100]), 0x05) << "the schema's root is an interior page";
        for (qint64 page = 1; page <= pages; ++page)
            EXPECT_EQ(reader.page(page).size(), reader.usableSize()) << "page " << page;
        EXPECT_TRUE(reader.page(pages + 1).isEmpty());
    }
    {
        PageReader reader(damaged, DatabasePassword().toUtf8());
        ASSERT_TRUE(reader.isOpen());
        EXPECT_TRUE(reader.page(overwritten).isEmpty());
        EXPECT_FALSE(reader.page(overwritten - 1).isEmpty());
        EXPECT_FALSE(reader.page(overwritten + 1).isEmpty());
    }
    for (const QByteArray& passphrase : {QByteArray("not the password"), QByteArray()}) {
        PageReader reader(path, passphrase);
        EXPECT_FALSE(reader.isOpen()) << passphrase.constData();
        EXPECT_TRUE(reader.page(2).isEmpty());
    }
}

}  // namespace
