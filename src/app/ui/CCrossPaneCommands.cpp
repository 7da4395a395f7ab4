/*
 * Carries out the commands that involve both panes, and the drive switch with its memory of
 * folders. Copies, moves and deletions take the selections and target folders from the frame, turn
 * them into a plan and hand it to the file operation sink. The sink reports the changed folders to
 * a callback, which refreshes the panes and trees. A true result from these means that work was
 * handed over, not that it has finished.
 */
#include "CCrossPaneCommands.h"

#include "CExplorerView.h"
#include "CMainFrame.h"
#include "filelist/CExplorerCtrl.h"
#include "fileops/IFileOperationSink.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Trash.h"
#include "platform/Volumes.h"
#include "settings/COption.h"

#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

CCrossPaneCommands::CCrossPaneCommands(CMainFrame& frame) : QObject(&frame), m_frame(frame) {}

QStringList CCrossPaneCommands::SelectionOf(int pane, std::uint32_t mask) const {
    CExplorerCtrl* list = m_frame.GetPaneList(pane);
    if (!list)
        return {};
    // Selected file-system items that allow the operation (mask), by their absolute paths.
    QStringList out;
    // The mask picks rows by permitted operation; the tests below then drop items outside the file
    // system and those without an absolute path.
    for (int row : list->GetSelectedRows(mask)) {
        const FileItem* item = list->GetItem(row);
        if (!item || !(item->item.attributes & ns::attr::FileSystem))
            continue;
        const QString path = list->ParsingPathOf(row);
        if (fs::IsAbsolute(path))
            out << path;
    }
    return out;
}

// Empty means that the pane cannot receive files, as when it shows the trash; the callers then
// skip that direction.
QString CCrossPaneCommands::DropFolderOf(int pane) const {
    CExplorerView* view = m_frame.GetPane(pane);
    if (!view)
        return {};
    const ns::Root root = view->CurrentId().root();
    if (root != ns::Root::Fs && root != ns::Root::Documents)
        return {};
    return view->CurrentFsPath();
}

bool CCrossPaneCommands::TellRefused(const QStringList& refused) {
    if (refused.isEmpty())
        return false;
    // The separator closes and reopens the quotes of the message, so "a" and "b" appear as 'a',
    // 'b'.
    IPrompt::Current().Ask(
        QStringLiteral("'%1' 폴더를 자기 자신이나 그 하위 폴더로 복사하거나 이동할 수 없습니다.")
            .arg(refused.join(QStringLiteral("', '"))),
        IPrompt::Ok, IPrompt::Error);
    return true;
}

void CCrossPaneCommands::RefreshFolders(const QStringList& folders) {
    // The panes see what the frame's own operation did at once; the change hub tells every
    // other list, and its later delivery finds nothing left to do here.
    for (int i = 0; i < 2; ++i) {
        CExplorerView* pane = m_frame.GetPane(i);
        if (!pane)
            continue;
        const QString path = pane->CurrentFsPath();
        const bool showsTrash = pane->CurrentId().root() == ns::Root::Trash;
        bool touched = false;
        // A pane is affected when its own folder or one above it changed, since its folder may
        // have moved away with the parent. A trash pane is matched by the changed path instead.
        for (const QString& f : folders)
            if ((!path.isEmpty() && (f == path || fs::IsSameOrBelow(path, f))) ||
                (showsTrash && trash::IsInTrash(f)))
                touched = true;
        if (touched && pane->List())
            pane->List()->Reconcile(); // rows follow on their own; selection and scroll stay
        // The tree is told of each folder even when the pane's list was not touched, because it
        // can show branches outside the current folder.
        if (CFolderCtrl* tree = m_frame.GetFolderPane(i))
            for (const QString& f : folders)
                tree->OnFolderUpdated(f);
    }
}

bool CCrossPaneCommands::Swap() {
    if (!m_frame.IsSplit()) {
        IPrompt::Current().Ask(QStringLiteral("스왑 기능은 수직이나 수평으로 분할된 창에서만 지원합니다."),
                               IPrompt::Ok, IPrompt::Error);
        return false;
    }
    // Both places are copied before the first Navigate, or the second pane would be sent back to
    // its own folder. Both calls are made even if the first fails.
    const ns::ItemIdList a = m_frame.GetPane(0)->CurrentId();
    const ns::ItemIdList b = m_frame.GetPane(1)->CurrentId();
    const bool ok1 = m_frame.GetPane(0)->Navigate(b);
    const bool ok2 = m_frame.GetPane(1)->Navigate(a);
    return ok1 && ok2;
}

bool CCrossPaneCommands::SamePath() {
    if (!m_frame.IsSplit())
        return false;
    // Pane -1 goes to the place of pane -2, which stays where it is.
    return m_frame.GetPane(-1)->Navigate(m_frame.GetPane(-2)->CurrentId());
}

bool CCrossPaneCommands::Transfer(int fromPane, int toPane, crosspane::Kind kind) {
    if (!m_frame.IsSplit())
        return false;
    // Compared after Resolve, because two different pane numbers can mean the same pane.
    const int from = m_frame.Resolve(fromPane), to = m_frame.Resolve(toPane);
    if (from < 0 || to < 0 || from == to)
        return false;
    const QStringList sources =
        SelectionOf(from, kind == crosspane::Kind::Copy ? ns::attr::CanCopy : ns::attr::CanMove);
    const QString dest = DropFolderOf(to);
    if (sources.isEmpty() || dest.isEmpty())
        return false;
    const crosspane::Plan plan = crosspane::PlanTransfer(sources, dest);
    return StartTransfers(plan, kind);
}

bool CCrossPaneCommands::StartTransfers(const crosspane::Plan& plan, crosspane::Kind kind) {
    // Refused folders are reported first; the remaining transfers of the plan still go ahead.
    TellRefused(plan.refused);
    IFileOperationSink& sink = IFileOperationSink::Current();
    // The operation may end after the frame has gone (a window closed while it ran).
    auto done = [self = QPointer<CCrossPaneCommands>(this)](const IFileOperationSink::Outcome& o) {
        if (self)
            self->RefreshFolders(o.changedFolders);
    };
    // Each transfer gets its own copy of the callback and so refreshes the folders of its own
    // outcome.
    for (const crosspane::Transfer& t : plan.transfers) {
        if (kind == crosspane::Kind::Copy)
            sink.Copy(t.sources, t.destFolder, done);
        else
            sink.Move(t.sources, t.destFolder, done);
    }
    return !plan.transfers.empty();
}

bool CCrossPaneCommands::MutualTransfer(crosspane::Kind kind) {
    if (!m_frame.IsSplit())
        return false;
    // Both selections and both folders are taken before the first operation starts.
    const std::uint32_t mask = kind == crosspane::Kind::Copy ? ns::attr::CanCopy : ns::attr::CanMove;
    const QStringList sel1 = SelectionOf(0, mask), sel2 = SelectionOf(1, mask);
    const QString f1 = DropFolderOf(0), f2 = DropFolderOf(1);
    // A selection whose target folder is empty is replaced by an empty list. If pane #2 shows the
    // trash, f2 is empty and sel1 is left out, while sel2 can still go to f1.
    const crosspane::Plan plan = crosspane::PlanMutual(f2.isEmpty() ? QStringList() : sel1, f1,
                                                       f1.isEmpty() ? QStringList() : sel2, f2);
    return StartTransfers(plan, kind);
}

bool CCrossPaneCommands::MutualDelete() {
    if (!m_frame.IsSplit())
        return false;
    // The question below counts the planned paths, not the two selections, so its number matches
    // what is handed to Delete.
    const QStringList paths =
        crosspane::PlanMutualDelete(SelectionOf(0, ns::attr::CanDelete), SelectionOf(1, ns::attr::CanDelete));
    if (paths.isEmpty())
        return false;
    const QString text =
        paths.size() == 1
            ? QStringLiteral("'%1' 항목을 휴지통으로 옮기시겠습니까?").arg(fs::FileName(paths.first()))
            : QStringLiteral("창 #1과 창 #2에서 선택한 %1개 항목을 휴지통으로 옮기시겠습니까?")
                  .arg(paths.size());
    if (IPrompt::Current().Ask(text, IPrompt::YesNo, IPrompt::Question) != IPrompt::AnswerYes)
        return false;
    IFileOperationSink::Current().Delete(
        paths, true, [self = QPointer<CCrossPaneCommands>(this)](const IFileOperationSink::Outcome& o) {
            if (self)
                self->RefreshFolders(o.changedFolders);
        });
    return true;
}

bool CCrossPaneCommands::SwitchDrive(int slot) {
    // Uses the Ctrl state of the last event Qt handled, so this overload belongs in the handling
    // of the click or key itself.
    return SwitchDrive(slot, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
}

bool CCrossPaneCommands::SwitchDrive(int slot, bool ctrlHeld) {
    CExplorerView* pane = m_frame.GetPane(-1);
    // An empty slot ends the call before anything is remembered.
    const vol::Volume* target = vol::CVolumeTable::Instance().InSlot(slot);
    if (!pane || !target)
        return false;
    // The folder being left is noted before navigating and whatever the Ctrl state, so that a
    // later Ctrl switch can find it. With the mount "/media/usb" and the folder "/media/usb/a/b",
    // the pair of both is stored; leaving from another folder there overwrites the path, so a
    // mount keeps one entry.
    if (pane->CurrentId().IsFs()) {
        const QString path = pane->CurrentId().path();
        const QString mount = vol::CVolumeTable::Instance().RootOf(path);
        auto it = std::find_if(m_driveFolders.begin(), m_driveFolders.end(),
                               [&](const auto& e) { return e.first == mount; });
        if (it != m_driveFolders.end())
            it->second = path;
        else
            m_driveFolders.emplace_back(mount, path);
    }
    if (ctrlHeld || COption::Settings().driveSavePath) {
        const QString remembered = RememberedFolder(target->mountPoint);
        // A remembered folder may have been deleted or its volume changed since; the mount point
        // is opened then.
        if (!remembered.isEmpty() && fs::IsDir(remembered))
            return pane->Navigate(ns::ItemIdList::FromPath(remembered));
    }
    return pane->Navigate(ns::ItemIdList::FromPath(target->mountPoint));
}

// Mount points are compared as exact text; an empty result means that no folder was noted for this
// one.
QString CCrossPaneCommands::RememberedFolder(const QString& mountPoint) const {
    for (const auto& e : m_driveFolders)
        if (e.first == mountPoint)
            return e.second;
    return {};
}
