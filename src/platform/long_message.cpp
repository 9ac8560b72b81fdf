#include "platform/long_message.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

// About a few lines of a box's width; a longer line, wrapped, would fill the box on its own.
constexpr int kLongestShownLine = 300;

// The longest path the system takes; a longer line of a box's details is cut there.
constexpr int kLongestDetailsLine = 4096;

QString shortened(const QString& line, int longest = kLongestShownLine) {
    return line.size() <= longest ? line : line.left(longest) + QChar(0x2026);
}

QStringList linesOf(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineBreak);
}

}  // namespace

BoxText FitBoxText(const QString& text, int maxLines) {
    const QStringList lines = linesOf(text);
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
    return {shown.join(QStringLiteral("\r\n")), FitDetailsText(text)};
}

QString FitDetailsText(const QString& details) {
    QStringList lines = linesOf(details);
    for (QString& line : lines)
        line = shortened(line, kLongestDetailsLine);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace platform
