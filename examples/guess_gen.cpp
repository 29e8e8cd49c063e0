// Demo interactive problem, "guess the number": the generator writes "N X",
// the range 1..N and the hidden number, drawn from the seed.
// guess_gen SEED [N]: N defaults to a number from 1 to 1000.
#include <iostream>
#include <random>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: guess_gen SEED [N]\n";
        return 2;
    }
    std::mt19937 rng(static_cast<std::uint32_t>(std::stoul(argv[1])));
    int n = argc > 2 ? std::stoi(argv[2]) : std::uniform_int_distribution<int>(1, 1000)(rng);
    int x = std::uniform_int_distribution<int>(1, n)(rng);
    std::cout << n << ' ' << x << '\n';
}
