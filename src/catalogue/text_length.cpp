#include "catalogue/text_length.h"

namespace {

// True for the second half of a surrogate pair, which belongs to the character before it.
bool continuesCharacter(const QString& text, qsizetype i) {
    return text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate();
}

// True when no line of the text is longer than an edit box lays out in a moment.
bool linesFitABox(const QString& text) {
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text.at(i) == QLatin1Char('\n') ||
            text.at(i) == QLatin1Char('\r')) {
            if (i - lineStart > kShownMemoLength)
                return false;
            lineStart = i + 1;
        }
    }
    return true;
}

}  // namespace

int CatalogueLength(const QString& text) {
    int length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!continuesCharacter(text, i))
            ++length;
    }
    return length;
}

QString CatalogueLeft(const QString& text, int length) {
    int counted = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (continuesCharacter(text, i))
            continue;
        if (counted == length)
            return text.left(i);
        ++counted;
    }
    return text;
}

QString ShownText(const QString& text, int length) {
    // Most texts are far shorter than any control's room: they are not counted.
    if (text.size() <= length)
        return text;
    const QString left = CatalogueLeft(text, length);
    return left.size() == text.size() ? text : left + QChar(0x2026);
}

bool LongTextBoxHoldsWhole(const QString& stored) {
    return linesFitABox(stored);
}

QString LongTextBoxText(const QString& stored) {
    return linesFitABox(stored) ? stored : ShownText(stored, kShownMemoLength);
}

QString ShownTextSql(const QString& column, int length) {
    return QStringLiteral("substr(CAST(%1 AS TEXT), 1, %2)").arg(column).arg(length);
}
