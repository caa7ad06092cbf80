# Peer of BoiteEnvoiBBEEBench: the body work of the sent-mail outbox alone.
# Reads from standard input the bodies (as many as the first argument, of
# the byte size of the second), then for each, as the outbox stores it,
# compresses it as a zlib stream (level 1, memory level 9) and enciphers it
# with AES-128-CBC (PKCS#7, zero IV), then deciphers and inflates it back.
# Prints the nanoseconds of the whole (the best of five rounds).
import sys
import time
import zlib

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

nombre = int(sys.argv[1])
taille = int(sys.argv[2])
donnees = sys.stdin.buffer.read()
corps = [donnees[i * taille:(i + 1) * taille] for i in range(nombre)]
cle = bytes(range(16))
iv = bytes(16)

meilleur = None
for _ in range(5):
    debut = time.perf_counter_ns()
    stockes = []
    for c in corps:
        compresseur = zlib.compressobj(1, zlib.DEFLATED, 15, 9)
        compresse = compresseur.compress(c) + compresseur.flush()
        remplissage = padding.PKCS7(128).padder()
        chiffreur = Cipher(algorithms.AES(cle), modes.CBC(iv)).encryptor()
        stockes.append(chiffreur.update(remplissage.update(compresse) + remplissage.finalize()) + chiffreur.finalize())
    for s, c in zip(stockes, corps):
        dechiffreur = Cipher(algorithms.AES(cle), modes.CBC(iv)).decryptor()
        retrait = padding.PKCS7(128).unpadder()
        clair = retrait.update(dechiffreur.update(s) + dechiffreur.finalize()) + retrait.finalize()
        if zlib.decompress(clair) != c:
            sys.exit(1)
    duree = time.perf_counter_ns() - debut
    meilleur = duree if meilleur is None else min(meilleur, duree)
print("%d" % meilleur)
