/*
 * Lists a folder's plain files in time-limited slices over one POSIX directory stream opened at
 * construction. Each readFor call resumes where the last one stopped and appends to the caller's
 * vector. Once the stream ends, the handle is closed, so later calls return false. Names that do
 * not survive decoding and re-encoding are stored only as shown text, with nameIsText false.
 */
#include "registration/folder_files.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

struct FolderFileReader::Handle {
    DIR* dir = nullptr;
    // Owns the stream, so resetting handle_ is enough to close it.
    ~Handle() {
        if (dir)
            closedir(dir);
    }
};

QString NumbersPadded(const QString& name) {
    constexpr qsizetype kWidth = 20;  // wider than any count of files or year
    QString padded;
    padded.reserve(name.size() + kWidth);
    for (qsizetype i = 0; i < name.size();) {
        if (!name.at(i).isDigit()) {
            padded += name.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < name.size() && name.at(end).isDigit())
            ++end;
        // Pads each digit run to 20 characters: "file 2" becomes "file ", then 19 zeros, then "2".
        // A run already longer gets no zeros and keeps its length.
        padded += QString(std::max<qsizetype>(0, kWidth - (end - i)), QLatin1Char('0'));
        padded += QStringView(name).mid(i, end - i);
        i = end;
    }
    return padded;
}

QString ShownNameOfBytes(const QByteArray& name) {
    return QString::fromUtf8(name) + QStringLiteral(" (invalid encoding)");
}

FolderFileReader::FolderFileReader(const QString& folder)
    : handle_(std::make_unique<Handle>()), folder_(QFile::encodeName(folder)) {
    // Ends with a slash so that folder_ + name at the stat call forms the entry's path.
    if (!folder_.endsWith('/'))
        folder_ += '/';
    handle_->dir = opendir(folder_.constData());
}

FolderFileReader::~FolderFileReader() = default;

bool FolderFileReader::readFor(std::chrono::milliseconds slice, std::vector<FolderFile>& found) {
    if (!handle_->dir)
        return false;
    QElapsedTimer clock;
    clock.start();
    // The clock is read every so many entries: reading it is dearer than one entry.
    int sinceLook = 0;
    while (const dirent* entry = readdir(handle_->dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;  // hidden, and the folder's own "." and ".."
        bool file = entry->d_type == DT_REG;
        // Links, and entries the file system gives no type for, are checked with stat. Since stat
        // follows links, a link to a folder or a broken link is not taken as a file.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            file = ::stat((folder_ + name).constData(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (file) {
            const QString text = QFile::decodeName(name);
            // Text only when it gives the very bytes back.
            if (QFile::encodeName(text) == name)
                found.push_back({text, true});
            else
                found.push_back({ShownNameOfBytes(name), false});
        }
        if (++sinceLook >= 64) {
            sinceLook = 0;
            // Every 64 entries the elapsed milliseconds are compared with the slice; true means
            // entries may be left for the next call.
            if (clock.elapsed() >= slice.count())
                return true;
        }
    }
    handle_.reset();
    handle_ = std::make_unique<Handle>();
    return false;
}
