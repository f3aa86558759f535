// Findings and notes, and the line each is written as.

#include "findings.h"

// Builds report entries and turns them into text: addFinding and addNote append to the caller's
// vector in call order and differ only in the note flag, which findingLine prints as a "note: "
// prefix.
void addFinding(std::vector<Finding>& findings, int level, std::string what,
                std::vector<Cell> cells, std::string effect) {
    findings.push_back({level, false, std::move(what), std::move(cells), std::move(effect)});
}

void addNote(std::vector<Finding>& findings, int level, std::string what, std::vector<Cell> cells,
             std::string effect) {
    findings.push_back({level, true, std::move(what), std::move(cells), std::move(effect)});
}

std::string findingLine(const Finding& finding) {
    // Level 0 tests false, so a finding for the whole set opens with "map set".
    std::string line = finding.level ? "level " + std::to_string(finding.level) : "map set";
    line += finding.note ? ": note: " : ": ";
    line += finding.what;
    if (!finding.cells.empty()) {
        line += " at";
        for (const Cell& cell : finding.cells)
            line += " (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
    }
    if (!finding.effect.empty()) line += ": " + finding.effect;
    return line + "\n";
}
