// The start-up checks of the cryptography, run once by the application
// object's initialisation (TApplicationQuorlane::AjouterVerificationDemarrage).
//
// The symmetric check makes an AES cipher without IV on the newer path from
// a fixed key, encrypts a fixed text and checks, twice, that what it gives
// decrypts to the text. When a check fails, the newer path is marked
// unreliable (DefinirChiffrementCngNonFiable): from then on
// CreerChiffreurSymetrique makes the older path's ciphers for calls without
// IV. An exception while making the cipher or encrypting is not caught: it
// stops the start.
//
// The certificate check loads the self-test certificate from the resources
// (kEmpreinteCertificatAutoTest, key kept in the process, not exportable),
// makes an OAEP certificate cipher of it, encrypts a fixed text and checks
// that it decrypts to the text. Any exception in the encryption or the check
// sets the cryptographic interface mode to kModeApiCryptoApiSeule and
// empties the thread's resource-certificate cache, so that later loads
// import the keys for the older interface. A failure to load the
// certificate or to make the cipher is not caught: it stops the start.
#pragma once

#include "framework/chiffrement/I_Chiffreur.h"

namespace ql {

// The check over the fixed key's cipher of the newer path.
void AutoTestChiffrementCng();
// The same check over the cipher given (the newer path's, or a stand-in).
void AutoTestChiffreurSymetrique(IChiffreur& AChiffreur);

// The check over the self-test certificate's cipher.
void AutoTestChiffrementCertificat();
// The same check over the cipher given (a certificate cipher, or a
// stand-in).
void AutoTestChiffreurCertificat(IChiffreur& AChiffreur);

}  // namespace ql
