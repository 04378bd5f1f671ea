/*
 * Turns level numbers into data file names and back, reading names in either case but accepting
 * one spelling per number.
 */
#include "machine/data_files.h"

#include <cctype>

namespace {

constexpr const char* levelPrefix = "LEV";
constexpr const char* levelSuffix = ".DAT";

// Only the text is folded, so upper must hold capitals; text that ends early does not match.
bool sameLetters(const std::string& text, size_t at, const char* upper) {
    for (size_t i = 0; upper[i] != '\0'; ++i) {
        if (at + i >= text.size() || std::toupper(static_cast<unsigned char>(text[at + i])) != upper[i]) return false;
    }
    return true;
}

}  // namespace

std::string levelDataName(int level) { return levelPrefix + std::to_string(level) + ".dat"; }

int levelOfDataName(const std::string& name) {
    const size_t prefix = std::char_traits<char>::length(levelPrefix);
    const size_t suffix = std::char_traits<char>::length(levelSuffix);
    // The length test comes first so that the subtraction cannot wrap; "LEV.dat", 7 characters
    // against 3 + 4, fails here for want of a digit.
    if (name.size() <= prefix + suffix || !sameLetters(name, 0, levelPrefix) ||
        !sameLetters(name, name.size() - suffix, levelSuffix)) {
        return -1;
    }
    const std::string digits = name.substr(prefix, name.size() - prefix - suffix);
    // At most two digits, so stoi cannot overflow.
    if (digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    if (digits.size() > 1 && digits[0] == '0') return -1;
    const int level = std::stoi(digits);
    return level < levelCount ? level : -1;
}

std::vector<std::string> shippedDataNames() {
    std::vector<std::string> names;
    for (int level = 0; level < levelCount; ++level) names.push_back(levelDataName(level));
    names.push_back(logoDataName);
    return names;
}
