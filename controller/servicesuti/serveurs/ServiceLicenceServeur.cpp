/*
 * Serves programs that load a server, put it in service or take it out, naming it by its GUID. The
 * operations find the record's number, check the caller, then leave the state change to the
 * in-process service for data servers or for secondary servers, which reads the record again and
 * applies its own rules. Records copied here serve for checks and for the listen port, and are not
 * written back. The expected order of calls is load, enter service, leave service.
 */
#include "controller/servicesuti/serveurs/ServiceLicenceServeur.h"

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/servicesuti/serveurs/AppelantServeursUTI.h"
#include "controller/servicesuti/serveurs/ServiceEtatServeurDonnees.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

void TServiceLicenceServeur::DeclarerProxies() { DeclarerServiceUTI<IServiceLicenceServeur>({}); }

// Two failures have their own messages: a GUID that gives number 0, and a number whose article
// cannot be had. On success AServeur gets a copy, so changes made to it are not stored.
uint32_t TServiceLicenceServeur::TrouverServeurDonnees(const String& AGuid, TypeServeurDonnees& AServeur) const {
  const TXiServeurDonnees& serveurs = *GetBaseUTI()->GetTable<TXiServeurDonnees>();
  const uint32_t numero = serveurs.ChercherNumeroParGUID(AGuid);
  if (numero == 0) throw Exception(ChargerChaineRessource(ServiceLicenceServeur_RS_ServeurDonneesNonTrouve));
  TArticleXi_* article = nullptr;
  if (!serveurs.TryGetObjetArticle(numero, article))
    throw Exception(ChargerChaineRessource(ServiceLicenceServeur_RS_ArticleServeurDonneesNonTrouve));
  AServeur = *serveurs.Contenu(numero);
  return numero;
}

// Same search as for a data server, in the secondary servers' table and with its own messages.
uint32_t TServiceLicenceServeur::TrouverServeurSecondaire(const String& AGuid, TypeServeurSecondaire& AServeur) const {
  const TXiServeurSecondaire& serveurs = *GetBaseUTI()->GetTable<TXiServeurSecondaire>();
  const uint32_t numero = serveurs.ChercherNumeroParGUID(AGuid);
  if (numero == 0) throw Exception(ChargerChaineRessource(ServiceLicenceServeur_RS_ServeurSecondaireNonTrouve));
  TArticleXi_* article = nullptr;
  if (!serveurs.TryGetObjetArticle(numero, article))
    throw Exception(ChargerChaineRessource(ServiceLicenceServeur_RS_ArticleServeurSecondaireNonTrouve));
  AServeur = *serveurs.Contenu(numero);
  return numero;
}

// Compares by the session's interlocutor, the identity the state services record at launch. The
// message shows both GUIDs, the caller's first.
void TServiceLicenceServeur::VerifierUtiliseParAppelant(const TGUID& AUtilisePar) const {
  const TGUID appelant = IdInterlocuteurAppelant(GetSessionCourante());
  if (appelant != AUtilisePar)
    throw EExceptionPublicationDroitsInsuffisants(
        Format(ServiceEtatServeurDonnees_RS_InterlocuteursDifferents_SS, appelant.EnTexte(), AUtilisePar.EnTexte()));
}

void TServiceLicenceServeur::ChargerServeurDonnees(const String& AIdentServeur, const String& ANomPoste,
                                                   const std::vector<String>& AAdressesIPLocales) {
  Operation<&IServiceLicenceServeur::ChargerServeurDonnees>({}, [&] {
    TypeServeurDonnees serveur;
    const uint32_t numero = TrouverServeurDonnees(AIdentServeur, serveur);
    // The right is asked for a number, so the GUID is resolved first; an unknown GUID is thus
    // reported before a missing right.
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutModifierServeurDonnees(numero));
    // The process that uses the server may load it again: a launched server stays as it is, one in
    // service goes back to launched. Another process is refused until the server is stopped. For a
    // stopped server, UtilisePar is not looked at.
    if (serveur.Etat != ES_Arrete && IdInterlocuteurAppelant(GetSessionCourante()) != serveur.UtilisePar)
      throw Exception(ChargerChaineRessource(ServiceLicenceServeur_RS_PlanningDejaUtilise));
    // ServeurDonneesLance also requires a user who administers the server, so passing the right
    // above is not enough.
    GetServiceBaseUTI<IServiceEtatServeurDonnees>(*GetBaseUTI())
        ->ServeurDonneesLance(numero, ANomPoste, AAdressesIPLocales);
  });
}

void TServiceLicenceServeur::ChargerServeurSecondaire(const String& AIdentServeur, const String& ANomPoste,
                                                      const std::vector<String>& AAdressesIPLocales) {
  Operation<&IServiceLicenceServeur::ChargerServeurSecondaire>({}, [&] {
    TypeServeurSecondaire serveur;
    const uint32_t numero = TrouverServeurSecondaire(AIdentServeur, serveur);
    VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutModifierServeurSecondaire(numero));
    if (serveur.Etat != ES_Arrete && IdInterlocuteurAppelant(GetSessionCourante()) != serveur.UtilisePar)
      throw Exception(ChargerChaineRessource(ServiceLicenceServeur_RS_PublicationDejaUtilisee));
    // The false marks a launch asked for by a user, the one form in which a stopped server is
    // accepted; the caller must then administer its data server.
    GetServiceBaseUTI<IServiceEtatServeurSecondaire>(*GetBaseUTI())
        ->ServeurSecondaireLance(numero, false, ANomPoste, AAdressesIPLocales);
  });
}

void TServiceLicenceServeur::DemanderMiseEnService(TypeGenreApplicationQuorlane AGenreClient,
                                                   const String& AGuidServeur) {
  switch (AGenreClient) {
    case KAP_ServeurDonnees:
      Operation<&IServiceLicenceServeur::DemanderMiseEnService>({}, [&] {
        TypeServeurDonnees serveur;
        const uint32_t numero = TrouverServeurDonnees(AGuidServeur, serveur);
        VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutModifierServeurDonnees(numero));
        // The port comes from the record read above, so entering service keeps the stored port.
        // The called service checks state and user: a stopped server or another interlocutor
        // raises there.
        GetServiceBaseUTI<IServiceEtatServeurDonnees>(*GetBaseUTI())
            ->ServeurDonneesEnService(numero, serveur.ParametresPublication.PortTcpEcoute);
      });
      return;
    case KAP_ServeurHttp:
    case KAP_ServiceWeb:
    case KAP_ClientEchangeData:
      Operation<&IServiceLicenceServeur::DemanderMiseEnService>({}, [&] {
        const TXiServeurSecondaire& serveurs = *GetBaseUTI()->GetTable<TXiServeurSecondaire>();
        // An empty GUID gives 0 without a search, and an unknown one gives 0 too. Neither is
        // reported as not found: the right is checked for number 0 and, if it is granted, the call
        // ends without touching a record.
        const uint32_t numero = AGuidServeur.empty() ? 0 : serveurs.ChercherNumeroParGUID(AGuidServeur);
        VerifierDroit(GetBaseUTI()->GetDroitGestionServeur()->PeutModifierServeurSecondaire(numero));
        if (numero != 0)
          GetServiceBaseUTI<IServiceEtatServeurSecondaire>(*GetBaseUTI())->ServeurSecondaireEnService(numero, 0);
      });
      return;
    default:
      // A kind that has no service to enter: answered before any right on a
      // server is looked for.
      throw Exception(ChargerChaineRessource(ServiceLicenceServeur_RS_CasNonPrevu));
  }
}

void TServiceLicenceServeur::QuitterService(TypeGenreApplicationQuorlane AGenreClient, const String& AGuidServeur) {
  // Leaving service means going back to launched, not to stopped: the process stays recorded as
  // the user and can ask to enter service again.
  Operation<&IServiceLicenceServeur::QuitterService>({}, [&] {
    switch (AGenreClient) {
      case KAP_ServeurDonnees: {
        const TXiServeurDonnees& serveurs = *GetBaseUTI()->GetTable<TXiServeurDonnees>();
        const uint32_t numero = serveurs.ChercherNumeroParGUID(AGuidServeur);
        TArticleXi_* article = nullptr;
        // An unknown GUID gives number 0, which is not tested apart. When no article is had for
        // the number the call ends quietly, where ChargerServeurDonnees raises.
        if (!serveurs.TryGetObjetArticle(numero, article)) return;
        // Must come before the launch call, which does not compare the caller with UtilisePar and
        // would record the caller as the new user of a server in service.
        VerifierUtiliseParAppelant(serveurs.Contenu(numero)->UtilisePar);
        // From ES_EnService the station name and addresses are not read, so empty ones will do.
        // The caller must still be a user who administers the server. A server that is merely
        // launched stays unchanged.
        GetServiceBaseUTI<IServiceEtatServeurDonnees>(*GetBaseUTI())->ServeurDonneesLance(numero, String(), {});
        return;
      }
      case KAP_ServeurHttp:
      case KAP_ServiceWeb:
      case KAP_ClientEchangeData: {
        const TXiServeurSecondaire& serveurs = *GetBaseUTI()->GetTable<TXiServeurSecondaire>();
        const uint32_t numero = serveurs.ChercherNumeroParGUID(AGuidServeur);
        TArticleXi_* article = nullptr;
        if (!serveurs.TryGetObjetArticle(numero, article)) return;
        VerifierUtiliseParAppelant(serveurs.Contenu(numero)->UtilisePar);
        // The true lifts the need for a user, so a program whose session has none can still leave
        // service. On this path a stopped server is refused.
        GetServiceBaseUTI<IServiceEtatServeurSecondaire>(*GetBaseUTI())
            ->ServeurSecondaireLance(numero, true, String(), {});
        return;
      }
      default:
        // Other kinds have no service to leave and are ignored, where DemanderMiseEnService
        // raises.
        return;
    }
  });
}

}  // namespace ql
