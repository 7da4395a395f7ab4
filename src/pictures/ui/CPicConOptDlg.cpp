/*
 * Builds a dialog from the option groups of one output format and copies the values back on
 * accept. The constructor creates widgets only for the group numbers that
 * CPicConverter::OptionGroups returns and leaves the other pointers null; accept reads those null
 * pointers as "not shown" and keeps the matching fields. m_params, m_lossless and m_transparent
 * start with the caller's values and change only in accept, so after a cancel the getters return
 * what was passed in.
 */
#include "CPicConOptDlg.h"

#include "pictures/CPicConverter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// TIFF compression values by list entry: None, Packbits, LZW, CCITT G3, CCITT G3-2D, CCITT G4.
constexpr int kTiffValues[] = {0, 1, 2, 7, 8, 9};
} // namespace

// Reads the same group list as the constructor, so the caller's options button and the content of
// the dialog agree.
bool CPicConOptDlg::HasOptions(int formatIndex) {
    return !CPicConverter::OptionGroups(formatIndex).isEmpty();
}

CPicConOptDlg::CPicConOptDlg(const SaveParams& params, int losslessOption, int transparentIndex,
                             QWidget* parent)
    : QDialog(parent), m_params(params), m_lossless(losslessOption), m_transparent(transparentIndex),
      m_groups(CPicConverter::OptionGroups(params.formatIndex)) {
    setWindowTitle(QStringLiteral("포멧 옵션"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(7);
    // Adds an untitled frame to the dialog's column and returns the row inside it. The layout
    // makes the dialog the owner of the frame, so nothing has to be deleted by hand.
    auto box = [&](const QString& title) {
        auto* g = new QGroupBox(title);
        layout->addWidget(g);
        return new QHBoxLayout(g);
    };
    // The boxes appear in the order of the group list. A number without a case adds nothing.
    for (int group : m_groups) {
        switch (group) {
        case 1:
            m_interlace = new QCheckBox(QStringLiteral("인터레이스"));
            m_interlace->setObjectName(QStringLiteral("interlace"));
            m_interlace->setChecked(params.interlaced);
            box(QString())->addWidget(m_interlace);
            break;
        case 2: {
            QHBoxLayout* row = box(QString());
            m_useTransparent = new QCheckBox(QStringLiteral("팔레트에 투명도 설정:"));
            m_useTransparent->setObjectName(QStringLiteral("transparent"));
            m_transparentIndex = new QSpinBox;
            m_transparentIndex->setRange(0, 255);
            // A negative index means no transparency: -1 gives an unchecked box and a disabled
            // number showing 0, while 5 gives a checked box and an enabled 5.
            m_useTransparent->setChecked(transparentIndex >= 0);
            m_transparentIndex->setValue(std::max(0, transparentIndex));
            m_transparentIndex->setEnabled(transparentIndex >= 0);
            // Connected after setChecked, so the first enabled state has to be set by hand above;
            // from here on the check box drives it.
            connect(m_useTransparent, &QCheckBox::toggled, m_transparentIndex, &QWidget::setEnabled);
            row->addWidget(m_useTransparent);
            row->addWidget(m_transparentIndex);
            row->addStretch();
            break;
        }
        case 3:
            m_progressive = new QCheckBox(QStringLiteral("프로그레시브"));
            m_progressive->setObjectName(QStringLiteral("progressive"));
            m_progressive->setChecked(params.progressive);
            box(QString())->addWidget(m_progressive);
            break;
        case 4:
            m_losslessBox = new QCheckBox(QStringLiteral("무손실 압축"));
            m_losslessBox->setObjectName(QStringLiteral("lossless"));
            m_losslessBox->setChecked(losslessOption != 0);
            box(QString())->addWidget(m_losslessBox);
            break;
        case 5: {
            QHBoxLayout* row = box(QString());
            m_quality = new QSlider(Qt::Horizontal);
            m_quality->setRange(0, 100);
            m_quality->setTickInterval(10);
            m_quality->setTickPosition(QSlider::TicksBelow);
            m_qualityNumber = new QSpinBox;
            m_qualityNumber->setObjectName(QStringLiteral("quality"));
            m_qualityNumber->setRange(0, 100);
            m_quality->setValue(std::clamp(params.quality, 0, 100));
            m_qualityNumber->setValue(std::clamp(params.quality, 0, 100));
            // The slider and the number drive each other. This does not loop, because both emit
            // valueChanged only when the value really changes.
            connect(m_quality, &QSlider::valueChanged, m_qualityNumber, &QSpinBox::setValue);
            connect(m_qualityNumber, &QSpinBox::valueChanged, m_quality, &QSlider::setValue);
            row->addWidget(new QLabel(QStringLiteral("품질:")));
            row->addWidget(m_quality, 1);
            row->addWidget(m_qualityNumber);
            break;
        }
        case 6: {
            QHBoxLayout* row = box(QString());
            m_tiff = new QComboBox;
            m_tiff->setObjectName(QStringLiteral("tiffCompression"));
            m_tiff->addItems({"None", "Packbits", "LZW", "CCITT G3", "CCITT G3-2D", "CCITT G4"});
            // Finds the list entry for the stored value: 7 is at position 3, so "CCITT G3" is
            // selected. A value missing from kTiffValues leaves entry 0, "None". The texts above
            // and kTiffValues must keep the same order and length.
            int entry = 0;
            for (int i = 0; i < 6; ++i)
                if (kTiffValues[i] == params.compression)
                    entry = i;
            m_tiff->setCurrentIndex(entry);
            row->addWidget(new QLabel(QStringLiteral("압축옵션:")));
            row->addWidget(m_tiff, 1);
            break;
        }
        case 7: {
            QHBoxLayout* row = box(QString());
            m_level = new QSpinBox;
            m_level->setObjectName(QStringLiteral("level"));
            m_level->setRange(1, 7);
            // A level outside 1 to 7 is shown at the nearest end, and accepting then stores that
            // end: 0 becomes 1.
            m_level->setValue(std::clamp(params.compressionLevel, 1, 7));
            row->addWidget(new QLabel(QStringLiteral("압축레벨:")));
            row->addWidget(m_level);
            row->addStretch();
            break;
        }
        case 8:
            m_rle = new QCheckBox(QStringLiteral("RLE 압축"));
            m_rle->setObjectName(QStringLiteral("rle"));
            // Uses the compression field that the TIFF list also uses, here with 1 for RLE and 0
            // for none. Other values show as unchecked.
            m_rle->setChecked(params.compression == 1);
            box(QString())->addWidget(m_rle);
            break;
        default:
            break;
        }
    }
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPicConOptDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPicConOptDlg::reject);
    layout->addStretch();
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

// A field is written only if its widget exists, so parameters of groups that are not shown reach
// the caller unchanged.
void CPicConOptDlg::accept() {
    if (m_interlace)
        m_params.interlaced = m_interlace->isChecked();
    if (m_useTransparent) {
        // Kept and shown again, but not handed to the encoder (as the lossless choice).
        m_transparent = m_useTransparent->isChecked() ? m_transparentIndex->value() : -1;
    }
    if (m_progressive)
        m_params.progressive = m_progressive->isChecked();
    if (m_losslessBox) {
        // Goes to m_lossless rather than into m_params, so the caller has to fetch it with
        // LosslessOption.
        m_lossless = m_losslessBox->isChecked() ? 1 : 0;
    }
    // Reading the number alone is enough, since the slider mirrors it. The value passes through
    // TypedQuality, so the stored quality comes from that function and not straight from the box.
    if (m_qualityNumber)
        m_params.quality = CPicConverter::TypedQuality(m_qualityNumber->value());
    // The reverse of the lookup in the constructor: entry 4 stores 8. The clamp keeps the array
    // index valid even when the list has no current entry and returns -1.
    if (m_tiff)
        m_params.compression = kTiffValues[std::clamp(m_tiff->currentIndex(), 0, 5)];
    if (m_level)
        m_params.compressionLevel = m_level->value();
    // Writes the same field as the TIFF list; if a format had both groups, this later write would
    // win.
    if (m_rle)
        m_params.compression = m_rle->isChecked() ? 1 : 0;
    // Comes last because it closes the dialog as accepted, and the caller reads the getters right
    // after exec returns.
    QDialog::accept();
}
