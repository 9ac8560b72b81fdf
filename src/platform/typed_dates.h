#pragma once

#include <QDate>
#include <QString>

class QDateTimeEdit;

namespace platform {

// The date a text typed whole into a date box stands for: read in the box's own display
// format, else in the locale's short or long date format, with the month by its name or its
// number, else as yyyy-MM-dd; invalid when none reads it. A two-digit year is taken in the
// century that keeps the date nearest today (the program's clock).
QDate DateTypedWhole(const QDateTimeEdit& box, const QString& text);

// A date box edits its date a part at a time: a date typed over the whole selected text went
// into the parts one after another and came out another date. Once a printable key is typed
// while the whole text is selected, the box takes the typed text as it stands and reads it
// whole when it is confirmed (Enter, or the focus leaving); a text that is no date is refused
// with a tip that says so, and the date stays as it was. Escape gives the date back.
void TakeDatesTypedWhole(QDateTimeEdit& box);

}  // namespace platform
