// The real message-box service with boxes as the program shows them.
#include "platform/qt_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::MessageBoxRequest;
using platform::MsgAnswer;

struct SeenBox {
    QRect frame;
    QRect okButton;
    QString text;
    QString details;
    bool busyPointer = false;
};

// Shows the box with the real service and looks at it while it is up, then presses OK.
SeenBox showAndLook(const QString& text) {
    SeenBox seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        seen.frame = box->frameGeometry();
        seen.okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        seen.text = box->text();
        seen.details = box->detailedText();
        seen.busyPointer = QGuiApplication::overrideCursor() != nullptr;
        ok->click();
    });
    platform::QtMessageBoxService service;
    MessageBoxRequest request;
    request.text = text;
    EXPECT_EQ(service.show(request), MsgAnswer::OK);
    return seen;
}

// A report of thousands of lines (a disk that filled up during a registration, thousands of
// files not found at a delete) fits the screen with its OK button on it, and the whole list is
// there to read in the box's details. A short text is shown as it is.
TEST(QtMessageBoxTest, ALongReportFitsTheScreenAndKeepsEveryLineInTheDetails) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList files;
    for (int i = 1; i <= 5000; ++i)
        files << QStringLiteral("/home/user/documents/file %1.txt").arg(i);
    const QString report =
        QStringLiteral("These files were not registered:\r\n") + files.join(QStringLiteral("\r\n"));

    const SeenBox seen = showAndLook(report);
    EXPECT_LE(seen.frame.height(), screen.height());
    EXPECT_TRUE(screen.contains(seen.okButton)) << "the OK button is off the screen";
    EXPECT_TRUE(
        seen.text.startsWith("These files were not registered:\r\n/home/user/documents/"
                             "file 1.txt\r\n"));
    EXPECT_TRUE(seen.text.endsWith("/home/user/documents/file 5000.txt"));
    EXPECT_TRUE(seen.text.contains("more lines, listed in full under Show Details."));
    EXPECT_EQ(seen.details.split('\n').size(), 5001);
    EXPECT_TRUE(seen.details.contains("/home/user/documents/file 2500.txt"));

    const SeenBox single = showAndLook(QString(20000, QLatin1Char('x')));
    EXPECT_LE(single.frame.height(), screen.height()) << "one line of 20000 characters";
    // A line longer than any path (a name another program wrote without the field's limit) is
    // cut in the details too.
    EXPECT_EQ(single.details, QString(4096, QLatin1Char('x')) + QChar(0x2026));

    const SeenBox shortBox = showAndLook("Two lines.\r\nThe second.");
    EXPECT_EQ(shortBox.text, "Two lines.\r\nThe second.");
    EXPECT_TRUE(shortBox.details.isEmpty());
}

// A few dozen long lines, each wrapped by the box into several, make no box taller than the
// screen either: fewer of them are shown and the whole text is in the details.
TEST(QtMessageBoxTest, LongLinesWrappedByTheBoxStillFitTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << QStringLiteral(
                     "Item %1 of the folder is referenced elsewhere and cannot be "
                     "deleted, nor can the folder that holds it, which stays with all "
                     "of its other items, copies and annotations; remove the copies "
                     "first and delete the folder again, or move it elsewhere.")
                     .arg(i);
    const SeenBox seen = showAndLook(lines.join(QStringLiteral("\r\n")));
    EXPECT_LE(seen.frame.height(), screen.height());
    EXPECT_TRUE(screen.contains(seen.okButton)) << "the OK button is off the screen";
    EXPECT_TRUE(seen.text.startsWith(lines.front()));
    EXPECT_EQ(seen.details.split('\n'), lines);
}

// The busy pointer of the work that shows a box is not over the box while it waits for the
// user, and is back when the box is answered.
TEST(QtMessageBoxTest, NoBusyPointerIsShownOverABox) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    EXPECT_FALSE(showAndLook("File not found: /home/user/letter.txt").busyPointer);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "both waits are back";
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
