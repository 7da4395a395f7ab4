#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The texts of a pane's information panel (the "Contents" panel beside the list): a pure
// function of the folder and the selected items, so the rules are tested without drawing.
namespace infopanel {

enum Mode { FolderMode = 0, OneItem = 1, ManyItems = 2 };

struct Item {
    QString name;
    QString type;
    QString modified; // the list's date text ("" when unknown)
    std::uint64_t size = 0;
    std::uint32_t fileAttributes = 0; // fattr:: bits
    bool fileSystem = false;
    bool folder = false;
};

struct Input {
    QString folderName;     // display name of the folder shown
    bool driveRoot = false; // the folder is a volume's mount point
    std::uint64_t driveTotal = 0;
    std::uint64_t driveFree = 0;
    bool driveSpaceKnown = false;
    std::vector<Item> selected;
    bool arhsStyle = false; // "Attributes ARHS Style"
};

struct Texts {
    Mode mode = FolderMode;
    QString title;
    QStringList lines; // at most seven
};

// Files above this many selected items are not summed (the total would cost a walk over them).
constexpr int kMaxSummed = 100;

Texts Compose(const Input& in);

// "특성: ..." words ("읽기 전용", "숨김", "공유" joined by ", "), or "(일반)" when none applies.
QString AttributeWords(std::uint32_t fileAttributes);

} // namespace infopanel
