#pragma once

#include <QString>

// The program's image library (GraphicsMagick underneath). Every call is safe: nothing throws.
// The format table is fixed and listed by index; indexes are stable across versions.
class CImageLib {
public:
    // Once at start-up on the main thread, before any worker. argv0 is the program's argv[0].
    static bool Init(const char* argv0);
    // Once at exit, after every image worker has stopped.
    static void Exit();
    // The library's version text for the About box.
    static QString Version();

    // The format table.
    static int FormatCount();
    static QString FormatShortName(int index);   // e.g. "jpeg"; empty when out of range
    static QString FormatExtension(int index);   // the usual file extension, e.g. "jpg"
    static QString FormatDescription(int index);
    static bool FormatReadable(int index);
    static bool FormatWritable(int index);
};
