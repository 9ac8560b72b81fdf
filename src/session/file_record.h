#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

// The details of one file chosen for registration. An empty record carries the zero date
// (30 December 1899, midnight) in its three dates.
struct FileRecord {
    static QDateTime zeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

    QString Name;
    QDateTime DateCreated = zeroDate();
    QDateTime DateLastAccessed = zeroDate();
    QDateTime DateLastModified = zeroDate();
    QString TypeName;
    std::int32_t Size = 0;
    QString Path;
    // Why the file cannot be registered, known when it was chosen ("" when it can be): the
    // registration names it with this reason.
    QString Refusal;
};
