#pragma once

#include <QDateTime>
#include <QGroupBox>

#include <optional>

class ItemRecord;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QTimeEdit;
struct AppState;

// The Specific page of a memo item: its place or status, its repeat rule (reminders and
// to-dos), its two dates with times and the two additional texts.
class MemoDetailsPage : public QGroupBox {
    Q_OBJECT
  public:
    explicit MemoDetailsPage(QWidget* parent = nullptr);

    // Shows the record by its memo type. A place or status is shown as stored, an empty one
    // as empty: the first place of the list is only offered.
    void fill(AppState& state, const ItemRecord& record);
    // Shows the dates, status and repeat state the record has now, after a save.
    void showSaved(const ItemRecord& record);

    QString place() const;
    QDateTime start() const { return pickedStart_; }
    QDateTime end() const { return pickedEnd_; }
    // A date the user changed on the page since it was filled; none for a date left as it was
    // stored, which a save writes back untouched (a missing date stays missing).
    std::optional<QDateTime> changedStart() const;
    std::optional<QDateTime> changedEnd() const;
    // The dates as a save would leave them: the changed ones, else the stored ones (invalid
    // for a missing date).
    QDateTime savedStart() const;
    QDateTime savedEnd() const;
    std::optional<int> repeatCode() const;
    QString addressedBy() const;
    QString addressTo() const;
    bool isNote() const;
    // The memo type of the item shown, as stored.
    const QString& storedType() const { return storedType_; }
    QComboBox* placedAt() const { return placedAt_; }

  signals:
    void edited();
    // A picker's value changed; start() and end() hold the new date-times.
    void datesChanged();

  private:
    void setDates(const QDateTime& start, const QDateTime& end);
    void recomputeDates(bool startPicker);
    void suggestStatus();

    QLabel* storedAtLabel_;
    QComboBox* placedAt_;
    QGroupBox* reschedule_;
    QButtonGroup* repeatOptions_;
    QLabel* firstDateLabel_;
    QLabel* secondDateLabel_;
    QDateEdit* firstDate_;
    QTimeEdit* firstTime_;
    QDateEdit* secondDate_;
    QTimeEdit* secondTime_;
    QPlainTextEdit* addressedBy_;
    QPlainTextEdit* addressTo_;
    QDateTime pickedStart_;
    QDateTime pickedEnd_;
    QDateTime storedStart_;
    QDateTime storedEnd_;
    bool startChanged_ = false;
    bool endChanged_ = false;
    QString storedType_;
    int storedRepeat_ = 0;
    bool repeatChosen_ = false;
    bool filling_ = false;
};
