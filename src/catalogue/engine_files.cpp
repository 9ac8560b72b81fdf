#include "catalogue/engine_files.h"

#include "catalogue/engine_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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

}  // namespace

QString TemporaryPathBeside(const QString& target) {
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    // The name keeps as much of the target's as fits, so that whatever name the file system
    // takes for the target, the temporary file and its journal beside it fit too.
    const QString journal = QStringLiteral("-journal");
    const qsizetype fixed = QFile::encodeName(QStringLiteral("..00000000.tmp") + journal).size();
    const QString start =
        fittingStart(info.fileName(), std::max<qsizetype>(0, longestNameIn(folder.path()) - fixed));
    for (;;) {
        const QString candidate = folder.filePath(
            QStringLiteral(".%1.%2.tmp")
                .arg(start)
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(candidate + journal))
            return candidate;
    }
}

void ReplaceFile(const QString& source, const QString& target) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(from.constData(), to.constData()) != 0) {
        const int error = errno;
        QFile::remove(source);
        throw DbError(errc::General,
                      QStringLiteral("The file '%1' could not be written: %2")
                          .arg(target, QString::fromLocal8Bit(std::strerror(error))),
                      QStringLiteral("Engine.DBEngine"));
    }
    // The rename is only durable once the folder that holds both names is on disk.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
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
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
        return true;
    if (QFile::copy(path, kept))
        return true;
    QFile::remove(kept);
    return false;
}

}  // namespace engine
