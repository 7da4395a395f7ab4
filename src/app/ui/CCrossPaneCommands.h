#pragma once

#include "app/CrossPanePlan.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

class CMainFrame;

// The commands between the two panes of the main frame: swap the folders, the same folder as
// the other pane, copy or move the selection to the other pane (or mutually), delete both
// selections, and switching the active pane's drive (remembering the folder left on each
// volume). What to do is planned by crosspane (CrossPanePlan.h); this class takes the
// selections and folders from the panes, tells what the plan refuses, hands the transfers to the
// file-operation sink and refreshes the panes when they end. Owned by the frame. UI thread.
class CCrossPaneCommands : public QObject {
    Q_OBJECT
public:
    explicit CCrossPaneCommands(CMainFrame& frame);

    // Each returns whether it did anything.
    bool Swap();
    bool SamePath();
    bool Transfer(int fromPane, int toPane, crosspane::Kind kind);
    bool MutualTransfer(crosspane::Kind kind);
    bool MutualDelete();
    // Drive switching: slot of the volume table. The folder the active pane leaves is remembered
    // for its volume; with Ctrl held or "Drive Save Path" on, the remembered folder of the target
    // volume is opened when it still exists, else the volume's mount point.
    bool SwitchDrive(int slot);
    bool SwitchDrive(int slot, bool ctrlHeld);
    QString RememberedFolder(const QString& mountPoint) const;

    // Lists and trees showing one of these folders (or a folder inside one) read them again.
    void RefreshFolders(const QStringList& folders);

    // The selected file-system items of a pane that allow mask, by their absolute paths, and the
    // folder items can be copied or moved into ("" when the pane shows no such folder).
    QStringList SelectionOf(int pane, std::uint32_t mask) const;
    QString DropFolderOf(int pane) const;

private:
    bool TellRefused(const QStringList& refused);
    // Tells what the plan refuses and hands its transfers to the file-operation engine.
    bool StartTransfers(const crosspane::Plan& plan, crosspane::Kind kind);

    CMainFrame& m_frame;
    // Folders remembered per volume (mount point, folder), in the order first seen.
    std::vector<std::pair<QString, QString>> m_driveFolders;
};
