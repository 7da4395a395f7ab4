#pragma once

#include <QString>

// The program's image library (GraphicsMagick underneath). Every call is safe: nothing throws.
class CImageLib {
public:
    // Once at start-up on the main thread, before any worker. argv0 is the program's argv[0].
    static bool Init(const char* argv0);
    // Once at exit, after every image worker has stopped.
    static void Exit();
    // The library's version text for the About box.
    static QString Version();
};
