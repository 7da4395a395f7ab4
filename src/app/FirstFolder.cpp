/*
 * Picks the folder to open by trying the candidates in order until one parses and can be entered,
 * and reports which rule won. ChooseFirstFolder reads the texts with ParseFolderText and uses
 * ns::Bind and IsNetworkPath when no probes are given. A setting that fails leads straight to the
 * documents folder, which isn't probed.
 */
#include "FirstFolder.h"

#include "platform/Fs.h"
#include "platform/Volumes.h"
#include "platform/namespace/NsFolder.h"

#include <unistd.h>

std::optional<ns::ItemIdList> ParseFolderText(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.startsWith(u'\\'))
        t.replace(u'\\', u'/');
    bool ok = false;
    const ns::ItemIdList id = ns::ItemIdList::FromParsingName(t, &ok);
    if (!ok)
        return std::nullopt;
    return id;
}

bool IsNetworkPath(const QString& path) {
    if (path.isEmpty() || !fs::IsAbsolute(path))
        return false;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/%1").arg(::getuid());
    if (fs::IsSameOrBelow(path, fs::Join(runtime, QStringLiteral("gvfs"))))
        return true;
    const vol::Volume* v = vol::CVolumeTable::Instance().VolumeOf(path);
    return v && v->IsNetwork();
}

FirstFolderChoice ChooseFirstFolder(const FirstFolderInput& in) {
    const auto exists =
        in.exists ? in.exists : [](const ns::ItemIdList& id) { return ns::Bind(id) != nullptr; };
    const auto isNetwork = in.isNetwork ? in.isNetwork : IsNetworkPath;
    if (!in.commandLine.isEmpty()) {
        const auto id = ParseFolderText(in.commandLine);
        if (id && id->IsFs() && exists(*id))
            return {*id, FirstFolderRule::CommandLine};
    }
    if (in.initFolder == 1) {
        const auto id = ParseFolderText(in.initFolderPath);
        if (id && exists(*id))
            return {*id, FirstFolderRule::InitPath};
    } else if (in.initFolder == 2) {
        auto id = ParseFolderText(in.lastFolder);
        // The network test comes before exists, so a dropped folder is never probed and an
        // unreachable server can't hold up the start.
        if (id && in.noNetworkLastFolder && id->IsFs() && isNetwork(id->path()))
            id.reset();
        if (id && exists(*id))
            return {*id, FirstFolderRule::LastFolder};
    }
    return {ns::ItemIdList::Virtual(ns::Root::Documents), FirstFolderRule::Documents};
}
