/*
 * Builds the dialog's two explanatory lines from flags and a count, returning empty text when
 * there is nothing to say.
 */
#include "registration/file_choice_notes.h"

#include <QStringList>

QString WhyOkWaits(const FileChoiceReadiness& readiness) {
    QStringList missing;
    if (!readiness.filesOrSubfolders)
        missing << QStringLiteral("select the files to register");
    if (readiness.volumeNameMissing)
        missing << QStringLiteral("type a volume name for the disk");
    if (readiness.labelMissing)
        missing << QStringLiteral("type or choose the medium's label");
    if (missing.isEmpty())
        return QString();
    // For example, with no file chosen and the label missing, this reads "OK waits: select the
    // files to register, and type or choose the medium's label."
    return QStringLiteral("OK waits: ") + missing.join(QStringLiteral(", and ")) + QLatin1Char('.');
}

QString RegisteredFilesNote(int registered) {
    if (registered <= 0)
        return QString();
    if (registered == 1)
        return QStringLiteral("1 file of this folder is registered already and not listed.");
    return QStringLiteral("%1 files of this folder are registered already and not listed.")
        .arg(registered);
}
