#pragma once

#include "FileOpRequest.h"
#include "FileOpResult.h"

#include <QString>

#include <vector>

// What a finished copy or move has to tell the user: the items it did not copy or move that no
// question has covered (a selected item that no longer exists, a socket inside a folder, a folder
// that would go into itself, ...). Pure functions of the request and its result.
namespace fileop {

// Lines of result that were neither done nor decided by the user's answers (cancelled ones are
// left out: the user stopped the operation). Empty for other kinds than copy and move, and for a
// request that asked for no error messages (FOF_NOERRORUI).
std::vector<const ItemResult*> NotDoneItems(const FileOpRequest& request, const FileOpResult& result);

// The Korean message about those items, listing at most maxLines of them with the reason each was
// not done; empty when there is nothing to tell.
QString NotDoneText(const FileOpRequest& request, const FileOpResult& result, int maxLines = 10);

} // namespace fileop
