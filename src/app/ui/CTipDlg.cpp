/*
 * Lays out one tip with its position in the order, a button for the next tip and a start-up check
 * box. The constructor loads the tip state and the flag from the profile, moving on changes only
 * the copy in memory, and done() writes both back. The profile is held by reference, so it must
 * outlive the dialog.
 */
#include "CTipDlg.h"

#include "platform/Profile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("FrameWnd");
const QString kTip = QStringLiteral("Tip");
const QString kStartup = QStringLiteral("Tip, Startup");
} // namespace

bool CTipDlg::ShowAtStartup(const Profile& profile) {
    // The stored flag means "do not show", so a profile without it gives 0 and the dialog appears.
    return profile.GetInt(kSection, kStartup, 0) == 0;
}

CTipDlg::CTipDlg(Profile& profile, QWidget* parent) : QDialog(parent), m_profile(profile) {
    setWindowTitle(QStringLiteral("오늘의 팁"));
    m_state = TipState::FromProfileValue(profile.GetBinary(kSection, kTip));

    auto* heading = new QLabel(QStringLiteral("알고 계십니까?"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    m_number = new QLabel;
    m_number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(m_number);

    m_text = new QLabel;
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The window takes its size from the layout, so this minimum keeps a short tip from shrinking
    // it.
    m_text->setMinimumSize(420, 110);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setBackgroundRole(QPalette::Base);
    frame->setAutoFillBackground(true);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(14, 12, 14, 12);
    frameLayout->addLayout(top);
    frameLayout->addWidget(m_text, 1);

    m_noStartup = new QCheckBox(QStringLiteral("프로그램 시작시 띄우지 않기"));
    m_noStartup->setChecked(!ShowAtStartup(profile));

    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    auto* next = buttons->addButton(QStringLiteral("다음 팁 >>"), QDialogButtonBox::ActionRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(next, &QPushButton::clicked, this, &CTipDlg::ShowNextTip);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_noStartup);
    bottom->addStretch();
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(bottom);
    // Nothing in it gains from a larger window; a fixed size also keeps window managers from
    // adding a resize handle under the buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    UpdateText();
}

void CTipDlg::ShowNextTip() {
    m_state.Advance();
    UpdateText();
}

void CTipDlg::UpdateText() {
    m_text->setText(TipState::Text(m_state.CurrentTip()));
    // The index counts from 0, so the first position reads as 1.
    m_number->setText(QStringLiteral("%1 / %2").arg(m_state.index + 1).arg(TipState::Count));
}

// Both accept() and reject() end here, so Escape saves the check box and the advanced state just
// as the OK button does.
void CTipDlg::done(int result) {
    m_state.Advance();
    m_profile.SetBinary(kSection, kTip, m_state.Serialize());
    m_profile.SetInt(kSection, kStartup, m_noStartup->isChecked() ? 1 : 0);
    m_profile.Sync();
    // Last, because it hides the dialog and emits finished(): a handler then finds the profile
    // already written.
    QDialog::done(result);
}
