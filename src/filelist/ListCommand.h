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
    SelectByName,      // "이름으로 선택": the dialog, then the pass over the rows
    DeselectByName,    // "이름으로 해제"
    RunWithParameters, // "파라미터 실행": a program started with the parameters the user types
    NewBatch,          // "일괄적 새로 만들기": numbered new folders or files
    Attributes,        // the attribute and date changer
    // The file collection.
    Collect,            // "수집하기": the selected items into the collection
    CollectionCopyHere, // "현재 위치로 복사": every collected item copied into the folder shown
    CollectionMoveHere, // "현재 위치로 이동"
    // The checksum tools.
    ChecksumCreate, // "CRC Checksum 생성": a list of the selected files
    ChecksumVerify, // "CRC Checksum 검사": the selected ".sfv" and ".md5" lists checked
    // Hand-overs to the text tools and the shortcut dialog.
    ExportList, // "파일 목록을 텍스트 문서로 만들기": the selected rows (all when none) into a text file
    JoinTextFiles, // "텍스트 문서 합치기": the selected files joined into one
    WhoUses,     // "공유 중인 프로세스 보기": the processes holding the file at the selection mark
    NewShortcut, // "바로 가기": a new desktop entry in the current folder
};

// A window that carries out the list commands on rows of its own (the search results): while it
// has the keyboard focus, the main window's list commands go to it instead of the active pane.
class IListCommandTarget {
public:
    virtual ~IListCommandTarget() = default;
    virtual bool CanExecute(ListCommand command) const = 0;
    virtual bool Execute(ListCommand command) = 0;
};
