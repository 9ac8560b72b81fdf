#include "platform/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace platform {

namespace {

// "Text|*.a;*.b" as a Qt name filter. Patterns match in any letter case, as users of the
// catalogue files expect, and the details are hidden so the display text reads as given.
QString qtFilter(const QString& filter) {
    const QString text = filter.section(QLatin1Char('|'), 0, 0);
    const QStringList patterns =
        filter.section(QLatin1Char('|'), 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList both;
    for (const QString& pattern : patterns)
        both << pattern.toLower() << pattern.toUpper();
    both.removeDuplicates();
    return both.isEmpty()
               ? text
               : text + QStringLiteral(" (") + both.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Qt's own dialog (where the desktop offers none of its own) lists the files with size, type
// and date columns of the widths it remembers from earlier runs, which cut "37.0 KiB" and the
// dates short at a larger font: those columns take the width of what they show, and the name
// column the rest.
void showDetailsWhole(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return;
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

}  // namespace

QString QtFileDialogService::run(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.initialFolder);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.filter.isEmpty())
        dialog.setNameFilter(qtFilter(request.filter));
    dialog.setDefaultSuffix(request.defaultExtension);
    if (request.mode == FileDialogRequest::Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    showDetailsWhole(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

}  // namespace platform
