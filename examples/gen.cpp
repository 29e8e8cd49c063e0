// Demo generator: a short array of small integers, seeded from the random device.
// gen [N]: N numbers (default: 3 to 8 of them).
#include <cstdlib>
#include <iostream>
#include <random>

int main(int argc, char** argv) {
    std::mt19937 rng(std::random_device{}());
    int n = argc > 1 ? std::atoi(argv[1]) : std::uniform_int_distribution<int>(3, 8)(rng);
    std::uniform_int_distribution<int> value(-10, 10);
    std::cout << n << '\n';
    for (int i = 0; i < n; ++i) std::cout << value(rng) << (i + 1 < n ? ' ' : '\n');
}
