/*
 * Builds the Annotation page's widgets and drives them against the engine. LoadAnnotationList
 * fills the list and keeps each row's reading in read_, and DisplayAnnotation rereads one row
 * whole into the editor. SaveAnnotation and the Delete handler write only through those readings.
 * A list row is named by the engine row number stored under Qt::UserRole in its hidden column, not
 * by its AnnoID, and rowOf and readOf look rows up by that number. The enabled Update button is
 * the pending-edit flag: onTextChanged sets it, showing_ shields it from the page's own fills, and
 * the click and New handlers offer a pending edit through SaveAnnotation(false) before refilling
 * the editor.
 */
#include "properties/annotation_page.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/text_length.h"
#include "platform/clock.h"
#include "platform/fixed_form.h"
#include "platform/fixed_form_controls.h"
#include "platform/message_box.h"
#include "properties/annotation_rows.h"
#include "properties/details_page.h"
#include "properties/property_texts.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "views/date_text.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::TwipsButton;
using platform::TwipsCaption;
using platform::TwipsRect;

namespace {

// Column 1 shows the AnnoID and holds the engine row number under Qt::UserRole; resetColumns hides
// it.
constexpr int kAnnoIdColumn = 1;

// A list row shows the AnnoID in its hidden column and keeps the annotation's engine row number
// beside it, which is what names the annotation: two rows may bear one AnnoID.
QTreeWidgetItem* listRowOf(const QString& text, const AnnotationRow& row) {
    // An AnnoID of 0, which AnnotationRow uses when it holds none, shows as an empty cell.
    auto* item = new QTreeWidgetItem(QStringList{
        AnnotationListText(text), row.annoId != 0 ? QString::number(row.annoId) : QString()});
    item->setData(kAnnoIdColumn, Qt::UserRole, row.rowNumber());
    return item;
}

// A null item, or one without the stored number, gives 0, the value this page uses for no stored
// annotation.
qint64 rowNumberOf(const QTreeWidgetItem* row) {
    return row ? row->data(kAnnoIdColumn, Qt::UserRole).toLongLong() : 0;
}

}  // namespace

// Geometry is in twips through TwipsRect. The editor, the date boxes and Update start disabled, so
// no edit is pending until the user types.
AnnotationPage::AnnotationPage(AppState& state, QWidget* parent)
    : QGroupBox(QStringLiteral("Annotation list and details"), parent),
      state_(state),
      catalogue_(state) {
    using namespace properties_layout;
    setObjectName(QStringLiteral("Annotation"));
    setGeometry(TwipsRect(kPageLeft, kPageTop, kPageWidth, kPageHeight));

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("AnnotationList"));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setGeometry(TwipsRect(120, 300, kPageWidth - 240, 1500));
    // The stretched column takes the list's width only once the page is shown; until then it
    // starts at that width rather than the header's default, which cuts its caption.
    list_->header()->setDefaultSectionSize(platform::Twips(kPageWidth - 300));
    // Sets up the two columns and hides the AnnoID one; the list is still empty here.
    resetColumns();

    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("txtAnnotation"));
    editor_->setToolTip(QStringLiteral("Text of new or selected annotation."));
    editor_->setGeometry(TwipsRect(120, 1920, kPageWidth - 240, 1560));
    // The editor is enabled only once DisplayAnnotation shows a row or New starts one.
    editor_->setEnabled(false);

    auto* info = new QGroupBox(QStringLiteral("New or Selected Annotation Details"), this);
    info->setObjectName(QStringLiteral("AnnotationInfo"));
    info->setGeometry(TwipsRect(120, 3540, 4200, 1380));
    // Each date box is a disabled display whose caption sits 30 twips below the box's top; only
    // DisplayAnnotation, SaveAnnotation and New set its text.
    const auto dateBox = [info](const char* name, const char* caption, const char* tip, int y) {
        TwipsCaption(info, QString::fromLatin1(caption), 120, y + 30, 1680);
        auto* box = new QLineEdit(info);
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(QString::fromLatin1(tip));
        box->setGeometry(TwipsRect(1860, y, 2220, 315));
        box->setEnabled(false);
        return box;
    };
    created_ = dateBox("AnnoCreation", "Creation Date", "Date annotation was created.", 360);
    modified_ =
        dateBox("AnnoModification", "Modification Date", "Date the annotation was modified.", 810);

    new_ = TwipsButton(this, "AnnotationNew", "&New", "Press to create a new annotation.", 4560,
                       3600, 1080);
    update_ = TwipsButton(this, "AnnotationUpdate", "&Update",
                          "Press to update the selected annotation.", 4560, 4020, 1080);
    delete_ = TwipsButton(this, "AnnotationDelete", "&Delete", "Press to delete the annotation.",
                          4560, 4440, 1080);
    update_->setEnabled(false);

    // Display follows itemClicked rather than a change of current item, so the page's own
    // setCurrentItem calls never re-enter onListClicked.
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row) { onListClicked(row); });
    connect(new_, &QPushButton::clicked, this, &AnnotationPage::onNewClicked);
    connect(update_, &QPushButton::clicked, this, &AnnotationPage::onUpdateClicked);
    connect(delete_, &QPushButton::clicked, this, &AnnotationPage::onDeleteClicked);
    // Every text change reaches onTextChanged, including the ones this page makes; showing_
    // filters those out.
    connect(editor_, &QPlainTextEdit::textChanged, this, &AnnotationPage::onTextChanged);
}

// Clears all items and restores the header. Column 0 takes the stretch in place of the last
// section, which is the hidden AnnoID column.
void AnnotationPage::resetColumns() {
    list_->clear();
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Annotation List"), QString()});
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->setColumnHidden(kAnnoIdColumn, true);
}

// No separate flag is kept: pending means Update is enabled.
bool AnnotationPage::isPending() const {
    return update_->isEnabled();
}

// Only Update is disabled; the editor's text, editorRow_ and the readings stay as they are.
void AnnotationPage::dropPending() {
    update_->setEnabled(false);
}

// A linear search of the top-level rows by stored row number; nullptr when none matches.
QTreeWidgetItem* AnnotationPage::rowOf(qint64 rowNumber) const {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        if (rowNumberOf(list_->topLevelItem(i)) == rowNumber)
            return list_->topLevelItem(i);
    }
    return nullptr;
}

// Points into read_. It stays valid until that entry is erased or the map is cleared, as
// LoadAnnotationList, the Gone path and a delete do.
const AnnotationAsRead* AnnotationPage::readOf(qint64 rowNumber) const {
    const auto found = read_.find(rowNumber);
    return found == read_.end() ? nullptr : &found->second;
}

// Names the annotation by the list text of its last reading; with no reading or a Null text, an
// empty text goes to AnnotationListText.
void AnnotationPage::tellChanged(qint64 rowNumber) {
    const AnnotationAsRead* read = readOf(rowNumber);
    const QString text = read && !read->text.isNull() ? read->text.toString() : QString();
    platform::MsgBox(ChangedByAnotherProgramText(
                         QStringLiteral("The annotation \"%1\"").arg(AnnotationListText(text))),
                     MsgButtons::OK, MsgIcon::Information);
}

// A fill made by DisplayAnnotation is not a user edit. Otherwise an edit that empties the editor
// also clears the pending state, because SaveAnnotation writes no empty text.
void AnnotationPage::onTextChanged() {
    if (showing_)
        return;
    update_->setEnabled(!editor_->toPlainText().isEmpty());
}

// The list and both reading maps are cleared first, so no reading of the previous master survives.
// A read error is shown and then handled as an empty list.
void AnnotationPage::LoadAnnotationList(std::int32_t masterId) {
    masterId_ = masterId;
    resetColumns();
    read_.clear();
    readInPart_.clear();
    std::vector<AnnotationRow> rows;
    // A masterId of 0 means no item, so nothing is read.
    if (masterId != 0) {
        if (engine::Database* db = GetDatabase(state_, state_.CurrentDbPath)) {
            try {
                rows = ReadListedAnnotations(*db, masterId);
            } catch (const engine::DbError& error) {
                ShowDbError(error);
            }
        }
    }
    // With no rows the editor is cleared and disabled; New, which is never disabled, is the way to
    // start an annotation.
    if (rows.empty()) {
        DisplayAnnotation(0);
        delete_->setEnabled(false);
        update_->setEnabled(false);
        editor_->setEnabled(false);
        return;
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const AnnotationRow& row : rows) {
        items << listRowOf(row.text, row);
        // The list read only the start of each text, so every row counts as read in part until a
        // whole read replaces its reading.
        read_[row.rowNumber()] = row.asRead;
        readInPart_.insert(row.rowNumber());
    }
    list_->addTopLevelItems(items);
    // The first row is made current and shown, as a click would do, but with no save prompt.
    list_->setCurrentItem(items.front());
    DisplayAnnotation(rows.front().rowNumber());
    delete_->setEnabled(true);
    update_->setEnabled(false);
}

// The editor and date boxes are reset before reading. On 0, a missing database, a read error or a
// vanished row, the editor is left empty and disabled with editorRow_ 0.
void AnnotationPage::DisplayAnnotation(qint64 rowNumber) {
    // showing_ brackets these clears so their textChanged leaves Update alone.
    showing_ = true;
    editor_->clear();
    created_->clear();
    modified_->clear();
    editor_->setEnabled(false);
    // Read-only is reset here; it is set again below only for a text the editor cannot hold whole.
    editor_->setReadOnly(false);
    editorRow_ = 0;
    editorCreated_ = QDateTime();
    showing_ = false;
    if (rowNumber == 0)
        return;
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    std::optional<AnnotationRow> row;
    try {
        row = ReadAnnotation(*db, rowNumber);
    } catch (const engine::DbError& error) {
        ShowDbError(error);
        return;
    }
    if (!row)
        return;
    showing_ = true;
    // A text the editor cannot hold whole is shown, not edited: Update would store it cut.
    editor_->setPlainText(LongTextBoxText(row->text));
    editor_->setReadOnly(!LongTextBoxHoldsWhole(row->text));
    showing_ = false;
    editorRow_ = row->rowNumber();
    editorCreated_ = row->created;
    // The whole reading replaces the list's partial one, so a later write is checked against the
    // full text, and the row leaves readInPart_.
    read_[editorRow_] = row->asRead;
    readInPart_.erase(editorRow_);
    created_->setText(DateText(row->created));
    modified_->setText(DateText(row->modified));
    editor_->setEnabled(true);
}

// True when nothing was pending, when the edit was written, or when an empty text or masterId_ 0
// leaves nothing to write. Otherwise false, and Update stays enabled unless the catalogue was
// found lost during this call.
bool AnnotationPage::SaveAnnotation(bool silent) {
    if (!update_->isEnabled())
        return true;
    if (!catalogue_.stillOpen())
        return false;
    // Update passes silent, because its click is already the consent; any answer other than OK
    // keeps the edit pending.
    if (!silent &&
        platform::MsgBox(QStringLiteral("Annotation has been modified.") + QStringLiteral("\r\n") +
                             QStringLiteral("Press \"OK\" to save changes."),
                         MsgButtons::OKCancel, MsgIcon::Information) != MsgAnswer::OK)
        return false;
    const QString text = editor_->toPlainText();
    if (text.isEmpty() || masterId_ == 0)
        return true;
    // The QPointer tells whether this page still exists after GetDatabase, before any member is
    // touched.
    const QPointer<AnnotationPage> self(this);
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!self)
        return false;
    if (!db) {
        // A catalogue lost just now: the edit can go nowhere, and the user is told so once.
        if (!catalogue_.stillOpen())
            update_->setEnabled(false);
        return false;
    }
    // With editorRow_ 0 a null reading is passed, which SaveAnnotationRow takes as an insert.
    const AnnotationAsRead* read = editorRow_ != 0 ? readOf(editorRow_) : nullptr;
    if (editorRow_ != 0 && !read) {
        // The editor holds a stored annotation this page has no reading of: nothing to check
        // a write against, so nothing is written.
        tellChanged(editorRow_);
        return false;
    }
    AnnotationSave written;
    try {
        // The reading is checked and the row written in one transaction. editorCreated_ is written
        // as the creation time and the current time as the modification time.
        written = SaveAnnotationRow(*db, masterId_, read, editorCreated_, text, platform::Now());
    } catch (const engine::DbError& error) {
        // Nothing was written; the edit stays pending for another try.
        ShowWriteError(error, QStringLiteral("the annotation was not saved"));
        return false;
    }
    if (written.outcome == AnnotationNow::Changed) {
        // Another program rewrote or moved the annotation after it was shown: its row is left
        // as that program wrote it, and the edit stays pending in the editor.
        tellChanged(editorRow_);
        return false;
    }
    if (written.outcome == AnnotationNow::Gone) {
        // The annotation was deleted elsewhere after it was shown. Its row goes from the list;
        // the text stays in the editor as a new annotation, which Update then saves.
        platform::MsgBox(QStringLiteral("The annotation no longer exists in the catalogue. Its "
                                        "text is kept in the editor as a new annotation."),
                         MsgButtons::OK, MsgIcon::Information);
        // The page is checked again after the message box, before its members are used.
        if (!self)
            return false;
        delete rowOf(editorRow_);
        read_.erase(editorRow_);
        list_->clearSelection();
        list_->setCurrentItem(nullptr);
        editorRow_ = 0;
        // The kept text gets a new creation time because it will be inserted as a new row. Delete
        // is disabled because no row is selected.
        editorCreated_ = platform::Now();
        created_->setText(DateText(editorCreated_));
        delete_->setEnabled(false);
        // Update stays enabled, so the next Update inserts the text.
        return false;
    }
    const AnnotationRow& saved = written.written;
    // The row as written, with its whole text, becomes the reading the next save is checked
    // against.
    read_[saved.rowNumber()] = saved.asRead;
    readInPart_.erase(saved.rowNumber());
    modified_->setText(DateText(saved.modified));
    // A stored annotation keeps its list row and only its label changes. A new one gets a row
    // built from what was written, becomes current, and from then on the editor names it.
    if (QTreeWidgetItem* row = editorRow_ != 0 ? rowOf(editorRow_) : nullptr) {
        row->setText(0, AnnotationListText(text));
    } else {
        QTreeWidgetItem* added = listRowOf(text, saved);
        list_->addTopLevelItem(added);
        list_->clearSelection();
        list_->setCurrentItem(added);
        editorRow_ = saved.rowNumber();
    }
    update_->setEnabled(false);
    return true;
}

void AnnotationPage::onListClicked(QTreeWidgetItem* row) {
    // The clicked row's number is taken before saving, because the save may delete or add list
    // items; the row is then found again by that number.
    const qint64 clicked = rowNumberOf(row);
    // The pending edit belongs to the annotation in the editor, never to the row clicked.
    SaveAnnotation(false);
    if (list_->topLevelItemCount() == 0)
        return;
    // If the clicked row vanished during the save, nothing new is shown.
    if (QTreeWidgetItem* chosen = rowOf(clicked)) {
        list_->setCurrentItem(chosen);
        DisplayAnnotation(clicked);
    }
    // Whatever the save returned, the page leaves here with Update disabled and Delete enabled.
    update_->setEnabled(false);
    delete_->setEnabled(true);
}

// Empties the editor for a new annotation after offering the pending edit. With editorRow_ 0 the
// next save inserts, and both date boxes show the time New was pressed. Only that creation time is
// kept for the write.
void AnnotationPage::onNewClicked() {
    SaveAnnotation(false);
    list_->clearSelection();
    list_->setCurrentItem(nullptr);
    DisplayAnnotation(0);
    editorCreated_ = platform::Now();
    created_->setText(DateText(editorCreated_));
    modified_->setText(DateText(editorCreated_));
    update_->setEnabled(false);
    editor_->setEnabled(true);
    editor_->setFocus();
    // Delete is disabled because no listed row is selected.
    delete_->setEnabled(false);
}

void AnnotationPage::onUpdateClicked() {
    // An edit that could not be saved stays pending for another try.
    if (!SaveAnnotation(true))
        return;
    // onDeleteClicked still requires a selected current row, so enabling Delete after a save that
    // added no row deletes nothing.
    update_->setEnabled(false);
    delete_->setEnabled(true);
}

// Deletes the current row only while it is selected. There is no prompt, and a pending edit is not
// offered first.
void AnnotationPage::onDeleteClicked() {
    QTreeWidgetItem* row = list_->currentItem();
    if (!row || !row->isSelected())
        return;
    // The position is kept so the item can be taken out and the row above it shown next.
    const int position = list_->indexOfTopLevelItem(row);
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    const qint64 rowNumber = rowNumberOf(row);
    const AnnotationAsRead* read = readOf(rowNumber);
    // With no reading to check against, nothing is deleted.
    if (!read) {
        tellChanged(rowNumber);
        return;
    }
    try {
        AnnotationNow now = AnnotationNow::AsRead;
        if (readInPart_.count(rowNumber)) {
            // The list read only the start of its text, all the user saw of it: the row is
            // deleted as it is now where it still reads so.
            AnnotationRow whole;
            now = ReadAnnotationListedSo(*db, *read, whole);
            if (now == AnnotationNow::AsRead) {
                // read points at this same map entry, so the delete below is checked against the
                // whole reading.
                read_[rowNumber] = whole.asRead;
                readInPart_.erase(rowNumber);
            }
        }
        // A Gone outcome skips the delete and falls through to remove the row here, as a row
        // deleted now would be.
        if (now == AnnotationNow::AsRead)
            now = DeleteAnnotationRow(*db, *read);
        if (now == AnnotationNow::Changed) {
            // Another program rewrote or moved it since it was read: it stays.
            tellChanged(rowNumber);
            return;
        }
    } catch (const engine::DbError& error) {
        ShowWriteError(error, QStringLiteral("the annotation was not deleted"));
        return;
    }
    // After a Gone outcome or a delete, the row leaves both maps and the list.
    read_.erase(rowNumber);
    readInPart_.erase(rowNumber);
    delete list_->takeTopLevelItem(position);
    if (list_->topLevelItemCount() > 0) {
        // The row above the deleted one is shown, or the new first row when the first was deleted:
        // deleting position 2 shows position 1, and deleting position 0 clamps to 0.
        QTreeWidgetItem* next = list_->topLevelItem(std::max(0, position - 1));
        list_->setCurrentItem(next);
        DisplayAnnotation(rowNumberOf(next));
    } else {
        DisplayAnnotation(0);
    }
    // The refill leaves no edit pending.
    update_->setEnabled(false);
}
