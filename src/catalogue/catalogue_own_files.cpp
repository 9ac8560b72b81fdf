#include "catalogue/catalogue_own_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

// The folder that holds `path`, links in it resolved, the last part left as it is.
QString canonicalFolderOf(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

// True when `name` is one that the engine or a repair gives a file beside the catalogue `base`.
bool companionOf(const QString& base, const QString& name) {
    // The rollback journal, and the write-ahead log and its index that another program holding
    // the file in WAL mode keeps beside it: each holds pages of the catalogue.
    static const QRegularExpression engineFile(QStringLiteral("^-(journal|wal|shm)$"));
    if (name.startsWith(base) && engineFile.match(name.mid(base.size())).hasMatch())
        return true;
    // A damaged original kept by a repair, and the engine's files kept with it.
    static const QRegularExpression kept(QStringLiteral("^\\.damaged[0-9]*(-journal|-wal|-shm)?$"));
    return name.startsWith(base) && kept.match(name.mid(base.size())).hasMatch();
}

// A catalogue or backup being written: ".<name>.<eight hex digits>.tmp", with its journal.
bool temporaryName(const QString& name) {
    static const QRegularExpression building(
        QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.tmp(-journal|-wal|-shm)?$"));
    return building.match(name).hasMatch();
}

}  // namespace

CatalogueOwnFiles::CatalogueOwnFiles(const QString& cataloguePath) {
    if (cataloguePath.isEmpty())
        return;
    const QFileInfo given(cataloguePath);
    given_ = {canonicalFolderOf(cataloguePath), given.fileName()};
    const QString canonical = given.canonicalFilePath();
    real_ = canonical.isEmpty()
                ? given_
                : Place{canonicalFolderOf(canonical), QFileInfo(canonical).fileName()};
    struct stat st {};
    if (::stat(QFile::encodeName(cataloguePath).constData(), &st) == 0) {
        known_ = true;
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
}

CatalogueOwnFiles::Kind CatalogueOwnFiles::kindOf(const QString& path) const {
    if (given_.name.isEmpty() || path.isEmpty())
        return Kind::None;
    struct stat st {};
    const bool there = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    if (there && known_ && st.st_dev == device_ && st.st_ino == inode_)
        return Kind::Catalogue;
    const QString folder = canonicalFolderOf(path);
    const QString name = QFileInfo(path).fileName();
    for (const Place& place : {given_, real_}) {
        if (folder != place.folder)
            continue;
        // The name the catalogue was opened by, even when it is a link: without it the
        // catalogue could no longer be reached.
        if (name == place.name)
            return Kind::Catalogue;
        if (companionOf(place.name, name) || temporaryName(name))
            return Kind::Companion;
    }
    return Kind::None;
}
