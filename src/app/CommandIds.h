#pragma once

// The command identifiers: the shared vocabulary of menus, toolbar buttons, the shortcut table
// and "accel.qac" (whose entries carry these numbers, so they never change). Each menu has its
// range; the commands the platform frames also know keep the standard numbers.
namespace cmd {

// File menu (33000-33003 new items, 33111-33132)
constexpr int NewFolder = 33000;
constexpr int NewTextFile = 33001;
constexpr int NewShortcut = 33002;
constexpr int NewBatch = 33003;
constexpr int CreateShortcut = 33111;
constexpr int Delete = 33112;
constexpr int Rename = 33113;
constexpr int Duplicate = 33114;
constexpr int Attributes = 33115;
constexpr int Properties = 33116;
constexpr int ConvertImages = 33117;
constexpr int ChecksumCreate = 33118;
constexpr int ChecksumVerify = 33119;
constexpr int PrintPreview = 57609;
constexpr int PrintSetup = 57606;
constexpr int Print = 57607;
constexpr int JoinTextFiles = 33122;
constexpr int ExportList = 33123;
constexpr int RunWithParameters = 33132;
constexpr int MinimizeToTray = 33130;
constexpr int RecentFileFirst = 57616; // the recent-file entries (their place holder)
constexpr int Close = 57665;

// Edit menu (33500-33524) and the standard identifiers the platform frames know
constexpr int CopyName = 33500;
constexpr int CopyPath = 33501;
constexpr int CopyDeveloperPath = 33502;
constexpr int Collect = 33504;
constexpr int PasteAsCopy = 33505;
constexpr int MoveToFolder = 33506;
constexpr int CopyToFolder = 33507;
constexpr int CollectionCopyHere = 33508;
constexpr int CollectionMoveHere = 33509;
constexpr int CollectionDelete = 33510;
constexpr int CollectionCut = 33511;
constexpr int CollectionCopy = 33512;
constexpr int CollectionManage = 33513;
constexpr int CollectionClear = 33514;
constexpr int CollectionGroupAdd = 33522;
constexpr int CollectionGroupManage = 33523;
constexpr int CollectionWindow = 33524;
constexpr int SelectByName = 33516;
constexpr int DeselectByName = 33517;
constexpr int SelectSameKind = 33518;
constexpr int SelectAll = 33519;
constexpr int SelectNone = 33520;
constexpr int InvertSelection = 33521;
constexpr int SendMail = 57612;
constexpr int Copy = 57634;
constexpr int Cut = 57635;
constexpr int Paste = 57637;
constexpr int PasteShortcut = 57638;
constexpr int Undo = 57643;

// Go menu (34000-34135)
constexpr int DriveBox = 34000;
constexpr int LinkItems = 34001;
constexpr int LinkAdd = 34002;
constexpr int LinkEdit = 34003;
constexpr int DriveDetails = 34049;
constexpr int GoHomePage = 34048; // in the shortcut table only; nothing handles it
constexpr int GoPath = 34103;
constexpr int GoBack = 34004;
constexpr int GoForward = 34005;
constexpr int GoBackMenuFirst = 34006;    // .. 34015: the back drop-down entries
constexpr int GoForwardMenuFirst = 34016; // .. 34025: the forward drop-down entries
constexpr int GoPrevSibling = 34026;
constexpr int GoNextSibling = 34027;
constexpr int GoUp = 34028;
constexpr int GoUpMenuFirst = 34029; // .. 34038: the up drop-down entries
constexpr int GoRoot = 34039;
// system folders: 34040-34047 and 34104-34113 (SystemFolders.h)
constexpr int GoProgramFolder = 34102; // "Orvane": the program's folder
constexpr int GoVisitedFirst = 34114;  // .. 34135: folders left (drop-down)

// View menu (34500-34560)
constexpr int ViewDriveButtons = 34500;
constexpr int ViewLinkButtons = 34501;
constexpr int ViewStandardButtons = 59392;
constexpr int ViewStatusBar = 59393;
constexpr int ViewAddressBar = 34505;
constexpr int ViewPathBar = 34506;
constexpr int ViewActivateBar = 34507;
constexpr int ViewFolderPane = 34511;
constexpr int ViewFavourites = 34512; // in the shortcut table only; nothing handles it
constexpr int ViewSearchPane = 34513;
constexpr int ViewWorkPane = 34514;
constexpr int ViewLargeIcons = 34520;
constexpr int ViewSmallIcons = 34521;
constexpr int ViewList = 34522;
constexpr int ViewDetails = 34523;
constexpr int ViewThumbnails = 34524;
constexpr int ViewRefresh = 34528;
constexpr int ViewSortFirst = 34531; // .. 34535: by name, type, size, date, attributes
constexpr int ViewSortAscending = 34536;
constexpr int ViewSortDescending = 34537;
constexpr int ViewColumnFirst = 34540; // .. 34544: the name, size, type, date, attributes columns
constexpr int ViewAddressDropDown = 34560;
constexpr int ViewPicViewer = 34530; // "그림 보기(&P)"
constexpr int ViewDriveShortText = 34570;
constexpr int ViewDriveLongText = 34571;
constexpr int ViewDriveSplit = 34572;
constexpr int ViewDriveLeft = 34573;
constexpr int ViewDriveRight = 34574;
constexpr int ViewDriveRefresh = 34575;
constexpr int ViewLinkText = 34576;
constexpr int ViewLinkNoText = 34577;
constexpr int ViewLinkMultiLine = 34578;
constexpr int ViewLockBars = 34579;
constexpr int ViewCustomize = 34580;
constexpr int ViewStyleButton = 34581; // the tool bar's view-style button (its menu)
constexpr int SplitButton = 36039;     // the tool bar's split button (its menu)

// Picture viewer options (34900-34913), in the View menu and the viewer's context menu
constexpr int PicZoomIn = 34900;
constexpr int PicZoomOut = 34901;
constexpr int PicRealSize = 34902;
constexpr int PicRatio = 34903;
constexpr int PicDock = 34904;
constexpr int PicAutoHide = 34905;
constexpr int PicLockSize = 34906;
constexpr int PicFitWindow = 34907;
constexpr int PicLockRealSize = 34908;
constexpr int PicShowFileName = 34909;
constexpr int PicWallpaperCentred = 34910;
constexpr int PicWallpaperTiled = 34911;
constexpr int PicWallpaperStretched = 34912;
constexpr int PicClose = 34913;

// Tools menu (35500-35509)
constexpr int EmptyTrash = 35500;
constexpr int OpenTerminal = 35501;
constexpr int RunCommand = 35502;
constexpr int OpenHandles = 35503;
constexpr int ShortcutSettings = 35504;
constexpr int OpenFileManager = 35505;
constexpr int NetworkConnect = 35506;
constexpr int NetworkDisconnect = 35507;
constexpr int Options = 35508;

// Window menu (36000-36038)
constexpr int NextPane = 36000;
constexpr int SplitSingle = 36001;
constexpr int SplitVertical = 36002;   // side by side
constexpr int SplitHorizontal = 36003; // stacked
constexpr int SplitRatioFirst = 36004; // .. 36012: "10/90" .. "90/10"
constexpr int SplitEqual = 36013;
constexpr int SplitSyncHorz = 36014;
constexpr int SamePath = 36015;
constexpr int CopyToOther = 36016;
constexpr int MoveToOther = 36017;
constexpr int Swap = 36018;
constexpr int CopyToPane1 = 36019;
constexpr int MoveToPane1 = 36020;
constexpr int CopyToPane2 = 36021;
constexpr int MoveToPane2 = 36022;
constexpr int MutualCopy = 36023;
constexpr int MutualMove = 36024;
constexpr int MutualDelete = 36025;
constexpr int CompareFolders = 36026;

// Help menu (36500-36505) and the About box
constexpr int HelpContents = 36500;
constexpr int HelpIndex = 36501;
constexpr int HelpShortcuts = 36502;
constexpr int HelpTip = 36503;
constexpr int HelpHomePage = 36504;
constexpr int HelpMail = 36505;
constexpr int About = 57664;

// Drives: 40000 + the volume's slot (0-25)
constexpr int DriveFirst = 40000;
constexpr int DriveLast = 40025;
// Link items: 40026 + the item's position (0-99)
constexpr int LinkItemFirst = 40026;
constexpr int LinkItemLast = 40125;

} // namespace cmd
