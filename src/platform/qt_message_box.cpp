#include "platform/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include "platform/long_message.h"
#include "platform/window_place.h"

#include <QCursor>
#include <QGridLayout>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

QMessageBox::Icon toQt(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

std::vector<std::pair<QMessageBox::StandardButton, MsgAnswer>> buttonsOf(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::OK:
            return {{QMessageBox::Ok, MsgAnswer::OK}};
        case MsgButtons::OKCancel:
            return {{QMessageBox::Ok, MsgAnswer::OK}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
        case MsgButtons::AbortRetryIgnore:
            return {{QMessageBox::Abort, MsgAnswer::Abort},
                    {QMessageBox::Retry, MsgAnswer::Retry},
                    {QMessageBox::Ignore, MsgAnswer::Ignore}};
        case MsgButtons::YesNoCancel:
            return {{QMessageBox::Yes, MsgAnswer::Yes},
                    {QMessageBox::No, MsgAnswer::No},
                    {QMessageBox::Cancel, MsgAnswer::Cancel}};
        case MsgButtons::YesNo:
            return {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}};
        case MsgButtons::RetryCancel:
            return {{QMessageBox::Retry, MsgAnswer::Retry},
                    {QMessageBox::Cancel, MsgAnswer::Cancel}};
    }
    return {{QMessageBox::Ok, MsgAnswer::OK}};
}

// How many lines the box's text takes once the box wraps it at `width` pixels.
int wrappedLines(const QString& text, const QFontMetrics& metrics, int width) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    int lines = 0;
    for (const QString& line : text.split(lineBreak)) {
        const int advance = metrics.horizontalAdvance(line);
        lines += std::max(1, (advance + width - 1) / width);
    }
    return lines;
}

// Gives the box its text so that the box fits the screen it is shown on: a long report goes
// into the box's details, which scroll. Lines are counted as the box wraps them, so that a few
// long lines make no box taller than the screen either.
void setFittingText(QMessageBox& box, const QString& text, const QString& details) {
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int lineHeight = std::max(1, box.fontMetrics().lineSpacing());
    // Half the screen for the text leaves room for the buttons and the opened details.
    const int room = std::max(4, area.height() / 2 / lineHeight);
    // A box wraps its text at no less than this width (narrower than the widest it may grow).
    const int wrapWidth = std::max(200, std::min(area.width() / 2, 500));
    int maxLines = std::min(room, 40);
    BoxText fitted = FitBoxText(text, maxLines);
    while (maxLines > 4 && wrappedLines(fitted.shown, box.fontMetrics(), wrapWidth) > room) {
        maxLines = std::max(4, maxLines * 2 / 3);
        fitted = FitBoxText(text, maxLines);
    }
    box.setText(fitted.shown);
    QStringList detailed;
    for (const QString& part : {fitted.details, FitDetailsText(details)}) {
        if (!part.isEmpty())
            detailed << part;
    }
    if (!detailed.isEmpty())
        box.setDetailedText(detailed.join(QStringLiteral("\n\n")));
}

// The busy pointer is for work the program does: a box waits for the user, so it has none.
// The pointers shown are taken off while it is up and put back after it.
class NoBusyPointer {
  public:
    NoBusyPointer() {
        while (const QCursor* shown = QGuiApplication::overrideCursor()) {
            saved_.push_back(*shown);
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~NoBusyPointer() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            QGuiApplication::setOverrideCursor(*it);
    }
    NoBusyPointer(const NoBusyPointer&) = delete;
    NoBusyPointer& operator=(const NoBusyPointer&) = delete;

  private:
    std::vector<QCursor> saved_;
};

}  // namespace

MsgAnswer QtMessageBoxService::show(const MessageBoxRequest& request) {
    // On top of the dialog that is up, else of the active window. The box is not owned by the
    // stack: should its window go while the box waits, the box goes with it and the answer is
    // the one for a box closed without a button.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    const QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setIcon(toQt(request.icon));
    setFittingText(*box, request.text, request.details);
    box->setWindowTitle(request.title.isEmpty() ? kProgramTitle : request.title);
    const auto buttons = buttonsOf(request.buttons);
    QMessageBox::StandardButtons standard;
    for (const auto& [button, answer] : buttons)
        standard |= button;
    box->setStandardButtons(standard);
    box->setDefaultButton(buttons.front().first);
    // A window manager shortens a title that its box is too narrow for ("Tarv... VYX"): the box
    // keeps the width that the whole title needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(
            new QSpacerItem(WholeTitleWidth(*box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    const NoBusyPointer noBusyPointer;
    const auto pressed = static_cast<QMessageBox::StandardButton>(box->exec());
    const bool kept = !box.isNull();
    delete box.data();
    for (const auto& [button, answer] : buttons) {
        if (kept && button == pressed)
            return answer;
    }
    // Closed without a button: the box's escape answer.
    for (const auto& [button, answer] : buttons) {
        if (answer == MsgAnswer::Cancel)
            return answer;
    }
    return buttons.size() == 1 ? buttons.front().second : buttons.back().second;
}

}  // namespace platform
