#pragma once

#include <QString>
#include <QStringList>

// The remembered texts of the small dialogs that keep what was last typed (go to a path, select
// by name): newest first, at most a fixed number, kept in the per-user profile as numbered
// values of one section ("Path00", "Path01", ...). UI thread (the profile is).
namespace texthistory {

constexpr int kMaxEntries = 20;

// The list after a confirmation: when the user chose entry chosenIndex of the list (and left its
// text as it was), a copy of that entry goes on top and the entry itself stays; otherwise the
// typed text goes on top. Older occurrences are never removed, so a text may stand twice. The
// result holds at most max entries. Pure.
QStringList Push(const QStringList& list, const QString& typed, int chosenIndex, int max = kMaxEntries);

// The values KeyOf(keyPrefix, i) for i = 0 .. max-1 of section ("Settings\GoPath", "Path"),
// in order, empty values skipped.
QStringList Load(const QString& section, const QString& keyPrefix, int max = kMaxEntries);
// Writes the first max entries as values 00, 01, ...; values of higher numbers already in the
// profile are left as they are.
void Save(const QString& section, const QString& keyPrefix, const QStringList& list, int max = kMaxEntries);

// The key of entry i: prefix followed by two digits ("SelName07").
QString KeyOf(const QString& keyPrefix, int index);

} // namespace texthistory
