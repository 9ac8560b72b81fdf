#pragma once

#include "registration/register_page.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTimeEdit;
struct AppState;

// Fills a "Stored at" box with the places used by memo items of one kind, and sets its text:
// `text` when it is not empty, else the first place. Nothing is listed without a connection or
// for a kind that keeps no place; a failure leaves the box as far as it got.
void FillPlacedAtCombo(AppState& state, QComboBox& combo, const QString& kind, const QString& text);

// The Register dialog's page for notes, to-dos, reminders, paper documents and miscellaneous
// items: the kind, name, location, place or repeat rule, two dates with times, keywords and
// description.
class MemoPage : public RegisterPage {
    Q_OBJECT
  public:
    explicit MemoPage(AppState& state, QWidget* parent = nullptr);

    void addEntry() override;
    void clearEntry() override;
    void prepare(const QString& location) override;

    // Empties the name, keywords and description; the rest stays.
    void Pfiles_clearVal() { clearEntry(); }
    // Enables Add when a location and a name are given and the first date-time is not after
    // the second.
    void paper_validate();
    // The repeat code of the chosen repeat option.
    std::int32_t GetRescheduleValue() const;

    // The memo kind chosen ("Notes", "ToDo", "Reminder", "PaperDocs", "MiscItems").
    QString kind() const;
    QDateTime firstDateTime() const { return first_; }
    QDateTime secondDateTime() const { return second_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyKind(const QString& kind, bool fillPlaces = true);
    void recomputeDates();
    void applyFocusRule();
    void addMemo();
    void reloadReminderWindow(const QString& kind);

    AppState& state_;
    QRadioButton* notesOption_;
    QRadioButton* toDoOption_;
    QRadioButton* reminderOption_;
    QRadioButton* paperDocOption_;
    QRadioButton* miscItemsOption_;
    QLineEdit* nameBox_;
    QLabel* placedAtLabel_;
    QComboBox* placedAtBox_;
    QGroupBox* rescheduleFrame_;
    QRadioButton* onceOption_;
    QRadioButton* dailyOption_;
    QRadioButton* weeklyOption_;
    QRadioButton* monthlyOption_;
    QRadioButton* quarterlyOption_;
    QRadioButton* yearlyOption_;
    QLabel* firstDateLabel_;
    QLabel* secondDateLabel_;
    QDateEdit* firstDate_;
    QTimeEdit* firstTime_;
    QDateEdit* secondDate_;
    QTimeEdit* secondTime_;
    QPlainTextEdit* keywordsBox_;
    QLabel* descriptionLabel_;
    QPlainTextEdit* descriptionBox_;
    // Tells when a reminder's or to-do's time that the clocks skip will be due; true when there
    // is none or the user keeps it as typed.
    bool skippedTimesAccepted();

    QDateTime first_;
    QDateTime second_;
};
