#include "CollectionRequest.h"

namespace collection {

namespace {
ICollectionService* g_service = nullptr;
}

void Install(ICollectionService* service) {
    g_service = service;
}

ICollectionService* Service() {
    return g_service;
}

bool Send(const Request& request) {
    return g_service && g_service->Handle(request);
}

int Count() {
    return g_service ? g_service->Count() : 0;
}

bool Collect(const QStringList& paths, RequestType type) {
    if (paths.isEmpty())
        return false;
    Request r;
    r.type = type;
    r.paths = paths;
    return Send(r);
}

bool CopyOrMoveHere(const QString& folder, bool copy) {
    if (folder.isEmpty() || Count() == 0)
        return false;
    Request r;
    r.type = copy ? RequestType::CopyHere : RequestType::MoveHere;
    r.folder = folder;
    return Send(r);
}

} // namespace collection
