#pragma once
// Creating a folder together with its missing parents. The decisions are kept apart from the file
// system, so that UNC shares and drive roots can be checked without one.
#include <string>

// What ForceDirs asks of the file system.
class IFolderMaker {
public:
  virtual ~IFolderMaker() = default;
  // The platform's own folder test, for paths of at most kLongPathLimit characters.
  virtual bool IsFolder(const std::string& path) = 0;
  // DirExists64: any length; UNC share roots are found here.
  virtual bool DirExists(const std::string& path) = 0;
  // Creates one folder whose parent exists (CreateDir64: any length).
  virtual bool CreateDir(const std::string& path) = 0;
};

// Creates the folder and every missing parent; true when the folder exists afterwards. An empty path,
// a drive root and a bare server name ("\\server") are true without anything being created; a share
// is never created, only the folders below it.
[[nodiscard]] bool ForceDirs(const std::string& path, IFolderMaker& folders);
