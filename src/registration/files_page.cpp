#include "registration/files_page.h"

#include <QLabel>
#include <QPushButton>

FilesPage::FilesPage(QWidget* parent)
    : RegisterPage(QStringLiteral("Electronic Files"), QStringLiteral("Electronic Files"), parent) {
    setObjectName(QStringLiteral("frEFile"));
    setToolTip(QStringLiteral("Enter data for a document/file/photograph etc. to register."));
    addLabel(QStringLiteral("Register Electronic documents or Files stored on any attached storage "
                            "media, such as Hard Disk, Floppy Diskettes, CD_ROM, CDR/W, Zip, or "
                            "Jaz drives."),
             240, 300, 6840, 735)
        ->setWordWrap(true);
    addFrameControls(
        {"txtELocation", "Parent cabinet/folder to regiser documents in.", "cmdESelectFolder",
         "Press to select parent/cabinet folder to register in.", "cmdEAdd", "cmdECancel"},
        1200);
}

void FilesPage::addEntry() {}

void FilesPage::clearEntry() {}

void FilesPage::prepare(const QString& location) {
    clearEntry();
    addButton_->setEnabled(false);
    setLocation(location);
}
