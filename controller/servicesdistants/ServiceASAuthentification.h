// The administration console's login to the controller, and its logout.
//
// The console proves who it is with the own method's two challenges (the
// identification key of a login, then the authentication key of the login
// and password fingerprint), the challenge being each time the opaque login
// state the controller handed it. That state is a 72-byte block that lives
// 10 s on the tick clock, enciphered with AES-256-GCM under a random key the
// service makes at its creation (a fresh nonce per block, the tag checked
// before any field is read): a block changed, cut, made by another service
// object or too old does not read, and its caller is blocked. The block
// carries its stage (started, identified, authenticated, admitted without
// password), and SeLoguer opens a session only for an authenticated user or
// an admission without password; an identified-only user or nobody is
// refused. The caller's workstation goes through the administration
// blacklisting at every new block, and each failed identification or
// authentication is reported to it.
//
// Without a usable super administrator the console is admitted without
// password as the first-connection administrator, so that it can create one.
// The other reserved identifier (a service made without the first-connection
// flag) is answered by AuthentificationNecessaire but refused by SeLoguer
// with the rights message: the controller gives that administrator no right,
// and a session opened without password for nobody would serve no purpose.
//
// The console's session takes its token from the login service of the
// interlocutor of the user base (role 8, published in this process, or
// connected to the published one of role 4): its GetJetonLogin makes the
// token, and opens a session there too when that interlocutor is another
// process's. Without such an interlocutor or service, or when it raises, the
// token is a new GUID. The session itself is opened here, on the console's
// connection.
// A hosted controller admits its super administrator without password only
// when the hosting provider says it is hosted with the maker's unlock active.
// The answer of such an admission is enciphered with the key of the setting
// certificatsressources.CleReponseConsoleSansMotDePasse, shared with the
// console.
//
// Main thread only, as the sessions and the user base.
//
//   CreerService<TServiceASAuthentification>(liste, sessionCourante, interlocuteur, blacklistage, identite,
//                                            information, sessions, deverrouillage, gestionBase, hebergement,
//                                            kModeConsoleAdministrateursBase, true);
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/servicesdistants/I_FournisseursAdministrationADistance.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/authentification/I_ServiceASAuthentification.h"
#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/blacklistage/I_BlacklistageAdminServeur.h"

namespace ql {

QL_RESOURCESTRING(ServiceASAuthentification_RS_ClientNonHeberge,
                  u"Client non hébergé : Renseignement mot de passe obligatoire")
QL_RESOURCESTRING(ServiceASAuthentification_RS_CompteDesactive, u"Votre compte a été désactivé.")
QL_RESOURCESTRING(ServiceASAuthentification_RS_DroitsInsuffisants,
                  u"L'utilisateur authentifié n'a pas les droits suffisants.")

// Which users the console admits: 1 the potential base administrators, 2
// the administrators of the data server the service stands for (without
// one, as 1), 3 the super administrators.
inline constexpr uint8_t kModeConsoleAdministrateursBase = 1;
inline constexpr uint8_t kModeConsoleAdministrateursServeur = 2;
inline constexpr uint8_t kModeConsoleSuperAdministrateurs = 3;

// The reserved users of the console, none a record of the users table: the
// first-connection administrator and the other reserved one.
inline constexpr uint32_t kIdentAdministrateurPremiereConnexion = 0xFFFFFFFFu;
inline constexpr uint32_t kIdentAdministrateurReserve = 0xFFFFFFFEu;

// The roles of the interlocutor of the user base, and of the relay through
// which a server process reaches it.
inline constexpr uint32_t kRolesInterlocuteurBaseConsole = 8;
inline constexpr uint32_t kRolesRelaisBaseConsole = 4;

// How long a login state is accepted after it was made.
inline constexpr int64_t kDureeValiditeEtatLoginConsoleMs = 10000;

// The options of the console login's remote description: the client kinds
// it is offered to, each operation's (SeLoguer's aside) and SeLoguer's.
inline constexpr uint32_t kTypesClientsConsole = 8320;
inline constexpr uint32_t kOptionsLoginConsole = 0x100;
inline constexpr uint32_t kOptionsSeLoguerConsole = 0x800000;

// The stage a login state records.
enum class TypeEtapeLoginConsole : uint8_t { Demarre = 0, Identifie = 1, Authentifie = 2, AdmisSansMotDePasse = 3 };

// A login state in clear (its 72-byte form: the expiry at 0, the caller at
// 8, the workstation at 24, the user value at 40, the hosted flag at 44, the
// stage at 45, two zero bytes, then 24 random bytes at 48; little-endian).
struct TypeEtatLoginConsole {
  int64_t TickcountMax = 0;
  TGUID IdSource{};
  TGUID IdBlacklistage{};
  uint32_t IdentUtilisateur = 0;
  bool CasHeberge = false;
  TypeEtapeLoginConsole Etape = TypeEtapeLoginConsole::Demarre;
};

// The console's login steps carry their own credentials (the login state)
// and answer a refusal in their results; the state of the user base is for
// any console that asks.
QL_DROITS_SERVICE_INVOCABLE(IServiceASAuthentification, (AuthentificationNecessaire, DroitNiveau(nasSansSession)),
                            (InitialiserLogin, DroitNiveau(nasSansSession)),
                            (IdentifierUtilisateur, DroitNiveau(nasSansSession)),
                            (AuthentifierUtilisateur, DroitNiveau(nasSansSession)),
                            (SeLoguer, DroitNiveau(nasSansSession)),
                            (GetModeDeverrouillageSpecialHebergement, DroitNiveau(nasSansSession)),
                            (BaseUtilisateursPrete, DroitNiveau(nasSansSession)))

class TServiceASAuthentification : public TImplemente<TServiceInvocableAvecSession, IServiceASAuthentification> {
  QL_CLASSE(TServiceASAuthentification, TServiceInvocableAvecSession)

 public:
  // Every provider may be nil but the communication; AHorloge nil: the
  // system's tick count.
  TServiceASAuthentification(TListeProxiesServicesInvocables* AListeProxies,
                             IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                             IPtr<IInterlocuteur> ACommunication, IPtr<IBlacklistageAdminServeur> ABlacklistage,
                             IPtr<IFournisseurIdentiteService> AIdentiteService,
                             IPtr<IInformationApplication> AInformation, IPtr<IGestionSessionsUtilisateurs> ASessions,
                             IPtr<IFournisseurDeverrouillageHebergement> ADeverrouillage,
                             IPtr<IGestionBaseUtilisateurs> AGestionBase, IPtr<IFournisseurHebergement> AHebergement,
                             uint8_t AModeConsole, bool APremiereConnexion, IPtr<IHorlogeTicks> AHorloge = nullptr);

  // Empty (with empty ADonneesOpaques): the console must authenticate.
  // Otherwise the admission enciphered with the shared key, and the state
  // of the admission in ADonneesOpaques. ACasHeberge without a hosting
  // provider saying hosted with the maker's unlock raises "Client non
  // hébergé : Renseignement mot de passe obligatoire".
  std::vector<uint8_t> AuthentificationNecessaire(bool ACasHeberge, std::vector<uint8_t>& ADonneesOpaques) override;
  std::vector<uint8_t> InitialiserLogin() override;
  TypeReponseIdentificationUtilisateur IdentifierUtilisateur(
      std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& AReponseDefiIdentification) override;
  std::vector<uint8_t> AuthentifierUtilisateur(std::vector<uint8_t>& ADonneesOpaquesLogin,
                                               const std::vector<uint8_t>& AReponseDefiAuthentification) override;
  [[nodiscard]] bool SeLoguer(const std::vector<uint8_t>& ADonneesOpaquesLogin, String& AJetonObtenu,
                              String& AMessageRefus) override;
  TypeModeDeverrouillageSpecialHebergement GetModeDeverrouillageSpecialHebergement() override;
  TypeEtatBaseUtilisateurPrete BaseUtilisateursPrete() override;

  // The 72-byte clear form of a state and its reading (false for any other
  // length or a stage it does not know); public for the tests of the form.
  [[nodiscard]] static std::vector<uint8_t> EcrireEtat(const TypeEtatLoginConsole& AEtat);
  [[nodiscard]] static bool LireEtat(std::span<const uint8_t> AOctets, TypeEtatLoginConsole& AEtat);

 protected:
  void DeclarerProxies() override;

 private:
  // A new state of the caller with that user value, hosted flag and stage;
  // empty when the caller has no workstation identifier (it is then
  // blocked) or its workstation is blacklisted.
  [[nodiscard]] std::vector<uint8_t> CreerDonneesOpaques(uint32_t AIdentUtilisateur, bool ACasHeberge,
                                                         TypeEtapeLoginConsole AEtape);
  // The same for a state read: the caller and workstation kept.
  [[nodiscard]] std::vector<uint8_t> RenouvelerDonneesOpaques(const TypeEtatLoginConsole& AEtat);
  // The caller's state, alive and its own; otherwise the caller is blocked
  // and the answer is false.
  [[nodiscard]] bool LireEtatAppelant(const std::vector<uint8_t>& ADonneesOpaques, TypeEtatLoginConsole& AEtat);
  void BloquerAppelant();
  // Whether the user (a table number) may use the console in its mode; the
  // refusal's message otherwise.
  [[nodiscard]] bool UtilisateurAdmis(uint32_t ANumero, bool ACasHeberge, String& AMessageRefus);
  // The interlocutor of the user base; ADirect when it is published in this
  // process (not reached through a relay). Nil when none.
  [[nodiscard]] static IPtr<IInterlocuteur> InterlocuteurBaseUtilisateurs(bool& ADirect);
  // The token of the console's session from the login service of the
  // interlocutor of the user base; a new GUID without one or when it raises.
  [[nodiscard]] TGUID JetonSessionConsole(uint32_t AIdentUtilisateur,
                                          const IPtr<IInformationApplication>& AApplication);
  void OuvrirSessionConsole(uint32_t AIdentUtilisateur, String& AJetonObtenu);
  [[nodiscard]] int64_t Maintenant();

  IPtr<IInterlocuteur> FCommunication;
  IPtr<IBlacklistageAdminServeur> FBlacklistage;
  IPtr<IFournisseurIdentiteService> FIdentiteService;
  IPtr<IInformationApplication> FInformation;
  IPtr<IGestionSessionsUtilisateurs> FSessions;
  IPtr<IFournisseurDeverrouillageHebergement> FDeverrouillage;
  IPtr<IGestionBaseUtilisateurs> FGestionBase;
  IPtr<IFournisseurHebergement> FHebergement;
  uint8_t FModeConsole;
  bool FPremiereConnexion;
  IPtr<IHorlogeTicks> FHorloge;
  // The cipher of the states, of a random key made once.
  IPtr<IChiffreur> FChiffreurEtat;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The console's logout: every session of the caller is closed, then the
// cipher of the channel it came through is removed ("Le canal de
// communication à chiffrer n'a pas pu être identifié." when that channel
// cannot be found).
// Closes the caller's own sessions only: open.
QL_DROITS_SERVICE_INVOCABLE(IServiceASAuthentificationAsync, (SeDeloguer, DroitNiveau(nasSansSession)))

class TServiceASAuthentificationAsync
    : public TImplemente<TServiceInvocableAvecSession, IServiceASAuthentificationAsync> {
  QL_CLASSE(TServiceASAuthentificationAsync, TServiceInvocableAvecSession)

 public:
  TServiceASAuthentificationAsync(TListeProxiesServicesInvocables* AListeProxies,
                                  IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                  IPtr<IInterlocuteur> ACommunication, IPtr<IGestionSessionsUtilisateurs> ASessions);

  void SeDeloguer() override;

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IInterlocuteur> FCommunication;
  IPtr<IGestionSessionsUtilisateurs> FSessions;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The cipher of the answers of an admission without password, of the key of
// the setting (its 64 hexadecimal digits); raises when the setting is not a
// 32-byte key.
[[nodiscard]] IPtr<IChiffreur> ChiffreurReponseConsoleSansMotDePasse();

}  // namespace ql
