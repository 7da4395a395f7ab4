#pragma once

// The commands a file list window carries out on its rows; the main frame maps its menu
// and key commands onto them, and the list's own context menus use them too.
enum class ListCommand {
    NewFolder,
    NewTextFile,
    CopyName,
    CopyPath,
    CopyDeveloperPath,
    Cut,
    Copy,
    Paste,
    PasteAsCopy,
    PasteShortcut,
    MoveToFolder,
    CopyToFolder,
    Duplicate,
    Delete, // to the trash (for good while Shift is held)
    DeleteForGood,
    Restore, // puts items of the trash back where they were deleted from
    CreateShortcut,
    Rename, // one row: its name is edited in place; several: the batch rename dialog
    Properties,
    SendMail,
    SelectAll,
    SelectNone,
    InvertSelection,
    SelectSameKind,
    NewBatch,   // "일괄적 새로 만들기": numbered new folders or files
    Attributes, // the attribute and date changer
};
