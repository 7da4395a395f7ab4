#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stop_token>

// The text joiner's engine: appends text files, in the order given, into one new file, written as
// 8-bit text ("ANSI") or as UTF-16 little-endian with one byte-order mark at the top ("UNICODE").
//
// A source that starts with FF FE is UTF-16 (the mark is skipped); one that starts with EF BB BF is
// UTF-8 (the mark is skipped); anything else is 8-bit text, read as UTF-8 when all of it is valid
// UTF-8 and as CP949 otherwise. The 8-bit output keeps an 8-bit source's bytes as they are and
// writes UTF-16 sources as UTF-8. Line ends are written CR LF: a line feed gets a carriage return
// before it unless it has one already; from UTF-16 sources into 8-bit text every carriage return
// is dropped first. UTF-16 into UTF-16 is copied as it is. Nothing is put between two sources.
// Conversions are stateful across the read blocks, so a character split by a block border
// survives.
//
// The output is written whole or not at all (CAtomicWriter): a stopped or failed run leaves an
// existing file as it was. Runs on the dialog's worker (or a test); not shared between threads.
class CTextJoiner {
public:
    enum Encoding { Ansi = 0, Unicode = 1 };

    struct Result {
        int total = 0;  // sources
        int joined = 0; // of them, those read whole into the output
        bool stopped = false;
        int writeError = 0; // errno of a failure to write the output (nothing was written then)
    };

    // The index of the source that is the output file itself (the same device and inode, by any
    // path), -1 when none is: joining into a source would replace what is being read.
    static int SourceIndexOfOutput(const QStringList& sources, const QString& output);

    // Joins sources into output (replaced only when mayReplace). progress(done, total) after each
    // source. A source that cannot be opened or read is skipped and counts as failed.
    Result Join(const QStringList& sources, const QString& output, Encoding encoding, bool mayReplace,
                std::stop_token stop, const std::function<void(int done, int total)>& progress = {});
};
