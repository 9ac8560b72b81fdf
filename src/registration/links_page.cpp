/*
 * Lays out the Register dialog's links page in twips and registers one web link per Add. prepare
 * clears the entry and stamps the registration time, which stays the same for every link added
 * until the next prepare; the Add button follows the location and URL boxes. Adding runs addLink,
 * which refuses over-long text and faulty rows and checks that the container still exists. It
 * stops on a URL already there but only warns on a name already there, then writes the row and
 * clears the entry for the next link.
 */
#include "registration/links_page.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "catalogue/object_rules.h"
#include "platform/clock.h"
#include "platform/fixed_form.h"
#include "platform/message_box.h"
#include "session/app_state.h"
#include "session/guarded.h"
#include "session/shared_connection.h"
#include "views/date_text.h"
#include "views/explorer_entry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <tuple>

using platform::TwipsRect;
using namespace register_layout;

LinksPage::LinksPage(AppState& state, QWidget* parent)
    : RegisterPage(QStringLiteral("Internet Links"), QStringLiteral("Internet Links"), parent),
      state_(state) {
    setObjectName(QStringLiteral("LinksPage"));
    addLabel(QStringLiteral("Register a link to any Web Page."), 240, 300, 6840);

    addLabel(QStringLiteral("Link Name"), 240, 750, kFieldLeft - 300);
    // The name and the address take whatever is typed or pasted; one too long for its field
    // is refused at Add rather than cut short in the box.
    nameBox_ = LineBox(this, "ILinkName", "", TwipsRect(kFieldLeft, 720, kFieldWidth, 315));
    addLabel(QStringLiteral("Internet Link:"), 240, 1170, kFieldLeft - 300);
    urlBox_ = LineBox(this, "Text20", "URL of the web link or resource.",
                      TwipsRect(kFieldLeft, 1140, kFieldWidth, 315));
    addLabel(QStringLiteral("Registered On:"), 240, 1590, kFieldLeft - 300);
    registeredOnBox_ =
        LineBox(this, "Text19", "Registration date.", TwipsRect(kFieldLeft, 1560, 2400, 315));
    // Shown only: the time comes from registeredOn_, set in prepare.
    registeredOnBox_->setEnabled(false);
    quickLinkBox_ = new QCheckBox(QStringLiteral("Add to QuickLinks:"), this);
    quickLinkBox_->setObjectName(QStringLiteral("Check1"));
    quickLinkBox_->setGeometry(TwipsRect(4440, 1590, 2640, 255));
    quickLinkBox_->setToolTip(QStringLiteral("Set to add to Quicklinks list."));

    addFrameControls(
        {"Text26", "Parent cabinet/folder to register in.", "Command17",
         "Press to select parent cabinet/folder to register in.", "Command13", "Command14"},
        1980);

    addLabel(QStringLiteral("Keywords:"), 240, 2490, kFieldLeft - 300);
    keywordsBox_ = LimitedTextBox(this, "Text18", "Enter keywords to be assigned.", 2460, 855,
                                  ObjectFieldSize(QStringLiteral("Keywords")));
    addLabel(QStringLiteral("Description:"), 240, 3450, kFieldLeft - 300);
    descriptionBox_ =
        LimitedTextBox(this, "Text17", "Enter description/title to be assigned.", 3420, 1215, 0);

    // Either box changing re-evaluates Add. The name is not needed for it, since a missing name is
    // refused when Add is pressed.
    connect(urlBox_, &QLineEdit::textChanged, this, &LinksPage::UpdateLinkAddButton);
    connect(locationBox_, &QLineEdit::textChanged, this, &LinksPage::UpdateLinkAddButton);
}

void LinksPage::UpdateLinkAddButton() {
    addButton_->setEnabled(!location().isEmpty() && !urlBox_->text().isEmpty());
}

void LinksPage::clearEntry() {
    nameBox_->clear();
    urlBox_->clear();
    keywordsBox_->clear();
    descriptionBox_->clear();
    quickLinkBox_->setChecked(false);
}

void LinksPage::prepare(const QString& location) {
    clearEntry();
    addButton_->setEnabled(false);
    setLocation(location);
    // The catalogue keeps whole seconds: the time shown is the time stored.
    const QDateTime now = platform::Now();
    // Milliseconds are dropped: 10:15:42.730 is kept as 10:15:42.
    registeredOn_ =
        QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    registeredOnBox_->setText(DateText(registeredOn_));
}

LinkEntry LinksPage::entry() const {
    LinkEntry link;
    link.name = nameBox_->text();
    link.url = urlBox_->text();
    link.location = location();
    link.registeredOn = registeredOn_;
    link.keywords = keywordsBox_->toPlainText();
    link.description = descriptionBox_->toPlainText();
    link.quickLink = quickLinkBox_->isChecked();
    return link;
}

void LinksPage::addEntry() {
    RunGuarded([this] {
        try {
            // A database error from any step of addLink is caught here and reported as a write
            // error.
            addLink();
        } catch (const engine::DbError& error) {
            // Nothing was written; the page keeps the entry for another try.
            ShowWriteError(error, QStringLiteral("the link was not registered"));
        }
    });
}

void LinksPage::addLink() {
    // Without a connection nothing is shown or written.
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    const LinkEntry link = entry();
    // The URL is checked before the name, so when both are too long the message and the focus go
    // to the URL.
    for (const auto& [box, caption, field] : {std::tuple{urlBox_, "Internet Link", "FilePath"},
                                              std::tuple{nameBox_, "Link Name", "ObjectName"}}) {
        const QString refusal = OverlongTextRefusal(QString::fromLatin1(caption), box->text(),
                                                    QString::fromLatin1(field));
        if (!refusal.isEmpty()) {
            platform::MsgBox(refusal, platform::MsgButtons::OK, platform::MsgIcon::Information);
            box->setFocus();
            return;
        }
    }
    // A link without a name, or a text too long for its field, would be refused by the write;
    // it is refused here, before anything is looked up or written.
    if (const auto fault = ObjectRowFault(LinkRowValues(0, link))) {
        ShowDbError(*fault);
        return;
    }
    // A container removed since it was chosen is reported and Explorer is told, before duplicates
    // are searched in it.
    if (!ContainerRowExists(*db, link.location)) {
        platform::MsgBox(ContainerGoneText(link.location), platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
        ExplorerContainerGone();
        return;
    }
    // A URL already in the container, in any letter case, stops the add; the message shows it as
    // stored.
    if (const auto url = StoredUrlIn(*db, link.location, link.url)) {
        platform::MsgBox(*url + QStringLiteral(" already exists."), platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
        urlBox_->setFocus();
        return;
    }
    // A name already there is only a warning: after it the link is still added.
    if (const auto name = StoredNameIn(*db, link.location, link.name)) {
        platform::MsgBox(*name + QStringLiteral(" already exists."), platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
        // Events ran while the warning was shown; the connection is asked for afresh.
        db = GetDatabase(state_, state_.CurrentDbPath);
        if (!db)
            return;
    }
    // AddLinkRow checks the container again inside its transaction, so 0 here means it went while
    // the name warning was open.
    const std::int32_t added = AddLinkRow(*db, link);
    if (added == 0) {
        // Removed while the warning was shown: the entry stays for another location.
        platform::MsgBox(ContainerGoneText(link.location), platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
        ExplorerContainerGone();
        return;
    }

    // clearEntry leaves the location and registeredOn_, so the next link goes to the same
    // container with the same time.
    addButton_->setEnabled(false);
    clearEntry();
    // Explorer is refreshed with the new identifier only when its window is open.
    if (state_.OpenWindows & open_window::Explorer) {
        NodeRefreshAfterAdding(state_, link.location, {added});
        state_.refreshCommandState();
    }
}
