#pragma once

#include <QString>

// Finding the program a name means, and telling what kind of program file a path is.
namespace launcher {

// The absolute path StartDetached runs for program: program itself when it holds a "/" (made
// absolute against our own folder), else the first executable regular file of that name in an
// absolute folder of PATH. Empty and relative entries of PATH are skipped: they would name a
// different folder once the program runs in its working folder. Empty when there is none.
QString FindProgram(const QString& program);

// What kind of program file a path is: a regular file we may execute that is an ELF binary, or
// one that starts with "#!".
enum class ProgramKind { None, Binary, Script };
ProgramKind ProgramKindOf(const QString& path);
// True for either kind.
bool IsProgramFile(const QString& path);

// How a program is named in a message: the file name of its path ("/usr/bin/gimp" is "gimp").
QString ProgramText(const QString& program);

} // namespace launcher
