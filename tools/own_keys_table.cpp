// The README's table of Tilvane's own keys, made from the editor's one table
// (editor/own_keys.cpp), so that the page of F2 and the README never tell two
// stories. `own_keys_table` prints the table in markdown; `--check README`
// tells whether the README's section between its two marker lines is that
// table (exit status 1 when it is not); `--write README` puts the table
// there (the build's target `readme_keys` does that).

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/own_keys.h"

namespace {

const char* const beginMarker = "<!-- own keys: made from editor/own_keys.cpp -->";
const char* const endMarker = "<!-- own keys: end -->";

// A table cell: a bar would end it.
std::string cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

// Group by group in the order of the groups, as the page lists them.
std::string markdownTable() {
    std::string table = "| Group | Key / mouse | Does |\n|---|---|---|\n";
    for (int g = 0; g < keyGroupCount; ++g)
        for (int i = 0; i < ownKeyCount; ++i)
            if (static_cast<int>(ownKeys[i].group) == g)
                table += "| " + cell(keyGroupName(ownKeys[i].group)) + " | " +
                         cell(ownKeys[i].keys) + " | " + cell(ownKeys[i].does) + " |\n";
    return table;
}

bool readText(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

// Where the table's lines start and end in the text (after the begin
// marker's line, at the end marker's line); false without both markers.
bool findSection(const std::string& text, size_t& from, size_t& to) {
    const size_t begin = text.find(beginMarker);
    if (begin == std::string::npos) return false;
    from = text.find('\n', begin);
    if (from == std::string::npos) return false;
    ++from;
    to = text.find(endMarker, from);
    return to != std::string::npos;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "own_keys_table: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string table = markdownTable();
    if (argc == 1) {
        std::fputs(table.c_str(), stdout);
        return 0;
    }
    const std::string mode = argv[1];
    if (argc != 3 || (mode != "--check" && mode != "--write"))
        return fail("usage: own_keys_table [--check README | --write README]");
    const char* path = argv[2];
    std::string text;
    if (!readText(path, text)) return fail(std::string(path) + ": cannot be read");
    size_t from, to;
    if (!findSection(text, from, to))
        return fail(std::string(path) + ": no section between \"" + beginMarker + "\" and \"" +
                    endMarker + "\"");
    if (mode == "--check") {
        if (text.compare(from, to - from, table) == 0) return 0;
        return fail(std::string(path) +
                    ": the table of Tilvane's own keys is not editor/own_keys.cpp's; "
                    "`cmake --build build --target readme_keys` writes it");
    }
    text.replace(from, to - from, table);
    const std::string temporary = std::string(path) + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return fail(temporary + ": cannot be written");
    }
    if (std::rename(temporary.c_str(), path) != 0)
        return fail(std::string(path) + ": cannot be replaced");
    return 0;
}
