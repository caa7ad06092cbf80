# Peer of EncodageEnteteMimeBench: python's email.header.Header(text,
# "utf-8").encode() on the text read from standard input (UTF-8), called
# the number of times given as argument; prints the nanoseconds a call
# (the best of five rounds) and, on a second line, the encoded text.
import sys
import time
from email.header import Header

texte = sys.stdin.buffer.read().decode("utf-8")
appels = int(sys.argv[1])
meilleur = None
for _ in range(5):
    debut = time.perf_counter_ns()
    for _ in range(appels):
        encode = Header(texte, "utf-8").encode()
    duree = (time.perf_counter_ns() - debut) / appels
    meilleur = duree if meilleur is None else min(meilleur, duree)
print("%.1f" % meilleur)
print(encode.replace("\n", "\\n"))
