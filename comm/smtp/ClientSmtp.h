// The SMTP client: delivers a supply of formatted mails to one server over
// one connection, with TLS (implicit, or STARTTLS) and authentication by
// PLAIN, LOGIN, OAUTHBEARER or XOAUTH2, or only probes the server and
// corrects the settings (discovery mode).
//
// TMoteurClientSmtp is the protocol engine, apart from any socket: it takes
// the events of the connection (opened, bytes received, closed, failed,
// wait ended) and hands the bytes to send and the requests to close to an
// ISortieClientSmtp. The dialogue is a list of tasks (TachesClientSmtp.h):
// received lines go to the task at the head, the tasks' commands leave, and
// finished tasks are dropped. Everything is reported through
// ICallBackClientSmtp; no protocol failure raises out of the engine.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "comm/courriel/Type_ParametresSmtp.h"
#include "comm/smtp/LecteurReponsesSmtp.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"

namespace ql {

class TEncoding;
struct IContexteSecuriteTLS;
class TListeTachesClientSmtp;

QL_RESOURCESTRING(ClientSmtp_RS_EchecEchange, u"Echec de l'échange avec le serveur de messagerie. Message du serveur :")
QL_RESOURCESTRING(ClientSmtp_RS_DelaiDepasse, u"Délai d'attente dépassé, le serveur SMTP n'a pas répondu.")
QL_RESOURCESTRING(ClientSmtp_RS_MethodeAuthNonSupportee,
                  u"Le serveur SMTP ne supporte pas la méthode d'authentification choisie.")
QL_RESOURCESTRING(ClientSmtp_RS_Interruption_S, u"L'envoi de courriers électroniques a été interrompu (%s)")
QL_RESOURCESTRING(ClientSmtp_RS_AdresseIncorrecte_S, u"Adresse e-mail incorrecte \"%s\"")
QL_RESOURCESTRING(ClientSmtp_RS_StartTlsIndisponible,
                  u"Le serveur SMTP ne propose pas STARTTLS : l'authentification n'est pas envoyée sans chiffrement.")
QL_RESOURCESTRING(ClientSmtp_RS_OctetsEmis_D, u"-> %d octets émis")
QL_RESOURCESTRING(ClientSmtp_RS_OctetsRecus_D, u"<- %d octets reçus")
QL_RESOURCESTRING(ClientSmtp_RS_OctetsEnClairIgnores_D, u"[Info] %d octets reçus en clair après STARTTLS ignorés")
QL_RESOURCESTRING(ClientSmtp_RS_MessageApresTaches, u"[Info] Message reçu alors que les tâches sont terminées")
QL_RESOURCESTRING(ClientSmtp_RS_MessageIgnore, u"[Info] Message ignoré car la tâche est annulée")
QL_RESOURCESTRING(ClientSmtp_RS_FermetureEnModeDonnees,
                  u"[Info] Le serveur attend les données d'un courrier annulé : connexion fermée sans QUIT")
QL_RESOURCESTRING(ClientSmtp_RS_ExceptionIgnoree_S, u"Exception ignorée : %s")
QL_RESOURCESTRING(ClientSmtp_RS_InfoTLS_S, u"Info TLS : %s")
QL_RESOURCESTRING(ClientSmtp_RS_NegociationTLS, u"(Négociation TLS)")
QL_RESOURCESTRING(ClientSmtp_RS_FinTLS, u"(Fin TLS)")
// What an administrator is told to do after a session's failure, as an
// error of its own after the failure's: the server refused the login, never
// answered (or stopped answering), the encrypted connection failed, or the
// server offers no STARTTLS for credentials that never leave in clear.
QL_RESOURCESTRING(ClientSmtp_RS_ConseilAuthentification,
                  u"Le serveur SMTP a refusé l'identifiant ou le mot de passe : corrigez-les dans les paramètres de "
                  u"messagerie (ceux du compte d'envoi chez votre hébergeur de messagerie), puis relancez le test.")
QL_RESOURCESTRING(ClientSmtp_RS_ConseilServeurMuet,
                  u"Le serveur SMTP ne répond pas : vérifiez son nom et son port dans les paramètres de messagerie, "
                  u"qu'il est démarré et qu'aucun pare-feu ne bloque la connexion, puis relancez le test.")
QL_RESOURCESTRING(ClientSmtp_RS_ConseilTLS,
                  u"La connexion chiffrée avec le serveur SMTP a échoué : si son certificat n'est pas reconnu, "
                  u"installez le certificat de l'autorité qui l'a émis parmi les autorités de confiance de la machine "
                  u"et vérifiez que le nom du serveur saisi est celui de son certificat ; sinon, choisissez le port et "
                  u"le chiffrement (STARTTLS ou TLS implicite) que le serveur attend. Relancez ensuite le test.")
QL_RESOURCESTRING(ClientSmtp_RS_ConseilStartTls,
                  u"Choisissez le TLS implicite et le port que le serveur attend pour ce mode (souvent 465), ou "
                  u"demandez à votre hébergeur de messagerie d'activer STARTTLS ; n'autorisez l'envoi sans "
                  u"chiffrement que vers un serveur de votre réseau local. Relancez ensuite le test.")
// The trace of what is sent in place of a secret or of a mail's data.
QL_RESOURCESTRING(ClientSmtp_RS_TraceDonnees_D, u"(données du courrier, %d caractères)")
QL_RESOURCESTRING(ClientSmtp_RS_TraceIdentifiant, u"**** (identifiant)")
QL_RESOURCESTRING(ClientSmtp_RS_TraceMotDePasse, u"**** (mot de passe)")

// The mechanisms, in order of preference within a genre (bits 0 to 3).
enum class TypeMethodeAuthSmtp : uint8_t { masPlain, masLogin, masOauthBearer, masXOAuth2 };

// A set of mechanisms, held in one byte.
class TypeMethodesAuthSmtp {
 public:
  constexpr TypeMethodesAuthSmtp() = default;
  constexpr explicit TypeMethodesAuthSmtp(uint8_t ABits) : FBits(ABits) {}
  constexpr bool Contient(TypeMethodeAuthSmtp AMethode) const { return (FBits & Bit(AMethode)) != 0; }
  constexpr bool EstVide() const { return FBits == 0; }
  constexpr void Inclure(TypeMethodeAuthSmtp AMethode) { FBits |= Bit(AMethode); }
  constexpr uint8_t Bits() const { return FBits; }
  constexpr TypeMethodesAuthSmtp Inter(TypeMethodesAuthSmtp AAutre) const {
    return TypeMethodesAuthSmtp(static_cast<uint8_t>(FBits & AAutre.FBits));
  }
  friend constexpr bool operator==(TypeMethodesAuthSmtp, TypeMethodesAuthSmtp) = default;

 private:
  static constexpr uint8_t Bit(TypeMethodeAuthSmtp AMethode) {
    return static_cast<uint8_t>(1u << static_cast<unsigned>(AMethode));
  }
  uint8_t FBits = 0;
};

inline constexpr TypeMethodesAuthSmtp kToutesMethodesAuthSmtp{0x0F};
// The mechanisms each genre accepts: password {PLAIN, LOGIN} (3), OAuth
// {OAUTHBEARER, XOAUTH2} (12).
TypeMethodesAuthSmtp MethodesAuthDuGenre(TypeGenreAuthentificationSmtp AGenre);

struct ICallBackClientSmtp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{44D1ECA4-0F04-4800-ABA2-EBD750ABFF80}");
  // The next batch; an empty one means there are no more.
  virtual void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) = 0;
  virtual void TraiterTrace(const String& ATrace) = 0;
  // An error of the dialogue, not of one mail.
  virtual void TraiterErreur(const String& AErreur) = 0;
  // AErreur: the server's reply, empty when the dialogue ended first.
  virtual void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) = 0;
  virtual void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) = 0;
};

// Where the engine's output goes: the connection's sequencer, or a test.
class ISortieClientSmtp {
 public:
  virtual ~ISortieClientSmtp() = default;
  virtual void EnvoyerOctets(const std::vector<uint8_t>& AOctets) = 0;
  // Asks to stop; AForcer closes the connection at once.
  virtual void DemanderArret(bool AForcer) = 0;
};

// A protocol line as traced: CR as "<cr>", LF as "<lf>" and a line break,
// the final CR LF removed.
String FormeTraceLigneSmtp(StringView ALigne);

class TMoteurClientSmtp {
 public:
  // Raises, before any traffic, when the settings are incomplete (outside
  // discovery mode).
  TMoteurClientSmtp(const TypeConfigSmtp& AConfigSmtp, IPtr<ICallBackClientSmtp> ACallBack, bool AModeDecouverte,
                    ISortieClientSmtp& ASortie);
  ~TMoteurClientSmtp();
  TMoteurClientSmtp(const TMoteurClientSmtp&) = delete;
  TMoteurClientSmtp& operator=(const TMoteurClientSmtp&) = delete;

  // The connection's events, on the dialogue's thread. ATicks: the
  // monotonic tick count in milliseconds.
  void TraiterActivation(int64_t ATicks);
  void TraiterOuvertureCanal();
  void TraiterEnvoiDonnees(int64_t ATicks);
  void TraiterReceptionDonnees(const std::vector<uint8_t>& AOctets);
  void TraiterFermetureCanal();
  void TraiterErreurCanal(const String& AMessage);
  void TraiterTraceCanal(const String& ATrace);
  // The reply time-out, checked whenever the connection's wait ends.
  void VerifierDelaiReponse(int64_t ATicks);
  // From any thread: asks the dialogue to stop politely.
  void DemanderInterruption(StringView ARaison);

  // The settings, corrected in discovery mode.
  const TypeConfigSmtp& GetConfigSmtp() const { return FConfigSmtp; }
  bool TachesTerminees() const;
  // A wake of the connection's loop: an interruption asked meanwhile is
  // handled at once.
  void TraiterReveil();
  // Whether TLS protects the dialogue now.
  bool AvecTLS() const { return FContexteSecurite != nullptr; }

  // What the tasks use.
  TypeConfigSmtp& ConfigSmtp() { return FConfigSmtp; }
  ICallBackClientSmtp& CallBack() { return *FCallBack; }
  void Tracer(const String& ATrace);
  // A command's trace text, when it differs from what is sent (a secret).
  void DefinirTraceEnvoi(const String& ATrace) { FTraceEnvoi += ATrace; }
  // Reports an error: traced after QUIT, else told to the callback; a fatal
  // one forces the connection closed. The session's first error is followed
  // by what to do when the step that failed says it (ConseillerApresErreur).
  void SignalerErreur(const String& AMessage, bool AFatal);
  // The server refused the credentials (the authentication task's failure).
  void AuthentificationRefusee() { FAuthentificationRefusee = true; }
  // Credentials to send and no STARTTLS offered: the dialogue ends, saying
  // so and what to do.
  void RefuserSansStartTls();
  // The server entered data mode for a cancelled mail: the connection
  // closes at once (traced), as no command can follow.
  void FermerEnModeDonnees();
  // Stops the dialogue politely at the next send step (as an interruption).
  void DemanderAnnulation(const String& AMessage);
  // The next mail of the supply; false when there is none.
  [[nodiscard]] bool CourrierSuivant(TypeCourrierSmtp& ACourrier);
  // The SMTP path of an address, "<...>" (raises for an address that
  // cannot be sent); AParametre gets " SMTPUTF8" when the path needs it.
  String CheminAdresse(StringView AAdresse, bool& ASmtpUtf8) const;
  // The extension keywords of one EHLO line's text (with its CR LF).
  void AnalyserExtension(StringView ATexte);
  // STARTTLS was accepted: what arrived in clear after its answer is dropped
  // and the extensions learnt in clear are forgotten.
  void StartTlsAccepte();
  void DemarrerTLS();
  void TerminerTLS();
  [[nodiscard]] bool DernierEchangeTLSComplet() const { return FDernierEchangeTLSComplet; }
  void TLSEtabli();
  // Encryption wanted and credentials configured: no AUTH without TLS.
  bool ChiffrementExige() const;

  bool FESmtp = false;
  bool FSupportePipeLining = false;
  bool FSupporteStartTLS = false;
  bool FSupporteSmtpUtf8 = false;
  bool FApresQuit = false;
  bool FModeDecouverte = false;
  TypeMethodesAuthSmtp FMethodesAuthAcceptees;
  TypeMethodesAuthSmtp FMethodesAuthSupportees;

 private:
  void EtapeEnvoi();
  void EtapeEnvoiProtegee();
  void Vidanger();
  void AnnulerTout(bool ADeconnexion);
  void LireLignes();
  // Tells the callback, once a session, what to do after its failure: the
  // login refused, no STARTTLS, nothing ever received (or a time-out), a TLS
  // negotiation that did not end; nothing otherwise.
  void ConseillerApresErreur(bool ADelaiDepasse);

  TypeConfigSmtp FConfigSmtp;
  IPtr<ICallBackClientSmtp> FCallBack;
  ISortieClientSmtp& FSortie;
  IPtr<IContexteSecuriteTLS> FContexteSecurite;
  TypeCourriersSmtp FCourriers;
  uint32_t FIndiceProchainCourrier = 0;
  int64_t FDebutAttenteReponse = 0;
  int64_t FDernierTick = 0;
  bool FDernierEchangeTLSComplet = false;
  bool FFermetureCanalDemandee = false;
  bool FFinDialogue = false;
  bool FFermeeEnModeDonnees = false;
  bool FIgnorerResteEnClair = false;
  bool FOctetsRecus = false;
  bool FTLSEtabli = false;
  bool FAuthentificationRefusee = false;
  bool FStartTlsAbsent = false;
  bool FConseilDonne = false;
  const TEncoding* FEncodage;
  std::atomic<bool> FInterruptionDemandee{false};
  bool FInterruptionTraitee = false;
  String FMessageInterruption;
  String FMessageAnnulation;
  bool FAnnulationDemandee = false;
  bool FAnnulationTraitee = false;
  String FTraceEnvoi;
  TLecteurReponsesSmtp FDonneesRecues;
  std::vector<uint8_t> FDonneesAEnvoyer;
  std::unique_ptr<TListeTachesClientSmtp> FListeTaches;
};

class TSequenceurCommunication;
class TAbonneCommunicationClientSmtp;

// The client over one TCP connection, served by a channel sequencer on the
// thread that calls EnvoyerTout.
class TClientSmtp final : private ISortieClientSmtp {
 public:
  // Raises before any traffic when the settings are incomplete (outside
  // discovery mode) or the server's name does not resolve.
  TClientSmtp(const TypeConfigSmtp& AConfigSmtp, IPtr<ICallBackClientSmtp> ACallBack, bool AModeDecouverte);
  ~TClientSmtp() override;
  TClientSmtp(const TClientSmtp&) = delete;
  TClientSmtp& operator=(const TClientSmtp&) = delete;

  // The whole dialogue, on the calling thread; returns once the connection
  // is closed. Protocol failures go to the callback.
  void EnvoyerTout();
  // From any thread.
  void DemanderInterruption(StringView ARaison);
  // The settings, corrected in discovery mode.
  const TypeConfigSmtp& GetConfigSmtp() const { return FMoteur.GetConfigSmtp(); }

 private:
  friend class TAbonneCommunicationClientSmtp;
  class TParamCommandeClientSmtp;
  void EnvoyerOctets(const std::vector<uint8_t>& AOctets) override;
  void DemanderArret(bool AForcer) override;

  TMoteurClientSmtp FMoteur;
  IPtr<TAbonneCommunicationClientSmtp> FAbonne;
  std::unique_ptr<TSequenceurCommunication> FSequenceur;
  uint64_t FCanal = 0;
  bool FCanalOuvert = false;
};

}  // namespace ql
