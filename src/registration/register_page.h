#pragma once

#include <QGroupBox>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// One page of the Register dialog: a frame with the page's fields, its location box and its
// Add button. An enabled Add button means the page holds an entry ready to be added; only the
// page's own check enables it.
class RegisterPage : public QGroupBox {
    Q_OBJECT
  public:
    // The page's name in the question about an entry left unadded.
    const QString& pageName() const { return pageName_; }
    QPushButton* addButton() const { return addButton_; }
    QLineEdit* locationBox() const { return locationBox_; }
    bool isPending() const;
    // The container the entry goes to, whole; its box shows what it has room for.
    void setLocation(const QString& location);
    const QString& location() const { return location_; }

    // What the Add button does: adds the entry and leaves Add disabled once it is added.
    virtual void addEntry() = 0;
    // The Add as the button runs it: only while the guard (when set) allows it.
    void runAdd();
    void setAddGuard(std::function<bool()> guard) { addGuard_ = std::move(guard); }
    // Empties the entry's boxes; the location stays.
    virtual void clearEntry() = 0;
    // Sets the page up as selecting its tab does, starting in `location`.
    virtual void prepare(const QString& location) = 0;
    // Cancel pressed while the page's work runs: true when that stops the work, which then
    // ends without the page being emptied or the dialog closed.
    virtual bool stopWorkUnderWay() { return false; }

  signals:
    void selectLocationRequested();
    void closeRequested();

  protected:
    // Object names and tooltips of the controls that every page has.
    struct FrameControls {
        const char* location;
        const char* locationTip;
        const char* selectFolder;
        const char* selectFolderTip;
        const char* add;
        const char* cancel;
    };

    RegisterPage(const QString& pageName, const QString& caption, QWidget* parent);
    // Makes the location row at `locationTop` (twips) and Add and Cancel at the page's foot.
    void addFrameControls(const FrameControls& names, int locationTop);
    QLabel* addLabel(const QString& text, int x, int y, int width, int height = 255);

    QLineEdit* locationBox_ = nullptr;
    QString location_;
    QPushButton* selectFolderButton_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;

  private:
    void onCancelClicked();

    QString pageName_;
    std::function<bool()> addGuard_;
};

// Where the pages lie in the dialog, one on top of the other (twips).
namespace register_layout {
constexpr int kPageLeft = 120;
constexpr int kPageTop = 600;
constexpr int kPageWidth = 7320;
constexpr int kPageHeight = 5640;
constexpr int kFieldLeft = 1800;
constexpr int kFieldWidth = 5280;
}  // namespace register_layout

class QLineEdit;
class QPlainTextEdit;
class QRect;

// A one-line box of the registration windows at `where` (pixels); with a limit, it takes no
// more characters than that, counted as the catalogue counts them.
QLineEdit* LineBox(QWidget* parent, const char* name, const char* tip, const QRect& where,
                   int limit = 0);

// A multi-line box of the registration windows at `where` (pixels); with a limit, typing or
// pasting takes only what fits at the cursor, counted in characters as the catalogue counts
// them, and never shortens what the box holds.
// Tab leaves it rather than typing a tab.
QPlainTextEdit* LimitedTextBox(QWidget* parent, const char* name, const char* tip,
                               const QRect& where, int limit);
// The same box on a page, at the field column, `y` and `height` in twips.
QPlainTextEdit* LimitedTextBox(QWidget* page, const char* name, const char* tip, int y, int height,
                               int limit);

// Takes of what is typed or pasted into the box only what fits in `limit` characters as the
// catalogue counts them, so that a box takes exactly what its field holds (255 emoji fill a
// name of 255) and an edit past the limit never shortens what the box holds.
void LimitToCatalogueLength(QLineEdit* box, int limit);
