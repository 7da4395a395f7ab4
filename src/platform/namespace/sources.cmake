# The namespace: identifiers, folder objects, attributes, names and type names.
target_sources(orvane_platform PRIVATE
  namespace/FsFolder.cpp namespace/FsFolder.h
  namespace/ItemIdList.cpp namespace/ItemIdList.h
  namespace/NsFolder.cpp namespace/NsFolder.h
  namespace/NsItem.h
  namespace/TypeNames.cpp namespace/TypeNames.h
  namespace/VirtualFolders.cpp namespace/VirtualFolders.h
)
