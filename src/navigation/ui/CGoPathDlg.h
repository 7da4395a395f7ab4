#pragma once

#include "platform/namespace/ItemIdList.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;

// "경로 이동": asks for a path to open in the active pane, offering the last 20 paths typed or
// chosen (profile section "Settings\GoPath", values "Path00".."Path19", newest first; a path may
// stand there twice). Modal. UI thread.
class CGoPathDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 512;

    explicit CGoPathDlg(QWidget* parent = nullptr);

    // Runs the dialog; the confirmed text, nullopt when cancelled.
    static std::optional<QString> Ask(QWidget* parent);

    // Writes the history (the text on top) and ends with OK.
    void accept() override;

    const QString& Text() const { return m_text; }
    QComboBox* Combo() const { return m_combo; }

    // Where a confirmed text leads, read as the address bar reads a location (a path, "~", a path
    // relative to base, a virtual folder's name): the folder to open and, when the text names a
    // file, that file (to be selected there). nullopt when it names nothing that exists.
    struct Target {
        ns::ItemIdList folder;
        QString selectPath;
    };
    static std::optional<Target> Resolve(const QString& text, const ns::ItemIdList& base);

private:
    QStringList m_history;
    QString m_text;
    QComboBox* m_combo = nullptr;
};
