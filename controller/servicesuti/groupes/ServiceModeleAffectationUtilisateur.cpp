/*
 * Puts users into the groups of data-server models while keeping one record per pair of model and
 * user. AffecterUtilisateurAuGroupe looks the pair up with Chercher, then goes to Creer when
 * nothing is found, or to Deplacer when the record found names another group. Chercher, Creer and
 * Deplacer check no right themselves, so they must run after the VerifierDroit of the public
 * operation that calls them.
 */
#include "controller/servicesuti/groupes/ServiceModeleAffectationUtilisateur.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/Exception.h"

namespace ql {

TXiModeleAffectationUtilisateur& TServiceModeleAffectationUtilisateur::Modeles() const {
  return *GetBaseUTI()->GetTable<TXiModeleAffectationUtilisateur>();
}

void TServiceModeleAffectationUtilisateur::DeclarerProxies() {
  TBaseXiUTI& base = *GetBaseUTI();
  // The strings repeat the parameter names of the interface and tie each number to the table it
  // belongs to, so a parameter renamed there must be renamed here too.
  DeclarerServiceUTI<IServiceModeleAffectationUtilisateur>({
      {u"ANumeroModeleAffectationUtilisateur", &Modeles()},
      {u"ANumeroCreeOuModifie", &Modeles()},
      {u"ANumeroModeleServeurDonnees", base.GetTable<TXiModeleServeurDonnees>()},
      {u"ANumeroUtilisateur", base.GetTable<TXiUtilisateur>()},
      {u"ANumeroGroupe", base.GetTable<TXiGroupeUtilisateurs>()},
  });
}

// Relies on 0 not being the number of a record, since 0 tells the caller that it must create one.
uint32_t TServiceModeleAffectationUtilisateur::Chercher(uint32_t ANumeroModeleServeurDonnees,
                                                        uint32_t ANumeroUtilisateur) const {
  // Through the user's few assignments, not the model's many.
  const TXiModeleAffectationUtilisateur& modeles = Modeles();
  for (const uint32_t numero : modeles.GetNumerosParUtilisateur(ANumeroUtilisateur))
    if (modeles.Contenu(numero)->NumeroModeleServeurDonnees == ANumeroModeleServeurDonnees) return numero;
  return 0;
}

uint32_t TServiceModeleAffectationUtilisateur::Creer(uint32_t ANumeroModeleServeurDonnees,
                                                     uint32_t ANumeroUtilisateur, uint32_t ANumeroGroupe) {
  TypeGroupeUtilisateurs groupe;
  // The user is read only when the group is found and is GA_Admin, because && stops at the first
  // false part. The exception leaves before anything is written.
  if (GetBaseUTI()->GetTable<TXiGroupeUtilisateurs>()->LireArticle(ANumeroGroupe, groupe) &&
      groupe.Autorisations == GA_Admin &&
      !GetBaseUTI()->GetTable<TXiUtilisateur>()->GetArticle(ANumeroUtilisateur).FonctionsUtilisateur.Contient(
          FU_AdminBasePotentiel))
    throw Exception(ChargerChaineRessource(ServiceModeleAffectationUtilisateur_RS_UtilisateurNonAdministrateur));
  TypeModeleAffectationUtilisateur modele = Modeles().NouveauContenu();
  modele.NumeroModeleServeurDonnees = ANumeroModeleServeurDonnees;
  modele.NumeroUtilisateur = ANumeroUtilisateur;
  modele.NumeroGroupeUtilisateurs = ANumeroGroupe;
  return Modeles().CreerArticle(modele);
}

void TServiceModeleAffectationUtilisateur::Deplacer(uint32_t ANumeroModeleAffectation, uint32_t ANumeroGroupe) {
  // The whole record is read and only its group replaced, so the model and the user, on which
  // Chercher matches, stay as they were.
  TypeModeleAffectationUtilisateur modele = Modeles().GetArticle(ANumeroModeleAffectation);
  static_cast<void>(GetBaseUTI()->GetTable<TXiGroupeUtilisateurs>()->GetArticle(ANumeroGroupe));  // must exist
  modele.NumeroGroupeUtilisateurs = ANumeroGroupe;
  Modeles().ModifierArticle(ANumeroModeleAffectation, modele);
}

void TServiceModeleAffectationUtilisateur::Supprimer(uint32_t ANumeroModeleAffectationUtilisateur) {
  Operation<&IServiceModeleAffectationUtilisateur::Supprimer>({}, [&] {
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutCreerServeur());
    VerifierArticleSupprimable(Modeles(), ANumeroModeleAffectationUtilisateur);
    Modeles().SupprimerArticle(ANumeroModeleAffectationUtilisateur);
  });
}

void TServiceModeleAffectationUtilisateur::AffecterUtilisateurAuGroupe(uint32_t ANumeroModeleServeurDonnees,
                                                                       uint32_t ANumeroUtilisateur,
                                                                       uint32_t ANumeroGroupe,
                                                                       uint32_t& ANumeroCreeOuModifie) {
  Operation<&IServiceModeleAffectationUtilisateur::AffecterUtilisateurAuGroupe>({}, [&] {
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutCreerServeur());
    const uint32_t existant = Chercher(ANumeroModeleServeurDonnees, ANumeroUtilisateur);
    if (existant == 0) {
      ANumeroCreeOuModifie = Creer(ANumeroModeleServeurDonnees, ANumeroUtilisateur, ANumeroGroupe);
      return;
    }
    // If the user already has record 12 in the model, the caller gets 12 whether or not the group
    // changes; asking for the group already held writes nothing.
    ANumeroCreeOuModifie = existant;
    if (Modeles().Contenu(existant)->NumeroGroupeUtilisateurs != ANumeroGroupe) Deplacer(existant, ANumeroGroupe);
  });
}

}  // namespace ql
