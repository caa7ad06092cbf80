/*
 * Sets one field of a data server's record inside a service operation: it checks the right, reads
 * the record, changes it and writes it back.
 */
#include "controller/servicesuti/serveurs/ServiceServeurDonneesAsync.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"

namespace ql {

void TServiceServeurDonneesAsync::DeclarerProxies() {
  DeclarerServiceUTI<IServiceServeurDonneesAsync>(
      {{u"ANumeroServeurDonnees", GetBaseUTI()->GetTable<TXiServeurDonnees>()}});
}

void TServiceServeurDonneesAsync::ModifierNomBaseAssociee(uint32_t ANumeroServeurDonnees, const String& ANomBase) {
  Operation<&IServiceServeurDonneesAsync::ModifierNomBaseAssociee>({}, [&] {
    TXiServeurDonnees& serveurs = *GetBaseUTI()->GetTable<TXiServeurDonnees>();
    // The right is asked before the record is touched, so a refused caller learns nothing from the
    // later checks.
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutModifierServeurDonnees(ANumeroServeurDonnees));
    VerifierArticleModifiable(serveurs, ANumeroServeurDonnees);
    // This is a local copy; the table changes only through ModifierArticle, which receives the
    // whole record.
    TypeServeurDonnees serveur = serveurs.GetArticle(ANumeroServeurDonnees);
    serveur.FichierBase = ANomBase;
    serveurs.ModifierArticle(ANumeroServeurDonnees, serveur);
  });
}

}  // namespace ql
