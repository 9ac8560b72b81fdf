#include "platform/xdg_shell.h"

#include "platform/help_window.h"
#include "platform/internet_address.h"
#include "platform/message_box.h"
#include "platform/process_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>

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

// The desktop entry of the program that opens a type. A type without a program of its own is
// still opened by the program of a type it derives from (a C source by the text editor), as the
// opener does.
QString defaultApplicationFor(const QMimeType& type) {
    if (QString entry = defaultApplicationOf(type.name()); !entry.isEmpty())
        return entry;
    for (const QString& ancestor : type.allAncestors()) {
        if (QString entry = defaultApplicationOf(ancestor); !entry.isEmpty())
            return entry;
    }
    return QString();
}

bool hasDefaultApplication(const QMimeType& type) {
    return !defaultApplicationFor(type).isEmpty();
}

// The types whose program may stand in for a type that has none, nearest first: the type under
// its other names (a program may be set for "application/x-pdf" rather than "application/pdf"),
// the types it derives from (plain text for every text type), then the other types that its
// file-name patterns give (a ".ts" file is a video or a translation), each under all its names.
// The type of any bytes at all, from which every type derives, comes last.
QStringList standInTypesOf(const QMimeType& type) {
    const QMimeDatabase types;
    const QString anyBytes = QStringLiteral("application/octet-stream");
    QStringList names;
    const auto addType = [&](const QString& name) {
        const QMimeType known = types.mimeTypeForName(name);
        names << name;
        if (known.isValid())
            names << known.name() << known.aliases();
    };
    addType(type.name());
    for (const QString& ancestor : type.allAncestors())
        addType(ancestor);
    for (const QString& suffix : type.suffixes()) {
        for (const QMimeType& sibling : types.mimeTypesForFileName(QStringLiteral("x.") + suffix)) {
            addType(sibling.name());
            for (const QString& ancestor : sibling.allAncestors())
                addType(ancestor);
        }
    }
    names.removeDuplicates();
    if (names.removeAll(anyBytes) > 0)
        names << anyBytes;
    return names;
}

// The desktop entry of the first stand-in type that has a program; "" when none has.
QString standInApplicationFor(const QMimeType& type) {
    for (const QString& name : standInTypesOf(type)) {
        if (QString entry = defaultApplicationOf(name); !entry.isEmpty())
            return entry;
    }
    return QString();
}

// The words of a desktop entry's Exec line, its quoting undone.
QStringList execWords(const QString& line) {
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < line.size()) {
            word += line[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

// The program a desktop entry starts, as a full path; "" when the entry cannot be read or
// starts a shell, which would run a document handed to it as a script.
QString programOfDesktopEntry(const QString& entryId) {
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryId);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inEntry = false;
    QStringList words;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec="))) {
            words = execWords(line.mid(5));
            break;
        }
    }
    // "env NAME=value program ..." starts the program.
    if (!words.isEmpty() && words.front() == QLatin1String("env")) {
        words.removeFirst();
        while (!words.isEmpty() && words.front().contains(QLatin1Char('=')))
            words.removeFirst();
    }
    if (words.isEmpty())
        return QString();
    static const QStringList shells = {QStringLiteral("sh"),   QStringLiteral("bash"),
                                       QStringLiteral("dash"), QStringLiteral("zsh"),
                                       QStringLiteral("ksh"),  QStringLiteral("csh"),
                                       QStringLiteral("tcsh"), QStringLiteral("fish")};
    if (shells.contains(QFileInfo(words.front()).fileName()))
        return QString();
    return QFileInfo(words.front()).isAbsolute() ? words.front()
                                                 : QStandardPaths::findExecutable(words.front());
}

const QString kOpener = QStringLiteral("xdg-open");

bool openerInstalled() {
    return !QStandardPaths::findExecutable(kOpener).isEmpty();
}

// What the opener writes on its error output is kept up to this much for the box.
constexpr qsizetype kOpenerSaysLimit = 2000;

int watchedOpeners = 0;

QString openerFailureText(const QString& target, const QString& said, int status) {
    QString text = target + QStringLiteral(" could not be opened.");
    if (!said.isEmpty())
        text += QLatin1Char('\n') + said;
    if (status >= 0)
        text += QStringLiteral("\n") + kOpener + QStringLiteral(" ended with status ") +
                QString::number(status) + QLatin1Char('.');
    else
        text += QStringLiteral("\n") + kOpener + QStringLiteral(" ended abnormally.");
    return text;
}

// How often a watched opener is looked at for the program it hands the target to.
constexpr int kHandOverLookMs = 100;

// The opener may try one program after another before it gives up, and a program it found may
// run in its place for as long as the user keeps it open: it is watched to its end from the
// event loop, never waited for. An end other than status 0 before the target was handed over
// (no program, or one that could not start) is told with what the opener said, or handed to
// `notShown` where the caller has another way to show the target. Once `program` is seen
// running under the opener, the target is handed over, and the opener's end is that
// program's own: a viewer closed or stopped after it showed the file is no failed open.
int startOpener(const QString& target, const QString& argument, const QString& program,
                std::function<void()> notShown = {}) {
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    opener->setStandardInputFile(QProcess::nullDevice());
    auto said = std::make_shared<QByteArray>();
    auto handedOver = std::make_shared<bool>(false);
    QObject::connect(opener, &QProcess::readyReadStandardError, opener, [opener, said] {
        const QByteArray more = opener->readAllStandardError();
        said->append(more.left(std::max<qsizetype>(0, kOpenerSaysLimit - said->size())));
    });
    QObject::connect(
        opener, &QProcess::finished, opener,
        [opener, said, handedOver, target, notShown](int code, QProcess::ExitStatus status) {
            said->append(opener->readAllStandardError().left(
                std::max<qsizetype>(0, kOpenerSaysLimit - said->size())));
            opener->deleteLater();
            --watchedOpeners;
            const bool failed = !*handedOver && (status != QProcess::NormalExit || code != 0);
            if (failed && notShown)
                notShown();
            else if (failed)
                MsgBox(openerFailureText(target, QString::fromLocal8Bit(*said).trimmed(),
                                         status == QProcess::NormalExit ? code : -1),
                       MsgButtons::OK, MsgIcon::Critical);
        });
    opener->start(kOpener, {argument});
    if (!opener->waitForStarted()) {
        delete opener;
        return ShellService::NoOpener;
    }
    ++watchedOpeners;
    if (!program.isEmpty()) {
        auto* look = new QTimer(opener);
        look->setInterval(kHandOverLookMs);
        QObject::connect(look, &QTimer::timeout, opener, [opener, look, handedOver, program] {
            if (opener->state() != QProcess::Running ||
                !ProgramRunsBelow(opener->processId(), program))
                return;
            *handedOver = true;
            look->stop();
        });
        look->start();
    }
    return kSuccess;
}

// The program that the opener hands a target of the type to: that of the type's default
// application; "" when none is known.
QString programOpening(const QString& mimeType) {
    const QString entry = defaultApplicationOf(mimeType);
    return entry.isEmpty() ? QString() : programOfDesktopEntry(entry);
}

}  // namespace

int XdgShellService::open(const QString& target) {
    if (const auto address = InternetAddressOf(target))
        return openerInstalled() ? startOpener(target, *address,
                                               programOpening(QStringLiteral("x-scheme-handler/") +
                                                              QUrl(*address).scheme()))
                                 : NoOpener;
    const QFileInfo file(target);
    if (target.isEmpty() || !file.exists())
        return file.absoluteDir().exists() ? kFileNotFound : kPathNotFound;
    if (!file.isReadable())
        return kAccessDenied;
    // Without the opener the type query below finds no program for any type either.
    if (!openerInstalled())
        return NoOpener;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    if (!hasDefaultApplication(type))
        return kNoAssociation;
    return startOpener(target, file.absoluteFilePath(), programOpening(type.name()));
}

int XdgShellService::openersWatched() {
    return watchedOpeners;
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

QString XdgShellService::defaultIconOfType(const QString& fileType) const {
    // This desktop gives a type no icon program of its own: the program of the default
    // application, from its desktop entry, stands for it, in the form "program,index". It is
    // asked for when the opener found no program for the file's type itself, so the program is
    // looked for as widely as a desktop does.
    const QMimeType type = QMimeDatabase().mimeTypeForName(fileType);
    if (!type.isValid())
        return QString();
    const QString entry = standInApplicationFor(type);
    const QString program = entry.isEmpty() ? QString() : programOfDesktopEntry(entry);
    return program.isEmpty() ? QString() : program + QStringLiteral(",0");
}

bool XdgShellService::showHelp(const QString& helpFile, int, int) {
    // The guide is a web page: the desktop shows it in the user's browser, and where no browser
    // shows it after all, the program shows its own copy.
    const QFileInfo guide(helpFile);
    if (!guide.isFile() || !openerInstalled() ||
        !hasDefaultApplication(QMimeDatabase().mimeTypeForFile(guide)))
        return false;
    return startOpener(helpFile, guide.absoluteFilePath(),
                       programOpening(QMimeDatabase().mimeTypeForFile(guide).name()),
                       [] { ShowHelpWindow(nullptr); }) == kSuccess;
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
