#pragma once

#include <QString>

// What an edit of a box with a length limit leaves in it: the edit whole when the text then
// fits, or when the edit only takes text away; else the inserted text cut to what fits at its
// place, and an edit of which nothing fits refused whole. Text the box held before is never
// shortened by an insertion. Lengths are counted as the catalogue counts them.
struct BoundedEdit {
    QString text;      // the box's text after the edit, as kept
    int position = 0;  // where the edit began (UTF-16 units)
    int span = 0;      // how much of the edited text, from `position`, `replacement` stands for
    QString replacement;
    int cursor = 0;  // where the cursor belongs afterwards
};

// `cursorAfter` is where the edit left the cursor (-1 when unknown): an insertion ends there,
// which tells where repeated letters were typed.
BoundedEdit KeepWithinLimit(const QString& before, const QString& after, int cursorAfter,
                            int limit);
