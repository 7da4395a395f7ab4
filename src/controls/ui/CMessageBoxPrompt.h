#pragma once

#include "platform/IPrompt.h"

class QWidget;

// The prompt of a running program: QMessageBox with the program's Korean texts. UI thread only.
class CMessageBoxPrompt : public IPrompt {
public:
    explicit CMessageBoxPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    Answer Ask(const QString& text, Buttons buttons, Icon icon, bool stayOnTop = false) override;
    int Choose(const QString& text, const QStringList& labels, Icon icon) override;

private:
    QWidget* m_parent;
};
