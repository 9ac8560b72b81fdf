#include "app/toolbar_table.h"

namespace {

using C = Command;

constexpr ToolbarButton kButtons[] = {
    {"Create", "New cabinet, folder, database.", "document-new", C::NewFolder},
    {"Connect", "Open database.", "document-open", C::OpenDatabase},
    {"Register", "Register document, files, web links, notes, ...", "list-add", C::RegisterOwned},
    {"", "", "", C::None},
    {"Cut", "Cut", "edit-cut", C::Cut},
    {"Copy", "Copy", "edit-copy", C::Copy},
    {"Paste", "Paste", "edit-paste", C::Paste},
    {"Delete", "Delete", "edit-delete", C::Delete},
    {"Search", "Search", "edit-find", C::Search},
    {"", "", "", C::None},
    {"Migrate", "Migrate documents, files, ...", "go-next", C::None},
    {"Archive", "Archive documents, files, ...", "document-save-as", C::None},
    {"Restore", "Restore documents, files, ...", "document-revert", C::None},
    {"Publish", "Publish documents, files, ...", "document-send", C::None},
    {"Properties", "Properties", "document-properties", C::Properties},
    {"", "", "", C::None},
    {"Monitor", "Scan for new or modified files.", "view-refresh", C::None},
    {"Favorites", "View Quicklinks", "bookmark-new", C::QuickLinksModal},
    {"Advanced Search", "Advanced Search.", "preferences-system-search", C::None},
    {"Explorer", "Show Scrivory.", "system-file-manager", C::Explorer},
    {"Print Report", "Print reports.", "document-print", C::None},
    {"", "", "", C::None},
    {"Help", "Show help.", "help-browser", C::Help},
};

}  // namespace

std::span<const ToolbarButton> ToolbarTable() {
    return kButtons;
}

Command ToolbarCommand(const QString& key) {
    // An empty key could only match separators, whose command is None anyway, so it returns None
    // at once.
    if (key.isEmpty())
        return Command::None;
    for (const ToolbarButton& button : kButtons) {
        // The match is exact and case-sensitive, so "search" matches no button and gives None.
        if (key == QLatin1String(button.key))
            return button.command;
    }
    return Command::None;
}
