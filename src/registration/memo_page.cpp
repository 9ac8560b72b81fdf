#include "registration/memo_page.h"

#include <QLabel>
#include <QPushButton>

MemoPage::MemoPage(QWidget* parent)
    : RegisterPage(QStringLiteral("Memo"), QStringLiteral("Memo"), parent) {
    setObjectName(QStringLiteral("Frame5"));
    setToolTip(QStringLiteral("Create a note, reminder, to-do etc."));
    addLabel(QStringLiteral(" Create a new Note, ToDo, Reminder, or register Paper documents, "
                            "Folders, or any other item."),
             240, 300, 6840, 495)
        ->setWordWrap(true);
    addFrameControls({"txtMiscLocation", "Parent cabinet/folder for the item.", "Command5",
                      "Press to select parent cabinet/folder.", "Command7", "Command8"},
                     960);
}

void MemoPage::addEntry() {}

void MemoPage::clearEntry() {}

void MemoPage::prepare(const QString& location) {
    clearEntry();
    addButton_->setEnabled(false);
    setLocation(location);
}
