// What the login services of the delegated methods whose token travels
// inside a TLS channel (SAML, WS-Federation) share: the channels tunnelled
// through their "EchangeTLS" calls, the frame of their token step and the
// configuration they offer the heavy clients.
//
// The token step (VerifierJeton): the login data must read, come from the
// caller and name nobody yet, otherwise the caller is blocked and the answer
// is RRL_LoginInconnu; the channel's decrypted bytes go to the method, which
// answers the outcome and the text whose UTF-8 bytes key the secret; on
// RRL_LoginOk the caller's channel gets a new key, which the secret carries
// enciphered with that text's key. The login data come back renewed with the
// user, used up.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "controller/servicesdistants/delegation/CanauxTLSDelegation.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "security/login/ConfigurationGestionnaireLogin.h"

namespace ql {

class TServiceLoginDelegueTLS : public TServiceLogin {
  QL_CLASSE(TServiceLoginDelegueTLS, TServiceLogin)

 public:
  // AProtocole names the login in the channels' messages ("SAML");
  // ATailleMaxDechiffree bounds what one channel may decrypt.
  TServiceLoginDelegueTLS(TListeProxiesServicesInvocables* AListeProxies,
                          IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                          IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionnaireLoginServeur> AGestionnaire,
                          IPtr<ICustomJournal> AJournal, IPtr<IGestionDelegationDAuthentification> ADelegation,
                          IPtr<IGestionDonneesLogin> ADonneesLogin, IPtr<IHorlogeTicks> AHorloge, String AProtocole,
                          size_t ATailleMaxDechiffree);

 protected:
  // What the method answers of a token: the outcome (RRL_LoginOk with the
  // user filled) and the text that keys the secret.
  struct TValidationJeton {
    TypeResultatReponseLogin Resultat = RRL_LoginInconnu;
    String CleSecret;
  };
  using TValiderJeton = std::function<TValidationJeton(const TGUID& AAppelant, const TypeDonneesClientLogin& ADonnees,
                                                       const std::vector<uint8_t>& AClair, uint8_t& AGenreUtilisateur,
                                                       uint32_t& AIdUtilisateur)>;
  // One step of the caller's channel AIdUsage.
  [[nodiscard]] std::vector<uint8_t> EchangerDansCanal(const std::vector<uint8_t>& ADonnees, uint32_t& AIdUsage);
  // The token step described above, AValider reading the channel's bytes.
  [[nodiscard]] TypeResultatReponseLogin VerifierJeton(uint32_t AIdUsage, std::vector<uint8_t>& ADonneesOpaquesLogin,
                                                       uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur,
                                                       std::vector<uint8_t>& ASecretChiffrementChiffre,
                                                       const TValiderJeton& AValider);

  // The heavy-client delegations of AProtocole (as IDelegation) whose
  // configuration is active, one entry each: the login address AUrlLogin
  // gives, the host of the service URL, the alternative login (ac_Jamais
  // without direct login, ac_ToutLeTemps when always, else ac_PasDeReponse),
  // the configuration's Id and login modes. None without such a delegation.
  struct TEntreeLogin {
    String UrlLogin;
    bool LoginDirect = false;
    bool DirectToutLeTemps = false;
  };
  template <class TConfiguration, class IDelegation>
  [[nodiscard]] TObjetPossede<TConfigurationGestionnaireLogin> ConfigurationDesDelegations(
      TypeDelegationAuthentification AProtocole, const std::function<TEntreeLogin(IDelegation&)>& AEntree) {
    if (!FDelegation) return nullptr;
    const TListeDelegations delegations = FDelegation->GetDelegations(dcLourd, TypeProtocolesDelegation{AProtocole});
    if (delegations.empty()) return nullptr;
    TObjetPossede<TConfiguration> configuration = CreerPossede<TConfiguration>(false);
    for (const IPtr<IDelegationAuthentification>& delegation : delegations) {
      const auto typee = Interroger<IDelegation>(delegation);
      if (!typee) continue;
      const IPtr<IParametresDelegationAuthentification> parametres =
          FDelegation->GetParametres(AProtocole, typee->GetId());
      if (!parametres || !parametres->GetActif()) continue;
      TypeUrlDecomposee service;
      String domaine;
      if (service.TrySetUrlComplete(typee->GetUrlService())) domaine = service.NomServeur;
      const TEntreeLogin entree = AEntree(*typee);
      const TypeAuthentificationControleur alternatif = !entree.LoginDirect        ? ac_Jamais
                                                        : entree.DirectToutLeTemps ? ac_ToutLeTemps
                                                                                   : ac_PasDeReponse;
      configuration->Ajouter(entree.UrlLogin, domaine, alternatif, typee->GetId(), parametres->GetModesDeLogin());
    }
    return configuration;
  }

  IPtr<IGestionDelegationDAuthentification> FDelegation;

 private:
  // The TLS channels and their subscriptions.
  TCanauxTLSDelegation FCanaux;
  QL_VERIFICATEUR_SEQUENCE(FSequenceDelegue);
};

}  // namespace ql
