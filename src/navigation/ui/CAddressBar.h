#pragma once

#include "platform/namespace/ItemIdList.h"

#include <QComboBox>

#include <optional>

// The address bar of a pane, in its first, small form: an editable box that shows the folder of
// the pane (its path, or the name of a virtual folder) and hands a typed or chosen location to
// the pane. The drop-down keeps the folders shown in this pane, most recent first. UI thread.
class CAddressBar : public QComboBox {
    Q_OBJECT
public:
    explicit CAddressBar(QWidget* parent = nullptr);

    // Shows folder (after the pane entered it).
    void SetFolder(const ns::ItemIdList& folder, const QString& displayName);
    const ns::ItemIdList& Folder() const { return m_folder; }

    // The text of a location as the bar shows it.
    static QString TextOf(const ns::ItemIdList& folder, const QString& displayName);
    // Turns what the user typed into a location: a path ("~" is the home folder, a lone "\" is
    // "/", a relative path is taken inside 'base'), a "::{GUID}" name, or a virtual folder's
    // name. nullopt when it names nothing.
    static std::optional<ns::ItemIdList> Parse(const QString& text, const ns::ItemIdList& base);

    static constexpr int kMaxItems = 20;

signals:
    // The user asked for a location (Enter or a drop-down entry). text is what was typed.
    void locationEntered(const ns::ItemIdList& folder, const QString& text);
    // Enter on a text that names nothing.
    void locationInvalid(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Submit(const QString& text);
    ns::ItemIdList m_folder;
    QString m_shown;
};
