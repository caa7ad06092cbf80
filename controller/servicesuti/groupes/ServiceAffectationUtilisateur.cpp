/*
 * Writes, moves and deletes the records that tie a user to a group on one data server. An addition
 * first asks for the right, then looks up the user's record on that server and ends in Creer or
 * Deplacer, which both run the membership check before they write. Removals end in Supprimer,
 * which asks for a right of its own. The array methods only loop over the single-record ones, so
 * the rules sit in one place. The synchronisation need is raised by the three methods that write,
 * and the others give Operation an empty form.
 */
#include "controller/servicesuti/groupes/ServiceAffectationUtilisateur.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/Exception.h"

namespace ql {

TXiAffectationUtilisateur& TServiceAffectationUtilisateur::Affectations() const {
  return *GetBaseUTI()->GetTable<TXiAffectationUtilisateur>();
}

// The keys follow the parameter names of the service's methods, with ".Elements" for the items of
// an array; each is paired with the table its numbers belong to.
void TServiceAffectationUtilisateur::DeclarerProxies() {
  TBaseXiUTI& base = *GetBaseUTI();
  DeclarerServiceUTI<IServiceAffectationUtilisateur>({
      {u"ANumeroAffectationUtilisateur", &Affectations()},
      {u"ATableauAffectationsUtilisateur.Elements", &Affectations()},
      {u"ANumeroCreeOuModifie", &Affectations()},
      {u"ANumeroServeurDonnees", base.GetTable<TXiServeurDonnees>()},
      {u"ANumeroUtilisateur", base.GetTable<TXiUtilisateur>()},
      {u"ATableauUtilisateurs.Elements", base.GetTable<TXiUtilisateur>()},
      {u"ANumeroGroupe", base.GetTable<TXiGroupeUtilisateurs>()},
  });
}

// Both records are read first, so a missing user or group fails before a rule is tried. Each known
// kind of group returns from its own case; only a value outside them reaches the final exception.
void TServiceAffectationUtilisateur::VerifierAppartenance(uint32_t ANumeroUtilisateur, uint32_t ANumeroGroupe) const {
  const TypeUtilisateur utilisateur = GetBaseUTI()->GetTable<TXiUtilisateur>()->GetArticle(ANumeroUtilisateur);
  const TypeGroupeUtilisateurs groupe = GetBaseUTI()->GetTable<TXiGroupeUtilisateurs>()->GetArticle(ANumeroGroupe);
  switch (groupe.Autorisations) {
    case GA_Admin:
      // With options 0x03, 0x03 & 0x02 gives 0x02 and a user without FU_AdminBasePotentiel is
      // refused, even a super administrator. With 0x01 the result is 0 and the user's functions
      // are not looked at.
      if ((GetBaseUTI()->GetOptions2() & kOptionBaseUTIAdministrateursPotentielsSeuls) != 0 &&
          !utilisateur.FonctionsUtilisateur.Contient(FU_AdminBasePotentiel))
        throw Exception(ChargerChaineRessource(ServiceAffectationUtilisateur_RS_UtilisateurNonAdministrateur));
      return;
    case GA_Modif:
    case GA_ModifRestreinte:
    case GA_Consult:
      if (TXiUtilisateur::EstSuperAdministrateur(utilisateur))
        throw Exception(ChargerChaineRessource(ServiceAffectationUtilisateur_RS_SuperAdministrateurHorsAdministration));
      return;
  }
  // A value read from a file or a peer may lie outside the enumeration.
  throw Exception(ChargerChaineRessource(ServiceAffectationUtilisateur_RS_GroupeDeTypeInconnu));
}

// Asks for no right and does not look for an existing record: the caller must have done both,
// since a user has one assignment per data server.
uint32_t TServiceAffectationUtilisateur::Creer(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur,
                                               uint32_t ANumeroGroupe) {
  VerifierAppartenance(ANumeroUtilisateur, ANumeroGroupe);
  TypeAffectationUtilisateur affectation = Affectations().NouveauContenu();
  affectation.NumeroServeurDonnees = ANumeroServeurDonnees;
  affectation.NumeroUtilisateur = ANumeroUtilisateur;
  affectation.NumeroGroupeUtilisateurs = ANumeroGroupe;
  const uint32_t numero = Affectations().CreerArticle(affectation);
  // Comes after the write, so a refused membership or a failed creation signals nothing.
  SignalerBesoinSynchro(GOSBP_AffectationUtilisateur);
  return numero;
}

// The user is taken from the stored record, so the rule is checked for the user whom the record
// really ties. Only the group changes; the data server and the user stay.
void TServiceAffectationUtilisateur::Deplacer(uint32_t ANumeroAffectation, uint32_t ANumeroGroupe) {
  TypeAffectationUtilisateur affectation = Affectations().GetArticle(ANumeroAffectation);
  VerifierAppartenance(affectation.NumeroUtilisateur, ANumeroGroupe);
  affectation.NumeroGroupeUtilisateurs = ANumeroGroupe;
  Affectations().ModifierArticle(ANumeroAffectation, affectation);
  SignalerBesoinSynchro(GOSBP_AffectationUtilisateur);
}

void TServiceAffectationUtilisateur::Supprimer(uint32_t ANumeroAffectationUtilisateur) {
  Operation<&IServiceAffectationUtilisateur::Supprimer>({.Besoins = {GOSBP_AffectationUtilisateur}}, [&] {
    VerifierArticleSupprimable(Affectations(), ANumeroAffectationUtilisateur);
    // The right depends on the data server, which only the record tells, so the record is read
    // before the right can be asked.
    const TypeAffectationUtilisateur affectation = Affectations().GetArticle(ANumeroAffectationUtilisateur);
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutGererAffectations(affectation.NumeroServeurDonnees));
    Affectations().SupprimerArticle(ANumeroAffectationUtilisateur);
  });
}

IPtr<IResultat> TServiceAffectationUtilisateur::SupprimerTableau(
    std::span<const uint32_t> ATableauAffectationsUtilisateur, TypeOptionOperationTableau AOption) {
  return Operation<&IServiceAffectationUtilisateur::SupprimerTableau>({}, [&] {
    // Each number goes through the whole of Supprimer, so the right is asked per record: two
    // numbers on different data servers may get different answers.
    return ExecuterOperationTableau(ATableauAffectationsUtilisateur, AOption,
                                    TypeGenreResultatTableauPartiel::Suppression, &Affectations(),
                                    [&](uint32_t ANumero) { Supprimer(ANumero); });
  });
}

void TServiceAffectationUtilisateur::AffecterUtilisateurAuGroupe(uint32_t ANumeroServeurDonnees,
                                                                 uint32_t ANumeroUtilisateur, uint32_t ANumeroGroupe,
                                                                 uint32_t& ANumeroCreeOuModifie) {
  Operation<&IServiceAffectationUtilisateur::AffecterUtilisateurAuGroupe>({}, [&] {
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutAffecterAuGroupe(ANumeroServeurDonnees, ANumeroGroupe));
    const uint32_t existante = Affectations().ChercherNumero(ANumeroServeurDonnees, ANumeroUtilisateur);
    // Zero means that the user has no assignment on this data server. If record 40 ties the user
    // to group 5 and group 8 is asked for, record 40 is moved and its number is answered.
    if (existante == 0) {
      ANumeroCreeOuModifie = Creer(ANumeroServeurDonnees, ANumeroUtilisateur, ANumeroGroupe);
      return;
    }
    // Set before the early return, so the caller gets the number even when the user is already in
    // the group.
    ANumeroCreeOuModifie = existante;
    if (Affectations().GetArticle(existante).NumeroGroupeUtilisateurs == ANumeroGroupe) return;
    // Reached only for a real move: the user's own record must then be modifiable too.
    VerifierArticleModifiable(*GetBaseUTI()->GetTable<TXiUtilisateur>(), ANumeroUtilisateur);
    Deplacer(existante, ANumeroGroupe);
  });
}

void TServiceAffectationUtilisateur::AffecterTableauUtilisateursAuGroupe(
    uint32_t ANumeroServeurDonnees, std::span<const uint32_t> ATableauUtilisateurs, uint32_t ANumeroGroupe) {
  Operation<&IServiceAffectationUtilisateur::AffecterTableauUtilisateursAuGroupe>({}, [&] {
    // The users refused are left out silently: the result is not reported.
    static_cast<void>(ExecuterOperationTableau(ATableauUtilisateurs, OOT_ContinuerSiErreur,
                                               TypeGenreResultatTableauPartiel::Creation,
                                               GetBaseUTI()->GetTable<TXiUtilisateur>(), [&](uint32_t AUtilisateur) {
                                                 // The single operation needs somewhere to put the
                                                 // assignment's number; it is dropped after each
                                                 // user.
                                                 uint32_t numero = 0;
                                                 AffecterUtilisateurAuGroupe(ANumeroServeurDonnees, AUtilisateur,
                                                                             ANumeroGroupe, numero);
                                               }));
  });
}

void TServiceAffectationUtilisateur::RetirerUtilisateurDuGroupe(uint32_t ANumeroServeurDonnees,
                                                                uint32_t ANumeroUtilisateur, uint32_t ANumeroGroupe) {
  Operation<&IServiceAffectationUtilisateur::RetirerUtilisateurDuGroupe>({}, [&] {
    const uint32_t existante = Affectations().ChercherNumero(ANumeroServeurDonnees, ANumeroUtilisateur);
    // A user of group 8 asked to leave group 5 keeps the assignment, because the lookup goes by
    // data server and user and knows nothing of the group.
    if (existante != 0 && Affectations().GetArticle(existante).NumeroGroupeUtilisateurs == ANumeroGroupe)
      Supprimer(existante);
  });
}

void TServiceAffectationUtilisateur::RetirerTableauUtilisateursDuGroupe(
    uint32_t ANumeroServeurDonnees, std::span<const uint32_t> ATableauUtilisateurs, uint32_t ANumeroGroupe) {
  Operation<&IServiceAffectationUtilisateur::RetirerTableauUtilisateursDuGroupe>({}, [&] {
    // The users refused are left out silently: the result is not reported.
    static_cast<void>(ExecuterOperationTableau(ATableauUtilisateurs, OOT_ContinuerSiErreur,
                                               TypeGenreResultatTableauPartiel::Suppression,
                                               GetBaseUTI()->GetTable<TXiUtilisateur>(), [&](uint32_t AUtilisateur) {
                                                 // A user who is not in the group is no failure: the
                                                 // single removal returns normally without deleting.
                                                 RetirerUtilisateurDuGroupe(ANumeroServeurDonnees, AUtilisateur,
                                                                            ANumeroGroupe);
                                               }));
  });
}

}  // namespace ql
