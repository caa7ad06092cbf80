/*
 * Creates and deletes rows of the TXiUtilisateurServeurDonnees table in the user base. Each public
 * method hands its work as a lambda to Operation, which is given the matching interface method as
 * template argument. The synchronous Supprimer clears the dependent sender information before the
 * identity itself. The asynchronous class holds no deletion logic of its own: it obtains the
 * synchronous service from the same base and calls it, so both deletions follow one path.
 */
#include "controller/servicesuti/utilisateurs/ServiceUtilisateurServeurDonnees.h"

#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

TXiUtilisateurServeurDonnees& TServiceUtilisateurServeurDonnees::Identites() const {
  return *GetBaseUTI()->GetTable<TXiUtilisateurServeurDonnees>();
}

void TServiceUtilisateurServeurDonnees::DeclarerProxies() {
  // Pairs each parameter name with the table its number belongs to; ANumeroCree, the output of
  // Creer, is a number of the identities table just like ANumero.
  DeclarerServiceUTI<IServiceUtilisateurServeurDonnees>(
      {{u"ANumeroServeurDonnees", GetBaseUTI()->GetTable<TXiServeurDonnees>()},
       {u"ANumeroCree", &Identites()},
       {u"ANumero", &Identites()}});
}

void TServiceUtilisateurServeurDonnees::Creer(const TGUID& AIdentifiant, const String& ANom,
                                              uint32_t ANumeroServeurDonnees, uint32_t& ANumeroCree) {
  Operation<&IServiceUtilisateurServeurDonnees::Creer>({}, [&] {
    // Starting from the table's own new content leaves the fields not assigned below as
    // NouveauContenu set them.
    TypeUtilisateurServeurDonnees identite = Identites().NouveauContenu();
    identite.Identifiant = AIdentifiant;
    identite.Nom = ANom;
    identite.NumeroServeurDonnees = ANumeroServeurDonnees;
    ANumeroCree = Identites().CreerArticle(identite);
  });
}

void TServiceUtilisateurServeurDonnees::Supprimer(uint32_t ANumero) {
  Operation<&IServiceUtilisateurServeurDonnees::Supprimer>({}, [&] {
    // This check comes before the sender information is touched: a refusal met only at the final
    // deletion would come after that information had been deleted.
    VerifierArticleSupprimable(Identites(), ANumero);
    static_cast<void>(Identites().GetArticle(ANumero));
    const std::vector<uint32_t> informations =
        GetBaseUTI()->GetTable<TXiInformationsExpediteur>()->GetNumerosParUtilisateur(ANumero, GU_ServeurDonnees);
    if (!informations.empty()) {
      const IPtr<IResultat> resultat = GetServiceBaseUTI<IServiceInformationsExpediteur>(*GetBaseUTI())
                                           ->SupprimerTableau(informations, OOT_AnnulerSiErreur);
      // A failure answered rather than raised still stops the deletion.
      if (resultat && resultat->EstErreur()) resultat->CreerException()->Lever();
    }
    static_cast<void>(Identites().SupprimerArticle(ANumero));  // a refusal raises
  });
}

void TServiceUtilisateurServeurDonneesAsync::DeclarerProxies() {
  DeclarerServiceUTI<IServiceUtilisateurServeurDonneesAsync>(
      {{u"ANumero", GetBaseUTI()->GetTable<TXiUtilisateurServeurDonnees>()}});
}

void TServiceUtilisateurServeurDonneesAsync::Supprimer(uint32_t ANumero) {
  Operation<&IServiceUtilisateurServeurDonneesAsync::Supprimer>({},
            [&] { GetServiceBaseUTI<IServiceUtilisateurServeurDonnees>(*GetBaseUTI())->Supprimer(ANumero); });
}

}  // namespace ql
