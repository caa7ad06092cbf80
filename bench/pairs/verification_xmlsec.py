# Peer of ValidationReponseSamlBench: python3-xmlsec (Debian's binding of
# libxmlsec1) verifying the signed SAML Response read from standard input
# with the certificate file given as first argument: each call parses the
# bytes with lxml, declares the Response's ID and verifies its enveloped
# signature. Called the number of times given as second argument; prints the
# nanoseconds a call (the best of five rounds).
import sys
import time

import xmlsec
from lxml import etree

octets = sys.stdin.buffer.read()
cle = xmlsec.Key.from_file(sys.argv[1], xmlsec.constants.KeyDataFormatCertPem)
appels = int(sys.argv[2])


def verifier():
    racine = etree.fromstring(octets, etree.XMLParser(resolve_entities=False, no_network=True))
    xmlsec.tree.add_ids(racine, ["ID"])
    signature = xmlsec.tree.find_child(racine, xmlsec.constants.NodeSignature)
    contexte = xmlsec.SignatureContext()
    contexte.key = cle
    contexte.verify(signature)


meilleur = None
for _ in range(5):
    debut = time.perf_counter_ns()
    for _ in range(appels):
        verifier()
    duree = (time.perf_counter_ns() - debut) / appels
    meilleur = duree if meilleur is None else min(meilleur, duree)
print("%.1f" % meilleur)
