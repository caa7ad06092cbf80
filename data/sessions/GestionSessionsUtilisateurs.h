// The session manager of a program: the application session and the
// sessions of the parties that call it, which of them is current, and what
// happens when one is created, switched to, impersonated or closed.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "data/sessions/I_GestionDeconnexions.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "data/sessions/I_NotifSession.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/HachageGUID.h"
#include "framework/invocation/sessions/I_TraceurSessionsUtilisateurs.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(GestionSessionsUtilisateurs_RS_AucunQui, u"Aucun Qui trouvé pour cette session !")
QL_RESOURCESTRING(GestionSessionsUtilisateurs_RS_SessionApplicativeUsurpee,
                  u"Erreur interne ! Session applicative usurpée ?")
QL_RESOURCESTRING(GestionSessionsUtilisateurs_RS_SessionUtilisateurInvalide, u"Erreur. Session utilisateur %s invalide")
QL_RESOURCESTRING(GestionSessionsUtilisateurs_RS_SessionApplicativeInvalide, u"Erreur. Session applicative invalide")
QL_RESOURCESTRING(GestionSessionsUtilisateurs_RS_IdentifiantSessionAttribue,
                  u"Erreur. L'identifiant de session %s est déjà attribué")
QL_RESOURCESTRING(GestionSessionsUtilisateurs_RS_RaisonCreation,
                  u"pour TGestionSessionsUtilisateurs (suite à une création de la session %s)")
QL_RESOURCESTRING(GestionSessionsUtilisateurs_RS_RaisonFermeture,
                  u"pour TGestionSessionsUtilisateurs suite à la fermeture de la session %s")
QL_RESOURCESTRING(GestionSessionsUtilisateurs_RS_RaisonPartageJeton,
                  u"pour TGestionSessionsUtilisateurs (suite au partage du jeton %s)")

class TGestionSessionsUtilisateurs;

// The manager's subscriber to the events that impact sessions: a loaded
// base completes the sessions' filling; the impersonation requests run the
// manager's sections.
class TAbonneEventImpactantSession : public TImplemente<TObjetInterfacable, INotifImpactSessionsUtilisateur> {
  QL_CLASSE(TAbonneEventImpactantSession, TObjetInterfacable)

 public:
  explicit TAbonneEventImpactantSession(TGestionSessionsUtilisateurs& AGestion)
      : TImplemente(true), FGestion(AGestion) {}

  void SurEvenementImpactantSessions(TypeEventImpactantSession AEvenement) override;
  void EntrerSectionImpersonnalisationEnTantQueApp(TypeContexteImpersonnalisation& AContexte) override;
  void EntrerSectionImpersonnalisationEnTantQueClientLocale(TypeContexteImpersonnalisation& AContexte,
                                                            bool ATolererAbsenceSession) override;
  void SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation& AContexte) override;
  void BasculerSurLaSessionApplicative() override;

 private:
  TGestionSessionsUtilisateurs& FGestion;
};

// The manager's subscriber to disconnections: a client's image gone closes
// its sessions; the server's image gone closes every session but the
// application's.
class TAbonneDeconnexions : public TImplemente<TObjetInterfacable, IAbonneDeconnexions> {
  QL_CLASSE(TAbonneDeconnexions, TObjetInterfacable)

 public:
  explicit TAbonneDeconnexions(TGestionSessionsUtilisateurs& AGestion) : TImplemente(true), FGestion(AGestion) {}

  void SurSuppressionIdentifiantImageClient(const TGUID& AIdInterlocuteur,
                                            const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void SurSuppressionIdentifiantImageServeur(const TGUID& AIdInterlocuteur) override;

 private:
  TGestionSessionsUtilisateurs& FGestion;
};

// No lock: the manager, the current session and the sessions belong to the
// thread that dispatches the remote calls and runs the main loop; the
// current session is one slot for the process.
class TGestionSessionsUtilisateurs : public TImplemente<TObjetInterfacable, IGestionSessionsUtilisateurs> {
  QL_CLASSE(TGestionSessionsUtilisateurs, TObjetInterfacable)

 public:
  // ANotifieurEvents, AGestionDeconnexions and ATraceur may be nil. The
  // tracer becomes every session's and writes when the option
  // TracesSessionsUtilisateurs is on. Raises when the machine's DNS name
  // cannot be read.
  TGestionSessionsUtilisateurs(IPtr<IInformationApplication> AInformation,
                               IPtr<IAccesseurLectureEcritureSessionCourante> AAccesseur,
                               IPtr<INotifieurChangementSession> ANotifieurChangement,
                               IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
                               IPtr<IGestionDeconnexions> AGestionDeconnexions,
                               IPtr<ITraceurSessionsUtilisateurs> ATraceur);

  IPtr<IAccesseurLectureEcritureSessionCourante> GetAccesseurSessionCourante() override { return FAccesseur; }
  IPtr<ISessionUtilisateur> GetSession(const TGUID& AIdSession) override;
  void AjouterInstanciateurQui(const IPtr<IInstanciateurQui>& AInstanciateur) override;
  void AjouterRemplisseurSession(const IPtr<IRemplisseurSessionUtilisateur>& ARemplisseur) override;
  void Vider() override;
  void CreerSessionApplicative() override;
  IPtr<ISessionUtilisateur> CreerSessionClientExecutable(const TypeCreationSessionClientExecutable& ACreation) override;
  IPtr<ISessionUtilisateur> CreerSessionClientHttp(const TGUID& AIdSession, const TGUID& AIdInterlocuteur,
                                                   const IPtr<IInterlocuteur>& AInterlocuteur,
                                                   const TypeDescripteurAcces& AAcces, bool ARendreCourante,
                                                   const String& ANomEspace) override;
  IPtr<ISessionUtilisateur> CreerSessionApi(const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                                            int32_t AIdentUtilisateur, const std::vector<String>& ADroits) override;
  IPtr<ISessionUtilisateur> CreerCopieSession(const IPtr<ISessionUtilisateur>& ASession) override;
  IPtr<ISessionUtilisateur> CreerCopieSessionCourante() override;
  void FermerSessionCourante() override;
  std::vector<TGUID> FermerSessionsInterlocuteur(const TGUID& AIdInterlocuteur,
                                                 const IPtr<IInterlocuteur>& AInterlocuteur,
                                                 const std::vector<IPtr<IActionSurSession>>& AActions) override;
  void FermerSessionsClientsHttp() override;
  void FermerSessionClient(const TGUID& AIdSession, const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void FermerSessionApi(const TGUID& AIdSession) override;
  IPtr<ISessionUtilisateur> ActiverSession(const TGUID& AIdSession, bool ARequise) override;
  void ChangerSessionCourante(const IPtr<ISessionUtilisateur>& ASession, int32_t ANiveau) override;
  void PartagerJeton(const TGUID& AIdInterlocuteurCourant, const TGUID& AIdNouvelInterlocuteur,
                     const IPtr<IInterlocuteur>& ANouvelInterlocuteur, const TGUID& AIdSession) override;
  TypeContexteSessionCourante GetContexteSessionCourante() override;
  void RestaurerContexteSessionCourante(const TypeContexteSessionCourante& AContexte) override;
  void CompleterRemplissageSessions() override;
  void FermerToutesSessions() override;
  IPtr<ISessionUtilisateur> ChercherSession(TypeGenreSession AGenre, TypeProduitQuorlane AProduit,
                                            TypeGenreApplicationQuorlane AGenreApplication, uint8_t AGenreIndividu,
                                            uint32_t AIdentUtilisateur) override;
  TypeDecompteSessions GetDecompteSessions() override;
  std::vector<IPtr<ISessionUtilisateur>> GetSessions(TypeGenresSession AGenres) override;
  std::vector<TypeAffichageSession> GetAffichageSessions(uint32_t AFlags) override;
  std::vector<TypeDecompteSurveillanceSessions> GetDecompteSurveillanceSessions() override;
  void RafraichirCachesSessions() override;

  // The impersonation sections and the switch to the application session
  // (reached through INotifImpactSessionsUtilisateur).
  void EntrerSectionImpersonnalisationEnTantQueApp(TypeContexteImpersonnalisation& AContexte);
  void EntrerSectionImpersonnalisationEnTantQueClientLocale(TypeContexteImpersonnalisation& AContexte,
                                                            bool ATolererAbsenceSession);
  void SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation& AContexte);
  void BasculerSurLaSessionApplicative();
  // Closes every executable-client, HTTP and API session.
  void FermerSessionsSurDisparitionServeur();

  TGUID GetIdSessionClientLocale() const { return FIdSessionClientLocale; }
  // The machine's full name, read at construction.
  const String& NomPoste() const { return FNomPoste; }

 protected:
  ~TGestionSessionsUtilisateurs() override;

 private:
  struct TEntreeSession {
    TGUID IdSession;
    IPtr<ISessionUtilisateur> Session;
  };
  using TListeSessions = std::list<TEntreeSession>;

  IPtr<ISessionUtilisateur> SessionCourante();
  IPtr<ISessionUtilisateur> TrouverSession(const TGUID& AIdSession) const;
  // The registered sessions, in registration order, that APredicat keeps.
  template <class P>
  std::vector<IPtr<ISessionUtilisateur>> Selectionner(P&& APredicat) const;
  IPtr<TSessionUtilisateur> CreerSession(TypeGenreSession AGenre, const TGUID& AIdSession,
                                         const TGUID& AIdInterlocuteur, const TypeDescripteurAcces& AAcces,
                                         std::vector<IPtr<IInterface>> AInterfaces, uint32_t AValeur);
  // A null AIdSession gives a fresh one; a registered one is refused unless
  // it belongs to the same interlocutor and is not current.
  TGUID IdentifiantNouvelleSession(const TGUID& AIdSession, const TGUID& AIdInterlocuteur);
  IPtr<ISessionUtilisateur> CreerSessionClient(TypeGenreSession AGenre, const TGUID& AIdSession,
                                               const TGUID& AIdInterlocuteur,
                                               const IPtr<IInterlocuteur>& AInterlocuteur,
                                               const TypeDescripteurAcces& AAcces, bool ARendreCourante,
                                               bool AClientLocal, uint32_t AValeur);
  void Enregistrer(const IPtr<ISessionUtilisateur>& ASession);
  void FermerSession(const IPtr<ISessionUtilisateur>& ASession);
  void FermerSessionAvecInterlocuteur(const IPtr<ISessionUtilisateur>& ASession, const TGUID& AIdInterlocuteur,
                                      const IPtr<IInterlocuteur>& AInterlocuteur);
  void FermerSessionApplicative();
  void FermerSessions();

  IPtr<IInformationApplication> FInformation;
  IPtr<INotifieurChangementSession> FNotifieurChangement;
  // The multicasting target of the change notifier's invoker.
  IPtr<INotifSession> FNotifications;
  IPtr<INotifieurEventImpactantSession> FNotifieurEvents;
  std::vector<IPtr<IInstanciateurQui>> FInstanciateurs;
  std::vector<IPtr<IRemplisseurSessionUtilisateur>> FRemplisseurs;
  TListeSessions FSessions;
  std::unordered_map<TGUID, TListeSessions::iterator> FIndexSessions;
  IPtr<TAbonneEventImpactantSession> FAbonneEvents;
  IPtr<TAbonneDeconnexions> FAbonneDeconnexions;
  IPtr<IGestionDeconnexions> FGestionDeconnexions;
  IPtr<IAccesseurLectureEcritureSessionCourante> FAccesseur;
  TGUID FIdSessionClientLocale;
  IPtr<ISessionUtilisateur> FSessionFermetureDifferee;
  String FNomPoste;
  IPtr<ITraceurSessionsUtilisateurs> FTraceur;
};

}  // namespace ql
