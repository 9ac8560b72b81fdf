#pragma once

// The resident memory of the benchmark's own process, as the system counts it.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstring>

namespace bench_support {

// The resident memory now ("VmRSS:"), or at its peak since the last ResetPeakResident
// ("VmHWM:"), in kB; -1 when the system does not tell.
inline long ResidentKb(const char* field = "VmRSS:") {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Starts the peak over from the memory resident now.
inline void ResetPeakResident() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

}  // namespace bench_support
