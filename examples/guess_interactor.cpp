// Demo interactor for "guess the number", with testlib's exit codes (0
// accepted, 1 wrong answer, 2 presentation error, 3 its own failure) and its
// argument order: guess_interactor INPUT OUTPUT [ANSWER].
// It tells the contestant N; "? Y" gets "<" (the number is smaller than Y),
// ">" (larger) or "="; "! Y" is the final guess. At most 30 questions.
// Everything said is written to OUTPUT, the interaction log.
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "FAIL usage: guess_interactor INPUT OUTPUT [ANSWER]\n";
        return 3;
    }
    std::ifstream input(argv[1]);
    std::ofstream log(argv[2]);
    long n, x;
    if (!(input >> n >> x) || x < 1 || x > n) {
        std::cerr << "FAIL the input holds no N and X with 1 <= X <= N\n";
        return 3;
    }
    std::cout << n << std::endl;
    log << "N " << n << '\n';
    for (int asked = 0;; ++asked) {
        std::string op;
        long y;
        if (!(std::cin >> op >> y)) {
            std::cerr << "wrong answer the contestant's program ended before its guess\n";
            return 1;
        }
        log << op << ' ' << y << '\n';
        if (op == "!") {
            if (y != x) {
                std::cerr << "wrong answer guessed " << y << ", the number is " << x << '\n';
                return 1;
            }
            std::cerr << "ok " << x << " found with " << asked << " questions\n";
            return 0;
        }
        if (op != "?") {
            std::cerr << "wrong output format expected ? or !, found " << op << '\n';
            return 2;
        }
        if (asked == 30) {
            std::cerr << "wrong answer more than 30 questions\n";
            return 1;
        }
        const char* reply = x < y ? "<" : x > y ? ">" : "=";
        std::cout << reply << std::endl;
        log << reply << '\n';
    }
}
