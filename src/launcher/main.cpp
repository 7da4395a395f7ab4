// Kelpwick, the resident launcher. For now it installs its hook and exits when asked to.
#include "KelpwickHook.h"

#include <QCoreApplication>
#include <cstring>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!InstallHook(0))
        return 1;
    RemoveHook();
    return 0;
}
