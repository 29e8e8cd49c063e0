// Demo contestant's solution to "guess the number": a binary search with a
// classic slip. On ">" it moves the low end to the middle, not past it, so
// when the number is the top of a two-number range it asks the same question
// for ever (and runs out of questions).
#include <iostream>
#include <string>

int main() {
    long n;
    std::cin >> n;
    long lo = 1, hi = n;
    while (lo < hi) {
        long mid = (lo + hi) / 2;
        std::cout << "? " << mid << std::endl;
        std::string reply;
        std::cin >> reply;
        if (reply == "=") {
            lo = hi = mid;
        } else if (reply == "<") {
            hi = mid - 1;
        } else {
            lo = mid;  // should be mid + 1
        }
    }
    std::cout << "! " << lo << std::endl;
}
