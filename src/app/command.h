#pragma once

// What a menu item, toolbar button or right-click item does when chosen. Several controls
// share a command; the main window carries each one out.
enum class Command {
    None,             // exists, takes part in the enabling, does nothing
    NewFolder,        // the New dialog, modal, no owner
    OpenDatabase,     // Connect("")
    RegisterOwned,    // the Register dialog, modal, owned by the main window
    RegisterUnowned,  // the Register dialog, modal, no owner
    Cut,
    Copy,
    Paste,
    Delete,
    Search,           // the Search window, modal, owned by the main window
    Properties,       // the Properties dialog
    Annotate,         // the Properties dialog, annotation page only
    MenuProperties,   // Properties, then the menu refresh step
    MenuAnnotate,     // Annotate, then the menu refresh step
    AddFav,           // Add to QuickLinks from the Edit menu (the selected rows' own records)
    AddToFavourites,  // Add to QuickLinks from the right-click menu (the master records)
    OpenDoc,          // open the selected rows of the active list
    Refresh,          // re-list the explorer's folder
    Explorer,         // show the explorer and bring it to the front
    QuickLinks,       // the QuickLinks window, without a modal loop
    QuickLinksModal,  // the QuickLinks window, modal, owned by the main window
    Reminders,        // the Reminders window (View menu item 1)
    ToDoList,         // the To Do List window (View menu item 2)
    Backup,           // back the catalogue up
    Help,             // the help file's contents
    About,            // the About box
    WebPage,          // the web page of the Help menu item's index
    Security,         // new login or change password, by the item's caption
    Exit,             // close the main window
    Recent,           // Connect with the recent-files item's caption
};
