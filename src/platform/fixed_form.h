#pragma once

#include <QDialog>
#include <QRect>

#include <initializer_list>

namespace platform {

// Window measures are designed in twips: 1440 to the logical inch, 15 to a pixel at 96 DPI,
// for a font smaller than the ones desktops use now. Every measure is enlarged by how much
// the application's font is larger than that one, so that texts fit and windows keep their
// proportions at any font size.
constexpr int kTwipsPerPixel = 15;

// How much larger the application font is than the font the measures were laid out for;
// never below 1.
double FontScale();

// A length in twips as pixels at the application font.
int Twips(int twips);
// A rectangle in twips as pixels; its edges are scaled, so neighbouring controls that share an
// edge in twips share it in pixels too.
QRect TwipsRect(int x, int y, int width, int height);

enum class ControlKind { Label, TextBox, Button };

// One control of a form as it is designed: name, kind, text, place and size in twips, limits,
// tooltip and place in the focus order.
struct ControlPlacement {
    const char* name;
    ControlKind kind;
    const char* text;
    int x, y, width, height;
    int maxLength = 0;  // text boxes: 0 means no limit
    bool password = false;
    bool readOnly = false;  // read-only boxes are also left out of the Tab order
    const char* toolTip = "";
    int tabIndex = 0;
};

// A modal dialog of fixed size, centred, with only a close box. It has no default and no
// cancel button: Enter does nothing unless the form handles it; Escape does what the close box
// does.
class FixedForm : public QDialog {
    Q_OBJECT
  public:
    explicit FixedForm(QWidget* parent = nullptr);

  protected:
    // Creates the controls, sets the client size, the caption and the focus order.
    void build(const char* name, const char* caption, int widthTwips, int heightTwips,
               std::initializer_list<ControlPlacement> controls);
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* firstFocus_ = nullptr;
};

}  // namespace platform
