#include "CCollectionService.h"

#include "CFileCltDlg.h"
#include "CFileCltGroupDlg.h"
#include "fileops/CFileOpThread.h"
#include "fileops/FileCommands.h"
#include "platform/AppPaths.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "settings/COption.h"

#include <QFileDialog>
#include <QSet>
#include <QWidget>

namespace {

// An item that an operation has taken from its place: moved whole, or deleted.
bool Gone(const fileop::ItemResult& r, bool move) {
    using fileop::Outcome;
    if (r.depth != 0)
        return false;
    if (move)
        return r.outcome == Outcome::Created || r.outcome == Outcome::Replaced ||
               (r.outcome == Outcome::Merged && !r.incomplete);
    return r.outcome == Outcome::Trashed || r.outcome == Outcome::Deleted;
}

// True when path is gone itself or lies inside an item that is.
bool InsideAny(const QString& path, const QSet<QString>& set) {
    for (QString p = path; !p.isEmpty(); p = fs::Parent(p)) {
        if (set.contains(p))
            return true;
        if (p == QLatin1String("/"))
            break;
    }
    return false;
}

} // namespace

CCollectionService::CCollectionService(QWidget* window) : QObject(window), m_window(window) {
    setObjectName(QStringLiteral("CollectionService"));
    m_groups.LoadGroups(GroupsFile());
    if (COption::Settings().saveFileCollection)
        m_items.Load(CollectionFile());
    collection::Install(this);
}

CCollectionService::~CCollectionService() {
    if (collection::Service() == this)
        collection::Install(nullptr);
}

QString CCollectionService::CollectionFile() {
    return AppPaths::SettingsFile(QStringLiteral("fileclt.qc"));
}

QString CCollectionService::GroupsFile() {
    return AppPaths::SettingsFile(QStringLiteral("fileclt_group.qcg"));
}

void CCollectionService::SaveAll() const {
    fs::MakeDirs(AppPaths::SettingsDir());
    m_groups.SaveGroups(GroupsFile());
    if (COption::Settings().saveFileCollection)
        m_items.Save(CollectionFile());
}

bool CCollectionService::Handle(const collection::Request& request) {
    using T = collection::RequestType;
    switch (request.type) {
    case T::AddItems:
    case T::AddPaths:
        if (request.paths.isEmpty())
            return false;
        for (const QString& p : request.paths)
            m_items.Add(p, -1);
        emit changed();
        return true;
    case T::CopyHere:
    case T::MoveHere:
        if (request.folder.isEmpty())
            return false;
        return Run(request.type == T::CopyHere ? Kind::Copy : Kind::Move, m_items.Paths(), request.folder) !=
               nullptr;
    case T::Delete:
        return AskAndDelete(m_items.Paths());
    case T::Manage:
        Manage();
        return true;
    case T::Clear:
        m_items.Clear();
        emit changed();
        return true;
    case T::CutToClipboard:
    case T::CopyToClipboard:
        if (m_items.IsEmpty())
            return false;
        PutOnClipboard(m_items.Paths(), request.type == T::CopyToClipboard);
        return true;
    case T::Nothing:
        break;
    }
    return false;
}

QStringList CCollectionService::OperationSources(const QStringList& paths) {
    const QSet<QString> all(paths.begin(), paths.end());
    QSet<QString> seen;
    QStringList out;
    for (const QString& p : paths) {
        if (seen.contains(p))
            continue;
        seen.insert(p);
        const QString parent = fs::Parent(p);
        if (!parent.isEmpty() && parent != p && InsideAny(parent, all))
            continue;
        out.append(p);
    }
    return out;
}

CFileOpThread* CCollectionService::Run(Kind kind, const QStringList& paths, const QString& folder,
                                       std::function<void(const QStringList&)> done) {
    const QStringList sources = OperationSources(paths);
    if (sources.isEmpty())
        return nullptr;
    const bool keeps = kind == Kind::Copy;
    const bool move = kind == Kind::Move;
    CFileOpThread::DoneCallback onDone = [this, keeps, move, paths, done](const FileOpDoneInfo& info) {
        QStringList gone;
        if (!keeps) {
            QSet<QString> goneSources;
            for (const fileop::ItemResult& r : info.result.items)
                if (Gone(r, move))
                    goneSources.insert(r.source);
            for (const QString& p : paths)
                if (InsideAny(p, goneSources))
                    gone.append(p);
            m_items.RemovePaths(gone);
            emit changed();
        }
        if (done)
            done(gone);
        emit operationFinished();
    };
    if (kind == Kind::Copy || kind == Kind::Move)
        return filecmd::MoveOrCopyTo(sources, folder, kind == Kind::Copy, this, std::move(onDone)).op;
    // The program's own question was asked: the engine asks no second one.
    auto* op = new CFileOpThread;
    op->Start(fileop::FileOpRequest::Delete(sources, kind == Kind::Delete, fileop::FOF_NOCONFIRMATION), this,
              std::move(onDone));
    return op;
}

QString CCollectionService::DeleteQuestion() {
    return QStringLiteral(
        "여러 수집한 파일 및 폴더을 영원히 삭제하겠습니까?\n\n'예'를 선택하시면 영원히 삭제하고, "
        "'아니요'를 선택하시면 휴지통으로 보냅니다.\n그리고 '취소'를 선택하시면 삭제하기가 "
        "취소됩니다.");
}

bool CCollectionService::AskAndDelete(const QStringList& paths,
                                      std::function<void(const QStringList&)> done) {
    if (paths.isEmpty())
        return false;
    const IPrompt::Answer a =
        IPrompt::Current().Ask(DeleteQuestion(), IPrompt::YesNoCancel, IPrompt::Question);
    if (a != IPrompt::AnswerYes && a != IPrompt::AnswerNo)
        return false;
    return Run(a == IPrompt::AnswerYes ? Kind::DeleteForGood : Kind::Delete, paths, {}, std::move(done)) !=
           nullptr;
}

void CCollectionService::PutOnClipboard(const QStringList& paths, bool copy) {
    filecmd::SetClipboardFiles(paths, copy ? filecmd::Effect::Copy : filecmd::Effect::Move);
}

QString CCollectionService::ChooseFolder(const QString& title, const QString& start) const {
    if (m_chooseFolder)
        return m_chooseFolder(title, start);
    return QFileDialog::getExistingDirectory(m_window, title, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void CCollectionService::Manage() {
    CFileCltDlg dlg(*this, m_window);
    dlg.exec();
}

void CCollectionService::AddCurrentFolderGroup(const QString& current) {
    if (m_groups.IsFull()) {
        IPrompt::Current().Ask(
            QStringLiteral("수집 그룹의 제한은 %1개 입니다.").arg(CFileCltGroup::kMaxGroups), IPrompt::Ok,
            IPrompt::Error);
        return;
    }
    const QString folder = CFileCltGroup::TidyFolder(current);
    if (folder.isEmpty() || !fs::IsAbsolute(folder))
        return;
    if (m_groups.FindFolder(folder) >= 0) {
        IPrompt::Current().Ask(QStringLiteral("다음의 폴더는 이미 수집 그룹에 있습니다.\n\n'%1'").arg(folder),
                               IPrompt::Ok, IPrompt::Information);
        return;
    }
    QString name = folder == QLatin1String("/") ? folder : fs::FileName(folder);
    QString path = folder;
    const bool ok = m_editGroup ? m_editGroup(&name, &path)
                                : CFileCltGroupEditDlg::Edit(m_groups, -1, &name, &path, *this, m_window);
    if (!ok)
        return;
    m_groups.AddGroup(name, path);
    emit changed();
}

void CCollectionService::ManageGroups() {
    CFileCltGroupDlg dlg(*this, m_window);
    if (dlg.exec() == QDialog::Accepted)
        emit changed();
}
