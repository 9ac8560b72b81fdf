/*
 * Builds the Status page and keeps its boxes in step with the Migration rows read by
 * ReadVersionLists and ReadVersion. fill lists a master's versions in the two boxes and shows one
 * of them, and choosing or entering a box shows that box's version through choose. The flag
 * showing_ marks text the code itself puts in the label and description boxes, so only the user's
 * typing sets labelEdited_, commentEdited_ and pending_ and emits edited. Before another version
 * replaces a pending edit, settlePending offers to save it; otherwise edit() hands the changed
 * fields to the dialog.
 */
#include "properties/version_page.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/text_length.h"
#include "platform/fixed_form.h"
#include "platform/fixed_form_controls.h"
#include "platform/message_box.h"
#include "properties/details_page.h"
#include "properties/version_rows.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/date_text.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::TwipsCaption;
using platform::TwipsRect;

namespace {

// Makes one line box in the page's right column, 4320 twips wide and 315 high, at the height `y`
// given in twips.
QLineEdit* box(QWidget* parent, const char* name, const char* tip, int y) {
    auto* made = new QLineEdit(parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setToolTip(QString::fromLatin1(tip));
    made->setGeometry(TwipsRect(1920, y, 4320, 315));
    return made;
}

// A version is listed by its start and named by its whole text, which is its key.
void listVersions(QComboBox* box, const QStringList& versions) {
    // The item's shown text is ShownText of the version, while its data is the whole version.
    // choose passes that data to DisplayVersion, so a shortened item still finds its row.
    for (const QString& version : versions)
        box->addItem(ShownText(version), version);
}

// A QComboBox is not editable as constructed, which is why choose and selectShownVersion test
// lineEdit() before using it.
QComboBox* versionBox(QWidget* parent, const char* name, const char* tip, int y) {
    auto* made = new QComboBox(parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setToolTip(QString::fromLatin1(tip));
    made->setGeometry(TwipsRect(1920, y, 2400, 315));
    return made;
}

}  // namespace

VersionPage::VersionPage(AppState& state, QWidget* parent)
    : QGroupBox(QStringLiteral("Status"), parent), state_(state), catalogue_(state) {
    using namespace properties_layout;
    setObjectName(QStringLiteral("Status"));
    setToolTip(QStringLiteral("Archived and Migrated versions of documents and files."));
    setGeometry(TwipsRect(kPageLeft, kPageTop, kPageWidth, kPageHeight));

    // Each caption sits 30 twips below the top of the box it names, and the rows are 420 twips
    // apart.
    TwipsCaption(this, "Archive Version", 240, 390, 1560);
    archVer_ = versionBox(this, "MA_ArchVer", "List of archived versions.", 360);
    TwipsCaption(this, "Migrate Version", 240, 810, 1560);
    migVer_ = versionBox(this, "MA_MigVer", "List of migrated versions.", 780);
    TwipsCaption(this, "Date", 240, 1230, 1560);
    date_ = box(this, "MA_DateF", "Archive/Migrate dates for selected version.", 1200);
    TwipsCaption(this, "Volume Name", 240, 1650, 1560);
    volName_ = box(this, "MA_VolName",
                   "Volume name of media where selected version was archived/migrated to.", 1620);
    TwipsCaption(this, "Storage Media", 240, 2070, 1560);
    storeType_ = box(this, "MA_StoreType", "Type of media - fixed, removable, etc.", 2040);
    TwipsCaption(this, "Label", 240, 2490, 1560);
    label_ = box(this, "MA_Label",
                 "Label on the media where selected version was archived/migrated to.", 2460);
    // Migration.Label holds at most 100 characters.
    label_->setMaxLength(100);
    // These three only show the row, so the label and description are the only fields the page can
    // change.
    for (QLineEdit* shownOnly : {date_, volName_, storeType_})
        shownOnly->setReadOnly(true);

    auto* frame = new QGroupBox(QStringLiteral("Description"), this);
    frame->setGeometry(TwipsRect(240, 2880, kPageWidth - 480, 2040));
    description_ = new QPlainTextEdit(frame);
    description_->setObjectName(QStringLiteral("MA_Description"));
    description_->setToolTip(
        QStringLiteral("Description of the selected archived/migrated version"));
    description_->setTabChangesFocus(true);
    description_->setGeometry(TwipsRect(120, 300, kPageWidth - 720, 1620));

    // Activation carries the box's type, "A" or "M", which ReadVersion needs along with the
    // version to find the row.
    connect(archVer_, &QComboBox::activated, this,
            [this] { choose(archVer_, QStringLiteral("A")); });
    connect(migVer_, &QComboBox::activated, this, [this] { choose(migVer_, QStringLiteral("M")); });
    // Entering a box shows its version, by the keyboard as by the mouse.
    archVer_->installEventFilter(this);
    migVer_->installEventFilter(this);
    // Typed, pasted or deleted, every change of the two boxes is an edit.
    const auto changed = [this](bool& touched) {
        // Clearing and filling the boxes in DisplayVersion also fires textChanged, and showing_ is
        // set around those steps so that they leave the flags alone.
        if (showing_)
            return;
        touched = true;
        pending_ = true;
        emit edited();
    };
    connect(label_, &QLineEdit::textChanged, this, [this, changed] { changed(labelEdited_); });
    connect(description_, &QPlainTextEdit::textChanged, this,
            [this, changed] { changed(commentEdited_); });
    // masterId_ is still 0 here, so this takes the clearing branch, and the page starts empty and
    // disabled.
    DisplayVersion(QString(), QString());
}

// The shown version is forgotten before anything is read, so edit() returns none until a version
// is shown again; pending_ is dropped without asking.
void VersionPage::fill(std::int32_t masterId, bool hasVersionFlags) {
    masterId_ = masterId;
    pending_ = false;
    shownVersion_.clear();
    shownVersionType_.clear();
    if (!hasVersionFlags) {
        DisplayVersion(QString(), QString());
        return;
    }
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    // Without a database the boxes keep whatever they held.
    if (!db)
        return;
    VersionLists lists;
    try {
        lists = ReadVersionLists(*db, masterId);
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
    archVer_->clear();
    migVer_->clear();
    listVersions(archVer_, lists.archived);
    listVersions(migVer_, lists.migrated);
    if (lists.archived.isEmpty() && lists.migrated.isEmpty()) {
        DisplayVersion(QString(), QString());
        return;
    }
    archVer_->setEnabled(!lists.archived.isEmpty());
    // When both lists have versions, the archived one is shown and then replaced by the migrated
    // one. pending_ is false at this point, so neither call asks anything.
    if (!lists.archived.isEmpty()) {
        archVer_->setCurrentIndex(0);
        DisplayVersion(lists.archived.front(), QStringLiteral("A"));
    }
    migVer_->setEnabled(!lists.migrated.isEmpty());
    if (!lists.migrated.isEmpty()) {
        migVer_->setCurrentIndex(0);
        DisplayVersion(lists.migrated.front(), QStringLiteral("M"));
    }
}

void VersionPage::DisplayVersion(const QString& version, const QString& type) {
    // Set while clearing, so the textChanged signals this raises count as no edit.
    showing_ = true;
    for (QLineEdit* shown : {volName_, label_, storeType_, date_})
        shown->clear();
    description_->clear();
    // Otherwise a description made read-only for the previous version would stay read-only.
    description_->setReadOnly(false);
    showing_ = false;
    pending_ = false;
    labelEdited_ = false;
    commentEdited_ = false;
    if (!version.isEmpty() && !type.isEmpty() && masterId_ != 0) {
        engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
        if (!db)
            return;
        std::optional<VersionDetails> details;
        try {
            details = ReadVersion(*db, masterId_, version, type);
        } catch (const engine::DbError& error) {
            ShowDbError(error);
            return;
        }
        if (!details)
            return;
        // The version is recorded only once its row was read; edit() and selectShownVersion go by
        // it.
        shownVersion_ = version;
        shownVersionType_ = type;
        showing_ = true;
        date_->setText(DateText(details->date));
        volName_->setText(ShownText(details->volName));
        storeType_->setText(ShownText(details->storeType));
        // The label box holds the field's size; the description its start when a line is too
        // long to lay out, and then only shows it. Left as filled, neither is written.
        label_->setText(details->label);
        description_->setPlainText(LongTextBoxText(details->comment));
        description_->setReadOnly(!LongTextBoxHoldsWhole(details->comment));
        showing_ = false;
        // These two are enabled again here because an earlier clearing call disabled them.
        label_->setEnabled(true);
        description_->setEnabled(true);
        return;
    }
    archVer_->clear();
    migVer_->clear();
    for (QWidget* control : {static_cast<QWidget*>(archVer_), static_cast<QWidget*>(migVer_),
                             static_cast<QWidget*>(volName_), static_cast<QWidget*>(label_),
                             static_cast<QWidget*>(storeType_), static_cast<QWidget*>(date_),
                             static_cast<QWidget*>(description_)})
        control->setEnabled(false);
}

std::optional<VersionEdit> VersionPage::edit() const {
    if (shownVersion_.isEmpty())
        return std::nullopt;
    // Fields the user did not edit stay none, so a description shown only by its start is not
    // written back. For example, after typing in the label alone, the edit carries the label and
    // no comment.
    VersionEdit shown{shownVersion_, shownVersionType_, std::nullopt, std::nullopt};
    if (labelEdited_)
        shown.label = label_->text();
    if (commentEdited_)
        shown.comment = description_->toPlainText();
    return shown;
}

void VersionPage::settlePending() {
    if (!pending_)
        return;
    // Cleared before asking, so Cancel or a closed catalogue drops the edit instead of offering it
    // again later.
    pending_ = false;
    if (!catalogue_.stillOpen())
        return;
    if (platform::MsgBox(QStringLiteral("The version's label or description has been modified.") +
                             QStringLiteral("\r\n") +
                             QStringLiteral("Press \"OK\" to save changes."),
                         MsgButtons::OKCancel, MsgIcon::Information) != MsgAnswer::OK)
        return;
    // edit() still reads the old version's boxes here, because choose calls this before
    // DisplayVersion refills them.
    const std::optional<VersionEdit> shown = edit();
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!shown || !db)
        return;
    try {
        SaveVersionText(*db, masterId_, *shown);
    } catch (const engine::DbError& error) {
        // The failure is reported, and choose still goes on to show the newly chosen version.
        ShowWriteError(error, QStringLiteral("the version's label and description were not saved"));
    }
}

void VersionPage::choose(QComboBox* box, const QString& type) {
    // Must come before DisplayVersion, which clears the boxes and the edited flags that edit()
    // reads.
    settlePending();
    QComboBox* other = box == archVer_ ? migVer_ : archVer_;
    if (QLineEdit* line = other->lineEdit())
        line->deselect();
    // currentData holds the whole version text, not the shortened item text.
    DisplayVersion(box->currentData().toString(), type);
}

bool VersionPage::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == archVer_ || watched == migVer_) && event->type() == QEvent::FocusIn) {
        // Focus that comes back from the box's own list, or with the window, has entered
        // nothing.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            auto* box = static_cast<QComboBox*>(watched);
            // Entering an empty box keeps the version already shown.
            if (box->count() > 0)
                choose(box, box == archVer_ ? QStringLiteral("A") : QStringLiteral("M"));
        }
    }
    // The focus event is passed on and not consumed, so the box still receives it.
    return QGroupBox::eventFilter(watched, event);
}

void VersionPage::selectShownVersion() {
    // A type other than "A" or "M", as when no version is shown, selects nothing.
    QComboBox* box = shownVersionType_ == QLatin1String("A")   ? archVer_
                     : shownVersionType_ == QLatin1String("M") ? migVer_
                                                               : nullptr;
    if (box && box->lineEdit())
        box->lineEdit()->selectAll();
}
