#include "Trash.h"

// Placeholder until the trash implementation lands.
namespace trash {
QStringList TrashDirs() { return {}; }
QString TrashDirFor(const QString&) { return {}; }
std::optional<Entry> ParseInfo(const QByteArray&, const QString&) { return std::nullopt; }
QList<Entry> List(const QString&) { return {}; }
QList<Entry> ListAll() { return {}; }
Result MoveToTrash(const QString&, Entry*) { return Result::NoTrash; }
Result Restore(const Entry&) { return Result::Failed; }
Result Erase(const Entry&) { return Result::Failed; }
Totals Count() { return {}; }
Result EmptyAll() { return Result::Failed; }
} // namespace trash
