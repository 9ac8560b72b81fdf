/*
 * Builds a file's status letters in a fixed order: status 6 with published gives "AMP", with
 * "R(...)" between only when shown.
 */
#include "views/item_status.h"

QString FileStatusLetters(int status, bool published, const QString& restored, bool restoredShown) {
    QString text;
    if (status & 4)
        text += QLatin1Char('A');
    if (status & 2)
        text += QLatin1Char('M');
    if (restoredShown)
        text += QStringLiteral("R(") + restored + QLatin1Char(')');
    if (published)
        text += QLatin1Char('P');
    return text;
}
