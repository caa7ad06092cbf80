/*
 * Reads the gateway secret from the settings, with a fallback, and digests a request with it into
 * the control value that accompanies the request.
 */
#include "framework/configuration/ControleRequetePasserelle.h"

#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "platform/chiffrement/Md5.h"

namespace ql {

String SecretPasserelleNavigateur(IPersistanceParametresApplicatif& AParametres) {
  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 0;
  if (AParametres.AtteindreNoeud(kNoeudPasserelleNavigateur, noeud, modele, version)) {
    String secret = TXMLUtils::ValeurAttribut(noeud, kAttributSecretPasserelle);
    if (!secret.empty()) return secret;
  }
  return kSecretPasserelleParDefaut;
}

// The bar stands between the first two members only: "a", "b" and "s" digest as "a|bs". Order and
// separator are part of the value, so the gateway must build the same text.
String ControleRequetePasserelle(StringView AUrlRedirection, StringView AParamCallback, StringView ASecret) {
  String texte;
  texte.reserve(AUrlRedirection.size() + 1 + AParamCallback.size() + ASecret.size());
  texte.append(AUrlRedirection).append(u"|").append(AParamCallback).append(ASecret);
  return Utf8VersString(platform::EmpreinteSha256Hexa(StringVersUtf8(texte)));
}

}  // namespace ql
