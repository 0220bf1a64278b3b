"""File contents for the bench sets: half of them text of made-up words,
half random bytes, the same for the same seed."""
import random


class Filler:
    def __init__(self, seed):
        self.rnd = random.Random(seed)
        self.words = [bytes(self.rnd.choice(b"abcdefghijklmnoprstuwyz") for _ in range(self.rnd.randint(2, 9)))
                      for _ in range(3000)]

    def content(self, size, text):
        if not text:
            return self.rnd.randbytes(size)
        out = bytearray()
        while len(out) < size:
            out += self.rnd.choice(self.words) + b" "
        return bytes(out[:size])
