#pragma once
#include <string>

// The settings window's archive component: a folder into a ZIP file and a ZIP file into a folder.

// Packs the contents of source (a folder, no trailing separator) into a new ZIP file at archive, names
// relative to source: each folder as an entry of its own ending in "/", ahead of its contents; within a
// folder its files first, in the order the file system lists them, then its sub-folders. A file of that
// name is replaced only once the new archive is complete. 1 on success, 0 on failure, -1 when source
// does not exist.
int zipCompress(const std::wstring& source, const std::wstring& archive);

// Writes every entry of archive into folder, creating it and the entries' sub-folders as needed and
// replacing files of the same name; extracted files get normal attributes. The whole archive, every
// entry's data and every name is checked before the first file is written, so a damaged or hostile
// archive changes nothing. 1 when every entry was extracted, 0 otherwise; reason (when given) then
// says why, in English.
int zipExtract(const std::wstring& archive, const std::wstring& folder, std::string* reason = nullptr);
