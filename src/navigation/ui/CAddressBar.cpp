#include "CAddressBar.h"

#include "platform/Fs.h"
#include "platform/namespace/NsFolder.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QStringListModel>
#include <QStyle>
#include <QThreadPool>

CAddressBar::CAddressBar(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("AddressBar"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(kMaxItems);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    lineEdit()->setClearButtonEnabled(false);

    // The combo box's own completer fills in the rest of a matching entry as the user types, and
    // its line edit picks an entry that matches the text when editing ends; either would take the
    // user somewhere not typed. Suggestions come from a pop-up instead, and only Enter or a choice
    // in the drop-down goes anywhere.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    m_suggestions = new QStringListModel(this);
    m_completer = new QCompleter(m_suggestions, this);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseSensitive); // paths are
    m_completer->setModelSorting(QCompleter::UnsortedModel);
    m_completer->setMaxVisibleItems(12);
    lineEdit()->setCompleter(m_completer);
    // Keys pressed in the pop-up come to the bar itself, so that Enter is handled in one place.
    m_completer->setWidget(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CAddressBar::OnTextEdited);

    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QString parsing = itemData(index).toString();
        bool ok = false;
        const ns::ItemIdList id = ns::ItemIdList::FromParsingName(parsing, &ok);
        if (ok)
            emit locationEntered(id, itemText(index));
    });
}

CAddressBar::~CAddressBar() = default;

QString CAddressBar::TextOf(const ns::ItemIdList& folder, const QString& displayName) {
    return folder.IsFs() ? folder.path() : displayName;
}

std::optional<ns::ItemIdList> CAddressBar::Parse(const QString& typed, const ns::ItemIdList& base) {
    QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    for (ns::Root r :
         {ns::Root::Desktop, ns::Root::Documents, ns::Root::Computer, ns::Root::Network, ns::Root::Trash})
        if (text == ns::VirtualDisplayName(r))
            return r == ns::Root::Desktop ? ns::ItemIdList::Desktop() : ns::ItemIdList::Virtual(r);
    if (text == QLatin1String("\\"))
        text = QStringLiteral("/");
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        text = QDir::homePath() + text.mid(1);
    if (text.startsWith(QLatin1String("::{"))) {
        bool ok = false;
        const ns::ItemIdList id = ns::ItemIdList::FromParsingName(text, &ok);
        return ok ? std::optional(id) : std::nullopt;
    }
    if (!fs::IsAbsolute(text)) {
        if (!base.IsFs())
            return std::nullopt;
        text = fs::Join(base.path(), text);
    }
    // A typed "\\" is a separator too, unless the path names an item as it is.
    const QString asIs = fs::Clean(text);
    return ns::ItemIdList::FromPath(!text.contains(u'\\') || fs::Exists(asIs) ? asIs : fs::CleanTyped(text));
}

void CAddressBar::SetFolder(const ns::ItemIdList& folder, const QString& displayName) {
    m_folder = folder;
    m_shown = TextOf(folder, displayName);
    const QString parsing = folder.ParsingName();
    const int existing = findData(parsing);
    if (existing >= 0)
        removeItem(existing);
    insertItem(0, m_shown, parsing);
    while (count() > kMaxItems)
        removeItem(count() - 1);
    setCurrentIndex(0);
    setEditText(m_shown);
    lineEdit()->setCursorPosition(0);
}

QString CAddressBar::FolderToList(const QString& typed, const ns::ItemIdList& base) {
    const QString text = typed.trimmed();
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash < 0)
        return base.IsFs() && !text.startsWith(u'~') && !text.startsWith(QLatin1String("::")) ? base.path()
                                                                                              : QString();
    QString folder = text.left(slash + 1);
    if (folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    if (!fs::IsAbsolute(folder)) {
        if (!base.IsFs())
            return {};
        folder = fs::Join(base.path(), folder);
    }
    return fs::Clean(folder);
}

QStringList CAddressBar::Suggestions() const {
    return m_suggestions->stringList();
}

void CAddressBar::OnTextEdited(const QString& text) {
    const QString folder = FolderToList(text, m_folder);
    if (folder != m_listedFolder) {
        m_listedFolder = folder;
        m_folderNames.clear();
        if (!folder.isEmpty())
            ListFolder(folder);
    }
    UpdateSuggestions(false);
}

void CAddressBar::ListFolder(const QString& folder) {
    const quint64 generation = ++m_listGeneration;
    QPointer<CAddressBar> self(this);
    // On a pool thread: a network or sleeping disk may take long to list. The answer comes back
    // through the application object, and is dropped when the bar is gone or has moved on.
    QThreadPool::globalInstance()->start([self, generation, folder] {
        QStringList names;
        fs::ListDir(folder, [&names](const fs::DirEntry& e) {
            if (e.st.IsDirLike())
                names.append(e.name);
            return names.size() < kMaxFolderNames;
        });
        names.sort(Qt::CaseInsensitive);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, folder, names] {
                if (self)
                    self->OnFolderListed(generation, folder, names);
            },
            Qt::QueuedConnection);
    });
}

void CAddressBar::OnFolderListed(quint64 generation, const QString& folder, const QStringList& names) {
    if (generation != m_listGeneration || folder != m_listedFolder)
        return;
    m_folderNames = names;
    UpdateSuggestions(hasFocus());
    emit suggestionsReady();
}

void CAddressBar::UpdateSuggestions(bool show) {
    // The folder names follow the text as typed ("~/Do" offers "~/Documents", "sub/x" offers
    // "sub/xyz"); hidden folders only once the name typed starts with ".".
    const QString text = lineEdit()->text();
    const qsizetype slash = text.lastIndexOf(u'/');
    const QString typedFolder = text.left(slash + 1);
    const QString typedName = text.mid(slash + 1);
    const bool hidden = typedName.startsWith(u'.');
    QStringList list;
    QSet<QString> seen;
    for (int i = 0; i < count(); ++i) {
        const QString entry = itemText(i);
        if (!seen.contains(entry)) {
            seen.insert(entry);
            list.append(entry);
        }
    }
    if (!m_listedFolder.isEmpty()) {
        for (const QString& name : m_folderNames) {
            if (!name.startsWith(typedName) || (name.startsWith(u'.') && !hidden))
                continue;
            const QString entry = typedFolder + name;
            if (!seen.contains(entry)) {
                seen.insert(entry);
                list.append(entry);
            }
        }
    }
    if (list == m_suggestions->stringList())
        return;
    m_suggestions->setStringList(list);
    if (!show)
        return;
    m_completer->setCompletionPrefix(text);
    if (m_completer->completionCount() > 0)
        m_completer->complete();
    else
        m_completer->popup()->hide();
}

void CAddressBar::Submit(const QString& text) {
    if (text.trimmed() == m_shown) {
        emit locationEntered(m_folder, text);
        return;
    }
    const auto id = Parse(text, m_folder);
    if (!id) {
        emit locationInvalid(text);
        return;
    }
    emit locationEntered(*id, text);
}

void CAddressBar::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !view()->isVisible()) {
        // The text as it stands: what was typed, or the suggestion the user moved to. Accepted,
        // so that the pop-up does not complete anything after it.
        event->accept();
        m_completer->popup()->hide();
        Submit(lineEdit()->text());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_completer->popup()->hide();
        setEditText(m_shown);
        return;
    }
    QComboBox::keyPressEvent(event);
}
