#pragma once

#include "tools/TextOut.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;

// "텍스트 파일로 내보내기": writes the names or paths of the items handed over by the file list into
// a text file (textout::Export), with the six options and a separator. The file is written whole,
// an existing one only after a question; a file that cannot be written is said so and the dialog
// stays. Modal; UI thread.
class CTextOutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxPath = 256;
    static constexpr int kMaxSeparator = 30;

    // items: full paths in the list's order; output: the proposed file.
    CTextOutDlg(const QStringList& items, const QString& output, QWidget* parent = nullptr);

    // The options as the fields say (the list's display options added).
    textout::Options Options() const;
    // "확인": checks the path, asks before replacing, writes; closes when the file was written.
    void accept() override;

    // Tests answer the save dialog of "찾아보기" through this.
    std::function<QString(const QString& proposed)> browse;

    QLineEdit* PathEdit() const { return m_path; }
    QCheckBox* FilesOnlyBox() const { return m_filesOnly; }
    QCheckBox* ExtensionBox() const { return m_extension; }
    QCheckBox* PathBox() const { return m_withPath; }
    QCheckBox* PerLineBox() const { return m_perLine; }
    QCheckBox* DetailsBox() const { return m_details; }
    QCheckBox* SeparatorBox() const { return m_useSeparator; }
    QLineEdit* SeparatorEdit() const { return m_separator; }
    void Browse();

private:
    QStringList m_items;
    QLineEdit* m_path;
    QCheckBox* m_filesOnly;
    QCheckBox* m_extension;
    QCheckBox* m_withPath;
    QCheckBox* m_perLine;
    QCheckBox* m_details;
    QCheckBox* m_useSeparator;
    QLineEdit* m_separator;
};
