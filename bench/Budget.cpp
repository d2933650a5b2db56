/*
 * Gathers missed budgets in one function-local string, which Miss appends to and Misses copies.
 */
#include "Budget.h"

namespace {
std::string& List() {
    static std::string misses;
    return misses;
}
}  // namespace

void budget::Miss(const std::string& benchmark, const std::string& what) {
    List() += benchmark + ": " + what + "\n";
}

std::string budget::Misses() {
    return List();
}
