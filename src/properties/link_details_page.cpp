/*
 * Builds the Internet Resource page: one editable multi-line box for the link's address, whose
 * every text change is reported through edited().
 */
#include "properties/link_details_page.h"

#include "catalogue/object_rules.h"
#include "platform/fixed_form.h"
#include "properties/details_page.h"
#include "properties/item_record.h"

#include <QLabel>
#include <QPlainTextEdit>

using platform::TwipsRect;

LinkDetailsPage::LinkDetailsPage(QWidget* parent)
    : QGroupBox(QStringLiteral("Internet Resource"), parent) {
    using namespace properties_layout;
    setObjectName(QStringLiteral("ILinkDetail"));
    setGeometry(TwipsRect(kPageLeft, kPageTop, kPageWidth, kPageHeight));
    auto* caption = new QLabel(QStringLiteral("Internet Resource URL"), this);
    caption->setObjectName(QStringLiteral("lbILinkValue"));
    caption->setGeometry(TwipsRect(240, 360, 3600, 255));
    url_ = new QPlainTextEdit(this);
    url_->setObjectName(QStringLiteral("ILinkURL"));
    url_->setToolTip(QStringLiteral("Internet resource URL, edit to change the URL."));
    // Tab moves the focus on instead of typing a tab into the address.
    url_->setTabChangesFocus(true);
    url_->setGeometry(TwipsRect(240, 660, kPageWidth - 480, 1440));
    connect(url_, &QPlainTextEdit::textChanged, this, &LinkDetailsPage::edited);
}

void LinkDetailsPage::fill(const ItemRecord& record) {
    const QString stored = record.text(QStringLiteral("FilePath"));
    // Whichever source the text came from, it passes through FieldBoxText for the FilePath field.
    // So a name shown for a link without an address is held to that field as well.
    url_->setPlainText(
        FieldBoxText(QStringLiteral("FilePath"), stored.isEmpty() ? record.name() : stored));
}

QString LinkDetailsPage::url() const {
    return url_->toPlainText();
}
