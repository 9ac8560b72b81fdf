#include "platform/xdg_shell.h"

#include "platform/internet_address.h"
#include "platform/message_box.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace platform {

namespace {

constexpr int kSuccess = 42;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kNoAssociation = 31;

constexpr int kQueryTimeoutMs = 5000;

QString defaultApplicationOf(const QString& mimeType) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

// A type without a program of its own is still opened by the program of a type it derives
// from (a C source by the text editor), as the opener does.
bool hasDefaultApplication(const QMimeType& type) {
    if (!defaultApplicationOf(type.name()).isEmpty())
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [](const QString& name) { return !defaultApplicationOf(name).isEmpty(); });
}

const QString kOpener = QStringLiteral("xdg-open");

bool openerInstalled() {
    return !QStandardPaths::findExecutable(kOpener).isEmpty();
}

// The opener tells within moments whether it found a program ("no method available" and a
// non-zero exit); a program it found may run in its place for as long as the user keeps it
// open, so an opener still running after the wait has handed the target over.
constexpr int kOpenerVerdictMs = 1500;

int startOpener(const QString& argument) {
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    opener->start(kOpener, {argument});
    if (!opener->waitForStarted()) {
        delete opener;
        return ShellService::NoOpener;
    }
    if (!opener->waitForFinished(kOpenerVerdictMs))
        return kSuccess;  // left running; it deletes itself when it ends
    // Its end has already queued its deletion.
    return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0
               ? kSuccess
               : ShellService::NoOpener;
}

}  // namespace

int XdgShellService::open(const QString& target) {
    if (const auto address = InternetAddressOf(target))
        return openerInstalled() ? startOpener(*address) : NoOpener;
    const QFileInfo file(target);
    if (target.isEmpty() || !file.exists())
        return file.absoluteDir().exists() ? kFileNotFound : kPathNotFound;
    if (!file.isReadable())
        return kAccessDenied;
    // Without the opener the type query below finds no program for any type either.
    if (!openerInstalled())
        return NoOpener;
    if (!hasDefaultApplication(QMimeDatabase().mimeTypeForFile(file)))
        return kNoAssociation;
    return startOpener(file.absoluteFilePath());
}

int XdgShellService::openWith(const QString& program, const QString& argument) {
    if (program.isEmpty())
        return kFileNotFound;
    return QProcess::startDetached(program, {argument}) ? kSuccess : kFileNotFound;
}

QString XdgShellService::fileTypeOfExtension(const QString& extension) const {
    if (extension.isEmpty())
        return QString();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QLatin1String("x.") + extension,
                                                           QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

QString XdgShellService::defaultIconOfType(const QString&) const {
    return QString();
}

void XdgShellService::showHelp(const QString& helpFile, int, int) {
    // Unlike a help viewer, the opener says nothing of a file it cannot show; the user would
    // see no answer to the Help command at all.
    if (open(helpFile) <= 32)
        MsgBox(QStringLiteral("The help file could not be opened: ") +
                   QDir::toNativeSeparators(helpFile),
               MsgButtons::OK, MsgIcon::Critical);
}

std::optional<QString> XdgShellService::fileTypeName(const QString& path) const {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    // The content decides where the name does not; a type known only as "some bytes" has no
    // name worth storing.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid() || type.isDefault())
        return QString();
    return type.comment();
}

}  // namespace platform
