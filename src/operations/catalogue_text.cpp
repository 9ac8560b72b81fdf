/*
 * Each test folds both sides with engine::CollationFolded and compares the folded texts.
 */
#include "operations/catalogue_text.h"

#include "catalogue/engine_pattern.h"

#include <QStringView>

QString FoldedAsCatalogue(const QString& text) {
    return engine::CollationFolded(text);
}

bool SameAsCatalogue(const QString& a, const QString& b) {
    // Texts of unequal length never match, and the size check spares folding them.
    return a.size() == b.size() && FoldedAsCatalogue(a) == FoldedAsCatalogue(b);
}

bool BeginsAsCatalogue(const QString& text, const QString& prefix) {
    // A text shorter than the prefix fails; otherwise only its first prefix.size() characters are
    // folded.
    return text.size() >= prefix.size() &&
           FoldedAsCatalogue(QStringView(text).left(prefix.size()).toString()) ==
               FoldedAsCatalogue(prefix);
}
