// The remote service through which a server process has the controller load
// the data server or secondary server it is to run, put it in service and
// take it out of service while keeping it loaded. It checks the caller's
// right over the server, then hands the state change to the state services
// of the same base, which tell the product's subscribers.
//
// A process takes a server out of service only when it is the one that uses
// it: another process, even one whose user administers the server, is
// refused and takes nothing over.
//
//   CreerService<TServiceLicenceServeur>(liste, base, netBase);
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/serveurs/I_ServiceLicenceServeur.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

struct TypeServeurDonnees;
struct TypeServeurSecondaire;

QL_RESOURCESTRING(ServiceLicenceServeur_RS_ServeurDonneesNonTrouve, u"ERREUR INTERNE (Serveur de données non trouvé)")
QL_RESOURCESTRING(ServiceLicenceServeur_RS_ArticleServeurDonneesNonTrouve,
                  u"ERREUR INTERNE (Article ServeurDonnees non trouvé)")
QL_RESOURCESTRING(ServiceLicenceServeur_RS_ServeurSecondaireNonTrouve,
                  u"ERREUR INTERNE (Serveur secondaire non trouvé)")
QL_RESOURCESTRING(ServiceLicenceServeur_RS_ArticleServeurSecondaireNonTrouve,
                  u"ERREUR INTERNE (Article ServeurSecondaire non trouvé)")
QL_RESOURCESTRING(ServiceLicenceServeur_RS_PlanningDejaUtilise, u"Ce planning est déjà utilisé")
QL_RESOURCESTRING(ServiceLicenceServeur_RS_PublicationDejaUtilisee, u"Cette publication est déjà utilisée")
QL_RESOURCESTRING(ServiceLicenceServeur_RS_CasNonPrevu, u"ERREUR INTERNE (cas non prévu)")

class TServiceLicenceServeur : public TImplemente<TServiceBaseUtilisateurs, IServiceLicenceServeur> {
  QL_CLASSE(TServiceLicenceServeur, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // IDroitGestionServeur and PeutModifierServeurDonnees; refused ("Ce
  // planning est déjà utilisé") while another interlocutor uses the server;
  // then ServeurDonneesLance.
  void ChargerServeurDonnees(const String& AIdentServeur, const String& ANomPoste,
                             const std::vector<String>& AAdressesIPLocales) override;
  // The same over the secondary servers ("Cette publication est déjà
  // utilisée"), then ServeurSecondaireLance.
  void ChargerServeurSecondaire(const String& AIdentServeur, const String& ANomPoste,
                                const std::vector<String>& AAdressesIPLocales) override;
  // A data server: put in service on its own listen port. A web server, web
  // service or data-exchange client: its secondary server (none for an
  // empty or unknown GUID). Any other kind: "ERREUR INTERNE (cas non prévu)".
  void DemanderMiseEnService(TypeGenreApplicationQuorlane AGenreClient, const String& AGuidServeur) override;
  // Back to launched, by the interlocutor that uses the server only
  // (EExceptionPublicationDroitsInsuffisants "caller <> user" otherwise). An
  // unknown server or another kind: nothing.
  void QuitterService(TypeGenreApplicationQuorlane AGenreClient, const String& AGuidServeur) override;

 protected:
  void DeclarerProxies() override;

 private:
  // The data server of that GUID text, its record read; the messages above
  // when there is none.
  uint32_t TrouverServeurDonnees(const String& AGuid, TypeServeurDonnees& AServeur) const;
  uint32_t TrouverServeurSecondaire(const String& AGuid, TypeServeurSecondaire& AServeur) const;
  // EExceptionPublicationDroitsInsuffisants "caller <> user" unless the
  // caller's interlocutor is AUtilisePar.
  void VerifierUtiliseParAppelant(const TGUID& AUtilisePar) const;
};

}  // namespace ql
