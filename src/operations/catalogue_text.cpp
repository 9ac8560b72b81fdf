#include "operations/catalogue_text.h"

#include <QStringView>

QString FoldedAsCatalogue(const QString& text) {
    QString folded = text;
    for (QChar& c : folded) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    }
    return folded;
}

bool SameAsCatalogue(const QString& a, const QString& b) {
    return a.size() == b.size() && FoldedAsCatalogue(a) == FoldedAsCatalogue(b);
}

bool BeginsAsCatalogue(const QString& text, const QString& prefix) {
    return text.size() >= prefix.size() &&
           FoldedAsCatalogue(QStringView(text).left(prefix.size()).toString()) ==
               FoldedAsCatalogue(prefix);
}
