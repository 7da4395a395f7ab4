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

} // namespace collection
