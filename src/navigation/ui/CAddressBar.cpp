#include "CAddressBar.h"

#include "platform/Fs.h"
#include "platform/namespace/NsFolder.h"

#include <QAbstractItemView>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

CAddressBar::CAddressBar(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("AddressBar"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(kMaxItems);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    lineEdit()->setClearButtonEnabled(false);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QString parsing = itemData(index).toString();
        bool ok = false;
        const ns::ItemIdList id = ns::ItemIdList::FromParsingName(parsing, &ok);
        if (ok)
            emit locationEntered(id, itemText(index));
    });
}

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
        Submit(currentText());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        setEditText(m_shown);
        return;
    }
    QComboBox::keyPressEvent(event);
}
