/*
 * Asks how to reduce a picture's colours and returns the answer as a DepthChoice. The constructor
 * builds four rows, one for each kind, and preselects the remembered one; UpdateEnabled leaves
 * only the chosen row's list usable. Ask runs the dialog and reads Choice after it is accepted.
 * Row numbers and list positions are passed on unchanged, so they must agree with what DepthChoice
 * expects.
 */
#include "CPicConClrDlg.h"

#include "platform/PathCodec.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CPicConClrDlg::CPicConClrDlg(const QString& path, const DepthChoice& remembered, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("색상수"));
    auto* file = new QLabel(PathCodec::DisplayForm(path));
    file->setWordWrap(true);
    file->setObjectName(QStringLiteral("path"));
    const char* labels[4] = {"바이너리(&B):", "흑백(&G):", "컬러(&C):", "트루 컬러(&T)"};
    // Positions matter here, not texts: DepthChoice turns the index into a library mode. Inserting
    // or reordering an entry needs the same change in ColourMode or DitherMode.
    const QStringList entries[3] = {
        {QStringLiteral("Pattern dithering"), QStringLiteral("HalfTone 45 dithering"),
         QStringLiteral("HalfTone 90 dithering"), QStringLiteral("Floyd-Steinberg dithering")},
        {"4", "8", "16", "32", "64", "128", "256"},
        {"8", "16", "32", "64", "128", "216", "256"},
    };
    auto* group = new QButtonGroup(this);
    auto* grid = new QGridLayout;
    for (int k = 0; k < 4; ++k) {
        m_kinds[k] = new QRadioButton(QString::fromUtf8(labels[k]));
        m_kinds[k]->setObjectName(QStringLiteral("kind%1").arg(k));
        // The button's id is the kind, and the group makes the four choices exclusive.
        group->addButton(m_kinds[k], k);
        grid->addWidget(m_kinds[k], k, 0);
        // True colour has nothing to choose, so m_lists has no entry for k = 3 and must not be
        // indexed with it.
        if (k < 3) {
            m_lists[k] = new QComboBox;
            m_lists[k]->setObjectName(QStringLiteral("list%1").arg(k));
            m_lists[k]->addItems(entries[k]);
            // The others start at their first (binary) or last entry.
            m_lists[k]->setCurrentIndex(k == 0 ? 0 : int(entries[k].size()) - 1);
            grid->addWidget(m_lists[k], k, 1);
        }
    }
    // Out-of-range remembered values are pulled to the nearest entry, so a button is checked from
    // the start.
    const int kind = std::clamp(remembered.kind, 0, 3);
    m_kinds[kind]->setChecked(true);
    if (kind < 3)
        m_lists[kind]->setCurrentIndex(std::clamp(remembered.index, 0, m_lists[kind]->count() - 1));
    // Connected after the lists exist and the first button is checked. A change of choice toggles
    // two buttons and so updates twice, the last time with the final state.
    connect(group, &QButtonGroup::idToggled, this, [this] { UpdateEnabled(); });

    auto* apply = new QPushButton(QStringLiteral("적용(&P)"));
    apply->setObjectName(QStringLiteral("apply"));
    apply->setDefault(true);
    auto* all = new QPushButton(QStringLiteral("모두 적용(&A)"));
    all->setObjectName(QStringLiteral("applyAll"));
    auto* cancel = new QPushButton(QStringLiteral("취소"));
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(all, &QPushButton::clicked, this, [this] {
        // Set before accepting, because Choice copies it into applyToAll once the dialog has
        // closed.
        m_all = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(all);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    UpdateEnabled();
}

void CPicConClrDlg::UpdateEnabled() {
    for (int k = 0; k < 3; ++k)
        m_lists[k]->setEnabled(m_kinds[k]->isChecked());
}

DepthChoice CPicConClrDlg::Choice() const {
    DepthChoice c;
    for (int k = 0; k < 4; ++k)
        if (m_kinds[k]->isChecked())
            c.kind = k;
    // True colour has no list; its index of 0 is ignored by ColourMode and DitherMode.
    c.index = c.kind < 3 ? m_lists[c.kind]->currentIndex() : 0;
    c.applyToAll = m_all;
    return c;
}

std::optional<DepthChoice> CPicConClrDlg::Ask(const QString& path, DepthChoice& remembered, QWidget* parent) {
    CPicConClrDlg dlg(path, remembered, parent);
    // Cancelling leaves remembered untouched.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // Stored for a single "apply" too, so the next question opens with the last answer. Whether it
    // covers the rest of the run is carried by applyToAll, which the constructor does not read
    // back.
    remembered = dlg.Choice();
    return remembered;
}
