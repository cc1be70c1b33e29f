// The folder's own files as the checker names them.
#include "tools/check/folder_files.h"

#include <algorithm>
#include <cctype>

namespace {

// Edits (a character put in, left out, changed, or two swapped) that turn
// a into b.
size_t edit_distance(const std::string& a, const std::string& b) {
    // d[i][j] is the cost of turning the first i characters of a into the first j of b. Row and
    // column 0 are pure insertions and deletions.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // Two neighbours swapped cost one edit, not two changes: "apge" is 1 away from "page".
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::string lower(std::string_view s) {
    std::string low(s);
    // tolower takes an unsigned char's value; a negative char would be undefined behaviour.
    for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
    return low;
}

const char* kind_text(host_file_kind kind) {
    switch (kind) {
    case host_file_kind::missing: return "a link to a file that is not there";
    case host_file_kind::link_loop: return "a link that leads back to itself";
    case host_file_kind::folder: return "a folder, not a file";
    case host_file_kind::fifo: return "a FIFO, not a file";
    case host_file_kind::device: return "a device, not a file";
    case host_file_kind::socket: return "a socket, not a file";
    case host_file_kind::unreadable: return "a file you may not read";
    case host_file_kind::regular: break;
    }
    return "a file";
}

const char* kind_hint(host_file_kind kind) {
    switch (kind) {
    case host_file_kind::missing: return "point the link at the file, or put the file in its place";
    case host_file_kind::link_loop: return "put the file itself in its place";
    case host_file_kind::unreadable: return "make it readable (chmod a+r)";
    case host_file_kind::folder: return "name a file, not a folder";
    default: return "put a plain text file in its place";
    }
}

const folder_entry* near_name(const std::vector<folder_entry>& entries, const std::string& name) {
    std::string wanted = lower(name);
    // One edit for names of up to 7 characters, two from 8 on: "page.txt" has 8, so 8 / 4 allows
    // 2.
    size_t allowed = std::clamp<size_t>(wanted.size() / 4, 1, 2);
    const folder_entry* best = nullptr;
    // Starting one past the limit lets the same comparison reject names too far off and keep the
    // first of equally near ones.
    size_t best_distance = allowed + 1;
    for (const auto& entry : entries) {
        if (host_file_kind_of(entry.host) == host_file_kind::folder) continue;
        size_t distance = edit_distance(wanted, lower(entry.name));
        // The pointer leads into the caller's vector, so it lasts only as long as entries is left
        // unchanged.
        if (distance < best_distance) best = &entry, best_distance = distance;
    }
    return best;
}
