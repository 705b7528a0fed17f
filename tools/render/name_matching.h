// Finding a parameter or program by the name a user typed: without regard to
// case, and with the near matches to offer when none is equal.
#pragma once

#include <string>
#include <vector>

namespace render {

bool sameName(const std::string& a, const std::string& b);
// The candidates within a few typing mistakes of `wanted`, or containing it,
// closest first (at most five).
std::vector<std::string> nearMatches(const std::string& wanted, const std::vector<std::string>& candidates);
// `"A", "B" or "C"`.
std::string listOfNames(const std::vector<std::string>& names);

}  // namespace render
