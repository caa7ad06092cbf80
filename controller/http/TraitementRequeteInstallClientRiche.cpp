/*
 * Composes the small text a rich client reads to find its controller, from settings looked up in
 * the shared extension dictionary.
 */
#include "controller/http/TraitementRequeteInstallClientRiche.h"

#include <cstdint>

#include "controller/parametres/I_ParametresConnexionClientRiche.h"
#include "framework/base/Format.h"
#include "framework/internet/MIME.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

void TTraitementRequeteInstallClientRiche::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  String texte;
  IPtr<IParametresConnexionClientRiche> parametres;
  if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet(parametres)) {
    const String adresse = parametres->GetAdresseExterne();
    const uint16_t port = parametres->GetPortExterne();
    // An address "poste" with port 4000 gives "Controleur=poste:4000". If either value is unset
    // the text stays empty, and the answer is still sent with its binary type.
    if (!adresse.empty() && port != 0) texte = Format(u"Controleur=%s:%d", adresse, int32_t{port});
  }
  AEchange.SetReponse(texte);
  AEchange.SetTypeContenu(TTypesMIME::C_ApplicationBinary);
}

}  // namespace ql
