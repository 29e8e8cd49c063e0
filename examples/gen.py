# Demo generator in Python: the same kind of input as gen.cpp, from the seed.
# python3 gen.py SEED [N]
import random
import sys

random.seed(int(sys.argv[1]))
n = int(sys.argv[2]) if len(sys.argv) > 2 else random.randint(3, 8)
print(n)
print(*(random.randint(-10, 10) for _ in range(n)))
