#pragma once

#include "platform/fileop/IFileOpUi.h"

#include <QString>

// The Korean texts of the file-operation windows, in one place.
namespace fileoptexts {

QString ProgressTitle(std::uint32_t kind, bool toTrash);
QString Scanning();   // "항목을 세는 중..."
QString Cancelling(); // "취소하는 중..."
QString Counts(qint64 done, qint64 total);
QString Bytes(qint64 done, qint64 total);
QString Cancel(); // "취소"

QString QuestionTitle(const fileop::FileOpQuestion& q);
QString QuestionText(const fileop::FileOpQuestion& q);

// Button texts by question kind.
QString YesButton(fileop::FileOpQuestion::Kind kind);
QString YesToAllButton(fileop::FileOpQuestion::Kind kind);
QString NoButton(fileop::FileOpQuestion::Kind kind);
QString NoToAllButton(fileop::FileOpQuestion::Kind kind);
QString RetryButton();

} // namespace fileoptexts
