/*
 * Moves a secondary server's record through the same states as a data server's: a local copy is
 * read, checked and changed, then written and announced by Enregistrer. The right to launch a
 * stopped server comes from the data server the record is attached to. ADepuisServeurLicences
 * marks the return from service, a move that a session whose acting party is no user may also ask
 * for.
 */
#include "controller/servicesuti/serveurs/ServiceEtatServeurSecondaire.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/serveurs/I_ServiceLicenceServeur.h"
#include "controller/servicesuti/serveurs/AnnonceEtatServeursUTI.h"
#include "controller/servicesuti/serveurs/AppelantServeursUTI.h"
#include "controller/servicesuti/serveurs/ServiceEtatServeurDonnees.h"
#include "controller/servicesuti/serveurs/TransitionsServeursUTI.h"
#include "framework/base/Exception.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql {

TXiServeurSecondaire& TServiceEtatServeurSecondaire::Serveurs() const {
  return *GetBaseUTI()->GetTable<TXiServeurSecondaire>();
}

void TServiceEtatServeurSecondaire::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceEtatServeurSecondaire::IID));
}

void TServiceEtatServeurSecondaire::Enregistrer(uint32_t ANumeroServeurSecondaire,
                                                const TypeServeurSecondaire& AServeur) {
  Serveurs().ModifierArticle(ANumeroServeurSecondaire, AServeur);
  // The state and user announced come from the record just written, so the table and the
  // subscribers agree.
  AnnoncerEtatServeurSecondaire(*GetBaseUTI(), ANumeroServeurSecondaire, AServeur.Etat, AServeur.UtilisePar);
}

void TServiceEtatServeurSecondaire::ServeurSecondaireArrete(uint32_t ANumeroServeurSecondaire,
                                                            int32_t AIdentConnexion) {
  Operation<&IServiceEtatServeurSecondaire::ServeurSecondaireArrete>({}, [&] {
    VerifierArticleModifiable(Serveurs(), ANumeroServeurSecondaire);
    TypeServeurSecondaire serveur = Serveurs().GetArticle(ANumeroServeurSecondaire);
    // Without a change to the copy there is no write and no announcement; a refusal raises instead
    // of answering false.
    if (ArreterServeurUTI(serveur, AIdentConnexion, IdInterlocuteurAppelant(GetSessionCourante())))
      Enregistrer(ANumeroServeurSecondaire, serveur);
  });
}

void TServiceEtatServeurSecondaire::ServeurSecondaireLance(uint32_t ANumeroServeurSecondaire,
                                                           bool ADepuisServeurLicences, const String& ANomPosteHote,
                                                           const std::vector<String>& AAdressesIPLocales) {
  Operation<&IServiceEtatServeurSecondaire::ServeurSecondaireLance>({}, [&] {
    VerifierArticleModifiable(Serveurs(), ANumeroServeurSecondaire);
    TypeServeurSecondaire serveur = Serveurs().GetArticle(ANumeroServeurSecondaire);
    const IPtr<ISessionUtilisateur> session = GetSessionCourante();
    uint32_t utilisateur = 0;
    const bool estUtilisateur = TryGetUtilisateurAppelant(session, *GetBaseUTI(), utilisateur);
    // With ADepuisServeurLicences, a caller who is no user goes on with utilisateur at 0. The
    // number is read only in the stopped case, which refuses that flag first.
    if (!ADepuisServeurLicences && !estUtilisateur)
      throw Exception(ChargerChaineRessource(ServiceEtatServeurDonnees_RS_EmetteurInconnu));
    switch (serveur.Etat) {
      case ES_Arrete:
        if (ADepuisServeurLicences) throw EExceptionPublicationDroitsInsuffisants();
        // The right is looked up on the data server, not on this record: a secondary server 7
        // attached to data server 3 needs an administrator of 3.
        if (!GetBaseUTI()->GetTable<TXiAffectationUtilisateur>()->EstAdministrateurServeurDonnees(
                utilisateur, serveur.NumeroServeurDonnees))
          throw EExceptionPublicationDroitsInsuffisants();
        // Must come before Enregistrer, since the host is recorded in the local copy.
        LancerServeurArreteUTI(*GetBaseUTI(), serveur, IdInterlocuteurCourant(*GetBaseUTI(), session), ANomPosteHote,
                               AAdressesIPLocales);
        break;
      case ES_Lance:
        // Already launched: the current user stays recorded, even if another interlocutor asks.
        return;
      case ES_EnService:
        // Back from service to launched. The host stays as recorded, and the station name and
        // addresses received are not used.
        break;
    }
    serveur.Etat = ES_Lance;
    // The session's interlocutor is stored because ServeurSecondaireEnService and the stop compare
    // the caller with it through the same function.
    serveur.UtilisePar = IdInterlocuteurAppelant(session);
    Enregistrer(ANumeroServeurSecondaire, serveur);
  });
}

void TServiceEtatServeurSecondaire::ServeurSecondaireEnService(uint32_t ANumeroServeurSecondaire, int32_t) {
  Operation<&IServiceEtatServeurSecondaire::ServeurSecondaireEnService>({}, [&] {
    VerifierArticleModifiable(Serveurs(), ANumeroServeurSecondaire);
    TypeServeurSecondaire serveur = Serveurs().GetArticle(ANumeroServeurSecondaire);
    // Stricter than for a data server: a second request while in service is refused too, with the
    // same message as for a stopped server. The record must first go back to launched.
    if (serveur.Etat != ES_Lance)
      throw Exception(ChargerChaineRessource(ServiceEtatServeurDonnees_RS_MiseEnServiceServeurArrete));
    if (IdInterlocuteurAppelant(GetSessionCourante()) != serveur.UtilisePar)
      throw EExceptionPublicationDroitsInsuffisants();
    // UtilisePar needs no writing, since the check above has just found it equal to the caller.
    serveur.Etat = ES_EnService;
    Enregistrer(ANumeroServeurSecondaire, serveur);
  });
}

}  // namespace ql
