// The folder's own files as the checker names them: what the host holds in
// a file's place, and the file whose name is near a missing one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/model/host_pc.h"

struct folder_entry {
    std::filesystem::path host;
    std::string name;
};

// The builder's record of the files it wrote in a folder: a name TOPICPOP
// never opens, and no file of the library.
constexpr char build_record_name[] = ".topicpop-build";

// Names as DOS matches them, whatever their case.
std::string lower(std::string_view s);

// What a host file that DOS cannot read is, in the report's words, and how
// to mend it.
const char* kind_text(host_file_kind kind);
const char* kind_hint(host_file_kind kind);

// The file of entries whose name is nearest to name, whatever the case, if
// one is near: a few edits away, fewer for a short name. nullptr if none.
const folder_entry* near_name(const std::vector<folder_entry>& entries, const std::string& name);
