/*
 * Turns a stored value into the text a message shows for it. The QVariant overload picks the
 * value's kind and the part to show, and the kind-and-parts overload wraps that part in quotes, a
 * hex marker and, when cut, an ellipsis.
 */
#include "catalogue/stored_value_text.h"

#include <QByteArray>

QString StoredValueText(const QString& kind, const QString& shown, qint64 length) {
    // A blob's shown part is hex, two characters a byte, so the 40 characters cover 20 bytes. A
    // blob of 21 bytes shows its first 20 and ends in "…'".
    if (kind == QLatin1String("blob"))
        return QStringLiteral("X'") + shown.left(kStoredValueShownCharacters) +
               (length > kStoredValueShownCharacters / 2 ? QStringLiteral("…'")
                                                         : QStringLiteral("'"));
    if (kind == QLatin1String("text"))
        return QStringLiteral("the text '") + shown.left(kStoredValueShownCharacters) +
               (length > kStoredValueShownCharacters ? QStringLiteral("…'") : QStringLiteral("'"));
    if (kind == QLatin1String("null"))
        return QStringLiteral("no value");
    return shown;
}

QString StoredValueText(const QVariant& value) {
    if (value.isNull())
        return StoredValueText(QStringLiteral("null"), QString(), 0);
    switch (value.typeId()) {
        case QMetaType::QByteArray: {
            // Only the bytes that can be shown are turned into hex, but the whole size is passed
            // on so that the ellipsis still appears.
            const QByteArray bytes = value.toByteArray();
            return StoredValueText(
                QStringLiteral("blob"),
                QString::fromLatin1(bytes.left(kStoredValueShownCharacters / 2).toHex().toUpper()),
                bytes.size());
        }
        case QMetaType::QString: {
            const QString text = value.toString();
            return StoredValueText(QStringLiteral("text"), text, text.size());
        }
        case QMetaType::Double:
        case QMetaType::Float:
            // As the engine writes a real: 12.6, and 1e+20 rather than its twenty-one digits.
            return QString::number(value.toDouble(), 'g', 15);
        // Integers and any other kind are shown by QVariant's own text, without quotes.
        default:
            return value.toString();
    }
}
