#include "platform/windows1252.h"

namespace platform {

namespace {
// Code points of the bytes 0x80 to 0x9F, where the code page differs from Latin-1. The five
// unassigned bytes map to the control characters of the same number, as Windows does.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

int Windows1252Code(QChar ch) {
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u)
            return 0x80 + i;
    }
    return '?';
}

bool FitsWindows1252(const QString& text) {
    for (const QChar ch : text) {
        if (ch != QLatin1Char('?') && Windows1252Code(ch) == '?')
            return false;
    }
    return true;
}

QByteArray ToWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text)
        bytes.append(char(Windows1252Code(ch)));
    return bytes;
}

QString FromWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        text.append(code >= 0x80 && code < 0xA0 ? QChar(kHigh[code - 0x80]) : QChar(code));
    }
    return text;
}

}  // namespace platform
