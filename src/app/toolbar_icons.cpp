/*
 * Draws a fallback toolbar picture for a key and offers it to the icon theme lookup. The picture
 * is a rounded tile whose hue comes from the key's hash, with the key's initials in bold white. It
 * is drawn at 16, 24 and 32 pixels into one icon, and ToolbarIcon returns it only where the theme
 * has no icon of that name.
 */
#include "app/toolbar_icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace {

// Two or more words give the first letter of each of the first two, so "Print Report" gives "PR".
// One word gives its first two characters, so "Copy" gives "Co".
QString initialsOf(const QString& key) {
    const QStringList words = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() > 1)
        return QString(words[0].front()) + words[1].front();
    return key.left(2);
}

QPixmap tile(const QString& key, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromHsv(int(qHash(key) % 360), 150, 170);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const qreal inset = size * 0.06;
    const QRectF box(inset, inset, size - 2 * inset, size - 2 * inset);
    painter.drawRoundedRect(box, size * 0.2, size * 0.2);
    QFont font = painter.font();
    font.setPixelSize(int(size * 0.42));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, initialsOf(key));
    return pixmap;
}

}  // namespace

QIcon FallbackToolbarIcon(const QString& key) {
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(tile(key, size));
    return icon;
}

QIcon ToolbarIcon(const QString& themeName, const QString& key) {
    return QIcon::fromTheme(themeName, FallbackToolbarIcon(key));
}
