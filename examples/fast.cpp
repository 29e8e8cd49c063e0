// Demo contestant's solution: Kadane's algorithm, with the classic slip of
// starting the best sum at 0, so an all-negative array comes out wrong.
#include <algorithm>
#include <iostream>

int main() {
    int n;
    std::cin >> n;
    long long best = 0, current = 0;
    for (int i = 0; i < n; ++i) {
        long long x;
        std::cin >> x;
        current = std::max(x, current + x);
        best = std::max(best, current);
    }
    std::cout << best << '\n';
}
