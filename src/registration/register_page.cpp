/*
 * Builds the frame that the Register dialog's pages share, and the length-limited edit boxes they
 * use. The constructor places the page in twips, and addFrameControls then creates the location
 * box, Select Folder, Add and Cancel. setLocation, isPending and the Cancel handler all rely on
 * those controls, so a subclass calls addFrameControls before anything else touches them. Add goes
 * through runAdd, which checks the optional guard before the subclass's addEntry. Cancel first
 * lets the subclass stop work under way, and only otherwise empties the entry, disables Add and
 * asks the dialog to close.
 */
#include "registration/register_page.h"

#include "catalogue/text_length.h"
#include "platform/fixed_form.h"
#include "registration/bounded_edit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <memory>

using platform::TwipsRect;
using namespace register_layout;

RegisterPage::RegisterPage(const QString& pageName, const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), pageName_(pageName) {
    setGeometry(TwipsRect(kPageLeft, kPageTop, kPageWidth, kPageHeight));
}

// Before addFrameControls has made the button, this is false; afterwards it follows the Add
// button's enabled state.
bool RegisterPage::isPending() const {
    return addButton_ && addButton_->isEnabled();
}

// The whole location is kept for the entry, and the box only gets ShownText's form of it.
// locationBox_ must already exist, so addFrameControls has to run first.
void RegisterPage::setLocation(const QString& location) {
    location_ = location;
    locationBox_->setText(ShownText(location));
}

QLabel* RegisterPage::addLabel(const QString& text, int x, int y, int width, int height) {
    auto* label = new QLabel(text, this);
    label->setGeometry(TwipsRect(x, y, width, height));
    return label;
}

void RegisterPage::addFrameControls(const FrameControls& names, int locationTop) {
    // The label runs from 240 to 1740 twips (1800 - 300 = 1500 wide), ending 60 twips before the
    // field column. It sits 30 twips lower so its text lines up with the box.
    addLabel(QStringLiteral("Location:"), 240, locationTop + 30, kFieldLeft - 300);
    locationBox_ = new QLineEdit(this);
    locationBox_->setObjectName(QString::fromLatin1(names.location));
    locationBox_->setGeometry(TwipsRect(kFieldLeft, locationTop, 3600, 315));
    locationBox_->setToolTip(QString::fromUtf8(names.locationTip));
    locationBox_->setReadOnly(true);
    // Read-only with click focus: Tab skips the box, and the location changes only through
    // setLocation.
    locationBox_->setFocusPolicy(Qt::ClickFocus);

    selectFolderButton_ = new QPushButton(QStringLiteral("&Select Folder..."), this);
    selectFolderButton_->setObjectName(QString::fromLatin1(names.selectFolder));
    selectFolderButton_->setGeometry(TwipsRect(5520, locationTop - 30, 1560, 375));
    selectFolderButton_->setToolTip(QString::fromUtf8(names.selectFolderTip));

    addButton_ = new QPushButton(QStringLiteral("&Add"), this);
    addButton_->setObjectName(QString::fromLatin1(names.add));
    // With kPageHeight at 5640, Add and Cancel start at 4920 and end at 5295 twips, leaving 345
    // twips below them.
    addButton_->setGeometry(TwipsRect(4080, kPageHeight - 720, 1335, 375));
    addButton_->setToolTip(QStringLiteral("Press to register."));
    // Add starts disabled, so a fresh page never counts as pending.
    addButton_->setEnabled(false);

    cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton_->setObjectName(QString::fromLatin1(names.cancel));
    cancelButton_->setGeometry(TwipsRect(5640, kPageHeight - 720, 1335, 375));
    cancelButton_->setToolTip(QStringLiteral("Press to cancel and exit."));

    // Enter in a box adds nothing and closes nothing: the buttons act only when pressed.
    for (QPushButton* button : {selectFolderButton_, addButton_, cancelButton_})
        button->setAutoDefault(false);
    connect(selectFolderButton_, &QPushButton::clicked, this,
            &RegisterPage::selectLocationRequested);
    connect(addButton_, &QPushButton::clicked, this, [this] { runAdd(); });
    connect(cancelButton_, &QPushButton::clicked, this, &RegisterPage::onCancelClicked);
}

void RegisterPage::runAdd() {
    // A guard that returns false keeps addEntry from running. With no guard set, every press goes
    // through.
    if (addGuard_ && !addGuard_())
        return;
    addEntry();
}

void RegisterPage::onCancelClicked() {
    // When the subclass stops its running work, the entry, the Add button and the dialog are all
    // left as they are.
    if (stopWorkUnderWay())
        return;
    clearEntry();
    addButton_->setEnabled(false);
    emit closeRequested();
}

QLineEdit* LineBox(QWidget* parent, const char* name, const char* tip, const QRect& where,
                   int limit) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(where);
    // An empty tip leaves the tooltip unset. The pointer is dereferenced, so it must not be null.
    if (*tip)
        box->setToolTip(QString::fromUtf8(tip));
    LimitToCatalogueLength(box, limit);
    return box;
}

QPlainTextEdit* LimitedTextBox(QWidget* parent, const char* name, const char* tip,
                               const QRect& where, int limit) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(where);
    box->setToolTip(QString::fromUtf8(tip));
    box->setTabChangesFocus(true);
    if (limit > 0) {
        // Holds the last accepted text for the handler, so each change is measured against it. It
        // starts empty because a new box is empty.
        auto before = std::make_shared<QString>();
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limit, before] {
            const QString text = box->toPlainText();
            const BoundedEdit kept =
                KeepWithinLimit(*before, text, box->textCursor().position(), limit);
            *before = kept.text;
            if (kept.text == text)
                return;
            // Only the edited span is rewritten, so the rest of the box and its undo stay.
            QTextCursor edit(box->document());
            // Selects kept.span characters from kept.position and replaces only them with
            // kept.replacement. The cursor is then put at kept.cursor, not where the insertion
            // left it.
            edit.setPosition(kept.position);
            edit.setPosition(kept.position + kept.span, QTextCursor::KeepAnchor);
            edit.insertText(kept.replacement);
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(kept.cursor);
            box->setTextCursor(cursor);
        });
    }
    return box;
}

QPlainTextEdit* LimitedTextBox(QWidget* page, const char* name, const char* tip, int y, int height,
                               int limit) {
    // Twips of the field column: left at 1800 and 5280 wide, so the box starts where the location
    // box does.
    return LimitedTextBox(
        page, name, tip,
        platform::TwipsRect(register_layout::kFieldLeft, y, register_layout::kFieldWidth, height),
        limit);
}

void LimitToCatalogueLength(QLineEdit* box, int limit) {
    // A limit of zero or less leaves the box without a limit; LimitedTextBox treats such a limit
    // the same way.
    if (limit <= 0)
        return;
    // Starts from the box's present text, so a box made with text already in it is not measured
    // against an empty one.
    auto before = std::make_shared<QString>(box->text());
    QObject::connect(box, &QLineEdit::textChanged, box, [box, limit, before](const QString& text) {
        const BoundedEdit kept = KeepWithinLimit(*before, text, box->cursorPosition(), limit);
        *before = kept.text;
        if (kept.text == text)
            return;
        // Unlike the multi-line box, the whole text is replaced here. QLineEdit's setText also
        // clears its undo history.
        box->setText(kept.text);
        box->setCursorPosition(kept.cursor);
    });
}
