#pragma once
// Random expressions for the tests that compare two ways of matching: atoms,
// bracket sets and other one-character pieces from the given lists, groups,
// alternatives and sequences, each piece with a quantifier from the list.
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace pelm::test {

class RandomExpressions {
public:
    RandomExpressions(std::mt19937& rng, std::vector<std::string> atoms, std::vector<std::string> sets,
                      std::vector<std::string> others, std::vector<std::string> quantifiers)
        : rng_(rng), atoms_(std::move(atoms)), sets_(std::move(sets)), others_(std::move(others)),
          quantifiers_(std::move(quantifiers)) {}

    int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    std::string Next(int depth = 0) {
        int kind = depth > 2 ? Pick(3) : Pick(7);
        std::string atom;
        switch (kind) {
            case 0: atom = From(atoms_); break;
            case 1: atom = From(sets_); break;
            case 2: atom = From(others_); break;
            case 3: atom = "(" + Next(depth + 1) + ")"; break;
            case 4: atom = "(" + Next(depth + 1) + "|" + Next(depth + 1) + ")"; break;
            default: atom = Next(depth + 1) + Next(depth + 1); break;
        }
        return atom + From(quantifiers_);
    }

private:
    // A list of one is taken without drawing a number.
    const std::string& From(const std::vector<std::string>& list) {
        return list.size() == 1 ? list[0] : list[static_cast<size_t>(Pick(static_cast<int>(list.size())))];
    }

    std::mt19937& rng_;
    std::vector<std::string> atoms_, sets_, others_, quantifiers_;
};

}  // namespace pelm::test
