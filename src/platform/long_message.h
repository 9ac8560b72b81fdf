#pragma once

#include <QString>

namespace platform {

// A message box's text as the box shows it. A report of thousands of lines (files that could
// not be registered or deleted) would make a box taller than the screen with its buttons off
// it: the box then shows the first lines and the last, says how many more there are, and
// offers the whole text as its details, in a list that scrolls.
struct BoxText {
    QString shown;
    QString details;  // empty when the whole text is shown
};

// Splits `text` for a box that has room for `maxLines` lines; a line longer than a box can
// show is shortened in the shown part.
BoxText FitBoxText(const QString& text, int maxLines);

// A box's details with every line cut to what a path can be at most: the details scroll, but a
// name of megabytes that another program wrote into a catalogue would still stall the box.
QString FitDetailsText(const QString& details);

}  // namespace platform
