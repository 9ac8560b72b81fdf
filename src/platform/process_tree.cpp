/*
 * Searches the process tree in /proc. Each numeric entry is filed under the parent read from its
 * stat file. The ancestor's descendants are then walked breadth first, and each one is matched by
 * its executable link or its first two command-line words against the program's canonical path.
 */
#include "platform/process_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <algorithm>

namespace platform {

namespace {

// The parent of a process from /proc/<pid>/stat: "pid (name) state ppid ...", where the name
// may itself hold blanks and brackets.
qint64 parentOf(const QString& pid) {
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The last ')' is taken so that a name holding brackets cannot end the name early. For
    // example, in "12 (a) b) S 7 ...", the text after ") " is "S 7 ...", and fields[1] gives 7.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    bool ok = false;
    const qint64 parent = fields.size() > 1 ? fields[1].toLongLong(&ok) : -1;
    return ok ? parent : -1;
}

QString canonical(const QString& path) {
    // A relative word such as "-c" gives the empty text and never matches, and so does a path that
    // does not exist.
    return QFileInfo(path).isAbsolute() ? QFileInfo(path).canonicalFilePath() : QString();
}

bool runs(qint64 pid, const QString& program) {
    const QString proc = QStringLiteral("/proc/") + QString::number(pid);
    if (QFileInfo(proc + QStringLiteral("/exe")).canonicalFilePath() == program)
        return true;
    // A script is run by its interpreter: "/bin/sh /path/script ...".
    QFile cmdline(proc + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> words = cmdline.readAll().split('\0');
    for (qsizetype i = 0; i < std::min<qsizetype>(words.size(), 2); ++i) {
        if (canonical(QFile::decodeName(words[i])) == program)
            return true;
    }
    return false;
}

}  // namespace

bool ProgramRunsBelow(qint64 ancestor, const QString& program) {
    const QString wanted = canonical(program);
    if (ancestor <= 0 || wanted.isEmpty())
        return false;
    QHash<qint64, QList<qint64>> children;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        bool isNumber = false;
        const qint64 id = pid.toLongLong(&isNumber);
        if (isNumber)
            children[parentOf(pid)] << id;
    }
    QList<qint64> below = children.value(ancestor);
    for (qsizetype i = 0; i < below.size(); ++i) {
        if (runs(below[i], wanted))
            return true;
        // Appending while indexing makes the list its own queue, which gives a breadth-first walk.
        below << children.value(below[i]);
    }
    return false;
}

}  // namespace platform
