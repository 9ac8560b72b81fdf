#include "platform/long_message.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

// About a few lines of a box's width; a longer line, wrapped, would fill the box on its own.
constexpr int kLongestShownLine = 300;

QString shortened(const QString& line) {
    return line.size() <= kLongestShownLine ? line : line.left(kLongestShownLine) + QChar(0x2026);
}

}  // namespace

BoxText FitBoxText(const QString& text, int maxLines) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineBreak);
    const bool longLine = std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.size() > kLongestShownLine;
    });
    maxLines = std::max(maxLines, 4);
    if (lines.size() <= maxLines && !longLine)
        return {text, QString()};

    QStringList shown;
    if (lines.size() <= maxLines) {
        for (const QString& line : lines)
            shown << shortened(line);
    } else {
        // The first lines say what the list is; the last one is often the question asked.
        const int head = maxLines - 2;
        for (int i = 0; i < head; ++i)
            shown << shortened(lines[i]);
        const qsizetype left = lines.size() - head - 1;
        shown << QStringLiteral("... and %1 more lines, listed in full under Show Details.")
                     .arg(left);
        shown << shortened(lines.back());
    }
    return {shown.join(QStringLiteral("\r\n")), lines.join(QLatin1Char('\n'))};
}

}  // namespace platform
