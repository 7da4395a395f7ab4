#pragma once

#include "rename/RenameFormat.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

// Batch creation of new, empty items ("일괄적 새로 만들기"): the names come from one format of the
// rename tool's codes and a running number. Planning is a pure function (the clock comes in), so
// that every name is known to be good before the first item is made; creating never replaces
// anything (mkdir, and open with O_EXCL): an existing item of the name is skipped. UI thread or any.
namespace newitems {

constexpr int kMaxItems = 1000;
constexpr std::uint64_t kMaxNumber = 999999999; // what the number fields take

struct Params {
    QString format;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t count = 0;
    std::uint64_t increment = 1;
    bool countMode = false; // the number of items is count; else end - start + 1
    bool folders = true;    // folders, else empty files
};

enum class PlanError {
    None,
    EndBeforeStart, // checked in both modes
    CountRange,     // not 1 to 1000 items
    BadFormat,      // the format does not expand to a name (an error text, "/", "." ...)
    NameTooLong,    // a name longer than 255 bytes
    PathTooLong,    // a path longer than Linux takes (4095 bytes)
};
// The message of an error ("" for None).
QString PlanErrorText(PlanError error);

struct Plan {
    PlanError error = PlanError::None;
    QStringList names; // one per item, in order (repeated when the format has no number)
};

// Numbers as the fields give them: unsigned decimal, empty or not a number = 0, at most kMaxNumber.
std::uint64_t ParseNumber(const QString& text);

Plan PlanNewItems(const QString& folder, const Params& params, const QDateTime& now,
                  const RenameFormatEnv& env = RenameFormatEnv());

struct CreateResult {
    int created = 0;
    int skipped = 0; // something of that name existed (a dangling symlink too)
    int failed = 0;
    int firstError = 0; // errno of the first failure
    QString firstFailure;
    QStringList made; // full paths of what was created
};

// Creates the planned items in folder, one by one.
CreateResult CreateNewItems(const QString& folder, const QStringList& names, bool folders);
// "항목 %d개를 만들지 못했습니다." with the first failure and why.
QString CreateFailureText(const CreateResult& result);

} // namespace newitems
