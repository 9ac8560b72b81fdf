#include "registration/bounded_edit.h"

#include "catalogue/text_length.h"

#include <algorithm>

BoundedEdit KeepWithinLimit(const QString& before, const QString& after, int cursorAfter,
                            int limit) {
    BoundedEdit kept;
    kept.text = after;
    kept.cursor = cursorAfter < 0 ? int(after.size()) : cursorAfter;

    // The edited span: what lies between the common start and the common end of the two
    // texts; the common end never reaches back over the cursor, and neither end splits a
    // character in two.
    const int shorter = int(std::min(before.size(), after.size()));
    int suffix = 0;
    const int suffixRoom =
        cursorAfter < 0 ? shorter : std::clamp(int(after.size()) - cursorAfter, 0, shorter);
    while (suffix < suffixRoom &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0 && after[after.size() - suffix].isLowSurrogate())
        --suffix;
    int prefix = 0;
    while (prefix < shorter - suffix && before[prefix] == after[prefix])
        ++prefix;
    if (prefix > 0 && after[prefix - 1].isHighSurrogate())
        --prefix;
    const int inserted = int(after.size()) - prefix - suffix;
    const int removed = int(before.size()) - prefix - suffix;

    if (limit <= 0 || inserted <= 0 || CatalogueLength(after) <= limit)
        return kept;
    kept.position = prefix;
    kept.span = inserted;
    const QString head = before.left(prefix);
    const QString tail = before.right(suffix);
    const int room = limit - CatalogueLength(head) - CatalogueLength(tail);
    if (room <= 0) {
        // Nothing of it fits: the box keeps what it held.
        kept.replacement = before.mid(prefix, removed);
        kept.text = before;
        kept.cursor = prefix + removed;
        return kept;
    }
    kept.replacement = CatalogueLeft(after.mid(prefix, inserted), room);
    kept.text = head + kept.replacement + tail;
    kept.cursor = prefix + int(kept.replacement.size());
    return kept;
}
