/*
 * Reads a data server's record into a local copy, checks the move asked for, changes the copy and
 * hands it to Enregistrer, which writes and announces it. A refused move raises before that write,
 * so the table keeps its old record. The usual path is stopped, launched, in service, then
 * launched again when the server leaves service. UtilisePar, set at launch, is compared with the
 * caller when the server enters service or is stopped.
 */
#include "controller/servicesuti/serveurs/ServiceEtatServeurDonnees.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/serveurs/I_ServiceLicenceServeur.h"
#include "controller/servicesuti/serveurs/AnnonceEtatServeursUTI.h"
#include "controller/servicesuti/serveurs/AppelantServeursUTI.h"
#include "controller/servicesuti/serveurs/TransitionsServeursUTI.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql {

TXiServeurDonnees& TServiceEtatServeurDonnees::Serveurs() const { return *GetBaseUTI()->GetTable<TXiServeurDonnees>(); }

void TServiceEtatServeurDonnees::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceEtatServeurDonnees::IID));
}

void TServiceEtatServeurDonnees::Enregistrer(uint32_t ANumeroServeurDonnees, const TypeServeurDonnees& AServeur) {
  Serveurs().ModifierArticle(ANumeroServeurDonnees, AServeur);
  // Announced after the write: if ModifierArticle raises, no subscriber hears of a state the table
  // does not hold.
  AnnoncerEtatServeurDonnees(*GetBaseUTI(), ANumeroServeurDonnees, AServeur.Etat, AServeur.UtilisePar);
}

void TServiceEtatServeurDonnees::ServeurDonneesArrete(uint32_t ANumeroServeurDonnees, int32_t AIdentConnexion) {
  Operation<&IServiceEtatServeurDonnees::ServeurDonneesArrete>({}, [&] {
    VerifierArticleModifiable(Serveurs(), ANumeroServeurDonnees);
    TypeServeurDonnees serveur = Serveurs().GetArticle(ANumeroServeurDonnees);
    // ArreterServeurUTI changes the local copy and answers false when the server was already
    // stopped and unused; nothing is then written or announced.
    if (ArreterServeurUTI(serveur, AIdentConnexion, IdInterlocuteurAppelant(GetSessionCourante())))
      Enregistrer(ANumeroServeurDonnees, serveur);
  });
}

void TServiceEtatServeurDonnees::ServeurDonneesLance(uint32_t ANumeroServeurDonnees, const String& ANomPosteHote,
                                                     const std::vector<String>& AAdressesIPLocales) {
  Operation<&IServiceEtatServeurDonnees::ServeurDonneesLance>({}, [&] {
    VerifierArticleModifiable(Serveurs(), ANumeroServeurDonnees);
    TypeServeurDonnees serveur = Serveurs().GetArticle(ANumeroServeurDonnees);
    const IPtr<ISessionUtilisateur> session = GetSessionCourante();
    uint32_t utilisateur = 0;
    if (!TryGetUtilisateurAppelant(session, *GetBaseUTI(), utilisateur))
      throw Exception(ChargerChaineRessource(ServiceEtatServeurDonnees_RS_EmetteurInconnu));
    if (!GetBaseUTI()->GetTable<TXiAffectationUtilisateur>()->EstAdministrateurServeurDonnees(utilisateur,
                                                                                            ANumeroServeurDonnees))
      throw EExceptionPublicationDroitsInsuffisants();
    switch (serveur.Etat) {
      case ES_Lance:
        // Leaves the lambda before Enregistrer, so a repeated launch changes neither the user nor
        // the host and tells nobody.
        return;
      case ES_Arrete:
        // Records the host in the local copy, so it must run before Enregistrer. The watcher gets
        // the interlocutor of the request being served, while the record gets the one of the
        // session.
        LancerServeurArreteUTI(*GetBaseUTI(), serveur, IdInterlocuteurCourant(*GetBaseUTI(), session), ANomPosteHote,
                               AAdressesIPLocales);
        break;
      case ES_EnService:
        // A server leaving service comes back to launched here. Its host is left alone, which is
        // why QuitterService can pass an empty station name and no addresses.
        break;
    }
    serveur.Etat = ES_Lance;
    // ServeurDonneesEnService compares this value with the session's interlocutor, so both must
    // come from IdInterlocuteurAppelant.
    serveur.UtilisePar = IdInterlocuteurAppelant(session);
    Enregistrer(ANumeroServeurDonnees, serveur);
  });
}

void TServiceEtatServeurDonnees::ServeurDonneesEnService(uint32_t ANumeroServeurDonnees, uint16_t APort) {
  Operation<&IServiceEtatServeurDonnees::ServeurDonneesEnService>({}, [&] {
    VerifierArticleModifiable(Serveurs(), ANumeroServeurDonnees);
    TypeServeurDonnees serveur = Serveurs().GetArticle(ANumeroServeurDonnees);
    // A state read from a file or a peer may lie outside the enumeration:
    // only a launched or serving record is put in service.
    if (serveur.Etat != ES_Lance && serveur.Etat != ES_EnService)
      throw Exception(ChargerChaineRessource(ServiceEtatServeurDonnees_RS_MiseEnServiceServeurArrete));
    const TGUID appelant = IdInterlocuteurAppelant(GetSessionCourante());
    if (appelant != serveur.UtilisePar)
      throw EExceptionPublicationDroitsInsuffisants(
          Format(ServiceEtatServeurDonnees_RS_InterlocuteursDifferents_SS, appelant.EnTexte(),
                 serveur.UtilisePar.EnTexte()));
    serveur.Etat = ES_EnService;
    serveur.UtilisePar = appelant;
    // DemanderMiseEnService passes the port it read from the record: a stored 8080 comes in as
    // APort 8080 and stays 8080.
    serveur.ParametresPublication.PortTcpEcoute = APort;
    Enregistrer(ANumeroServeurDonnees, serveur);
  });
}

}  // namespace ql
