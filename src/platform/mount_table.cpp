#include "platform/mount_table.h"

#include <QFile>
#include <QList>

namespace platform {

namespace {

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The kernel writes blanks, tabs, newlines and backslashes of mount fields as \ooo. The
// escapes stand for bytes, so they are decoded before the bytes are read as UTF-8.
QString decodeField(const QByteArray& field) {
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) &&
            isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            bytes.append(static_cast<char>(((field[i + 1] - '0') << 6) |
                                           ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            bytes.append(field[i]);
        }
    }
    return QString::fromUtf8(bytes);
}

std::optional<MountEntry> parseLine(const QByteArray& line) {
    const QList<QByteArray> fields = line.split(' ');
    // id, parent, major:minor, root, mount point, options, optional fields..., "-", type,
    // source, super options.
    qsizetype separator = -1;
    for (qsizetype i = 6; i < fields.size(); ++i) {
        if (fields[i] == "-") {
            separator = i;
            break;
        }
    }
    if (separator < 0 || separator + 2 >= fields.size())
        return std::nullopt;
    bool idOk = false;
    bool parentOk = false;
    MountEntry entry;
    entry.mountId = fields[0].toInt(&idOk);
    entry.parentId = fields[1].toInt(&parentOk);
    if (!idOk || !parentOk)
        return std::nullopt;
    entry.fsRoot = decodeField(fields[3]);
    entry.mountPoint = decodeField(fields[4]);
    entry.options = decodeField(fields[5]);
    entry.fsType = decodeField(fields[separator + 1]);
    entry.source = decodeField(fields[separator + 2]);
    if (separator + 3 < fields.size())
        entry.superOptions = decodeField(fields[separator + 3]);
    return entry;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(const QByteArray& text) {
    std::vector<MountEntry> mounts;
    for (const QByteArray& line : text.split('\n')) {
        if (auto entry = parseLine(line.trimmed()))
            mounts.push_back(std::move(*entry));
    }
    return mounts;
}

std::optional<std::vector<MountEntry>> ReadMountInfo(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Files under /proc report a size of 0, so read to the end rather than by size.
    return ParseMountInfo(file.readAll());
}

bool IsPathPrefix(const QString& prefix, const QString& path) {
    if (prefix.isEmpty() || !path.startsWith(prefix))
        return false;
    return prefix.endsWith(QLatin1Char('/')) || path.size() == prefix.size() ||
           path.at(prefix.size()) == QLatin1Char('/');
}

QString MountPointHolding(const std::vector<MountEntry>& mounts, const QString& path) {
    QString best = QStringLiteral("/");
    for (const MountEntry& mount : mounts) {
        if (mount.mountPoint.size() > best.size() && IsPathPrefix(mount.mountPoint, path))
            best = mount.mountPoint;
    }
    return best;
}

}  // namespace platform
