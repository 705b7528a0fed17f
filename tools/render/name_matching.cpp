/*
 * Compares names regardless of case, ranks candidates close to a typed name, and joins names into
 * quoted text. Exact comparison and ranking share the same case folding, while results keep the
 * candidates' own spelling.
 */
#include "name_matching.h"

#include <algorithm>
#include <cctype>

namespace render {

namespace {

std::string folded(const std::string& text) {
    std::string out = text;
    // The unsigned char cast matters: tolower is undefined for negative values other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Levenshtein distance, one row at a time.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    // Reaching j letters from an empty prefix takes j insertions.
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before being overwritten, since the next column needs it as its diagonal.
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

constexpr size_t kMostOffered = 5;

}  // namespace

bool sameName(const std::string& a, const std::string& b) { return folded(a) == folded(b); }

std::vector<std::string> nearMatches(const std::string& wanted, const std::vector<std::string>& candidates) {
    const std::string w = folded(wanted);
    // a third of the typed name may be wrong, at least two letters
    const size_t allowed = std::max<size_t>(2, w.size() / 3);
    std::vector<std::pair<size_t, std::string>> near;
    for (const std::string& c : candidates) {
        const std::string f = folded(c);
        // An empty name would count as contained in every wanted name.
        if (f.empty()) continue;
        const size_t distance = editDistance(w, f);
        const bool contains = !w.empty() && (f.find(w) != std::string::npos || w.find(f) != std::string::npos);
        // Containment ranks as 0 however long the rest: "gain" finds "Output Gain" despite
        // distance 7 against 2 allowed.
        if (distance <= allowed || contains) near.emplace_back(contains ? 0 : distance, c);
    }
    // Stable, so equal ranks keep candidate order.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& [distance, name] : near)
        if (names.size() < kMostOffered && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

std::string listOfNames(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // Three names give "A", "B" or "C".
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += "\"" + names[i] + "\"";
    }
    return text;
}

}  // namespace render
