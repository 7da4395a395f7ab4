#include "CLinkToolBar.h"

#include "CLinkCommands.h"
#include "fileops/FileCommands.h"
#include "fileops/IFileOperationSink.h"
#include "platform/Detached.h"
#include "platform/Fs.h"
#include "platform/Launcher.h"
#include "platform/PathCodec.h"
#include "platform/ProgramLookup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>

// The buttons in rows: one row, cut at the bar's end, or as many rows as the width needs.
class CLinkToolBar::CStrip : public QWidget {
public:
    explicit CStrip(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    std::vector<QToolButton*> buttons;
    bool multiLine = false;
    int insertMark = -1; // x of the insertion mark while dragging, -1 none

    int RowHeight() const {
        int h = 22;
        for (QToolButton* b : buttons)
            h = std::max(h, b->sizeHint().height());
        return h;
    }
    int RowsFor(int width) const {
        int rows = 1, x = 0;
        for (QToolButton* b : buttons) {
            const int w = b->sizeHint().width();
            if (multiLine && x > 0 && x + w > width) {
                ++rows;
                x = 0;
            }
            x += w;
        }
        return rows;
    }
    void Place() {
        const int h = RowHeight();
        int x = 0, y = 0;
        for (QToolButton* b : buttons) {
            const int w = b->sizeHint().width();
            if (multiLine && x > 0 && x + w > width()) {
                x = 0;
                y += h;
            }
            b->setGeometry(x, y, w, h);
            b->setVisible(multiLine || x + w <= width() || x == 0);
            x += w;
        }
        const int rows = RowsFor(width());
        if (minimumHeight() != rows * h) {
            setMinimumHeight(rows * h);
            updateGeometry();
        }
    }
    QSize sizeHint() const override {
        int w = 0;
        for (QToolButton* b : buttons)
            w += b->sizeHint().width();
        return {std::min(std::max(w, 40), 600), RowHeight() * (multiLine ? RowsFor(width()) : 1)};
    }
    QSize minimumSizeHint() const override { return {40, RowHeight()}; }

protected:
    void resizeEvent(QResizeEvent*) override { Place(); }
    void paintEvent(QPaintEvent*) override {
        if (insertMark < 0)
            return;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawLine(insertMark, 1, insertMark, height() - 2);
    }
};

CLinkToolBar::CLinkToolBar(CLinkCommands& links, QWidget* parent)
    : QToolBar(QStringLiteral("연결 항목"), parent), m_links(links) {
    setAcceptDrops(true);
    setIconSize(QSize(16, 16));
    m_strip = new CStrip(this);
    addWidget(m_strip);
    Rebuild();
}

CLinkToolBar::~CLinkToolBar() = default;

void CLinkToolBar::SetShowText(bool on) {
    if (m_showText == on)
        return;
    m_showText = on;
    Rebuild();
}

void CLinkToolBar::SetMultiLine(bool on) {
    m_multiLine = on;
    m_strip->multiLine = on;
    m_strip->Place();
    m_strip->updateGeometry();
}

QToolButton* CLinkToolBar::Button(int position) const {
    return position >= 0 && position < int(m_strip->buttons.size()) ? m_strip->buttons[size_t(position)]
                                                                    : nullptr;
}

int CLinkToolBar::ButtonCount() const {
    return int(m_strip->buttons.size());
}

void CLinkToolBar::Rebuild() {
    ++m_generation;
    for (QToolButton* b : m_strip->buttons)
        delete b;
    m_strip->buttons.clear();
    const QList<LinkItem>& items = m_links.Items();
    for (int i = 0; i < items.size(); ++i) {
        const LinkItem& item = items[i];
        auto* b = new QToolButton(m_strip);
        b->setAutoRaise(true);
        b->setIconSize(QSize(16, 16));
        b->setIcon(CLinkCommands::PlaceholderIcon(item));
        b->setText(PathCodec::DisplayForm(item.name));
        b->setToolButtonStyle(m_showText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        b->setToolTip(links::BarToolTip(item, !m_showText));
        b->setStatusTip(links::ShownPath(item.path));
        b->setProperty("commandId", links::kCommandFirst + i);
        b->setAcceptDrops(false); // drops are the bar's
        connect(b, &QToolButton::clicked, this, [this, i] { m_links.Open(i, this); });
        m_strip->buttons.push_back(b);
        b->show();
    }
    m_strip->Place();
    m_strip->updateGeometry();
    LoadIcons();
}

void CLinkToolBar::LoadIcons() {
    QList<QPair<int, QPair<QString, int>>> wanted;
    const QList<LinkItem>& items = m_links.Items();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].iconFile.contains(u'/'))
            wanted.append({i, {items[i].iconFile, items[i].iconIndex}});
    const quint64 generation = m_generation;
    if (wanted.isEmpty()) {
        emit iconsLoaded(generation);
        return;
    }
    QPointer<CLinkToolBar> self(this);
    detached::Run([self, generation, wanted] {
        QList<QPair<int, QImage>> images;
        for (const auto& w : wanted)
            images.append({w.first, CLinkCommands::ReadIconImage(w.second.first, w.second.second)});
        detached::PostToUi([self, generation, images] {
            if (self)
                self->OnIcons(generation, images);
        });
    });
}

void CLinkToolBar::OnIcons(quint64 generation, const QList<QPair<int, QImage>>& images) {
    if (generation != m_generation)
        return; // the bar was built again meanwhile
    for (const auto& [position, image] : images)
        if (QToolButton* b = Button(position); b && !image.isNull())
            b->setIcon(QIcon(QPixmap::fromImage(image)));
    emit iconsLoaded(generation);
}

CLinkToolBar::DropTarget CLinkToolBar::TargetAt(const QPoint& pos) const {
    DropTarget t;
    const QPoint p = m_strip->mapFrom(this, pos);
    const QList<LinkItem>& items = m_links.Items();
    for (int i = 0; i < ButtonCount() && i < items.size(); ++i) {
        QToolButton* b = Button(i);
        if (!b->isVisible())
            continue;
        const QRect r = b->geometry();
        if (!r.contains(p))
            continue;
        // The outer quarters of a button are the places between the buttons.
        const int edge = std::max(3, r.width() / 5);
        if (p.x() < r.left() + edge || p.x() > r.right() - edge) {
            t.kind = DropTarget::Insert;
            t.position = p.x() < r.left() + edge ? i : i + 1;
            return t;
        }
        const auto id = links::Resolve(items[i].path);
        if (id && id->IsFs() && fs::IsDir(id->path())) {
            t.kind = DropTarget::Folder;
            t.path = id->path();
        } else if (id && id->IsFs() && launcher::IsProgramFile(id->path())) {
            t.kind = DropTarget::Program;
            t.path = id->path();
        } else {
            return t; // a virtual folder or a document: nothing to drop into
        }
        t.position = i;
        return t;
    }
    t.kind = DropTarget::Insert;
    t.position = int(items.size());
    for (int i = 0; i < ButtonCount(); ++i)
        if (Button(i)->isVisible() && p.x() < Button(i)->geometry().left() &&
            p.y() < Button(i)->geometry().bottom()) {
            t.position = i;
            break;
        }
    return t;
}

QString CLinkToolBar::HintFor(const DropTarget& t, bool copy, const QList<LinkItem>& items) {
    switch (t.kind) {
    case DropTarget::Folder:
        return QStringLiteral("%1: '%2'")
            .arg(copy ? QStringLiteral("복사") : QStringLiteral("이동"), PathCodec::DisplayForm(t.path));
    case DropTarget::Program:
        return QStringLiteral("프로그램 연동: '%1'").arg(PathCodec::DisplayForm(t.path));
    case DropTarget::Insert:
        if (t.position >= items.size())
            return QStringLiteral("연결 항목을 맨 뒤에 추가합니다.");
        return QStringLiteral("%1번 째에 연결 항목을 삽입합니다.").arg(t.position + 1);
    case DropTarget::None:
        break;
    }
    return {};
}

void CLinkToolBar::dragEnterEvent(QDragEnterEvent* event) {
    if (filecmd::ReadMimeData(event->mimeData()).IsEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CLinkToolBar::dragMoveEvent(QDragMoveEvent* event) {
    const DropTarget t = TargetAt(event->position().toPoint());
    const bool copy = event->modifiers() & Qt::ControlModifier;
    m_strip->insertMark = -1;
    switch (t.kind) {
    case DropTarget::Folder:
        event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
        break;
    case DropTarget::Program:
        event->setDropAction(Qt::LinkAction);
        event->accept();
        break;
    case DropTarget::Insert: {
        event->setDropAction(Qt::LinkAction);
        event->accept();
        QToolButton* b = Button(t.position);
        QToolButton* last = Button(ButtonCount() - 1);
        m_strip->insertMark = b ? b->geometry().left() : last ? last->geometry().right() + 1 : 1;
        break;
    }
    case DropTarget::None:
        event->ignore();
        break;
    }
    m_strip->update();
    emit hint(HintFor(t, copy, m_links.Items()));
}

void CLinkToolBar::dragLeaveEvent(QDragLeaveEvent*) {
    m_strip->insertMark = -1;
    m_strip->update();
    emit hint(QString());
}

void CLinkToolBar::dropEvent(QDropEvent* event) {
    m_strip->insertMark = -1;
    m_strip->update();
    emit hint(QString());
    const QStringList paths = filecmd::ReadMimeData(event->mimeData()).paths;
    const DropTarget t = TargetAt(event->position().toPoint());
    if (paths.isEmpty() || t.kind == DropTarget::None) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    switch (t.kind) {
    case DropTarget::Folder:
        if (event->modifiers() & Qt::ControlModifier)
            IFileOperationSink::Current().Copy(paths, t.path);
        else
            IFileOperationSink::Current().Move(paths, t.path);
        break;
    case DropTarget::Program:
        // One run per item, the item's path its one argument (no shell, no quoting), in the
        // item's folder (a folder in itself).
        for (const QString& p : paths)
            launcher::ILauncher::Current().Run(t.path, {p}, fs::IsDir(p) ? p : fs::Parent(p));
        break;
    case DropTarget::Insert: {
        // Each item in turn at the place; the bar is built again after each one added.
        int at = t.position;
        QPointer<CLinkToolBar> self(this);
        for (const QString& p : paths) {
            const int r = m_links.Add(ns::ItemIdList::FromPath(p), at, this);
            if (!self || r < 0)
                break;
            if (r > 0)
                ++at;
        }
        break;
    }
    case DropTarget::None:
        break;
    }
}

void CLinkToolBar::contextMenuEvent(QContextMenuEvent* event) {
    emit menuRequested(event->globalPos());
    event->accept();
}

void CLinkToolBar::resizeEvent(QResizeEvent* event) {
    QToolBar::resizeEvent(event);
    m_strip->Place();
}
