#!/bin/sh
# Remakes the certificates among the security library's program resources:
# - the self-test certificate of the certificate cipher, RSA-2048, key usage
#   keyEncipherment and dataEncipherment, with its private key in a PKCS#12
#   container (CertificatAutoTest.p12) under the shipped container password;
# - CER_TICKETSAVCBC, a public certificate RSA-2048 for key encipherment
#   (TicketSavCbc.cer, DER); its private key is not kept;
# - CER_CERTIFICATPUBEMPLOYE, a public certificate RSA-2048 for digital
#   signature (CertificatPubEmploye.cer, DER), which checks the support
#   staff's signed challenges; its private key is not kept (an installation
#   whose support staff sign names its own certificate in the setting
#   certificatsressources.CertificatPubEmploye).
# All are valid 30 years from the day they are made.
#
# Remaking changes the self-test certificate's SHA-1 thumbprint, hence its
# resource name "C<40 upper-case hex digits>": the script writes the new one
# into Ressources.tsv and kEmpreinteCertificatAutoTest
# (RessourcesSecurite.h). Ciphertexts made with the old keys no longer open.
#
# The container password is the shipped default of the setting
# certificatsressources.MotDePasseConteneurs, whose obfuscated form
# RessourcesSecurite.cpp holds: change both together.
#
# Usage: security/ressources/refaire-certificats.sh (needs openssl 3).
set -eu
ici=$(cd "$(dirname "$0")" && pwd)
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
mot_de_passe='HShVIhRs9ovuVFkeTKQgOFTr'
jours=10958

openssl req -x509 -newkey rsa:2048 -nodes -days "$jours" -sha256 \
  -keyout "$travail/autotest.key" -out "$travail/autotest.pem" \
  -subj "/CN=Castellan certificate cipher self-test" \
  -addext "keyUsage=critical,keyEncipherment,dataEncipherment" \
  -addext "basicConstraints=critical,CA:FALSE" 2>/dev/null
openssl pkcs12 -export -in "$travail/autotest.pem" -inkey "$travail/autotest.key" \
  -name "Castellan certificate cipher self-test" \
  -passout "pass:$mot_de_passe" -out "$ici/CertificatAutoTest.p12"

openssl req -x509 -newkey rsa:2048 -nodes -days "$jours" -sha256 \
  -keyout "$travail/ticket.key" -out "$travail/ticket.pem" \
  -subj "/CN=Castellan support ticket key" \
  -addext "keyUsage=critical,keyEncipherment" \
  -addext "basicConstraints=critical,CA:FALSE" 2>/dev/null
openssl x509 -in "$travail/ticket.pem" -outform DER -out "$ici/TicketSavCbc.cer"

openssl req -x509 -newkey rsa:2048 -nodes -days "$jours" -sha256 \
  -keyout "$travail/employe.key" -out "$travail/employe.pem" \
  -subj "/CN=Castellan support staff signature key" \
  -addext "keyUsage=critical,digitalSignature" \
  -addext "basicConstraints=critical,CA:FALSE" 2>/dev/null
openssl x509 -in "$travail/employe.pem" -outform DER -out "$ici/CertificatPubEmploye.cer"

empreinte=$(openssl x509 -in "$travail/autotest.pem" -noout -fingerprint -sha1 | sed 's/^.*=//; s/://g' | tr a-f A-F)
printf '# The security library'"'"'s program resources: <name> TAB <file>.\n' > "$ici/Ressources.tsv"
printf '# Made by refaire-certificats.sh, which rewrites this file.\n' >> "$ici/Ressources.tsv"
printf 'C%s\tCertificatAutoTest.p12\n' "$empreinte" >> "$ici/Ressources.tsv"
printf 'CER_TICKETSAVCBC\tTicketSavCbc.cer\n' >> "$ici/Ressources.tsv"
printf 'CER_CERTIFICATPUBEMPLOYE\tCertificatPubEmploye.cer\n' >> "$ici/Ressources.tsv"
sed -i "s/^    EmpreinteDepuisHexa(\"[0-9A-F]*\");$/    EmpreinteDepuisHexa(\"$empreinte\");/" "$ici/RessourcesSecurite.h"
echo "self-test certificate: C$empreinte"
