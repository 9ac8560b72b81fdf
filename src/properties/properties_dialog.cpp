/*
 * Shows the properties of the catalogue items that are selected, one at a time, and saves edits to
 * them. load reads an entry for each selected object into the list. Clicking an entry, or choosing
 * one by keys, goes through DisplayProperties: any pending edits are settled first, then showEntry
 * reads the row and fills the pages, and the tab bar is rebuilt to suit the object type. While the
 * pages are being filled, filling_ keeps their change signals from setting dirty_. Apply is
 * enabled only while dirty_ and datesValid_ are both true, and ApplyProperties runs SaveProperties
 * and handles each outcome. After any call that can run a message box or reach the database, a
 * QPointer guard checks whether the dialog still exists before it is touched again.
 */
#include "properties/properties_dialog.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_row.h"
#include "catalogue/text_length.h"
#include "platform/clock.h"
#include "platform/keyboard_controls.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "properties/annotation_page.h"
#include "properties/details_page.h"
#include "properties/file_details_page.h"
#include "properties/item_record.h"
#include "properties/link_details_page.h"
#include "properties/memo_details_page.h"
#include "properties/property_save.h"
#include "properties/property_texts.h"
#include "properties/version_page.h"
#include "reminders/reminder_automation.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/container_keys.h"
#include "views/date_text.h"
#include "views/explorer_entry.h"
#include "views/image_keys_icons.h"
#include "views/item_status_lists.h"
#include "views/keyed_list.h"
#include "views/search_window.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::TwipsRect;

namespace {

// Used as the form's name and as the key that images_ is registered and unregistered under, so the
// constructor and destructor must pass the same text.
const char* const kWindowName = "Properties";
// A hidden second column of the list holds each entry's master id. showEntry reads it, and
// afterSave matches on it to rename every entry of the same master.
constexpr int kMasterColumn = 1;

// onTabChosen picks a page by exact caption. The type tabs use the object type constants
// themselves as captions.
const QString kDetailTab = QStringLiteral("Detail");
const QString kStatusTab = QStringLiteral("Status");
const QString kAnnotationTab = QStringLiteral("Annotation");

// Type names match case-insensitively, so "memo" and "Memo" count as the same type.
bool sameType(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Said of an item whose row was deleted (by another program, or from another window) after the
// dialog listed it.
QString GoneItemText(const QString& name) {
    return QStringLiteral("\"%1\" no longer exists in the catalogue.").arg(name);
}

// Maps an object type to the key of its list icon. An electronic file asks for an icon key based
// on its own path, and any type not listed here falls back to the cabinet image.
QString imageKeyOf(const ItemEntry& entry) {
    if (sameType(entry.objectType, object_type::ElectronicFiles))
        return platform::GetFileIconKey(entry.filePath, QString::fromLatin1(kWindowName));
    if (sameType(entry.objectType, object_type::InternetLinks))
        return image_key::Internet;
    if (sameType(entry.objectType, object_type::Memo))
        return image_key::Memo;
    if (sameType(entry.objectType, object_type::Folder))
        return image_key::Folder;
    return image_key::Cabinet;
}

}  // namespace

// catalogue_ remembers the catalogue that is current at construction, so a later save can tell
// whether it is still open. The tab bar starts with only the Detail tab.
PropertiesDialog::PropertiesDialog(AppState& state, QWidget* parent)
    : platform::FixedForm(parent), state_(state), catalogue_(state) {
    build(kWindowName, "Properties", 9840, 6360, {});

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("TabStrip1"));
    tabs_->setGeometry(TwipsRect(120, 120, 6600, 420));
    tabs_->setDrawBase(true);
    tabs_->setExpanding(false);

    details_ = new DetailsPage(this);
    filePage_ = new FileDetailsPage(this);
    linkPage_ = new LinkDetailsPage(this);
    memoPage_ = new MemoDetailsPage(this);
    versionPage_ = new VersionPage(state_, this);
    annotationPage_ = new AnnotationPage(state_, this);
    // Only the details page stays visible until an entry is shown.
    for (QWidget* page : std::initializer_list<QWidget*>{filePage_, linkPage_, memoPage_,
                                                         versionPage_, annotationPage_})
        page->hide();

    auto* frame = new QGroupBox(QStringLiteral("Select Item"), this);
    frame->setObjectName(QStringLiteral("Frame6"));
    frame->setGeometry(TwipsRect(6840, 120, 2880, 5460));
    list_ = new KeyedList(frame);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setGeometry(TwipsRect(120, 300, 2640, 5040));
    // The pictures are added before the list is registered under the window name. The destructor
    // unregisters the same list.
    AddPickerImageKeyPictures(images_);
    platform::RegisterImageList(QString::fromLatin1(kWindowName), &images_);

    apply_ = new QPushButton(QStringLiteral("&Apply"), this);
    apply_->setObjectName(QStringLiteral("Apply"));
    apply_->setToolTip(QStringLiteral("Press to apply property changes."));
    apply_->setGeometry(TwipsRect(7200, 5760, 1200, 375));
    apply_->setAutoDefault(false);
    // Stays disabled until an edit sets dirty_ while the memo dates are in order.
    apply_->setEnabled(false);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    cancel_->setToolTip(QStringLiteral("Press to cancel and exit."));
    cancel_->setGeometry(TwipsRect(8520, 5760, 1200, 375));
    cancel_->setAutoDefault(false);

    tabs_->addTab(kDetailTab);
    platform::StepTabsWithCtrlTab(*tabs_);
    connect(tabs_, &QTabBar::currentChanged, this, &PropertiesDialog::onTabChosen);
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* entry) { onListClicked(entry); });
    // An entry chosen by keys is shown as a clicked one is, so that what is highlighted is what
    // the pages show and Apply writes.
    auto* keys = new platform::KeyboardChoice(*list_);
    keys->chosen = [this] { onListClicked(list_->currentItem()); };
    // When the list takes focus with a current entry other than the one shown, that entry is
    // shown. The shown entry is skipped, because showing it again would settle its edits and
    // refill the pages.
    keys->focusTaken = [this] {
        if (list_->currentItem() && list_->currentItem() != shownEntry_)
            onListClicked(list_->currentItem());
    };
    // Apply saves with silent set to true, so there is no confirmation prompt. The prompt is only
    // for saves started by settlePending.
    connect(apply_, &QPushButton::clicked, this, [this] { ApplyProperties(true); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(details_, &DetailsPage::edited, this, &PropertiesDialog::onEdited);
    connect(linkPage_, &LinkDetailsPage::edited, this, &PropertiesDialog::onEdited);
    connect(memoPage_, &MemoDetailsPage::edited, this, &PropertiesDialog::onEdited);
    connect(versionPage_, &VersionPage::edited, this, &PropertiesDialog::onEdited);
    // Dates out of order set datesValid_ to false, which keeps Apply disabled even though dirty_
    // is set. The check uses the dates a save would leave, so a date left unchanged counts as
    // stored.
    connect(memoPage_, &MemoDetailsPage::datesChanged, this, [this] {
        if (filling_)
            return;
        datesValid_ = MemoDatesInOrder(memoPage_->savedStart(), memoPage_->savedEnd());
        dirty_ = true;
        updateApply();
    });
}

PropertiesDialog::~PropertiesDialog() {
    platform::UnregisterImageList(QString::fromLatin1(kWindowName), &images_);
}

// Answers false when there is no database or the dialog was destroyed during the read.
// annotateOnly_ is reset here, so a caller sets it afterwards with setAnnotateOnly.
bool PropertiesDialog::load() {
    annotateOnly_ = false;
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return false;
    list_->clearRows();
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Name"), QString()});
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->setColumnHidden(kMasterColumn, true);
    std::vector<ItemEntry> entries;
    // The read can end with the dialog destroyed, and self is checked for that before anything
    // else is touched.
    const QPointer<PropertiesDialog> self(this);
    ReadRepairingDamage(state_, [&](engine::Database& read) {
        entries = ReadItemEntries(read, state_.SelectedObjectIDs);
    });
    if (!self)
        return false;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(entries.size()));
    for (const ItemEntry& entry : entries) {
        const QString imageKey = imageKeyOf(entry);
        // The row key carries the object id, and the hidden column carries the master id, which
        // may differ.
        QTreeWidgetItem* row = KeyedList::makeRow(ListRowKey(entry.objectId), imageKey);
        row->setText(0, ShownText(entry.name));
        row->setText(kMasterColumn, QString::number(entry.masterId));
        row->setIcon(0, images_.icon(imageKey));
        rows << row;
    }
    list_->addRows(rows);
    // DisplayProperties shows only an entry that is both current and selected, so the first row is
    // made both.
    if (!rows.isEmpty()) {
        list_->setCurrentItem(rows.front());
        rows.front()->setSelected(true);
    }
    // Cleared before DisplayProperties, so its settlePending finds no edits left over from an
    // earlier load to save.
    dirty_ = false;
    updateApply();
    DisplayProperties();
    // Shows the page for the Detail tab even when no entry was shown, since showEntry switches
    // pages only for a record it read.
    if (tabs_->count() > 0 && tabs_->tabText(tabs_->currentIndex()) == kDetailTab)
        onTabChosen(tabs_->currentIndex());
    return true;
}

void PropertiesDialog::setAnnotateOnly(bool annotateOnly) {
    annotateOnly_ = annotateOnly;
    if (annotateOnly_)
        applyAnnotateOnly();
}

// Each time the window is activated, annotate-only mode is applied again, so the tabs and title
// keep that form.
void PropertiesDialog::changeEvent(QEvent* event) {
    platform::FixedForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && annotateOnly_)
        applyAnnotateOnly();
}

// With tab signals blocked, the removals run no onTabChosen for passing tabs. The Annotation page
// is then chosen explicitly. If no Annotation tab exists, as before any item has been shown, every
// page is hidden.
void PropertiesDialog::applyAnnotateOnly() {
    const QSignalBlocker blocker(tabs_);
    // Runs backwards because removing tab i shifts the indexes above it. Counting down keeps the
    // indexes still to visit valid.
    for (int i = tabs_->count() - 1; i >= 0; --i) {
        if (tabs_->tabText(i) != kAnnotationTab)
            tabs_->removeTab(i);
    }
    setWindowTitle(QStringLiteral("Annotate:- ") + ShownText(details_->nameBox()->text()));
    if (tabs_->count() > 0) {
        tabs_->setCurrentIndex(0);
        onTabChosen(0);
    } else {
        for (QWidget* page : std::initializer_list<QWidget*>{
                 details_, filePage_, linkPage_, memoPage_, versionPage_, annotationPage_})
            page->hide();
    }
}

// An index of -1 (no tabs) or an unknown caption chooses no page, and then every page is hidden.
void PropertiesDialog::onTabChosen(int index) {
    const QString caption = index >= 0 ? tabs_->tabText(index) : QString();
    QWidget* chosen = nullptr;
    if (caption == kDetailTab)
        chosen = details_;
    else if (caption == kStatusTab)
        chosen = versionPage_;
    else if (caption == object_type::ElectronicFiles)
        chosen = filePage_;
    else if (caption == object_type::Memo)
        chosen = memoPage_;
    else if (caption == object_type::InternetLinks)
        chosen = linkPage_;
    else if (caption == kAnnotationTab)
        chosen = annotationPage_;
    for (QWidget* page : std::initializer_list<QWidget*>{details_, filePage_, linkPage_, memoPage_,
                                                         versionPage_, annotationPage_}) {
        if (page != chosen)
            page->hide();
    }
    if (chosen)
        chosen->show();
    if (chosen == versionPage_)
        versionPage_->selectShownVersion();
}

void PropertiesDialog::onEdited() {
    if (filling_)
        return;
    dirty_ = true;
    updateApply();
}

// Both conditions are needed: edits alone do not enable Apply while the memo dates are out of
// order.
void PropertiesDialog::updateApply() {
    apply_->setEnabled(dirty_ && datesValid_);
}

void PropertiesDialog::onListClicked(QTreeWidgetItem*) {
    DisplayProperties();
}

// Answers true when the dialog may move on to another entry or close. ApplyProperties(false) also
// answers true when the user declines the prompt, so declined edits count as settled. A failed
// save answers false only while the catalogue is still current, which keeps the edits on screen.
bool PropertiesDialog::settlePending() {
    if (dirty_ && !ApplyProperties(false)) {
        if (catalogue_.isCurrent())
            return false;
        // The catalogue went away under the save, and the user has been told that the changes
        // cannot be saved: a pending annotation could go nowhere either, and is not asked about
        // a second time.
        annotationPage_->dropPending();
        return true;
    }
    if (annotationPage_->isPending())
        annotationPage_->SaveAnnotation(false);
    return true;
}

// A refused settle puts the selection back on the shown entry, with list signals blocked, so the
// highlight matches the pages that still hold the edits.
void PropertiesDialog::DisplayProperties() {
    const QPointer<PropertiesDialog> self(this);
    if (!settlePending()) {
        // The refused save keeps the shown item, and its entry, chosen.
        if (self && shownEntry_) {
            const QSignalBlocker blocker(list_);
            list_->setCurrentItem(shownEntry_);
            shownEntry_->setSelected(true);
        }
        return;
    }
    // Nothing is shown if the dialog was destroyed during the settle or is closing for good.
    if (!self || closingForGood_)
        return;
    QTreeWidgetItem* entry = list_->currentItem();
    // An entry that is current but not selected shows nothing, which clears every piece of shown
    // state.
    showEntry(entry && entry->isSelected() ? entry : nullptr);
}

// All shown state is cleared first, so each early return leaves no item shown and Apply disabled.
// shownRow_ is reset before ownWrites_, so it never points at a destroyed watch. A lost database
// closes the dialog for good, with no settle prompt.
void PropertiesDialog::showEntry(QTreeWidgetItem* entry) {
    shownMasterId_ = 0;
    shownRowId_ = 0;
    shownRow_.reset();
    ownWrites_.reset();
    shownType_.clear();
    shownEntry_ = nullptr;
    if (entry) {
        const QPointer<PropertiesDialog> self(this);
        engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
        if (!self)
            return;
        if (!db) {
            closeForGood();
            return;
        }
        std::optional<ItemRecord> record;
        std::vector<FamilyPlace> places;
        // Watched from before the reading, so that no write of this program's after it is taken
        // for another program's.
        const std::int32_t masterId = entry->text(kMasterColumn).toInt();
        ownWrites_ = std::make_unique<OwnRowWatch>(db->path(), masterId);
        const bool read = ReadRepairingDamage(state_, [&](engine::Database& from) {
            record = ReadShownRecord(
                from, ObjectIdOfRowKey(entry->data(0, KeyedList::KeyRole).toString()),
                entry->text(kMasterColumn).toInt());
            places =
                record ? ReadFamilyPlaces(from, record->masterId()) : std::vector<FamilyPlace>{};
        });
        if (!self)
            return;
        // A failed read shows nothing and gives no notice. The notice that the item is gone is
        // only for a read that succeeded and found no row.
        if (!read)
            record.reset();
        if (read && !record)
            platform::MsgBox(GoneItemText(entry->text(0)), MsgButtons::OK, MsgIcon::Information);
        if (record && record->objectId() != masterId)
            ownWrites_ = std::make_unique<OwnRowWatch>(db->path(), record->objectId());
        if (record) {
            filling_ = true;
            shownEntry_ = entry;
            shownRowId_ = record->objectId();
            shownMasterId_ = record->masterId();
            shownType_ = record->objectType();
            QString caption = record->objectType();
            // A memo with a memo type uses that type as the caption; for example, "Reminder"
            // instead of the object type.
            if (sameType(caption, object_type::Memo) && !record->memoType().isEmpty())
                caption = record->memoType();
            details_->setTitle(ShownText(caption));
            rebuildTabs(*record);
            annotationPage_->LoadAnnotationList(shownMasterId_);
            details_->setDescriptionCaption(QStringLiteral("Description"));
            // Only memo dates can make datesValid_ false, and datesChanged is ignored during
            // filling, so it is reset here for each item.
            datesValid_ = true;
            if (sameType(shownType_, object_type::ElectronicFiles)) {
                filePage_->fill(state_.CurrentDbPath, *record);
            } else if (sameType(shownType_, object_type::Memo)) {
                memoPage_->fill(state_, *record);
                if (memoPage_->isNote())
                    details_->setDescriptionCaption(QStringLiteral("Note"));
            } else if (sameType(shownType_, object_type::InternetLinks)) {
                linkPage_->fill(*record);
            }
            {
                // The index is set with signals blocked, and onTabChosen is then called directly.
                // The Detail page is shown this way even when index 0 was already current and no
                // currentChanged would fire.
                const QSignalBlocker blocker(tabs_);
                tabs_->setCurrentIndex(0);
            }
            onTabChosen(0);
            // Filled before versionPage_, because the version page takes the migrated and archived
            // ticks from the details page.
            details_->fill(*record, places);
            setWindowTitle(QStringLiteral("Properties:- ") + ShownText(record->name()));
            versionPage_->fill(shownMasterId_,
                               details_->migratedTicked() || details_->archivedTicked());
            filling_ = false;
            // Built after filling_ is cleared, from the boxes as they were just filled. Each save
            // hands it to SaveProperties.
            shownRow_ = ShownRowOf(*record, boxEdits());
            shownRow_->ownWrites = ownWrites_.get();
        }
    }
    // Runs after every show, including a failed one, so a newly shown item never starts as edited.
    dirty_ = false;
    updateApply();
    if (annotateOnly_)
        applyAnnotateOnly();
}

// Builds the tabs as Detail, then the one tab that matches the object type, then Status only for
// files that have version flags, then Annotation. A memo, for example, gets Detail, Memo and
// Annotation. Signals are blocked, and the caller chooses the tab.
void PropertiesDialog::rebuildTabs(const ItemRecord& record) {
    const QSignalBlocker blocker(tabs_);
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    tabs_->addTab(kDetailTab);
    const QString type = record.objectType();
    for (const QString& typeTab :
         {object_type::ElectronicFiles, object_type::Memo, object_type::InternetLinks}) {
        if (sameType(type, typeTab))
            tabs_->addTab(typeTab);
    }
    if (sameType(type, object_type::ElectronicFiles) && HasVersionFlags(record))
        tabs_->addTab(kStatusTab);
    tabs_->addTab(kAnnotationTab);
}

// Answers true when the dialog may move on: the edits were saved, given up, or their item was
// deleted. False keeps the edits, except when the catalogue is gone, where dirty_ is cleared so
// that closing goes on. When silent is false, the user is asked first.
bool PropertiesDialog::ApplyProperties(bool silent) {
    if (!catalogue_.stillOpen()) {
        // The edits can go nowhere now; they stay on screen, and the dialog closes freely.
        dirty_ = false;
        versionPage_->setSaved();
        updateApply();
        return false;
    }
    // Declining the prompt gives up the edits: the pages keep their values, but dirty_ is cleared
    // and true is returned.
    if (!silent && platform::MsgBox(QStringLiteral("Some properties have been modified.") +
                                        QStringLiteral("\r\n") +
                                        QStringLiteral("Press \"OK\" to apply changes."),
                                    MsgButtons::OKCancel, MsgIcon::Information) != MsgAnswer::OK) {
        // The user gave the edits up.
        dirty_ = false;
        versionPage_->setSaved();
        updateApply();
        return true;
    }
    const QPointer<PropertiesDialog> self(this);
    // A reminder's or to-do's time that the clocks skip is stored as typed, once the user has
    // been told when it will be due; otherwise the edits stay for correction.
    if (sameType(shownType_, object_type::Memo) &&
        (memoPage_->storedType() == memo_type::Reminder ||
         memoPage_->storedType() == memo_type::ToDo)) {
        // Only dates the user changed are checked. An unchanged date is passed as an invalid
        // QDateTime. Cancel returns false with the edits kept.
        const QString notice = SkippedTimesNotice({memoPage_->changedStart().value_or(QDateTime()),
                                                   memoPage_->changedEnd().value_or(QDateTime())});
        if (!notice.isEmpty() &&
            platform::MsgBox(notice, MsgButtons::OKCancel, MsgIcon::Information) != MsgAnswer::OK)
            return false;
        if (!self)
            return false;
    }
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!self)
        return false;
    if (!db) {
        // A catalogue lost just now (its file went away) has been reported by the connection;
        // the user is told once more, and only once, what that means for the edits.
        if (!catalogue_.stillOpen()) {
            dirty_ = false;
            versionPage_->setSaved();
            updateApply();
        }
        return false;
    }

    // Collected once and used both for the save and for the name that afterSave spreads.
    const PropertyEdits edits = boxEdits();

    SaveResult result;
    {
        // Renaming a container rewrites every path beneath it: nothing run from a timer may
        // read the catalogue half way.
        const OperationInProgress busy(state_);
        // The busy marker and the wait pointer last only for the save. They are gone before any
        // outcome message is shown.
        const platform::WaitPointer wait;
        try {
            result = SaveProperties(*db, shownRowId_, shownMasterId_, edits, platform::Now(),
                                    shownRow_ ? &*shownRow_ : nullptr);
        } catch (const engine::DbError& error) {
            // A database error is shown and the edits stay for another Apply.
            ShowWriteError(error, QStringLiteral("the properties were not saved"));
            return false;
        }
    }
    switch (result.outcome) {
        case SaveResult::NoRow:
            // Deleted elsewhere while it was shown: there is nothing left to save the edits to.
            platform::MsgBox(
                QStringLiteral("The changes cannot be saved: the item no longer exists in the "
                               "catalogue."),
                MsgButtons::OK, MsgIcon::Information);
            // Answers true, so a switch or close that started this save goes on. Only dirty_ is
            // cleared.
            if (!self)
                return true;
            dirty_ = false;
            updateApply();
            return true;
        case SaveResult::Refused:
            // On a name clash, the name box shows the stored name again after the message.
            if (result.clash) {
                platform::MsgBox(result.refusal, MsgButtons::OK, MsgIcon::None);
                if (self)
                    details_->showName(result.storedName);
            } else {
                platform::MsgBox(result.refusal, MsgButtons::OK, MsgIcon::Information);
            }
            return false;
        case SaveResult::Changed:
            // Nothing was written, and the pages keep the edits. Told of the change, the user
            // may save them over it with a second Apply; a row now of another kind stays refused.
            platform::MsgBox(result.refusal, MsgButtons::OK, MsgIcon::Information);
            if (self && shownRow_ && result.current && result.sameKind)
                TakeAsShown(*shownRow_, *result.current, result.clashes);
            return false;
        case SaveResult::Saved:
            break;
    }
    if (!self)
        return true;
    // The next save compares against what this save wrote.
    if (result.shownAfter)
        shownRow_ = std::move(result.shownAfter);
    versionPage_->setSaved();
    afterSave(result.objectType, result.memoType, result.oldPath, result.newPath, edits.name);
    if (!self)
        return true;
    if (annotationPage_->isPending())
        annotationPage_->SaveAnnotation(true);
    dirty_ = false;
    updateApply();
    return true;
}

// Called only after a successful save. newPath is empty when no container path changed, and then
// the explorer and search renames are skipped.
void PropertiesDialog::afterSave(const QString& objectType, const QString& memoType,
                                 const QString& oldPath, const QString& newPath,
                                 const QString& newName) {
    if (!newPath.isEmpty()) {
        RenameExplorerContainer(oldPath, newPath, newName);
        RenameSearchLocations(oldPath, newPath);
    }
    // The name saved is the item's own, shown in the title and by every entry of it.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list_->topLevelItem(i);
        // For example, two entries that share master id 12 are both renamed.
        if (row->text(kMasterColumn).toInt() == shownMasterId_)
            row->setText(0, ShownText(newName));
    }
    if (annotateOnly_)
        applyAnnotateOnly();
    else
        setWindowTitle(QStringLiteral("Properties:- ") + ShownText(newName));
    if (sameType(objectType, object_type::Memo))
        memoPage_->setTitle(memoType + QStringLiteral(": ") + ShownText(newName));
    else if (sameType(objectType, object_type::ElectronicFiles))
        filePage_->setTitle(ShownText(newName));
    try {
        GetObjectStatus(state_, shownRowId_, state_.OpenWindows);
    } catch (const engine::DbError& error) {
        // The save stands; the rows show the new values when listed again.
        ShowDbError(error);
    }
    // Only reminders and to-dos go on to the reminder automation and the reread.
    if (!sameType(objectType, object_type::Memo) ||
        (memoType != memo_type::Reminder && memoType != memo_type::ToDo))
        return;
    const QPointer<PropertiesDialog> self(this);
    UpdateReminderStatus(state_, memoType);
    if (!self)
        return;
    if (engine::Database* db = GetDatabase(state_, state_.CurrentDbPath)) {
        try {
            if (const std::optional<ItemRecord> record = ReadItemRecord(*db, shownRowId_)) {
                // What the automation wrote is shown: the next save stands on it.
                filling_ = true;
                memoPage_->showSaved(*record);
                filling_ = false;
                // Only these four columns take the reread values, which are what the automation
                // wrote. The next save then stands on them.
                if (shownRow_)
                    RefilledAsShown(*shownRow_, *record,
                                    {QStringLiteral("ObjDate1"), QStringLiteral("ObjDate2"),
                                     QStringLiteral("Status"), QStringLiteral("FilePath")},
                                    boxEdits());
            }
        } catch (const engine::DbError& error) {
            ShowDbError(error);
        }
    }
    if (!self)
        return;
    // Raised even when the reread failed or found no row.
    state_.reminderSaved.raise(memoType, shownMasterId_);
}

// Reads every page, whatever the type of the item. Memo dates are set only when changed, and the
// version edit only for electronic files.
PropertyEdits PropertiesDialog::boxEdits() const {
    PropertyEdits edits;
    edits.name = details_->nameBox()->text();
    edits.description = details_->description();
    edits.keywords = details_->keywords();
    edits.quickLink = details_->quickLink();
    edits.label = filePage_->label();
    edits.url = linkPage_->url();
    edits.place = memoPage_->place();
    edits.start = memoPage_->changedStart();
    edits.end = memoPage_->changedEnd();
    edits.repeatCode = memoPage_->repeatCode();
    edits.addressedBy = memoPage_->addressedBy();
    edits.addressTo = memoPage_->addressTo();
    if (sameType(shownType_, object_type::ElectronicFiles))
        edits.version = versionPage_->edit();
    return edits;
}

void PropertiesDialog::closeForGood() {
    closingForGood_ = true;
    // The flag is set before done, so done skips settlePending and closes with no prompt.
    done(QDialog::Rejected);
}

void PropertiesDialog::keyPressEvent(QKeyEvent* event) {
    // QDialog's handling turns Escape into reject, which comes through done below.
    QDialog::keyPressEvent(event);
}

void PropertiesDialog::done(int result) {
    // Any close that is not for good settles pending edits first. A refusal keeps the dialog open
    // over its edits.
    if (!closingForGood_) {
        const QPointer<PropertiesDialog> self(this);
        if (!settlePending())
            return;  // the refused save keeps the dialog open over its edits
        if (!self)
            return;
    }
    // Set before closing, so a later DisplayProperties (from focus, say) shows nothing.
    closingForGood_ = true;
    platform::FixedForm::done(result);
    // Focus goes back to the owner window only if that window is still visible.
    if (QWidget* owner = parentWidget(); owner && owner->isVisible())
        owner->activateWindow();
}
