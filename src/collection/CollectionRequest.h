#pragma once

#include <QString>
#include <QStringList>

// The one way every window reaches the file collection: a request of a numbered type handed to
// the collection service that the main window installs. The list, the folder tree, the search
// results and the drop window hold no pointer to the collection or to each other; they send
// requests and ask Count() to enable their entries. UI thread.
namespace collection {

// The type numbers are the program's own.
enum class RequestType : int {
    AddItems = 0, // items of a list or the tree (paths of file-system items), group -1
    AddPaths = 1, // paths from the search results, group -1
    CopyHere = 2, // copy every item into folder
    MoveHere = 3, // move every item into folder
    Delete = 4,   // the delete question, then delete every item
    Nothing = 5,  //
    Manage = 6,   // the manager dialog "수집함 관리"
    Clear = 7,    // empty the collection, without a question
    CutToClipboard = 8,
    CopyToClipboard = 9,
};

struct Request {
    RequestType type = RequestType::Nothing;
    QStringList paths; // AddItems, AddPaths
    QString folder;    // CopyHere, MoveHere
};

class ICollectionService {
public:
    virtual ~ICollectionService() = default;
    // Carries the request out (copy, move and delete start on the file-operation engine and
    // return at once); false when nothing was done.
    virtual bool Handle(const Request& request) = 0;
    virtual int Count() const = 0;
};

// The installed service (not owned); nullptr while none is installed.
void Install(ICollectionService* service);
ICollectionService* Service();
bool Send(const Request& request);
// Items in the collection (0 without a service): the commands that act on it need one.
int Count();

// The row commands of the windows: collect paths (AddItems, or AddPaths for the search results),
// and copy or move the collection into a folder.
bool Collect(const QStringList& paths, RequestType type = RequestType::AddItems);
bool CopyOrMoveHere(const QString& folder, bool copy);

} // namespace collection
