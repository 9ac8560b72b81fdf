#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The single-byte code page that catalogue files and media label files are written in.
// A character outside it becomes "?" (63).
int Windows1252Code(QChar ch);
QByteArray ToWindows1252(const QString& text);
QString FromWindows1252(const QByteArray& bytes);
// True when every character of the text has its own byte in the code page.
bool FitsWindows1252(const QString& text);

}  // namespace platform
