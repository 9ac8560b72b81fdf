#include "views/vol_name_and_label.h"

#include "platform/durable_files.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "platform/windows1252.h"

#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

const QString kLabelFileName = QStringLiteral("vyx.lbl");
constexpr off_t kLargestLabelFile = 4096;

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Reads the label file only when it is a regular file of label size; a link is not followed.
bool readLabel(const QByteArray& path, QByteArray& content) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestLabelFile;
    if (ok) {
        content.resize(qsizetype(info.st_size));
        qsizetype done = 0;
        while (ok && done < content.size()) {
            const ssize_t n = ::read(fd, content.data() + done, size_t(content.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += n > 0 ? n : 0;
        }
    }
    ::close(fd);
    return ok;
}

// The label file is written in the single-byte code page that other programs read and write
// it in, as long as that holds the names. Names it cannot hold (Cyrillic, Greek, CJK) are
// written in UTF-8 behind a byte-order mark, which says so: code-page bytes can happen to be
// valid UTF-8 too ("Ä–" is), so the bytes alone cannot tell.
const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

QByteArray labelFileBytes(const QString& text) {
    return platform::FitsWindows1252(text) ? platform::ToWindows1252(text)
                                           : kUtf8Mark + text.toUtf8();
}

// A file with the mark is UTF-8; any other is one written in the code page.
QString labelFileText(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Mark))
        return QString::fromUtf8(bytes.mid(kUtf8Mark.size()));
    return platform::FromWindows1252(bytes);
}

QString labelFileNotWrittenText(const QString& drive, int error) {
    QString text = QStringLiteral("No label file could be written on the medium at ") + drive;
    if (error != 0)
        text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
    return text +
           QStringLiteral(
               ".\r\nFiles registered from it are found only while it is "
               "mounted at ") +
           drive +
           QStringLiteral(
               "; mounted elsewhere it is not recognised, and its volume name alone tells it "
               "from other media.");
}

}  // namespace

QString LabelFilePath(const QString& drivePath) {
    const platform::PathPlatform& paths = platform::CurrentServices().paths();
    return paths.joinBelowDrive(paths.driveName(drivePath), kLabelFileName);
}

bool VolNameAndLabel::InitializeVYXLabel(const QString& drivePath) {
    const QByteArray path = QFile::encodeName(LabelFilePath(drivePath));
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    QByteArray content;
    if (readLabel(path, content) && !content.isEmpty())
        VolumeNameAndMediaLabel = labelFileText(content);
    SplitVolumeAndLabel(VolumeNameAndMediaLabel);
    return true;
}

bool VolNameAndLabel::SplitVolumeAndLabel(const QString& text) {
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    VolumeName = text.left(colon);
    MediaLabel = text.mid(colon + 1);
    return true;
}

bool VolNameAndLabel::WriteLabelFile(const QString& drivePath, int& error) {
    // Never over an existing file and never through a link; the file, and its name in the
    // drive's folder, are on disk before it counts as written.
    const QByteArray path = QFile::encodeName(LabelFilePath(drivePath));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IRGRP | S_IROTH);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const QByteArray bytes = labelFileBytes(VolumeName + QLatin1Char(':') + MediaLabel);
    qsizetype done = 0;
    bool ok = true;
    error = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (n < 0)
            error = errno;
        done += n > 0 ? n : 0;
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        ::unlink(path.constData());
    else
        platform::SyncFolderOf(QFile::decodeName(path));
    return ok;
}

bool VolNameAndLabel::SetVyxVolAndlabel(const QString& drivePath, const QString& wantedVolumeName,
                                        const QString& wantedMediaLabel) {
    platform::VolumeService& volumes = platform::CurrentServices().volumes();
    const QString drive = platform::CurrentServices().paths().driveName(drivePath);
    bool result = false;
    // A medium without its label file is told from others by its volume name alone and is not
    // recognised where it is mounted next: the user is told when it could not be written, once
    // a drive in a run, for files are registered again and again from a home folder on a root
    // file system that only the administrator writes.
    const auto writeLabelFile = [&] {
        int error = 0;
        if (WriteLabelFile(drivePath, error))
            return true;
        static QSet<QString> told;
        if (!told.contains(drive)) {
            told.insert(drive);
            platform::MsgBox(labelFileNotWrittenText(drive, error), platform::MsgButtons::OK,
                             platform::MsgIcon::Exclamation);
        }
        return false;
    };

    if (InitializeVYXLabel(drivePath)) {
        if (sameName(wantedMediaLabel, MediaLabel) && sameName(wantedVolumeName, VolumeName)) {
            result = true;
        } else {
            platform::MsgBox(QStringLiteral("Error: Media has a VYX Label.") +
                             QStringLiteral("\r\n") + QStringLiteral("Volume Name: ") + VolumeName +
                             QStringLiteral("\r\n") + QStringLiteral("Label: ") + MediaLabel);
        }
    } else {
        VolumeName = wantedVolumeName;
        MediaLabel = wantedMediaLabel;
        const auto volume = volumes.volume(drive);
        if (volume && volume->ready) {
            using platform::DriveType;
            if (sameName(volume->name, wantedVolumeName)) {
                if (volume->type != DriveType::CdRom)
                    result = writeLabelFile();
            } else if (volume->name.isEmpty() && !wantedVolumeName.isEmpty()) {
                if (volume->type == DriveType::Fixed)
                    result = writeLabelFile();
                else if (volume->type == DriveType::Removable &&
                         volumes.setVolumeLabel(drive, wantedVolumeName))
                    result = writeLabelFile();
            }
        }
    }

    // The caller reads the drive's real volume name, after a renaming the new one.
    const auto volume = volumes.volume(drive);
    if (volume && volume->ready)
        VolumeName = volume->name;
    return result;
}
