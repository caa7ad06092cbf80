// Test helper: the console's two login services registered on the service
// list of a test end point, as the remote-administration manager registers
// them on its own: TServiceASAuthentification (by default console mode 1,
// the first connection allowed, a controller that is not hosted, without
// unlock and standing for no server) and TServiceASAuthentificationAsync.
//
//   test::TParametresServicesLoginConsole parametres;
//   parametres.Sessions = sessions;
//   parametres.GestionBase = gestionBase;
//   parametres.Blacklistage = blacklistage;
//   const test::TServicesLoginConsole services = test::EnregistrerServicesLoginConsole(interlocuteur, parametres);
//
// Also the console's side of the challenges: the answer to the
// identification challenge, and the cipher of the authentication with the
// login and password typed (which also reads the service's answer).
#pragma once

#include <cstdint>

#include "controller/servicesdistants/I_FournisseursAdministrationADistance.h"
#include "controller/servicesdistants/ServiceASAuthentification.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/secrets/Type_SecretAuthentification.h"

namespace ql::test {

// A console's identification record, as the controller's checks of its
// callers read it: its workstation's blacklisting identifier among the rest.
inline constexpr char16_t kInfoConsole[] =
    uR"({"IDProduit":"VELMORA","Produit":"PQL_KX","Module":"KAP_Client","Version":"2025.8.1",
         "Plateforme":"win64","Pays":"FRANCE","Poste":"console.exemple.fr","InformationsOS":"Version=6.1.0",
         "IDBlacklistage":"00112233445566778899aabbccddeeff","ProcessID":321})";

struct TParametresServicesLoginConsole {
  IPtr<IAccesseurLectureSessionCourante> SessionCourante;
  IPtr<IBlacklistageAdminServeur> Blacklistage;
  IPtr<IFournisseurIdentiteService> IdentiteService = Creer<TIdentiteServiceAbsente>();
  IPtr<IInformationApplication> Information;
  IPtr<IGestionSessionsUtilisateurs> Sessions;
  IPtr<IFournisseurDeverrouillageHebergement> Deverrouillage = Creer<TDeverrouillageHebergementInactif>();
  IPtr<IGestionBaseUtilisateurs> GestionBase;
  IPtr<IFournisseurHebergement> Hebergement = Creer<THebergementAbsent>();
  uint8_t ModeConsole = kModeConsoleAdministrateursBase;
  bool PremiereConnexion = true;
  IPtr<IHorlogeTicks> Horloge;
};

struct TServicesLoginConsole {
  IPtr<TServiceASAuthentification> Authentification;
  IPtr<TServiceASAuthentificationAsync> Async;
};

// Both services on AInterlocuteur's list; they answer for that interlocutor
// (its caller, its channels). The list holds them until it is emptied.
inline TServicesLoginConsole EnregistrerServicesLoginConsole(const IPtr<IInterlocuteur>& AInterlocuteur,
                                                            const TParametresServicesLoginConsole& AParametres) {
  TServicesLoginConsole services;
  services.Authentification = CreerService<TServiceASAuthentification>(
      AInterlocuteur->GetServices(), AParametres.SessionCourante, AInterlocuteur, AParametres.Blacklistage,
      AParametres.IdentiteService, AParametres.Information, AParametres.Sessions, AParametres.Deverrouillage,
      AParametres.GestionBase, AParametres.Hebergement, AParametres.ModeConsole, AParametres.PremiereConnexion,
      AParametres.Horloge);
  services.Async = CreerService<TServiceASAuthentificationAsync>(AInterlocuteur->GetServices(),
                                                                 AParametres.SessionCourante, AInterlocuteur,
                                                                 AParametres.Sessions);
  return services;
}

// The console's answer to the identification challenge ADefi (the state it
// was handed) for the login typed.
inline std::vector<uint8_t> ReponseIdentificationConsole(StringView ALogin, const std::vector<uint8_t>& ADefi) {
  return ChiffreurDepuisLogin(TypeLoginOffusque(ALogin))->Chiffrer(ADefi);
}

// The console's cipher of the authentication for the login and password
// typed, under the comparison modes and the salt the identification told.
inline IPtr<IChiffreur> ChiffreurAuthentificationConsole(StringView ALogin, StringView AMotDePasse,
                                                         const TypeReponseIdentificationUtilisateur& AIdentification) {
  TypeLoginOffusque login(ALogin);
  TCompareOptions modeLogin;
  for (uint8_t i = 0; i < 32; ++i)
    if (((AIdentification.ModeComparaisonLogin >> i) & 1) != 0) modeLogin.Inclure(static_cast<TCompareOption>(i));
  login.ModeComparaison = modeLogin;
  const TypeMotDePasseOffusque empreinte =
      CalculerEmpreinteMotDePasse(TypeMotDePasseOffusque(AMotDePasse),
                                  TypeMotDePasseOffusque::CreateHexa(AIdentification.AleaPourEmpreinteMotDePasse),
                                  AIdentification.ModeComparaisonMotDePasse != 0);
  return ChiffreurDepuisLoginEtMotDePasse(login, empreinte);
}

}  // namespace ql::test
