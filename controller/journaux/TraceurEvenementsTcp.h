// The trace of the controller's network events: a JSON journal, one object
// a line, of the communication layer's activation, the channels' openings,
// closings and errors, the interlocutors' connections and disconnections,
// and the steps of their logins. It joins the statistics-log providers, and
// keeps its on/off choice in "Journaux"/"TracesConnexionsTCP" of the
// controller's settings file.
//
// Every text that comes from a peer or from outside (workstation, system,
// identity, process identifier, channel identifiers, messages) is escaped
// with EchapperTexteTraceTcp, so that no peer breaks a line or adds a
// member; enumeration values from outside that are not values of their
// enumeration are written "???".
//
//   auto traceur = Creer<TTraceurEvenementsTcp>(connecteur->GetService()->GetAbonnes(), interlocuteur,
//       sessions, evenementsLogin, information, fournisseurs, dossier, persistance, 16);
//
// The login events and the interlocutor's events come on the main thread;
// the journal takes its own lock, so the communication events may come from
// a communication thread.
#pragma once

#include <cstdint>

#include "controller/journaux/I_TraceurEvenementsTcp.h"
#include "comm/transport/I_AbonneCommunication.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "framework/traces/I_Journal.h"
#include "framework/traces/Journal.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/GestionEvenementsLogin.h"

namespace ql {

QL_RESOURCESTRING(TraceurEvenementsTcp_RS_ConnecteEnModification, u"Connecté en modification")
QL_RESOURCESTRING(TraceurEvenementsTcp_RS_ConnecteEnConsultation, u"Connecté en consultation")
QL_RESOURCESTRING(TraceurEvenementsTcp_RS_ConnexionEnCours, u"Connexion en cours")

// The journal's name and statistics folder, the settings node and its child.
inline constexpr char16_t kNomJournalEvenementsTcp[] = u"EvenementsTcp";
inline constexpr char16_t kNoeudJournauxEvenementsTcp[] = u"Journaux";
inline constexpr char16_t kNoeudTracesConnexionsTcp[] = u"TracesConnexionsTCP";
// The size limit of the trace's folder, in KiB.
inline constexpr int64_t kTailleMaxDossierEvenementsTcpKo = 10240;
// The text written for a value outside its enumeration.
inline constexpr char16_t kTexteValeurInconnueTraceTcp[] = u"???";

// ATexte made fit for the inside of a JSON string on one line: '\', CR, LF
// and '"' as the journals escape them, the other control characters, the
// line and paragraph separators (U+0085, U+2028, U+2029) and a lone
// surrogate as "\u" and four hexadecimal digits.
String EchapperTexteTraceTcp(StringView ATexte);

// The texts of the trace's host description; "???" for a value that is not
// one of its enumeration (such values come from peers).
String TexteProduitTraceTcp(TypeProduitQuorlane AProduit);
String TexteGenreApplicationTraceTcp(TypeGenreApplicationQuorlane AGenre);
String TextePaysTraceTcp(TypePaysDistribution APays);
// "Connecté en modification", "Connecté en consultation", or "Connexion en
// cours" for a status still asked or refused; "???" outside the enumeration.
String TexteStatutConnexionTraceTcp(TypeStatutConnexion AStatut);

class TTraceurEvenementsTcp;

// The tracer's subscriber of the communication service; cut when the tracer
// goes.
class TDelegueAbonneCommunication : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
  QL_CLASSE(TDelegueAbonneCommunication, TObjetInterfacable)

 public:
  explicit TDelegueAbonneCommunication(TTraceurEvenementsTcp* ATraceur) : TImplemente(true), FTraceur(ATraceur) {}
  void Couper() { FTraceur = nullptr; }

  void TraiterActivation() override;
  void TraiterDesactivation() override;
  void TraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal) override;
  void TraiterFermetureCanal(uint64_t ACanal) override;
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {}
  void TraiterReceptionDonnees(uint64_t, std::vector<uint8_t>&) override {}
  void TraiterErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite) override;
  void TraiterTrace(const String&) override {}

 private:
  TTraceurEvenementsTcp* FTraceur;
};

// The tracer's subscriber of the local interlocutor; cut when the tracer
// goes.
class TDelegueAbonneInterlocuteur : public TAbonneInterlocuteurSansEffet {
  QL_CLASSE(TDelegueAbonneInterlocuteur, TAbonneInterlocuteurSansEffet)

 public:
  explicit TDelegueAbonneInterlocuteur(TTraceurEvenementsTcp* ATraceur) : FTraceur(ATraceur) {}
  void Couper() { FTraceur = nullptr; }

  void SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void SurTrace(const String& AMessage) override;

 private:
  TTraceurEvenementsTcp* FTraceur;
};

class TTraceurEvenementsTcp : public TImplemente<TObjetInterfacable, ITraceurEvenementsTcp> {
  QL_CLASSE(TTraceurEvenementsTcp, TObjetInterfacable)

 public:
  // AAbonnesCommunication: the subscribers of the communication service
  // (nil: none followed). Creates the journal (its activation line written
  // at once), joins AListeFournisseurs when given, restores the saved
  // choice, then subscribes to the login events, the interlocutor and the
  // communication service. AMasqueGenres: interlocutors whose roles share a
  // bit with it, or have none, are traced and counted.
  TTraceurEvenementsTcp(IPtr<IInvocateurMultipleInterface> AAbonnesCommunication,
                        IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionSessionsUtilisateurs> ASessions,
                        IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin,
                        IPtr<IInformationApplication> AInformation,
                        IPtr<IListeFournisseurLogStatistiques> AListeFournisseurs, String ADossier,
                        IPtr<IPersistanceParametresApplicatif> APersistance, int32_t AMasqueGenres);
  // Switches the journal off (its line written), leaves the providers and
  // every subscription.
  ~TTraceurEvenementsTcp() override;

  // ---- ITraceurEvenementsTcp
  bool GetActif() override;
  void Activer() override;
  void Desactiver() override;
  using ITraceurEvenementsTcp::EcrireFormat;
  void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) override;
  using ITraceurEvenementsTcp::EcrireFormatSiActif;
  void EcrireFormatSiActif(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) override;

  // ---- What the delegates hand over
  void TraiterActivationComm();
  void TraiterDesactivationComm();
  void TraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal);
  void TraiterFermetureCanal(uint64_t ACanal);
  void TraiterErreurComm(uint64_t ACanal, const String& AMessage, int32_t AGravite);
  void SurConnexionInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur);
  void SurDeconnexionInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur);
  void SurTraceInterlocuteur(const String& AMessage);

  // The journal (tests read its folder and file names).
  const IPtr<TJournalJSon>& Journal() const { return FJournal; }

 private:
  void SurInitialisationLogin(const TGUID& AIdInterlocuteur, const TGUID& AIdPasserelle, const String& ANomCanal);
  void SurReponseIdentification(const String& ANomCanal, const TGUID& AIdInterlocuteur, bool AConnexionDirecte,
                                uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur, const String& AStrIdentite,
                                TypeResultatReponseLogin AResultat);
  void SurReponseAuthentification(const String& ANomCanal, const TGUID& AIdInterlocuteur, bool AConnexionDirecte,
                                  TypeResultatReponseLogin AResultat);
  void SurReponseLogin(const TGUID& AIdInterlocuteurLogin, const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                       TypeStatutConnexion AStatutObtenu, TypeResultatReponseLogin AResultat);
  void SurAnnulationLogin(const TGUID& AIdSession);
  void SurAbsencePasserelle(const TGUID& AIdPasserelle);
  void SurSessionReloginAbsente(const TGUID& AIdInterlocuteurLogin, const TGUID& AJetonLogin);
  // Joins (AAbonner) or leaves the seven login events' invokers.
  void BasculerGestionnairesLogin(bool AAbonner);
  void RestaurerChoix();
  void EnregistrerChoix();
  bool EstTrace(const IPtr<IInterlocuteur>& AInterlocuteur) const;
  int32_t NombreInterlocuteursTraces();
  // Leaves everything joined, in the reverse order.
  void Liberer();

  IPtr<IInvocateurMultipleInterface> FAbonnesCommunication;
  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IGestionSessionsUtilisateurs> FSessions;
  IPtr<IGestionEvenementsLogin> FGestionEvenementsLogin;
  IPtr<TJournalJSon> FJournal;
  IPtr<IListeFournisseurLogStatistiques> FListeFournisseurs;
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  const uint32_t FMasqueGenres;
  IPtr<TDelegueAbonneInterlocuteur> FDelegueInterlocuteur;
  IPtr<TDelegueAbonneCommunication> FDelegueCommunication;
  bool FGestionnairesLoginAbonnes = false;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
