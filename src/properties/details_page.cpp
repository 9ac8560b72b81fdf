/*
 * Builds the Details page in fixed twip geometry. A General frame holds the name, location, three
 * dates and four flag boxes, and the Description and Keywords frames sit below it, all inside the
 * page's kPageWidth by kPageHeight. fill() puts one record and its family's places into the boxes,
 * and clear() empties them. The getters read back only what the user can change: description,
 * keywords and the QuickLink tick. Name, dates and the Published, Archived and Migrated boxes are
 * created disabled, so edited() comes only from the name box while it is enabled, from the two
 * text boxes and from QuickLink clicks.
 */
#include "properties/details_page.h"

#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"
#include "catalogue/text_length.h"
#include "platform/fixed_form.h"
#include "platform/fixed_form_controls.h"
#include "registration/register_page.h"
#include "views/date_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using platform::TwipsCaption;
using platform::TwipsRect;

namespace {

// A read-only date row of the General frame at the given y. The box starts at x 1440, right of its
// 1260-wide caption, and is 315 high, so rows 360 apart leave 45 twips between boxes.
QLineEdit* dateBox(QWidget* parent, const char* name, const char* tip, int y) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(tip));
    box->setGeometry(TwipsRect(1440, y, 2280, 315));
    box->setEnabled(false);
    return box;
}

// A flag box of the General frame at the given spot. Whether it stays enabled is left to the
// caller.
QCheckBox* flagBox(QWidget* parent, const char* name, const char* text, const char* tip, int x,
                   int y) {
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(tip));
    // Two stand side by side within the frame's width.
    box->setGeometry(TwipsRect(x, y, 1140, 285));
    return box;
}

// A multi-line box filling its frame, whose size in twips is given: the frame's size in pixels
// is already scaled to the font. With a limit, typing or pasting past it is cut off.
QPlainTextEdit* frameBox(QGroupBox* frame, int frameWidth, int frameHeight, const char* name,
                         const char* tip, int limit) {
    QPlainTextEdit* box = LimitedTextBox(frame, name, tip, 0, 0, limit);
    // The box starts 120 twips in and 300 down, below the frame's title, and leaves 120 on each
    // side and 120 below. For the 6240 by 1500 Description frame that gives a box of 6000 by 1080.
    box->setGeometry(TwipsRect(120, 300, frameWidth - 240, frameHeight - 420));
    return box;
}

}  // namespace

DetailsPage::DetailsPage(QWidget* parent) : QGroupBox(QStringLiteral("Details"), parent) {
    using namespace properties_layout;
    setObjectName(QStringLiteral("Details"));
    // The page fills the slot that properties_layout gives every page of the dialog, so the pages
    // lie over one another.
    setGeometry(TwipsRect(kPageLeft, kPageTop, kPageWidth, kPageHeight));

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    general->setObjectName(QStringLiteral("ObjDetails"));
    // The General frame runs from y 240 to 2340. Description follows at 2400 and Keywords at 3960,
    // ending at 4920, within the page's 5040.
    general->setGeometry(TwipsRect(120, 240, kPageWidth - 240, 2100));
    TwipsCaption(general, "Name", 120, 330, 1260);
    name_ = new QLineEdit(general);
    name_->setObjectName(QStringLiteral("ObjectName"));
    name_->setToolTip(QStringLiteral("Name of the item."));
    name_->setGeometry(TwipsRect(1440, 300, 4680, 315));
    // Disabled until fill() enables it. The textChanged handler below relies on this to ignore
    // text set while the box is disabled.
    name_->setEnabled(false);
    // Rows 360 apart, so that the last box ends inside the frame's border.
    TwipsCaption(general, "Location", 120, 690, 1260);
    location_ = new QComboBox(general);
    location_->setObjectName(QStringLiteral("Location"));
    location_->setToolTip(QStringLiteral("Assigned cabinet/folder."));
    location_->setGeometry(TwipsRect(1440, 660, 4680, 315));
    TwipsCaption(general, "Registered On:", 120, 1050, 1260);
    registeredOn_ = dateBox(general, "RegisteredOn", "Registration date.", 1020);
    TwipsCaption(general, "Last Accessed:", 120, 1410, 1260);
    lastAccessed_ = dateBox(general, "LastAccessed", "Last accessed date.", 1380);
    TwipsCaption(general, "Modified On:", 120, 1770, 1260);
    modifiedOn_ = dateBox(general, "ModifiedOn", "Date modified on.", 1740);
    // QuickLink and Published share the 1035 row at x 3840 and 5040. 3840 + 1140 ends at 4980,
    // before Published starts, and 5040 + 1140 ends at 6180, inside the 6240-wide frame.
    quickLink_ = flagBox(general, "QuickLink", "QuickLink", "In the Quicklink list.", 3840, 1035);
    published_ = flagBox(general, "Published", "Published", "Document is published.", 5040, 1035);
    archived_ = flagBox(general, "Archived", "Archived", "Document is archived.", 3840, 1395);
    migrated_ = flagBox(general, "Migrated", "Migrated", "Document is migrated.", 3840, 1755);
    // Of the four flag boxes only QuickLink stays enabled; the other three only show the record's
    // flags.
    for (QCheckBox* shown : {published_, archived_, migrated_})
        shown->setEnabled(false);

    descriptionFrame_ = new QGroupBox(QStringLiteral("Description"), this);
    descriptionFrame_->setObjectName(QStringLiteral("Frame3"));
    descriptionFrame_->setGeometry(TwipsRect(120, 2400, kPageWidth - 240, 1500));
    description_ = frameBox(descriptionFrame_, kPageWidth - 240, 1500, "Description",
                            "Assigned title/description/body.", 0);
    auto* keywordsFrame = new QGroupBox(QStringLiteral("Keywords"), this);
    keywordsFrame->setObjectName(QStringLiteral("Frame4"));
    keywordsFrame->setGeometry(TwipsRect(120, 3960, kPageWidth - 240, 960));
    keywords_ =
        frameBox(keywordsFrame, kPageWidth - 240, 960, "Keywords", "Assigned keywords.", 255);

    // Every edit counts, whether typed, pasted or deleted: the boxes' change signals say so.
    connect(name_, &QLineEdit::textChanged, this, [this] {
        // setText also sends textChanged, so this check is what keeps programmatic text from
        // counting. Text put in while the box is disabled, as after construction or clear(), is
        // not an edit.
        if (name_->isEnabled())
            emit edited();
    });
    connect(description_, &QPlainTextEdit::textChanged, this, &DetailsPage::edited);
    connect(keywords_, &QPlainTextEdit::textChanged, this, &DetailsPage::edited);
    // clicked comes from the user's clicks, not from setChecked, so the ticks fill() sets do not
    // count as edits.
    connect(quickLink_, &QCheckBox::clicked, this, &DetailsPage::edited);
}

// Empties every box and undoes what fill() may have changed. The name box is disabled again, and
// the description is made editable again, since fill() leaves it read-only for a text the box
// cannot hold whole.
void DetailsPage::clear() {
    for (QLineEdit* box : {name_, registeredOn_, lastAccessed_, modifiedOn_})
        box->clear();
    name_->setEnabled(false);
    location_->clear();
    description_->clear();
    description_->setReadOnly(false);
    keywords_->clear();
    for (QCheckBox* box : {quickLink_, published_, archived_, migrated_})
        box->setChecked(false);
}

void DetailsPage::showName(const QString& stored) {
    name_->setText(FieldBoxText(QStringLiteral("ObjectName"), stored));
}

void DetailsPage::fill(const ItemRecord& record, const std::vector<FamilyPlace>& places) {
    // Order matters here. showName runs while the box may still be disabled from construction or
    // clear(), so that text is not taken as an edit; enabling it afterwards lets later typing
    // count.
    showName(record.name());
    name_->setEnabled(true);
    registeredOn_->setText(DateText(record.value(QStringLiteral("RegisteredOn"))));
    lastAccessed_->setText(DateText(record.value(QStringLiteral("LastAccessed"))));
    modifiedOn_->setText(DateText(record.value(QStringLiteral("Modified"))));
    keywords_->setPlainText(
        FieldBoxText(QStringLiteral("Keywords"), record.text(QStringLiteral("Keywords"))));
    // A text the box cannot hold whole is shown, not edited: a save would store it cut.
    const QString description = record.text(QStringLiteral("Description"));
    description_->setPlainText(FieldBoxText(QStringLiteral("Description"), description));
    description_->setReadOnly(!FieldBoxHoldsWhole(QStringLiteral("Description"), description));

    // All four boxes are unticked first, so a cabinet or folder shows none of the flags left by
    // another record. QuickLink reads Favourite with FlagIsSet, while the other three read their
    // fields with FlagTicked.
    for (QCheckBox* box : {quickLink_, published_, archived_, migrated_})
        box->setChecked(false);
    if (!record.isContainer()) {
        migrated_->setChecked(FlagTicked(record.value(QStringLiteral("Migrated"))));
        archived_->setChecked(FlagTicked(record.value(QStringLiteral("Archived"))));
        published_->setChecked(FlagTicked(record.value(QStringLiteral("Published"))));
        quickLink_->setChecked(FlagIsSet(record.value(QStringLiteral("Favourite"))));
    }

    // Each family place becomes one entry, in read order, and the master's is marked with a
    // leading "*" and made current. For places Tax (master) and Home\Bills the list reads "*Tax",
    // "Home\Bills", with the first chosen. If several places are masters, the last one wins.
    location_->clear();
    for (const FamilyPlace& place : places) {
        location_->addItem(
            ShownText(place.master ? QStringLiteral("*") + place.container : place.container));
        if (place.master)
            location_->setCurrentIndex(location_->count() - 1);
    }
}

// The getters return what the boxes hold now, which is not necessarily the record's stored values.
QString DetailsPage::description() const {
    return description_->toPlainText();
}
QString DetailsPage::keywords() const {
    return keywords_->toPlainText();
}
bool DetailsPage::quickLink() const {
    return quickLink_->isChecked();
}
bool DetailsPage::migratedTicked() const {
    return migrated_->isChecked();
}
bool DetailsPage::archivedTicked() const {
    return archived_->isChecked();
}
void DetailsPage::setDescriptionCaption(const QString& caption) {
    descriptionFrame_->setTitle(caption);
}
