/*
 * Builds a resizable help window around a text browser opened on the guide compiled into the
 * program's resources, and keeps one such window at a time: it deletes itself on close, and the
 * next request builds a new one.
 */
#include "platform/help_window.h"

#include "platform/fixed_form.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {

namespace {

const QString kBuiltInGuide = QStringLiteral("qrc:/vyx/help/vyx-help.html");

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinMaxButtonsHint) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Tarvel VYX Help"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpText"));
    // Links to web pages go to the browser; the guide's own links move within it.
    browser_->setOpenExternalLinks(true);
    browser_->setSource(QUrl(kBuiltInGuide));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
    // Starts 9000 twips square, enlarged with the application font as the fixed forms are.
    resize(Twips(9000), Twips(9000));
}

HelpWindow* ShowHelpWindow(QWidget* owner) {
    static QPointer<HelpWindow> open;
    // A QPointer turns null once the window deletes itself; while one is open, a new owner is
    // ignored.
    if (!open) {
        open = new HelpWindow(owner);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

}  // namespace platform
