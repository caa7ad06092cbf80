#include "web/EspaceHttp.h"

#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/texte/Chaine.h"

namespace ql {

TEspaceHttp::TEspaceHttp(StringView ANom, uint32_t ANumero, bool AEspaceMobile)
    : FNom(EnMinuscules(ANom)),
      FNumero(ANumero),
      FEspaceMobile(AEspaceMobile),
      FAvecRegroupementJS(OptionsCommunProduitsFichiersInternet().ActiverRegroupementJS),
      FAvecRegroupementCss(OptionsCommunProduitsFichiersInternet().ActiverRegroupementCss) {
  const TypeOptionsCommunProduitsFichiersInternetOffuscateur& options =
      OptionsCommunProduitsFichiersInternet().Offuscateur;
  FParametresOffuscation.ActiverOffuscateurJs = options.ActiverOffuscateurJs;
  FParametresOffuscation.ActiverOffuscateurCss = options.ActiverOffuscateurCss;
  FParametresOffuscation.SupprimerCommentaires = options.SupprimerCommentaires;
  FParametresOffuscation.SupprimerCaracteresInutile = options.SupprimerCaracteresInutile;
  FParametresOffuscation.SupprimerAssert = options.SupprimerAssert;
  FParametresOffuscation.SupprimerZonesDebug = options.SupprimerZonesDebug;
}

String TEspaceHttp::NormaliserIdentifiant(StringView AIdentifiant) {
  return EnMinuscules(RemplacerTout(Rogner(AIdentifiant), u"/", u"\\"));
}

void TEspaceHttp::AjouterFichier(StringView AIdentifiant) { FFichiers.insert(NormaliserIdentifiant(AIdentifiant)); }

bool TEspaceHttp::ExisteFichierDIdentifiant(StringView AIdentifiant) const {
  return FFichiers.contains(NormaliserIdentifiant(AIdentifiant));
}

}  // namespace ql
