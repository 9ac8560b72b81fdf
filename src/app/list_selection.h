#pragma once

// What the command-state rules need to know of the selection in one list (the explorer's or
// the Search window's). Image keys: "folder" and "ofolder" for folders, "cabinet" for
// cabinets, "memo", "internet" or a file-type key for items.
struct ListSelection {
    // The list has rows, its current item exists and that item is selected. Without this the
    // list counts as having no selection, whatever else is selected.
    bool hasSelection = false;
    bool selectedNonCabinet = false;  // a selected row's key is not "cabinet"
    bool selectedNonFolder = false;   // a selected row's key is neither "folder" nor "ofolder"
    bool currentIsFolder = false;     // the current item's key is "folder"
};
