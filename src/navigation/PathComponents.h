#pragma once

#include "platform/namespace/ItemIdList.h"

#include <QString>

#include <vector>

// What the path bar shows for a folder: one line of text and, for each component of it, where it
// starts, how long it is and which folder it opens. The targets are kept as identifiers, so that a
// name holding a separator ("a/b" is impossible, but "a › b" is a legal name) can never lead to
// the wrong ancestor: nothing is ever parsed back from the text. Pure.
namespace pathbar {

struct Component {
    qsizetype offset = 0; // in text
    qsizetype length = 0;
    ns::ItemIdList target;
    // The separator after this component (its offset in text and its length), -1 for the last one
    // and for the root "/", which is its own separator.
    qsizetype separator = -1;
    qsizetype separatorLength = 0;
};

struct Layout {
    QString text;
    std::vector<Component> components;
};

// realPath: the file-system path ("/home/me/x": "/", "home", "me", "x"), a virtual folder by its
// name; otherwise the virtual tree path, one component per ancestor from the desktop down, the
// virtual names joined by links::kShownTreeSeparator and the file-system ones by "/"
// ("바탕 화면 › 내 컴퓨터 › /home"). Names are shown in their display form (a byte that is not UTF-8 reads
// "\xE9"); the targets keep the exact bytes.
Layout Build(const ns::ItemIdList& folder, bool realPath);

// The component whose text holds the character at index, or whose separator does (then *onSeparator
// is true); -1 when none.
int ComponentAt(const Layout& layout, qsizetype index, bool* onSeparator = nullptr);

} // namespace pathbar
