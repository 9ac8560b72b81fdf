#include "catalogue/engine_files.h"

#include "catalogue/engine_error.h"
#include "platform/durable_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// The longest file name the folder's file system takes, in bytes of the encoded name.
qsizetype longestNameIn(const QString& folder) {
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : 255;
}

// The longest start of `name` whose encoded form takes at most `bytes` bytes, never cutting a
// character in two.
QString fittingStart(const QString& name, qsizetype bytes) {
    QString start;
    qsizetype used = 0;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        used += QFile::encodeName(character).size();
        if (used > bytes)
            break;
        start += character;
        i += length;
    }
    return start;
}

const QString kJournal = QStringLiteral("-journal");
const QString kRepairTag = QStringLiteral("repair.");

// The start of every temporary name beside `target`: "." and as much of the target's name as
// fits, so that whatever name the file system takes for the target, the temporary file (with
// `tag` and its number) and its journal beside it fit too.
QString temporaryStart(const QString& target, const QString& tag) {
    const QFileInfo info(target);
    const qsizetype fixed =
        QFile::encodeName(QStringLiteral("..00000000.tmp") + tag + kJournal).size();
    return QLatin1Char('.') +
           fittingStart(info.fileName(),
                        std::max<qsizetype>(0, longestNameIn(info.absolutePath()) - fixed)) +
           QLatin1Char('.') + tag;
}

QString temporaryPath(const QString& target, const QString& tag) {
    const QDir folder = QFileInfo(target).absoluteDir();
    const QString start = temporaryStart(target, tag);
    for (;;) {
        const QString candidate = folder.filePath(
            start + QStringLiteral("%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                 QLatin1Char('0')));
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(candidate + kJournal))
            return candidate;
    }
}

// The copy's writer holds a lock on its first byte for as long as it writes. The lock belongs
// to the open file, not to the process, so it goes with the writer however the writer ends,
// and it meets the engine's own locks nowhere (those lie a gigabyte into the file). The
// answer: taken, held by someone else, or not to be had on this file system at all.
enum class CopyLock { Taken, Held, Unknown };
CopyLock lockCopy(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return CopyLock::Taken;
    return errno == EAGAIN || errno == EACCES ? CopyLock::Held : CopyLock::Unknown;
}

// True when `path` still names the file open as `fd`: a name another program removed (or put
// another file under) meanwhile does not.
bool namesOpenFile(const QString& path, int fd, struct stat* opened = nullptr) {
    struct stat byName {};
    struct stat byHandle {};
    if (::lstat(QFile::encodeName(path).constData(), &byName) != 0 || ::fstat(fd, &byHandle) != 0)
        return false;
    if (opened)
        *opened = byHandle;
    return byName.st_dev == byHandle.st_dev && byName.st_ino == byHandle.st_ino;
}

// The copies this program is writing: its own lock does not stop it, as the lock belongs to
// the open file, and closing another handle of a file would drop the engine's locks on it.
QSet<QPair<unsigned long long, unsigned long long>>& copiesWritten() {
    static QSet<QPair<unsigned long long, unsigned long long>> copies;
    return copies;
}

}  // namespace

QString TemporaryPathBeside(const QString& target) {
    return temporaryPath(target, QString());
}

RepairCopy::RepairCopy(const QString& target) {
    for (;;) {
        const QString candidate = temporaryPath(target, kRepairTag);
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            const int error = errno;
            throw DbError(errc::General,
                          QStringLiteral("The file '%1' could not be written: %2")
                              .arg(candidate, QString::fromLocal8Bit(std::strerror(error))),
                          QStringLiteral("Engine.DBEngine"));
        }
        // Another program's removal of left copies may have taken the name between its making
        // and the lock; a new name is taken then. Where the file system keeps no locks, no
        // removal can tell a running writer and removes nothing.
        struct stat made {};
        if (lockCopy(fd) == CopyLock::Held || !namesOpenFile(candidate, fd, &made)) {
            ::close(fd);
            continue;
        }
        path_ = candidate;
        fd_ = fd;
        device_ = made.st_dev;
        inode_ = made.st_ino;
        copiesWritten().insert({device_, inode_});
        return;
    }
}

RepairCopy::~RepairCopy() {
    copiesWritten().remove({device_, inode_});
    ::close(fd_);
}

int RemoveLeftoverRepairCopies(const QString& target) {
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString start = temporaryStart(target, kRepairTag);
    static const QRegularExpression numbered(QStringLiteral("^[0-9a-f]{8}\\.tmp(-journal)?$"));
    QStringList copies;
    QStringList journals;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(start))
            continue;
        const QRegularExpressionMatch match = numbered.match(name.mid(start.size()));
        if (match.hasMatch())
            (match.capturedLength(1) > 0 ? journals : copies) << folder.filePath(name);
    }
    int removed = 0;
    for (const QString& copy : copies) {
        const QByteArray name = QFile::encodeName(copy);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            copiesWritten().contains({st.st_dev, st.st_ino}))
            continue;
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Held by its writer, or no lock to be had: the copy may be being written.
        if (lockCopy(fd) == CopyLock::Taken && namesOpenFile(copy, fd)) {
            QFile::remove(copy + kJournal);
            if (::unlink(name.constData()) == 0)
                ++removed;
        }
        ::close(fd);
    }
    // A journal whose copy is gone belongs to no writer: a copy's journal lives only while the
    // copy is there under its name.
    for (const QString& journal : journals) {
        if (!QFileInfo::exists(journal.chopped(kJournal.size())))
            QFile::remove(journal);
    }
    return removed;
}

void ReplaceFile(const QString& source, const QString& target) {
    if (!platform::RenameDurably(source, target)) {
        const int error = errno;
        QFile::remove(source);
        throw DbError(errc::General,
                      QStringLiteral("The file '%1' could not be written: %2")
                          .arg(target, QString::fromLocal8Bit(std::strerror(error))),
                      QStringLiteral("Engine.DBEngine"));
    }
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString KeptAsidePath(const QString& path) {
    QString candidate = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".damaged%1").arg(n);
    return candidate;
}

bool KeepAside(const QString& path, const QString& kept) {
    // The further name, and a copy's contents, are on disk before the caller goes on to
    // replace the file under its own name.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0) {
        platform::SyncFolderOf(kept);
        return true;
    }
    if (QFile::copy(path, kept) && platform::SyncFile(kept)) {
        platform::SyncFolderOf(kept);
        return true;
    }
    QFile::remove(kept);
    return false;
}

}  // namespace engine
