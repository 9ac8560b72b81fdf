/*
 * Builds texts the Properties dialog shows: file sizes rounded to binary units, a suggested status
 * for a reminder from its dates, annotation list entries cut to fifty characters, and the refusal
 * for a save that met this program's own change. Each function works only on its arguments.
 */
#include "properties/property_texts.h"

#include "catalogue/object_row.h"
#include "catalogue/text_length.h"
#include "platform/local_time.h"

namespace {

// n / unit to the nearest whole number, a half going to the even neighbour; exact in integers.
std::int64_t roundedQuotient(std::int64_t n, std::int64_t unit) {
    // Example: 1536 over 1024 gives whole 1 and twiceRest 1024, an exact half with an odd whole,
    // so 2; 2560 gives whole 2, an even whole, so it stays 2.
    const std::int64_t whole = n / unit;
    const std::int64_t twiceRest = (n % unit) * 2;
    if (twiceRest > unit || (twiceRest == unit && (whole % 2) != 0))
        return whole + 1;
    return whole;
}

}  // namespace

QString FormatFileSize(std::int64_t size) {
    constexpr std::int64_t kKB = 1024;
    constexpr std::int64_t kMB = kKB * 1024;
    constexpr std::int64_t kGB = kMB * 1024;
    // Each unit is chosen by the first threshold the size is below: 1023 gives "1023 Bytes", 1536
    // gives "2 KB".
    if (size < kKB)
        return QString::number(size) + QStringLiteral(" Bytes");
    if (size < kMB)
        return QString::number(roundedQuotient(size, kKB)) + QStringLiteral(" KB");
    if (size < kGB)
        return QString::number(roundedQuotient(size, kMB)) + QStringLiteral(" MB");
    return QString::number(roundedQuotient(size, kGB)) + QStringLiteral(" GB");
}

std::optional<QString> SuggestReminderStatus(const QString& storedType, const QString& shownStatus,
                                             const QDateTime& start, const QDateTime& end,
                                             const QDateTime& now, int storedRepeat) {
    // Empty means no suggestion, so the shown status is left as it is.
    if (storedType != memo_type::Reminder || shownStatus == QLatin1String("Stopped"))
        return std::nullopt;
    if (platform::ReadingPassed(start, now) && platform::ReadingToCome(end, now))
        return QStringLiteral("Active");
    // A reminder whose end has passed is "Expired" only when it does not repeat; a repeating one
    // gets no suggestion.
    if (platform::ReadingPassed(end, now)) {
        if (storedRepeat == 0)
            return QStringLiteral("Expired");
        return std::nullopt;
    }
    if (platform::ReadingToCome(start, now))
        return QStringLiteral("Rescheduled");
    return std::nullopt;
}

QString AnnotationListText(const QString& text) {
    // Counted in characters: a cut by UTF-16 units could split an emoji in half.
    if (CatalogueLength(text) <= 50)
        return text;
    // 47 characters plus the three dots make the 50 that the list shows.
    return CatalogueLeft(text, 47) + QStringLiteral("...");
}

QString OwnChangeText(const QString& name, const QStringList& changes) {
    // The changes are joined as in "name to "A" and its Keywords to "B"", each one already
    // captioned by the save.
    return QStringLiteral(
               "While \"%1\" was shown here, this program changed its %2. Nothing was "
               "written: press Apply again to save your changes over it.")
        .arg(name, changes.join(QStringLiteral(" and its ")));
}
