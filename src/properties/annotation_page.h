#pragma once

#include "catalogue/rows_as_read.h"
#include "views/opened_catalogue.h"

#include <QDateTime>
#include <QGroupBox>

#include <cstdint>
#include <map>
#include <set>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct AppState;

// The Annotation page: the shown item's annotations, an editor for one of them or a new one,
// and New, Update and Delete. An enabled Update button is the editor's unsaved change.
class AnnotationPage : public QGroupBox {
    Q_OBJECT
  public:
    explicit AnnotationPage(AppState& state, QWidget* parent = nullptr);

    // Lists the annotations of the master `masterId` (0 for no item) and shows the first.
    void LoadAnnotationList(std::int32_t masterId);
    // Shows one annotation, named by its engine row number, in the editor; 0 clears it.
    void DisplayAnnotation(qint64 rowNumber);
    // Saves a pending edit, asking first unless silent. False when the user declined.
    bool SaveAnnotation(bool silent);
    bool isPending() const;
    // Gives up a pending edit that can be saved nowhere; the editor keeps its text.
    void dropPending();

    QTreeWidget* list() const { return list_; }
    QPlainTextEdit* editor() const { return editor_; }

  private:
    void onListClicked(QTreeWidgetItem* row);
    void onNewClicked();
    void onUpdateClicked();
    void onDeleteClicked();
    void onTextChanged();
    QTreeWidgetItem* rowOf(qint64 rowNumber) const;
    const AnnotationAsRead* readOf(qint64 rowNumber) const;
    // Tells that another program changed the annotation since it was read.
    void tellChanged(qint64 rowNumber);
    void resetColumns();

    AppState& state_;
    OpenedCatalogue catalogue_;
    QTreeWidget* list_;
    QPlainTextEdit* editor_;
    QLineEdit* created_;
    QLineEdit* modified_;
    QPushButton* new_;
    QPushButton* update_;
    QPushButton* delete_;
    std::int32_t masterId_ = 0;
    // What the editor holds: a stored annotation (its engine row number), or a new one (0),
    // and when it was begun, kept as the date value it is.
    qint64 editorRow_ = 0;
    QDateTime editorCreated_;
    // Each listed annotation as it was last read, by its engine row number: Update and Delete
    // write only that row, and only while it is still so.
    std::map<qint64, AnnotationAsRead> read_;
    // The rows whose reading holds only the start of their text, as the list read them.
    std::set<qint64> readInPart_;
    bool showing_ = false;
};
