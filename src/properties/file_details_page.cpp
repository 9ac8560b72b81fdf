/*
 * Builds the File Details page, ten disabled caption-and-box rows, and fills them from one record.
 * The stored path is resolved against the catalogue's path. When no file is there, the file is
 * looked for on the same medium mounted at another place. Size and dates come from the file system
 * at the path finally chosen; volume name, label, storage type and file type come from the
 * record's own fields.
 */
#include "properties/file_details_page.h"

#include "catalogue/object_rules.h"
#include "catalogue/stored_path.h"
#include "catalogue/text_length.h"
#include "platform/fixed_form.h"
#include "platform/fixed_form_controls.h"
#include "properties/details_page.h"
#include "properties/item_record.h"
#include "properties/property_texts.h"
#include "views/date_text.h"
#include "views/mounted_medium.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <utility>

using platform::TwipsRect;

namespace {

// Each row puts its 1560-wide caption at x 240, 30 twips below the top of the 315-high box at x
// 1920. The box ends at 6240, inside the 6480-wide page. Rows are 420 apart, from 360 to 4140.
QLineEdit* row(QWidget* page, const char* name, const char* caption, const char* tip, int y) {
    platform::TwipsCaption(page, QString::fromLatin1(caption), 240, y + 30, 1560);
    auto* box = new QLineEdit(page);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(tip));
    box->setGeometry(TwipsRect(1920, y, 4320, 315));
    box->setEnabled(false);
    return box;
}

}  // namespace

FileDetailsPage::FileDetailsPage(QWidget* parent)
    : QGroupBox(QStringLiteral("File Details"), parent) {
    using namespace properties_layout;
    setObjectName(QStringLiteral("EFiles"));
    setToolTip(QStringLiteral("Details of a registered document/file."));
    setGeometry(TwipsRect(kPageLeft, kPageTop, kPageWidth, kPageHeight));
    name_ = row(this, "EFilesObjName", "Name", "Name of the selected item", 360);
    path_ = row(this, "FilePath", "Path", "Directory path.", 780);
    volName_ = row(this, "VolName", "Volume Name",
                   "Volume name where it is originally t=registered from.", 1200);
    storeType_ =
        row(this, "StoreType", "Storage Media:", "Type of media (fixed, removable etc.)", 1620);
    label_ = row(this, "Label", "Label", "Label on the media on which it exists.", 2040);
    type_ = row(this, "Type", "File Type",
                "Type of file (wird processing document, spreadsheet, gif, jpg etc.)", 2460);
    modified_ = row(this, "FileModified", "Modified Date", "Date is was last modified.", 2880);
    created_ = row(this, "FileCreation", "Creation Date", "Date it was created.", 3300);
    accessed_ = row(this, "FileLastAccessed", "Last Accessed", "Last time it was accessed.", 3720);
    size_ = row(this, "FileSize", "Size", "File size.", 4140);
}

void FileDetailsPage::fill(const QString& catalogPath, const ItemRecord& record) {
    // Emptied first, since a record whose file is not found sets none of these four. Without this
    // they would keep the previous record's values.
    for (QLineEdit* box : {size_, modified_, created_, accessed_})
        box->clear();
    QString resolved = ResolveItemPath(catalogPath, record.text(QStringLiteral("FilePath")));
    // The details are those of the file where it is reached now, as opening it would take it:
    // on its medium mounted at another place too. Nothing is asked for here.
    if (!resolved.isEmpty() && ExistingFilePath(resolved).isEmpty()) {
        const auto elsewhere = FindMediumMountedElsewhere(
            resolved, record.text(QStringLiteral("VolName")), record.text(QStringLiteral("Label")));
        // The other place is taken only when it names a file. Otherwise the resolved path stays,
        // and size and dates stay empty when nothing is there.
        if (elsewhere && !elsewhere->file.isEmpty())
            resolved = elsewhere->file;
    }
    path_->setText(ShownText(resolved, kShownPathLength));
    const QFileInfo file(resolved);
    // isFile is false both for a missing path and for a directory, so neither case shows a size or
    // dates.
    if (!resolved.isEmpty() && file.isFile()) {
        size_->setText(FormatFileSize(file.size()));
        modified_->setText(DateText(file.lastModified()));
        created_->setText(DateText(file.birthTime()));
        accessed_->setText(DateText(file.lastRead()));
    }
    for (const auto& [box, field] : {std::pair{volName_, "VolName"},
                                     {label_, "Label"},
                                     {storeType_, "StoreType"},
                                     {type_, "Type"}})
        box->setText(FieldBoxText(QLatin1String(field), record.text(QLatin1String(field))));
    name_->setText(ShownText(record.name()));
    setTitle(ShownText(record.name()));
}

// Returns the Label box's text as shown, which FieldBoxText made from the stored Label, rather
// than the field's value itself.
QString FileDetailsPage::label() const {
    return label_->text();
}
