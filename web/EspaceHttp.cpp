#include "web/EspaceHttp.h"

#include "framework/texte/Chaine.h"

namespace ql {

TEspaceHttp::TEspaceHttp(StringView ANom, uint32_t ANumero, bool AEspaceMobile)
    : FNom(EnMinuscules(ANom)),
      FNumero(ANumero),
      FEspaceMobile(AEspaceMobile),
      FAvecRegroupementJS(OptionsCommunProduitsFichiersInternet().ActiverRegroupementJS),
      FAvecRegroupementCss(OptionsCommunProduitsFichiersInternet().ActiverRegroupementCss) {
  static_cast<TypeOptionsCommunProduitsFichiersInternetOffuscateur&>(FParametresOffuscation) =
      OptionsCommunProduitsFichiersInternet().Offuscateur;
}

String TEspaceHttp::NormaliserIdentifiant(StringView AIdentifiant) {
  return EnMinuscules(RemplacerTout(Rogner(AIdentifiant), u"/", u"\\"));
}

void TEspaceHttp::AjouterFichier(StringView AIdentifiant) { FFichiers.insert(NormaliserIdentifiant(AIdentifiant)); }

bool TEspaceHttp::ExisteFichierDIdentifiant(StringView AIdentifiant) const {
  return FFichiers.contains(NormaliserIdentifiant(AIdentifiant));
}

}  // namespace ql
