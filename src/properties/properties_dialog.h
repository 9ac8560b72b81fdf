#pragma once

#include "catalogue/own_row_writes.h"
#include "platform/file_icons.h"
#include "platform/fixed_form.h"
#include "properties/item_record.h"
#include "properties/property_save.h"
#include "views/opened_catalogue.h"

#include <cstdint>
#include <memory>
#include <optional>

class AnnotationPage;
class DetailsPage;
class FileDetailsPage;
class KeyedList;
class LinkDetailsPage;
class QPushButton;
class QTabBar;
class QTreeWidgetItem;
class MemoDetailsPage;
class VersionPage;
struct AppState;

// The Properties dialog: the items of SelectedObjectIDs in the "Select Item" list, and the
// pages of the one chosen: Details, its type's page, the versions of a file and its
// annotations. It shows and saves the master record of the chosen item's family. Edits are
// never left without a word: switching to another item or closing asks first, and a save that
// is refused keeps the item shown with its edits.
class PropertiesDialog : public platform::FixedForm {
    Q_OBJECT
  public:
    explicit PropertiesDialog(AppState& state, QWidget* parent = nullptr);
    ~PropertiesDialog() override;

    // Reads SelectedObjectIDs into the list and shows the first entry. False when there is no
    // connection: the dialog is then not to be shown.
    bool load();
    // Annotate-only mode: only the "Annotation" tab, and the caption "Annotate:- " and the name.
    void setAnnotateOnly(bool annotateOnly);
    bool annotateOnly() const { return annotateOnly_; }

    // Settles the pending changes of the shown item, then shows the entry selected in the list.
    void DisplayProperties();
    // Saves the shown item's edits, asking first unless silent. True when the caller may leave
    // the item: saved, declined, or the item is gone; false when the save was refused or could
    // not run, and the edits are kept.
    bool ApplyProperties(bool silent);

    std::int32_t shownMasterId() const { return shownMasterId_; }
    const platform::ImageList& images() const { return images_; }
    bool hasPendingEdits() const { return dirty_; }

  protected:
    void done(int result) override;
    // Escape closes the dialog as Cancel does, asking the same questions about unsaved edits.
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Offers the shown item's property and annotation edits for saving. False when the item
    // must stay shown.
    bool settlePending();
    void showEntry(QTreeWidgetItem* entry);
    void rebuildTabs(const ItemRecord& record);
    void applyAnnotateOnly();
    void onTabChosen(int index);
    void onListClicked(QTreeWidgetItem* entry);
    void onEdited();
    void updateApply();
    void afterSave(const QString& objectType, const QString& memoType, const QString& oldPath,
                   const QString& newPath, const QString& newName);
    void closeForGood();
    // What the boxes hold, as a save writes them.
    PropertyEdits boxEdits() const;

    AppState& state_;
    OpenedCatalogue catalogue_;
    KeyedList* list_;
    QTabBar* tabs_;
    QPushButton* apply_;
    QPushButton* cancel_;
    DetailsPage* details_;
    FileDetailsPage* filePage_;
    LinkDetailsPage* linkPage_;
    MemoDetailsPage* memoPage_;
    VersionPage* versionPage_;
    AnnotationPage* annotationPage_;
    platform::ImageList images_;

    bool annotateOnly_ = false;
    std::int32_t shownMasterId_ = 0;  // the family's master, whose annotations and versions show
    std::int32_t shownRowId_ = 0;     // the row the pages show and the save writes
    // What the pages stand on: the row as they were filled from it, or as the last save left
    // it, field by field. A save takes what changed in the row since unless the user edited it.
    std::optional<ShownRow> shownRow_;
    // This program's own writes to that row since it was read, which a save does not take for
    // another program's.
    std::unique_ptr<OwnRowWatch> ownWrites_;
    QString shownType_;
    QTreeWidgetItem* shownEntry_ = nullptr;
    // Edits waiting for a save, kept apart from whether the memo dates may be saved.
    bool dirty_ = false;
    bool datesValid_ = true;
    bool filling_ = false;
    bool closingForGood_ = false;
};
