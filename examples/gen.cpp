// Demo generator: a short array of small integers, all drawn from the seed.
// gen SEED [N]: N numbers (default: 3 to 8 of them). The same seed gives the
// same input, so tavro's {seed} makes every round reproducible.
#include <iostream>
#include <random>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: gen SEED [N]\n";
        return 2;
    }
    std::mt19937 rng(static_cast<std::uint32_t>(std::stoul(argv[1])));
    int n = argc > 2 ? std::stoi(argv[2]) : std::uniform_int_distribution<int>(3, 8)(rng);
    std::uniform_int_distribution<int> value(-10, 10);
    std::cout << n << '\n';
    for (int i = 0; i < n; ++i) std::cout << value(rng) << (i + 1 < n ? ' ' : '\n');
}
