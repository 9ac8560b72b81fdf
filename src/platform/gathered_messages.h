#pragma once

#include "platform/message_box.h"

#include <QString>
#include <QStringList>

namespace platform {

// The messages one command has about single items (a master that stays, a name the
// destination already holds), told in one box once the command is done: a box for each would
// hold the user for as many clicks as there are items. A long list shows as the long-report
// box does, its first lines and the count of the rest, the whole list under its details.
class GatheredMessages {
  public:
    explicit GatheredMessages(MsgIcon icon = MsgIcon::Information) : icon_(icon) {}

    void add(const QString& message) { lines_ << message; }
    void add(const QStringList& messages) { lines_ << messages; }
    bool isEmpty() const { return lines_.isEmpty(); }
    const QStringList& messages() const { return lines_; }

    // Shows what was gathered in one box, then forgets it; shows nothing when nothing was.
    void show();

  private:
    MsgIcon icon_;
    QStringList lines_;
};

}  // namespace platform
