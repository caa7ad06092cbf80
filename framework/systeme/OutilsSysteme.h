// Small system functions of the console: the advice added to the errors of a
// certificate's private key when the machine's domain controller is
// read-only, and the search of a byte sequence in a buffer.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(OutilsSysteme_RS_ControleurDomaineLectureSeule,
                  u"Ce poste est connecté au contrôleur de domaine Windows %s qui est en lecture seule.")
QL_RESOURCESTRING(OutilsSysteme_RS_ExecuterProtectionPolicy,
                  u"Nous vous invitons à exécuter le fichier REG \"ProtectionPolicy\" en lien ci-dessous et retenter "
                  u"l'opération :")

// Where the registry file that the advice points to is downloaded from.
inline constexpr char16_t kAdresseProtectionPolicy[] = u"https://support.quorlane.com/telechargements/ProtectionPolicy.zip";

// The advice for a read-only domain controller, to append to the message of
// a failure to reach a certificate's private key. Empty when the system keeps
// no per-user master key for private keys
// (RestrictionsApiWindows().SansMasterkeyDPAPI, the case of this system), or
// when the machine knows no domain controller, or a writable one.
String ConseilControleurDomaineLectureSeule();
// The same under the name the callers of certificate and TLS errors use.
inline String ComplementMessageControleurDomaineLectureSeule() { return ConseilControleurDomaineLectureSeule(); }

// The advice for the read-only controller ANomControleur: a line break, the
// sentence naming it, a line break, the invitation to run the registry file,
// a line break and the HTML link "ProtectionPolicy.zip" to its download.
String TexteConseilControleurDomaineLectureSeule(StringView ANomControleur);

// The position (from 0) of the first occurrence of the ATailleMotif bytes of
// AMotif in the ATailleTampon bytes of ATampon; -1 when there is none, when
// the buffer is shorter than the pattern, or for a negative size. An empty
// pattern is found at 0.
int32_t PositionOctets(const void* AMotif, int32_t ATailleMotif, const void* ATampon, int32_t ATailleTampon);

}  // namespace ql
