#pragma once

#include "pictures/CPicConverter.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

// "색상수": the colour depth a picture takes when the output format cannot hold its colours:
// binary with a dither, grey levels, a number of colours, or true colour. "적용(&P)" answers for
// this picture, "모두 적용(&A)" for the rest of the run, "취소(&C)" ends the run. UI thread.
class CPicConClrDlg : public QDialog {
    Q_OBJECT
public:
    CPicConClrDlg(const QString& path, const DepthChoice& remembered, QWidget* parent = nullptr);

    DepthChoice Choice() const;
    QRadioButton* KindButton(int kind) const { return m_kinds[kind]; }
    QComboBox* List(int kind) const { return m_lists[kind]; }

    // Shows the dialog for path; nothing when cancelled.
    static std::optional<DepthChoice> Ask(const QString& path, DepthChoice& remembered, QWidget* parent);

private:
    void UpdateEnabled();

    QRadioButton* m_kinds[4];
    QComboBox* m_lists[3];
    bool m_all = false;
};
