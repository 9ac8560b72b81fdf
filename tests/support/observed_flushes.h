#pragma once

#include <QString>
#include <QStringList>

namespace testing_support {

// While an object lives, every flush to the disk (fsync, fdatasync) and every rename the
// program makes is noted in the order made, as "flush <path>" and "rename <from> <to>", with
// the paths as the kernel names them; the calls themselves go through as ever.
class ObservedFlushes {
  public:
    ObservedFlushes();
    ~ObservedFlushes();
    ObservedFlushes(const ObservedFlushes&) = delete;
    ObservedFlushes& operator=(const ObservedFlushes&) = delete;

    QStringList calls() const;
    // The noted calls that name a path beneath `folder`, the folder's own path given as "<>".
    QStringList callsBeneath(const QString& folder) const;
};

}  // namespace testing_support
