/*
 * Paints the product pictures with QPainter instead of loading images: a diagonal blue band, a
 * three-drawer cabinet and lines of text. Everything is placed in units of one tenth of the area's
 * height, so each picture scales with its area. The splash and logo pictures share the palette and
 * helpers and differ only in placement and texts. Both save and restore the painter, leaving the
 * caller's state as it was.
 */
#include "app/product_art.h"

#include "app/app_settings.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRect>

namespace {

const QColor kDeep(18, 52, 96);
const QColor kLight(38, 118, 170);
const QColor kCabinet(236, 242, 248);
const QColor kDrawerLine(120, 150, 180);
const QColor kAccent(247, 181, 56);

void paintBand(QPainter& painter, const QRectF& area) {
    QLinearGradient band(area.topLeft(), area.bottomRight());
    band.setColorAt(0, kDeep);
    band.setColorAt(1, kLight);
    painter.fillRect(area, band);
}

// A cabinet of three drawers, one of them pulled out a little with a document in it.
void paintCabinet(QPainter& painter, const QRectF& box) {
    const qreal w = box.width();
    const qreal h = box.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCabinet);
    painter.drawRoundedRect(box, w * 0.06, w * 0.06);

    const qreal margin = w * 0.08;
    // Four margins (above, between and below the three drawers) are taken first, and the rest is
    // split equally. A 100×140 box gives margin 8 and drawers 36 high at offsets 8, 52 and 96,
    // ending 8 above the bottom.
    const qreal drawerH = (h - margin * 4) / 3;
    for (int i = 0; i < 3; ++i) {
        QRectF drawer(box.left() + margin, box.top() + margin + i * (drawerH + margin),
                      w - 2 * margin, drawerH);
        if (i == 0) {
            // The open drawer shows the top of a sheet.
            const QRectF sheet(drawer.left() + drawer.width() * 0.25, drawer.top() - drawerH * 0.45,
                               drawer.width() * 0.5, drawerH * 0.7);
            // The sheet rises 45% of a drawer's height above the top drawer and reaches 25% into
            // it. It is drawn before the outline, so the outline passes over its lower part.
            painter.setBrush(Qt::white);
            painter.setPen(QPen(kDrawerLine, w * 0.015));
            painter.drawRect(sheet);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kAccent);
            painter.drawRect(
                QRectF(sheet.left(), sheet.top(), sheet.width() * 0.35, sheet.height() * 0.18));
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kDrawerLine, w * 0.025));
        painter.drawRoundedRect(drawer, w * 0.03, w * 0.03);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kDrawerLine);
        // The handle is centred in the drawer, and its corner radius is half its height, which
        // gives it rounded ends.
        const QRectF handle(drawer.center().x() - w * 0.12, drawer.center().y() - drawerH * 0.08,
                            w * 0.24, drawerH * 0.16);
        painter.drawRoundedRect(handle, handle.height() / 2, handle.height() / 2);
    }
}

void paintText(QPainter& painter, const QRectF& area, const QString& text, qreal pixelSize,
               int weight, const QColor& colour, Qt::Alignment alignment) {
    QFont font = painter.font();
    // Small areas can push the size below one pixel. It is truncated and raised to at least 1,
    // since QFont ignores pixel sizes below 1.
    font.setPixelSize(qMax(1, int(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(area, alignment, text);
}

QString versionText() {
    return QStringLiteral("Ver.%1.%2.%3")
        .arg(app_settings::kVersionMajor)
        .arg(app_settings::kVersionMinor)
        .arg(app_settings::kVersionRevision);
}

}  // namespace

void PaintSplashPicture(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(area);
    paintBand(painter, r);

    // Example: a 300-pixel-high area gives a unit of 30. That places the cabinet at (36, 72), 102
    // wide and 138 high, with the text starting at x 162.
    const qreal unit = r.height() / 10;
    paintCabinet(painter,
                 QRectF(r.left() + unit * 1.2, r.top() + unit * 2.4, unit * 3.4, unit * 4.6));
    const QRectF text(r.left() + unit * 5.4, r.top() + unit * 2.2, r.width() - unit * 5.7,
                      unit * 2.6);
    paintText(painter, text, QString::fromLatin1(app_settings::kProductName), unit * 2.4,
              QFont::Bold, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    paintText(painter, text.translated(0, unit * 2.4), QStringLiteral("Tarvel VYX"), unit * 0.8,
              QFont::Normal, kCabinet, Qt::AlignLeft | Qt::AlignTop);
    paintText(painter, text.translated(0, unit * 3.4), QStringLiteral("Your documents, catalogued"),
              unit * 0.4, QFont::Normal, kCabinet, Qt::AlignLeft | Qt::AlignTop);

    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccent);
    painter.drawRect(QRectF(r.left(), r.bottom() - unit * 0.25, r.width(), unit * 0.25));
    // The version is right-aligned half a unit from the right edge. It sits in a one-unit band
    // ending 0.3 units above the bottom, just over the accent strip.
    paintText(painter, QRectF(r.left(), r.bottom() - unit * 1.3, r.width() - unit * 0.5, unit),
              versionText(), unit * 0.4, QFont::Normal, kCabinet,
              Qt::AlignRight | Qt::AlignVCenter);

    // The window's fixed border.
    painter.setPen(QPen(kDeep.darker(150), 2));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is inset by one pixel so the 2-pixel pen lies inside the area instead of being
    // half clipped at the edges.
    painter.drawRect(r.adjusted(1, 1, -1, -1));
    painter.restore();
}

void PaintLogoPicture(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(area);
    paintBand(painter, r);
    const qreal unit = r.height() / 10;
    paintCabinet(painter,
                 QRectF(r.left() + unit * 1.5, r.top() + unit * 1.8, unit * 4.8, unit * 6.6));
    // The name fills the top 70%, aligned to its bottom, and the second line fills the lower 30%,
    // aligned to its top, so the two meet at the 70% line.
    paintText(painter, QRectF(r.left() + unit * 8, r.top(), r.width() - unit * 9, r.height() * 0.7),
              QString::fromLatin1(app_settings::kProductName), unit * 4.5, QFont::Bold, Qt::white,
              Qt::AlignLeft | Qt::AlignBottom);
    paintText(painter,
              QRectF(r.left() + unit * 8, r.top() + r.height() * 0.7, r.width() - unit * 9,
                     r.height() * 0.3),
              QStringLiteral("Tarvel VYX"), unit * 1.4, QFont::Normal, kCabinet,
              Qt::AlignLeft | Qt::AlignTop);
    painter.restore();
}
