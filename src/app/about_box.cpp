/*
 * Builds the About dialog: FixedForm's build lays out two labels and an OK button from a twips
 * table, and the constructor fetches them by object name. It then adds the painted logo and a
 * separator line and fills the labels with the version text and the legal notice. versionText
 * joins the fixed product name and version numbers. Key presses are left to QDialog's handling.
 */
#include "app/about_box.h"

#include "app/app_settings.h"
#include "app/product_art.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using platform::ControlKind;
using platform::TwipsRect;

namespace {

const char* const kLegalNotice =
    "Warning: this program is protected by copyright law. Unauthorised reproduction or "
    "distribution of it, or of any part of it, may result in civil and criminal penalties "
    "and will be prosecuted to the full extent of the law.";

// The logo picture box.
class LogoPicture : public QWidget {
  public:
    explicit LogoPicture(QWidget* parent) : QWidget(parent) {}

  protected:
    // Repaints the whole widget with the shared logo drawing on every paint event.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintLogoPicture(painter, rect());
    }
};

}  // namespace

// Gives VYX Ver.1.33.33 by joining kProductName and the three version numbers with dots.
QString AboutBox::versionText() {
    return QString::fromLatin1(app_settings::kProductName) + QStringLiteral(" Ver.") +
           QString::number(app_settings::kVersionMajor) + QLatin1Char('.') +
           QString::number(app_settings::kVersionMinor) + QLatin1Char('.') +
           QString::number(app_settings::kVersionRevision);
}

AboutBox::AboutBox(QWidget* parent) : FixedForm(parent) {
    build("AboutZQ", "About Tarvel Scrivory", 6000, 5445,
          {
              {"Label1", ControlKind::Label, "", 120, 2160, 5775, 1455},
              {"Label2", ControlKind::Label, "", 120, 3840, 5775, 975},
              {"Command1", ControlKind::Button, "&OK", 1680, 5040, 2535, 375},
          });
    // These lookups depend on build having named its controls as in the table above.
    versionLabel_ = findChild<QLabel*>(QStringLiteral("Label1"));
    noticeLabel_ = findChild<QLabel*>(QStringLiteral("Label2"));
    okButton_ = findChild<QPushButton*>(QStringLiteral("Command1"));

    auto* picture = new LogoPicture(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(TwipsRect(0, 0, 6015, 2055));

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setGeometry(TwipsRect(0, 3600, 6000, 30));
    // The fixed 2-pixel height overrides the 30-twip height set by the geometry.
    line->setFixedHeight(2);
    // Without background filling, the palette's Window colour is not painted and the line would
    // not show.
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window,
                         palette().color(QPalette::Inactive, QPalette::Highlight));
    line->setPalette(linePalette);

    versionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    versionLabel_->setWordWrap(true);
    QFont big = versionLabel_->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    versionLabel_->setFont(big);
    noticeLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    noticeLabel_->setWordWrap(true);

    // The large label shows the version followed by a dash; the window title replaces the caption
    // given to build.
    versionLabel_->setText(versionText() + QStringLiteral(" - "));
    setWindowTitle(QStringLiteral("About - ") + versionText());
    noticeLabel_->setText(QString::fromLatin1(kLegalNotice));

    // As the default button, OK is pressed by Enter through QDialog's key handling.
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &AboutBox::accept);
}

// Calls QDialog's handler directly rather than FixedForm's, so Escape rejects and Enter presses
// the default button.
void AboutBox::keyPressEvent(QKeyEvent* event) {
    QDialog::keyPressEvent(event);
}
