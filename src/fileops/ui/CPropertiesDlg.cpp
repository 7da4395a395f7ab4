#include "CPropertiesDlg.h"

#include "filelist/DisplayFormats.h"
#include "platform/Detached.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "settings/COption.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

QIcon IconFor(const ns::TypeInfo& type, bool folder) {
    QIcon icon = QIcon::fromTheme(type.iconName);
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName);
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    return icon;
}

const QString kCounting = QStringLiteral("계산 중...");

// How long the dialog waits for the items' facts before it opens without them: what the window
// may wait at most.
constexpr int kReadWaitMs = 100;

} // namespace

void CPropertiesDlg::Show(const QStringList& paths, QWidget* parent) {
    Open(paths, parent);
}

CPropertiesDlg* CPropertiesDlg::Open(const QStringList& paths, QWidget* parent) {
    if (paths.isEmpty())
        return nullptr;
    auto* dlg = new CPropertiesDlg(paths, parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
    return dlg;
}

CPropertiesDlg::CPropertiesDlg(const QStringList& paths, QWidget* parent)
    : QDialog(parent), m_paths(paths), m_worker(std::make_unique<props::CPropertiesWorker>()) {
    setModal(false);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    m_icon = new QLabel;
    m_icon->setFixedSize(48, 48);
    head->addWidget(m_icon);
    m_name = new QLineEdit;
    m_name->setReadOnly(true);
    m_name->setFrame(false);
    head->addWidget(m_name, 1);
    layout->addLayout(head);

    m_grid = new QGridLayout;
    m_grid->setColumnStretch(1, 1);
    m_grid->setHorizontalSpacing(16);
    layout->addLayout(m_grid);

    m_note = new QLabel;
    m_note->setWordWrap(true);
    m_note->hide();
    layout->addWidget(m_note);
    layout->addStretch(1);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::close);
    layout->addWidget(buttons);

    connect(m_worker.get(), &props::CPropertiesWorker::progress, this,
            [this](const props::Totals& t) { ShowTotals(t, false); });
    connect(m_worker.get(), &props::CPropertiesWorker::finished, this,
            [this](const props::Totals& t) { ShowTotals(t, true); });
    connect(m_worker.get(), &props::CPropertiesWorker::volumeRead, this, &CPropertiesDlg::ShowVolume);

    // The items' facts are read on a thread of their own. The dialog waits for them a moment, so
    // that it opens whole for ordinary items; an item on a mount that does not answer opens the
    // dialog saying so, and its facts fill in when (if ever) they come.
    struct Read {
        std::mutex lock;
        std::condition_variable done;
        std::optional<std::vector<Facts>> facts;
    };
    auto read = std::make_shared<Read>();
    QPointer<CPropertiesDlg> self(this);
    detached::Run([read, self, paths = m_paths] {
        std::vector<Facts> facts(size_t(paths.size()));
        for (qsizetype i = 0; i < paths.size(); ++i)
            facts[size_t(i)].err = props::ReadItem(paths[i], facts[size_t(i)].item, paths.size() == 1);
        {
            std::lock_guard<std::mutex> lock(read->lock);
            read->facts = facts;
            read->done.notify_all();
        }
        detached::PostToUi([self, facts = std::move(facts)] {
            if (self && !self->m_built)
                self->Build(facts);
        });
    });
    std::optional<std::vector<Facts>> facts;
    {
        std::unique_lock<std::mutex> lock(read->lock);
        read->done.wait_for(lock, std::chrono::milliseconds(kReadWaitMs),
                            [&] { return read->facts.has_value(); });
        facts = read->facts;
    }
    if (facts) {
        Build(*facts);
    } else {
        const QString name = m_paths.size() == 1 ? PathCodec::DisplayForm(fs::FileName(m_paths.first()))
                                                 : QStringLiteral("%1개 항목").arg(m_paths.size());
        m_name->setText(name);
        setWindowTitle(QStringLiteral("%1 등록 정보").arg(name));
        m_icon->setPixmap(IconFor(ns::TypeInfo{}, m_paths.size() > 1).pixmap(48, 48));
        m_note->setText(QStringLiteral("정보를 읽는 중입니다. 이 위치가 응답하지 않습니다..."));
        m_note->show();
        resize(sizeHint().expandedTo(QSize(380, 0)));
    }
}

void CPropertiesDlg::Build(const std::vector<Facts>& facts) {
    m_built = true;
    m_note->hide();
    if (m_paths.size() == 1) {
        const props::ItemFacts& item = facts.front().item;
        const int err = facts.front().err;
        if (err == 0) {
            BuildSingle(item);
        } else {
            m_name->setText(PathCodec::DisplayForm(item.name));
            setWindowTitle(QStringLiteral("%1 등록 정보").arg(PathCodec::DisplayForm(item.name)));
            m_icon->setPixmap(IconFor(ns::TypeInfo{}, false).pixmap(48, 48));
            AddRow(QStringLiteral("위치"), PathCodec::DisplayForm(item.folder));
            m_note->setText(fs::ErrorText(err));
            m_note->show();
        }
    } else {
        BuildMultiple(facts);
    }
    resize(sizeHint().expandedTo(QSize(380, 0)));
}

CPropertiesDlg::~CPropertiesDlg() {
    // Stops the worker: nothing it still finds reaches the labels.
    m_worker.reset();
}

void CPropertiesDlg::closeEvent(QCloseEvent* event) {
    m_worker->Stop();
    QDialog::closeEvent(event);
}

void CPropertiesDlg::AddRow(const QString& caption, const QString& value) {
    const int row = m_grid->rowCount();
    auto* label = new QLabel(caption + u':');
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* text = new QLabel(value);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(text, row, 1);
    m_values.insert(caption, text);
}

void CPropertiesDlg::AddSeparator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_grid->addWidget(line, m_grid->rowCount(), 0, 1, 2);
}

QString CPropertiesDlg::DateText(const FileTime& time) const {
    const CSetting& o = COption::Settings();
    const fmt::CDateFormatter dates(o.year2Date != 0, o.hour24Time != 0);
    return dates.Text(time);
}

void CPropertiesDlg::BuildSingle(const props::ItemFacts& item) {
    const bool folder = item.IsDir() || (item.kind == fs::Kind::Symlink && item.targetKind == fs::Kind::Dir);
    setWindowTitle(QStringLiteral("%1 등록 정보").arg(PathCodec::DisplayForm(item.name)));
    m_name->setText(PathCodec::DisplayForm(item.name));
    m_icon->setPixmap(IconFor(item.type, folder).pixmap(48, 48));
    m_singleFolder = item.IsDir();

    AddSeparator();
    AddRow(QStringLiteral("종류"), item.type.name);
    AddRow(QStringLiteral("위치"),
           item.folder.isEmpty() ? QStringLiteral("/") : PathCodec::DisplayForm(item.folder));
    if (item.kind == fs::Kind::Symlink) {
        QString target = PathCodec::DisplayForm(item.linkTarget);
        if (item.targetKind == fs::Kind::Unknown)
            target += QStringLiteral(" (대상이 없음)");
        AddRow(QStringLiteral("대상"), target);
    }
    if (m_singleFolder) {
        AddRow(QStringLiteral("크기"), kCounting);
        AddRow(QStringLiteral("내용"), kCounting);
    } else {
        AddRow(QStringLiteral("크기"), props::SizeWithBytesText(item.size));
    }

    AddSeparator();
    AddRow(QStringLiteral("만든 날짜"), item.birth ? DateText(*item.birth) : QStringLiteral("알 수 없음"));
    AddRow(QStringLiteral("수정한 날짜"), DateText(item.mtime));
    AddRow(QStringLiteral("액세스한 날짜"), DateText(item.atime));

    AddSeparator();
    AddRow(QStringLiteral("소유자"), item.owner);
    AddRow(QStringLiteral("그룹"), item.group);
    AddRow(QStringLiteral("권한"), props::PermissionText(item.mode));

    AddSeparator();
    AddRow(QStringLiteral("볼륨"), kCounting);
    AddRow(QStringLiteral("여유 공간"), kCounting);

    // statvfs follows links, so a link asks about the folder that holds it (a dangling one could
    // not be asked at all); anything else about itself (it may be a mount or a bind-mounted file).
    const QString volumePath =
        item.kind == fs::Kind::Symlink && !item.folder.isEmpty() ? item.folder : item.path;
    if (m_singleFolder) {
        m_note->setText(kCounting);
        m_note->show();
    }
    m_countsTotals = m_singleFolder;
    m_worker->Start(m_paths, volumePath, m_singleFolder);
}

void CPropertiesDlg::BuildMultiple(const std::vector<Facts>& facts) {
    const QString count = QStringLiteral("%1개 항목").arg(fmt::GroupDigits(std::uint64_t(m_paths.size())));
    setWindowTitle(QStringLiteral("%1 등록 정보").arg(count));
    m_name->setText(count);

    // The common type: by name only, so that a big selection costs no reads.
    QString typeName;
    bool sameType = true;
    bool allFolders = true;
    for (const Facts& f : facts) {
        const props::ItemFacts& item = f.item;
        if (f.err != 0) {
            sameType = false;
            allFolders = false;
            continue;
        }
        allFolders = allFolders && item.IsDir();
        if (typeName.isNull())
            typeName = item.type.name;
        else if (item.type.name != typeName)
            sameType = false;
    }
    m_icon->setPixmap(QApplication::style()
                          ->standardIcon(allFolders ? QStyle::SP_DirIcon : QStyle::SP_FileIcon)
                          .pixmap(48, 48));

    const QString folder = props::CommonFolder(m_paths);
    AddSeparator();
    AddRow(QStringLiteral("종류"), sameType && !typeName.isEmpty() ? QStringLiteral("모두 %1").arg(typeName)
                                                                   : QStringLiteral("여러 종류"));
    AddRow(QStringLiteral("위치"), folder.isEmpty() ? QStringLiteral("/") : PathCodec::DisplayForm(folder));
    AddRow(QStringLiteral("크기"), kCounting);
    AddRow(QStringLiteral("내용"), kCounting);
    AddSeparator();
    AddRow(QStringLiteral("볼륨"), kCounting);
    AddRow(QStringLiteral("여유 공간"), kCounting);
    m_note->setText(kCounting);
    m_note->show();
    m_countsTotals = true;
    m_worker->Start(m_paths, folder.isEmpty() ? m_paths.first() : folder, true);
}

void CPropertiesDlg::ShowTotals(const props::Totals& t, bool done) {
    // A single file's size was read when the dialog opened; the worker only read its volume.
    if (!m_countsTotals)
        return;
    // A single folder's own entry is not part of its contents.
    const std::uint64_t folders = m_singleFolder && t.folders > 0 ? t.folders - 1 : t.folders;
    if (QLabel* size = m_values.value(QStringLiteral("크기")))
        size->setText(props::TotalSizeText(t.bytes, t.diskBytes));
    if (QLabel* contents = m_values.value(QStringLiteral("내용")))
        contents->setText(props::ContentsText(t.files, folders));
    QString note;
    if (!done)
        note = kCounting;
    else if (t.unreadable > 0)
        note = QStringLiteral("일부 폴더를 읽을 수 없습니다. 읽을 수 있는 항목만 계산했습니다.");
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

void CPropertiesDlg::ShowVolume(const props::VolumeFacts& v, bool known) {
    QLabel* volume = m_values.value(QStringLiteral("볼륨"));
    QLabel* space = m_values.value(QStringLiteral("여유 공간"));
    if (!volume || !space)
        return;
    if (!known) {
        volume->setText(QStringLiteral("알 수 없음"));
        space->setText(QStringLiteral("알 수 없음"));
        return;
    }
    QString text =
        v.mountPoint.isEmpty() ? QStringLiteral("알 수 없음") : PathCodec::DisplayForm(v.mountPoint);
    QStringList details;
    if (!v.fsType.isEmpty())
        details << v.fsType;
    if (!v.source.isEmpty() && v.source != v.fsType && v.source != QLatin1String("none"))
        details << v.source;
    if (!details.isEmpty())
        text += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + u')';
    volume->setText(text);
    space->setText(
        QStringLiteral("%1 (전체 %2)").arg(fmt::StatusSizeText(v.free), fmt::StatusSizeText(v.total)));
}

QString CPropertiesDlg::ValueText(const QString& caption) const {
    const QLabel* label = m_values.value(caption);
    return label ? label->text() : QString();
}

QString CPropertiesDlg::NoteText() const {
    return m_note->isHidden() ? QString() : m_note->text();
}

QString CPropertiesDlg::NameText() const {
    return m_name->text();
}

bool CPropertiesDlg::IsCounting() const {
    return m_worker->IsRunning();
}
