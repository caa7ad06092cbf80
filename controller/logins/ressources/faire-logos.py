#!/usr/bin/env python3
# Writes the product logos the reset-code mails show: 64x64 RGB PNG images,
# a coloured square holding a white disc with a coloured bar across it, one
# colour per product. Run from this folder; the images are committed.
import struct
import zlib

COTE = 64
LOGOS = {
    "IconeLogoZTB.png": (0x1F, 0x6F, 0xB5),
    "IconeLogoKX.png": (0x2E, 0x8B, 0x57),
    "IconeLogoSVPrimaire.png": (0xE6, 0x8A, 0x00),
    "IconeLogoSV.png": (0x8E, 0x24, 0xAA),
}


def bloc(genre, donnees):
    corps = genre + donnees
    return struct.pack(">I", len(donnees)) + corps + struct.pack(">I", zlib.crc32(corps) & 0xFFFFFFFF)


def pixel(x, y, couleur):
    dx, dy = x - COTE / 2 + 0.5, y - COTE / 2 + 0.5
    if dx * dx + dy * dy <= 22 * 22:
        return couleur if abs(dy) <= 4 else (0xFF, 0xFF, 0xFF)
    return couleur


def png(couleur):
    lignes = b""
    for y in range(COTE):
        lignes += b"\x00" + b"".join(bytes(pixel(x, y, couleur)) for x in range(COTE))
    entete = struct.pack(">IIBBBBB", COTE, COTE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + bloc(b"IHDR", entete) + bloc(b"IDAT", zlib.compress(lignes, 9)) +
            bloc(b"IEND", b""))


for nom, couleur in LOGOS.items():
    with open(nom, "wb") as fichier:
        fichier.write(png(couleur))
