# The file-operation engine (included from src/platform/CMakeLists.txt).
target_sources(orvane_platform PRIVATE
  fileop/CFileOperation.cpp fileop/CFileOperation.h
  fileop/CFileOpProgress.h
  fileop/Errors.cpp fileop/Errors.h
  fileop/FileOpCopy.cpp
  fileop/FileOpDelete.cpp
  fileop/FileOpDescriptors.cpp fileop/FileOpDescriptors.h
  fileop/FileOpEngine.h
  fileop/FileOpPlacement.cpp
  fileop/FileOpRename.cpp
  fileop/FileOpReport.cpp fileop/FileOpReport.h
  fileop/FileOpRequest.cpp fileop/FileOpRequest.h
  fileop/FileOpResult.h
  fileop/IFileOpUi.h
  fileop/RenameSet.cpp fileop/RenameSet.h
  fileop/UniqueName.cpp fileop/UniqueName.h
)
