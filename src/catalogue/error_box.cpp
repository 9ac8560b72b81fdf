/*
 * Shows engine errors to the user, sending damage (errc::Unreadable) to one registered route first
 * and full-disk write failures to a plain critical box. The route and its owner live in two
 * file-level globals: SetDamageRoute replaces both, and DropDamageRoute clears them only for the
 * owner that set them. ShowWriteError tries ShowDiskFull first and then ShowDbError, and
 * ShowDbError tries RouteDamage before the platform box.
 */
#include "catalogue/error_box.h"

#include "platform/message_box.h"

#include <utility>

namespace {

const void* routeOwner = nullptr;
DamageRoute damageRoute;

}  // namespace

bool RouteDamage(const engine::DbError& error) {
    // Any other error number, or no route set, leaves the error to the caller's box.
    if (error.number() != engine::errc::Unreadable || !damageRoute)
        return false;
    // Copied: what the route does (a repair, which opens the file again) may set it anew.
    const DamageRoute route = damageRoute;
    return route(error);
}

void ShowDbError(const engine::DbError& error, const platform::ErrorText& box) {
    if (!RouteDamage(error))
        platform::ShowErrorBox(box);
}

void ShowDbError(const engine::DbError& error, std::optional<int> line) {
    ShowDbError(error,
                platform::ErrorText{error.number(), line, error.description(), error.source()});
}

QString DiskFullText(const QString& notDone, const QString& folder) {
    // Example: folder "D:/Backups" with notDone "the items were not pasted" gives "The disk that
    // holds the folder D:/Backups is full, so the items were not pasted and nothing was written;
    // make room on that disk and try again."
    const QString full =
        folder.isEmpty() ? engine::CatalogueDiskFullText()
                         : QStringLiteral("The disk that holds the folder %1 is full").arg(folder);
    return full + QStringLiteral(", so ") + notDone +
           QStringLiteral(" and nothing was written; make room on that disk and try again.");
}

bool ShowDiskFull(const engine::DbError& error, const QString& notDone, const QString& folder) {
    if (error.number() != engine::errc::DiskFull)
        return false;
    platform::MsgBox(DiskFullText(notDone, folder), platform::MsgButtons::OK,
                     platform::MsgIcon::Critical);
    return true;
}

void ShowWriteError(const engine::DbError& error, const QString& notDone, std::optional<int> line) {
    // No folder is passed, so a full disk is always described as the catalogue's own disk.
    if (!ShowDiskFull(error, notDone))
        ShowDbError(error, line);
}

void ShowWriteError(const engine::DbError& error, const QString& notDone,
                    const platform::ErrorText& box) {
    if (!ShowDiskFull(error, notDone))
        ShowDbError(error, box);
}

void SetDamageRoute(const void* owner, DamageRoute route) {
    routeOwner = owner;
    damageRoute = std::move(route);
}

void DropDamageRoute(const void* owner) {
    // A drop by an owner that did not set the current route changes nothing.
    if (owner != routeOwner)
        return;
    routeOwner = nullptr;
    damageRoute = nullptr;
}

const void* DamageRouteOwner() {
    return routeOwner;
}
