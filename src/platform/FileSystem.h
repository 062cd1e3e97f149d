// GBK path strings ("/" separated) and the file-system operations the engine needs.
// A GBK path is turned into its native name (UTF-8) only here, at the edge.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zanbo {

std::string NativePath(std::string_view gbkPath);

bool PathExists(std::string_view gbkPath);
bool IsFolder(std::string_view gbkPath);
bool MakeFolder(std::string_view gbkPath);      // one level; true when it exists afterwards
bool MakeFolderTree(std::string_view gbkPath);  // with its parents
// Makes the folder with its parents when missing, then writes and removes a small file in
// it: true when files can be saved there.
bool CanWriteIn(std::string_view gbkFolder);
bool RemoveFile(std::string_view gbkPath);
bool RemoveFolderTree(std::string_view gbkPath);
bool RenamePath(std::string_view from, std::string_view to);
// Puts the file at from in the place of the file at to, in one step, as RenamePath does;
// false (and nothing moved) when to is a folder.
bool ReplaceWithPath(std::string_view from, std::string_view to);
// Gives the file at from a second name at to (replacing a file there): a hard link, or a
// copy where the file system has none. False when to was not made.
bool LinkOrCopyFile(std::string_view from, std::string_view to);
int64_t FileSize(std::string_view gbkPath);  // -1 when missing

// A file or folder name taken from a remote address, made safe to use as one path
// component: "/", "\" and zero bytes (single-byte, GBK-aware) become "_", and a name that
// is only dots (".", "..") has its dots replaced, so it can never climb out of its folder.
std::string SafeComponent(std::string_view gbkName);

}  // namespace zanbo
