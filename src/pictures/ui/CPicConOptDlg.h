#pragma once

#include "pictures/CImageLib.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSlider;
class QSpinBox;

// "포멧 옵션": the options of one output format, only the groups that format has (interlace,
// palette transparency, progressive, lossless, quality, TIFF compression, compression level, RLE),
// stacked from the top. "확인" stores only the shown groups' fields. UI thread.
class CPicConOptDlg : public QDialog {
    Q_OBJECT
public:
    // losslessOption and transparentIndex are kept by the conversion dialog between uses.
    CPicConOptDlg(const SaveParams& params, int losslessOption, int transparentIndex,
                  QWidget* parent = nullptr);

    SaveParams Params() const { return m_params; }
    int LosslessOption() const { return m_lossless; }
    int TransparentIndex() const { return m_transparent; }
    void accept() override;

    // True when the format has options at all.
    static bool HasOptions(int formatIndex);

private:
    SaveParams m_params;
    int m_lossless;
    int m_transparent;
    QList<int> m_groups;
    QCheckBox* m_interlace = nullptr;
    QCheckBox* m_useTransparent = nullptr;
    QSpinBox* m_transparentIndex = nullptr;
    QCheckBox* m_progressive = nullptr;
    QCheckBox* m_losslessBox = nullptr;
    QSlider* m_quality = nullptr;
    QSpinBox* m_qualityNumber = nullptr;
    QComboBox* m_tiff = nullptr;
    QSpinBox* m_level = nullptr;
    QCheckBox* m_rle = nullptr;
};
