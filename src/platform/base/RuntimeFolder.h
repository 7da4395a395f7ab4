#pragma once

#include <QString>

// The user's private runtime folder, for the single-instance locks and sockets of Orvane and
// Kelpwick: $XDG_RUNTIME_DIR when it is private as it should be, else "orvane-runtime-UID" in the
// temporary folder, created 0700. Only a real folder (not a symbolic link) of this user that
// nobody else may enter is returned: a folder another user controls could hold our lock or hand us
// a planted socket. A fallback folder that exists but fails the check is left alone and the answer
// is "": the features that need the folder stay off. Read anew on every call. Any thread.
QString RuntimeFolder();
