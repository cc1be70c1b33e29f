// Running the built tools from tests: a library written into a fresh
// folder, a command's output and exit status.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using library_files = std::vector<std::pair<std::string, std::string>>;

// Files put in folder: a name ending in a slash is a folder, one ending in
// " ->" a symbolic link to the text, one ending in " |" a FIFO; one
// beginning with "../" lies beside folder.
inline void add_library_files(const std::filesystem::path& folder, const library_files& files) {
    for (const auto& [name, bytes] : files) {
        std::filesystem::create_directories((folder / name).parent_path());
        if (name.ends_with('/'))
            std::filesystem::create_directory(folder / name);
        else if (name.ends_with(" ->"))
            std::filesystem::create_symlink(bytes, folder / name.substr(0, name.size() - 3));
        else if (name.ends_with(" |"))
            mkfifo((folder / name.substr(0, name.size() - 2)).c_str(), 0644);
        else
            std::ofstream(folder / name, std::ios::binary) << bytes;
    }
}

// A folder named lib inside a fresh folder, for output that names it so,
// holding files as add_library_files puts them.
class scratch_library {
public:
    explicit scratch_library(const library_files& files) {
        std::string top = (std::filesystem::temp_directory_path() / "topicpop-tools-XXXXXX").string();
        if (!mkdtemp(top.data())) ADD_FAILURE() << "no temporary folder";
        parent = top;
        std::filesystem::create_directory(folder());
        add_library_files(folder(), files);
    }
    ~scratch_library() { std::filesystem::remove_all(parent); }
    scratch_library(const scratch_library&) = delete;
    scratch_library& operator=(const scratch_library&) = delete;

    std::filesystem::path folder() const { return parent / "lib"; }
    std::filesystem::path parent;
};

inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Text as a cell of a Markdown table holds it: each | written \|.
inline std::string in_cell(const std::string& text) {
    std::string cell;
    for (char c : text) cell += c == '|' ? std::string("\\|") : std::string(1, c);
    return cell;
}

// Every entry below folder, by its path there: a file's bytes, "-> target"
// for a link, "/" for a folder.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    if (!fs::exists(folder)) return entries;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        std::string name = it->path().lexically_relative(folder).string();
        if (it->is_symlink())
            entries[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            entries[name] = "/";
        else
            entries[name] = file_text(it->path());
    }
    return entries;
}

// The record topicpop-build keeps in a folder of the files it wrote there.
constexpr char build_record[] = ".topicpop-build";

// The names a record lists, without their checksums; its comments and the
// source it names left out.
inline std::set<std::string> recorded_names_in(const std::string& record) {
    std::set<std::string> names;
    std::istringstream in(record);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.front() != '#' && !line.starts_with("from: ")) names.insert(line.substr(0, line.find(' ')));
    return names;
}

inline std::set<std::string> recorded_names(const std::filesystem::path& folder) {
    return recorded_names_in(file_text(folder / build_record));
}

struct command_result {
    std::string output;  // standard output and standard error
    int status = -1;
};

inline command_result run_command(const std::string& command) {
    command_result result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Lines with DOS line ends, as a DOS editor writes them.
inline std::string dos_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

inline std::string repeated(int count, const std::string& text) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Text lines numbered from first: "line 1", "line 2", ...
inline std::vector<std::string> numbered_lines(int first, int last) {
    std::vector<std::string> lines;
    for (int i = first; i <= last; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// Groups of lines as one run of them, in order.
inline std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// UTF-8 text as its characters, so that columns count as on the PC.
inline std::u32string utf8_glyphs(const std::string& text) {
    std::u32string glyphs;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t glyph = n == 1 ? c : c & (0xFF >> (n + 1));
        for (size_t k = 1; k < n && i + k < text.size(); ++k) glyph = glyph << 6 | (text[i + k] & 0x3F);
        glyphs += glyph;
        i += n;
    }
    return glyphs;
}
