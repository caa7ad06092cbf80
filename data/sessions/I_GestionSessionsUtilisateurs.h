// The session manager: every session a program holds, the one source of the
// current session, and the records it answers.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/sessions/I_InstanciateurQui.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/sessions/I_RemplisseurSessionUtilisateur.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/Interface.h"

namespace ql {

// One display row of a session.
struct TypeAffichageSession {
  TGUID IdSession;
  TGUID IdInterlocuteur;
  uint32_t IdentUtilisateur = 0;
  bool ConnexionDirecte = false;
  TGUID IdentifiantPasserelle;
  double HeureCreation = 0;
  String NomPoste;
  String NomEspace;
  TypeProduitQuorlane GenreProduit = PQL_NONASSIGNE;
  TypeGenreApplicationQuorlane GenreApplication = KAP_Monoposte;
  String StrVersion;
  TypeStatutConnexion Statut = AutoriseModif;
  uint8_t GetGenreIndividuGUC = 0;
  String StrIdentite;
};

// The remote executable clients by application kind.
struct TypeDecompteSessions {
  int32_t NbClientsLourd = 0;
  int32_t NbServeursHttp = 0;
  int32_t NbServicesWeb = 0;
  int32_t NbClientsEchangeData = 0;
  int32_t NbRelais = 0;
  int32_t NbServeurs = 0;
  friend bool operator==(const TypeDecompteSessions&, const TypeDecompteSessions&) = default;
};
QL_ARTICLE(TypeDecompteSessions, NbClientsLourd, NbServeursHttp, NbServicesWeb, NbClientsEchangeData, NbRelais,
           NbServeurs)

struct TypeDecompteSurveillanceSessions {
  String Produit;
  String Espace;
  bool ClientLourd = false;
  int32_t Nombre = 0;
  friend bool operator==(const TypeDecompteSurveillanceSessions&, const TypeDecompteSurveillanceSessions&) = default;
};
QL_ARTICLE(TypeDecompteSurveillanceSessions, Produit, Espace, ClientLourd, Nombre)

// The current session saved: its identifier and its stack depth (the null
// identifier and -1 when none was current).
struct TypeContexteSessionCourante {
  TGUID IdSession;
  int32_t Niveau = -1;
};
QL_ARTICLE(TypeContexteSessionCourante, IdSession, Niveau)

// Flags of GetAffichageSessions.
inline constexpr uint32_t kAffichageClientsExecutables = 1;
inline constexpr uint32_t kAffichageClientsHttp = 2;

// What an executable client's session is created with.
struct TypeCreationSessionClientExecutable {
  TypeProduitQuorlane Produit = PQL_NONASSIGNE;
  TypeGenreApplicationQuorlane GenreApplication = KAP_Monoposte;
  TypeVersion Version;
  String NomPoste;
  bool ConnexionDirecte = false;
  TGUID IdentifiantPasserelle;
  bool ClientLocal = false;
  // Null: the manager draws one.
  TGUID IdSession;
  TGUID IdInterlocuteur;
  IPtr<IInterlocuteur> Interlocuteur;
  TypeDescripteurAcces Acces;
  uint8_t GenreEspace = 0;
  bool RendreCourante = false;
  uint32_t Valeur = 0;
};

struct IGestionSessionsUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{59D87A08-083F-4770-AC2B-2CB3ED9982C1}");

  virtual IPtr<IAccesseurLectureEcritureSessionCourante> GetAccesseurSessionCourante() = 0;
  // Nil when absent; raises for the null identifier (the application
  // session is never asked for by it).
  virtual IPtr<ISessionUtilisateur> GetSession(const TGUID& AIdSession) = 0;
  virtual void AjouterInstanciateurQui(const IPtr<IInstanciateurQui>& AInstanciateur) = 0;
  virtual void AjouterRemplisseurSession(const IPtr<IRemplisseurSessionUtilisateur>& ARemplisseur) = 0;
  // Forgets the sessions (without notification), the creators and fillers.
  virtual void Vider() = 0;
  virtual void CreerSessionApplicative() = 0;
  virtual IPtr<ISessionUtilisateur> CreerSessionClientExecutable(
      const TypeCreationSessionClientExecutable& ACreation) = 0;
  // A null AIdSession: the manager draws one.
  virtual IPtr<ISessionUtilisateur> CreerSessionClientHttp(const TGUID& AIdSession, const TGUID& AIdInterlocuteur,
                                                           const IPtr<IInterlocuteur>& AInterlocuteur,
                                                           const TypeDescripteurAcces& AAcces, bool ARendreCourante,
                                                           const String& ANomEspace) = 0;
  virtual IPtr<ISessionUtilisateur> CreerSessionApi(const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                                                    int32_t AIdentUtilisateur, const std::vector<String>& ADroits) = 0;
  // Neither registered nor made current.
  virtual IPtr<ISessionUtilisateur> CreerCopieSession(const IPtr<ISessionUtilisateur>& ASession) = 0;
  virtual IPtr<ISessionUtilisateur> CreerCopieSessionCourante() = 0;
  virtual void FermerSessionCourante() = 0;
  // The identifiers of the client sessions closed.
  virtual std::vector<TGUID> FermerSessionsInterlocuteur(const TGUID& AIdInterlocuteur,
                                                         const IPtr<IInterlocuteur>& AInterlocuteur,
                                                         const std::vector<IPtr<IActionSurSession>>& AActions) = 0;
  virtual void FermerSessionsClientsHttp() = 0;
  virtual void FermerSessionClient(const TGUID& AIdSession, const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  virtual void FermerSessionApi(const TGUID& AIdSession) = 0;
  virtual IPtr<ISessionUtilisateur> ActiverSession(const TGUID& AIdSession, bool ARequise) = 0;
  virtual void ChangerSessionCourante(const IPtr<ISessionUtilisateur>& ASession, int32_t ANiveau) = 0;
  virtual void PartagerJeton(const TGUID& AIdInterlocuteurCourant, const TGUID& AIdNouvelInterlocuteur,
                             const IPtr<IInterlocuteur>& ANouvelInterlocuteur, const TGUID& AIdSession) = 0;
  virtual TypeContexteSessionCourante GetContexteSessionCourante() = 0;
  virtual void RestaurerContexteSessionCourante(const TypeContexteSessionCourante& AContexte) = 0;
  virtual void CompleterRemplissageSessions() = 0;
  virtual void FermerToutesSessions() = 0;
  virtual IPtr<ISessionUtilisateur> ChercherSession(TypeGenreSession AGenre, TypeProduitQuorlane AProduit,
                                                    TypeGenreApplicationQuorlane AGenreApplication,
                                                    uint8_t AGenreIndividu, uint32_t AIdentUtilisateur) = 0;
  virtual TypeDecompteSessions GetDecompteSessions() = 0;
  virtual std::vector<IPtr<ISessionUtilisateur>> GetSessions(TypeGenresSession AGenres) = 0;
  virtual std::vector<TypeAffichageSession> GetAffichageSessions(uint32_t AFlags) = 0;
  virtual std::vector<TypeDecompteSurveillanceSessions> GetDecompteSurveillanceSessions() = 0;
  // Every open session has its who-object and those of its rights and
  // extensions that keep a cache forget what they cached (a base they read
  // was replaced).
  virtual void RafraichirCachesSessions() = 0;
};

// The manager registered in the process's extension dictionary. When none
// is: nil if AAutoriserNil, else raises EExtensionNonSupportee_GraveNePasIgnorer.
IPtr<IGestionSessionsUtilisateurs> GetGestionSessionsUtilisateurs(bool AAutoriserNil = false);

}  // namespace ql
