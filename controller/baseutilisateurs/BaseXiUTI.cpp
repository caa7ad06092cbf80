/*
 * Builds the content of the user base in stages that depend on one another: the tables, then the
 * kinds that designate them, then the queries that read them. The tables are linked by raw
 * pointers passed to the constructors of those created later, while the later stages find them
 * again by class through GetTable, so CreerTables has to come first. Each stage hands its objects
 * to the base, and the two query fields are only shortcuts to objects declared there. Opening the
 * base is what announces it to the sessions.
 */
#include "controller/baseutilisateurs/BaseXiUTI.h"

#include <utility>

#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"

namespace ql {

// Only the notifier and the two option bytes stay in this class; the accessor and the context link
// move on to the parent. No table exists yet when this returns.
TBaseXiUTI::TBaseXiUTI(int32_t AGenreBase, IPtr<IAccesseurLectureSessionCourante> AAccesseurSessionCourante,
                       IPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession, uint8_t AOptions1,
                       uint8_t AOptions2, IPtr<ILienContexteSession> ALienContexte)
    : TBaseXiAvecSession(AGenreBase, std::move(AAccesseurSessionCourante), std::move(ALienContexte)),
      FNotifieurEventImpactantSession(std::move(ANotifieurEventImpactantSession)),
      FOptions1(AOptions1),
      FOptions2(AOptions2) {}

// The parent changes the state first, so a listener called from here finds the base already
// opened. Closing notifies nobody, and neither does a base built without a notifier.
void TBaseXiUTI::SetOuverte(bool AOuverte) {
  TBaseXiAvecSession::SetOuverte(AOuverte);
  if (AOuverte && FNotifieurEventImpactantSession) {
    FNotifieurEventImpactantSession->GetInvocateur()
        ->InvocateurDe<INotifImpactSessionsUtilisateur>()
        ->SurEvenementImpactantSessions(EIS_ChargementBase);
  }
}

// The base's table list, which the stored side and the generic base walk,
// is in this order: alphabetical by table in three runs (the tables needing
// no later one, the users, the tables needing the users).
void TBaseXiUTI::CreerTables() {
  // A table that a later constructor needs is kept in a local until the end; the others are
  // created inside the AjouterTable call. A new table must come after those it points to, and its
  // place also fixes its position in the list.
  const IPtr<TXiCompteExpediteur> comptesExpediteurs = Creer<TXiCompteExpediteur>();
  AjouterTable(comptesExpediteurs);
  const IPtr<TXiFamilleBU> familles = Creer<TXiFamilleBU>();
  AjouterTable(familles);
  // The option byte is passed on whole, and the table picks out its own bit.
  const IPtr<TXiGroupeUtilisateurs> groupes = Creer<TXiGroupeUtilisateurs>(FOptions2);
  AjouterTable(groupes);
  const IPtr<TXiModeleServeurDonnees> modelesServeursDonnees = Creer<TXiModeleServeurDonnees>();
  AjouterTable(modelesServeursDonnees);
  const IPtr<TXiNotificationApplicative> notifications = Creer<TXiNotificationApplicative>();
  AjouterTable(notifications);
  const IPtr<TXiPaysBU> pays = Creer<TXiPaysBU>();
  AjouterTable(pays);
  AjouterTable(Creer<TXiPolitiqueSecurite>());
  const IPtr<TXiRegionBU> regions = Creer<TXiRegionBU>();
  AjouterTable(regions);
  // Four later tables point to this one: secondary servers, users of data servers, assignments and
  // sender information.
  const IPtr<TXiServeurDonnees> serveursDonnees = Creer<TXiServeurDonnees>();
  AjouterTable(serveursDonnees);
  AjouterTable(Creer<TXiServeurSecondaire>(serveursDonnees.Get()));
  const IPtr<TXiSousFamilleBU> sousFamilles = Creer<TXiSousFamilleBU>(familles.Get());
  AjouterTable(sousFamilles);
  const IPtr<TXiUtilisateurServeurDonnees> utilisateursServeursDonnees =
      Creer<TXiUtilisateurServeurDonnees>(serveursDonnees.Get());
  AjouterTable(utilisateursServeursDonnees);
  const IPtr<TXiVilleBU> villes = Creer<TXiVilleBU>();
  AjouterTable(villes);
  // Needs the countries, regions and cities, hence its place after them; every table created below
  // takes the users in turn.
  const IPtr<TXiUtilisateur> utilisateurs = Creer<TXiUtilisateur>(pays.Get(), regions.Get(), villes.Get());
  AjouterTable(utilisateurs);
  AjouterTable(Creer<TXiAffectationUtilisateur>(groupes.Get(), serveursDonnees.Get(), utilisateurs.Get()));
  AjouterTable(Creer<TXiCibleNotificationApplicative>(notifications.Get(), utilisateurs.Get()));
  AjouterTable(Creer<TXiContexteNotificationApplicative>(notifications.Get(), utilisateurs.Get()));
  AjouterTable(Creer<TXiIdSourceIdentifiant>(utilisateurs.Get()));
  AjouterTable(Creer<TXiInformationsExpediteur>(comptesExpediteurs.Get(), serveursDonnees.Get(), utilisateurs.Get(),
                                                utilisateursServeursDonnees.Get()));
  AjouterTable(
      Creer<TXiModeleAffectationUtilisateur>(groupes.Get(), modelesServeursDonnees.Get(), utilisateurs.Get()));
  AjouterTable(Creer<TXiRelationFamilleBU>(familles.Get(), groupes.Get(), sousFamilles.Get(), utilisateurs.Get()));
  AjouterTable(Creer<TXiSourceConnexionConnue>(utilisateurs.Get()));
}

// Several kinds lead to the same table: three of the five designate the users. The lookups need
// the tables already added.
void TBaseXiUTI::DeclarerGenres() {
  GetAssocGenres().Associer(GFBU_Utilisateur, GetTable<TXiUtilisateur>());
  GetAssocGenres().Associer(GFBU_GroupeUtilisateurs, GetTable<TXiGroupeUtilisateurs>());
  GetAssocGenres().Associer(GU_BaseUti, GetTable<TXiUtilisateur>());
  GetAssocGenres().Associer(GU_ServeurDonnees, GetTable<TXiUtilisateurServeurDonnees>());
  GetAssocGenres().Associer(GContexteNotif_Utilisateur, GetTable<TXiUtilisateur>());
}

void TBaseXiUTI::CreerRequetes() {
  TBaseXiAvecSession::CreerRequetes();
  const IPtr<TRequetesUtilisateur> requetes =
      Creer<TRequetesUtilisateur>(GetTable<TXiUtilisateur>(), GetTable<TXiGroupeUtilisateurs>(),
                                  GetTable<TXiAffectationUtilisateur>(), GetTable<TXiServeurDonnees>());
  // The raw pointer outlives the local because the base keeps the declared queries.
  // GetRequetesUtilisateur dereferences it, so it must not be called before this step.
  FRequetesUtilisateur = requetes.Get();
  DeclarerRequetes(requetes);
}

void TBaseXiUTI::CreerRequetesVisu() {
  TBaseXiAvecSession::CreerRequetesVisu();
  const IPtr<TRequetesVisuFamilleBU> requetes = Creer<TRequetesVisuFamilleBU>(
      GetTable<TXiFamilleBU>(), GetTable<TXiSousFamilleBU>(), GetTable<TXiRelationFamilleBU>());
  // Same arrangement as FRequetesUtilisateur: valid from here on, through the declaration that
  // follows.
  FRequetesVisuFamilleBU = requetes.Get();
  DeclarerRequetes(requetes);
  const TXiServeurDonnees* serveursDonnees = GetTable<TXiServeurDonnees>();
  // This query object and the two after it have no field of their own; they are reached only
  // through the base's declared queries.
  DeclarerRequetes(Creer<TRequetesVisuServeurDonnees>(serveursDonnees));
  DeclarerRequetes(Creer<TRequetesVisuServeurSecondaire>(serveursDonnees, GetTable<TXiServeurSecondaire>()));
  DeclarerRequetes(Creer<TRequetesVisuUtilisateur>(GetTable<TXiUtilisateur>(), GetTable<TXiVilleBU>(),
                                                   GetTable<TXiRegionBU>(), GetTable<TXiPaysBU>()));
}

}  // namespace ql
