// Prints the sum of the integers on standard input.
#include <iostream>

int main() {
    long long x, sum = 0;
    while (std::cin >> x) sum += x;
    std::cout << sum << '\n';
}
