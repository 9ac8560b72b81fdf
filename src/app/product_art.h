#pragma once

class QPainter;
class QRect;

// The product's pictures, drawn rather than shipped: a filing-cabinet mark on a blue band
// with the product's name.

// The splash window's picture, filling `area`.
void PaintSplashPicture(QPainter& painter, const QRect& area);

// The About box's logo, filling `area`.
void PaintLogoPicture(QPainter& painter, const QRect& area);
