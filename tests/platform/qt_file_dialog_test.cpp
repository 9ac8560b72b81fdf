#include "platform/file_dialog.h"

#include "support/temp_folder.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QSettings>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Qt's own file dialog remembers its column widths from earlier runs; whatever it remembers,
// the details list shows a file's size, type and date whole.
TEST(QtFileDialogTest, SizeTypeAndDateColumnsAreNotCut) {
    testing_support::TempFolder folder;
    // The dialog keeps what it remembers in the user's settings: here in the test's folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path("settings"));
    testing_support::WriteFile(folder.path("catalogue.vyx"), QByteArray(37 * 1024, 'x'));
    testing_support::WriteFile(folder.path("other.vyx"), "x");
    QStringList cut;
    bool looked = false;
    int tries = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* details = dialog ? dialog->findChild<QTreeView*>("treeView") : nullptr;
        // The folder is read in the background; its rows come a little later.
        if (!details || (details->model()->rowCount(details->rootIndex()) < 2 && ++tries < 200))
            return;
        watch.stop();
        looked = true;
        QHeaderView* header = details->header();
        for (int column = 1; column < header->count(); ++column)
            header->resizeSection(column, 20);  // as narrow as an earlier run may have left them
        QCoreApplication::processEvents();
        const auto* view = static_cast<const QAbstractItemView*>(details);
        for (int column = 1; column < header->count(); ++column) {
            if (!header->isSectionHidden(column) &&
                view->sizeHintForColumn(column) > header->sectionSize(column))
                cut << QStringLiteral("%1: needs %2, has %3")
                           .arg(details->model()->headerData(column, Qt::Horizontal).toString())
                           .arg(view->sizeHintForColumn(column))
                           .arg(header->sectionSize(column));
        }
        dialog->reject();
    });
    watch.start();
    platform::FileDialogRequest request;
    request.title = "Open Database";
    request.filter = "Scrivory Database (*.VYX)|*.VYX";
    request.initialFolder = folder.root();
    platform::QtFileDialogService().run(request);
    EXPECT_TRUE(looked);
    EXPECT_EQ(cut.join("\n").toStdString(), "");
}

}  // namespace
