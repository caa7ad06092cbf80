/*
 * Runs an SMTP session as a list of tasks fixed at construction from the configuration. The
 * engine, TMoteurClientSmtp, knows no socket: received bytes go through TLS when it is active, are
 * cut into lines and given to the task list, then EtapeEnvoi asks that list for the next text,
 * encodes it, encrypts it if needed and hands it to the output interface. TClientSmtp is that
 * output; it resolves the server's name and runs the sequencer, whose events a subscriber forwards
 * to the engine. An interruption is passed through an atomic flag, then a wake of the loop.
 */
#include "comm/smtp/ClientSmtp.h"

#include "comm/smtp/TachesClientSmtp.h"
#include "comm/tls/ContexteSecuriteTLS.h"
#include "comm/transport/I_AbonneCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "comm/transport/SequenceurCommunication.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/texte/IdnaIcu.h"
#include "framework/base/Encodage.h"
#include "framework/base/Format.h"

namespace ql {

namespace {
// Replay and sequence detection, confidentiality, stream.
constexpr uint32_t kExigencesContexteSmtp = 0x801C;
// After QUIT a silent server is given this long before the connection closes.
constexpr int64_t kDelaiApresQuitMs = 1000;

bool EstAscii(StringView ATexte) {
  for (char16_t c : ATexte)
    if (c > 127) return false;
  return true;
}
}  // namespace

// The two sets are bit masks without a common bit: 12 is bits 2 and 3, 3 is bits 0 and 1. An OAuth
// account therefore shares no method with the other kinds.
TypeMethodesAuthSmtp MethodesAuthDuGenre(TypeGenreAuthentificationSmtp AGenre) {
  return AGenre == TypeGenreAuthentificationSmtp::gasOAuth ? TypeMethodesAuthSmtp(12) : TypeMethodesAuthSmtp(3);
}

// Drops the final CR LF and makes the inner ones visible: "a\r\nb\r\n" gives "a<cr><lf>", a line
// break, then "b".
String FormeTraceLigneSmtp(StringView ALigne) {
  if (ALigne.size() >= 2 && ALigne.substr(ALigne.size() - 2) == u"\r\n") ALigne.remove_suffix(2);
  String resultat;
  resultat.reserve(ALigne.size() + 8);
  for (char16_t c : ALigne) {
    if (c == u'\r')
      resultat += u"<cr>";
    else if (c == u'\n')
      resultat += u"<lf>\r\n";
    else
      resultat += c;
  }
  return resultat;
}

// The order in which tasks are added is the order of the conversation. With STARTTLS and
// authentication it is: greeting, EHLO, STARTTLS, TLS start, second EHLO, AUTH, mails, QUIT, end
// of TLS. With implicit TLS the handshake moves before the greeting and there is a single EHLO.
// Discovery mode leaves out the mails.
TMoteurClientSmtp::TMoteurClientSmtp(const TypeConfigSmtp& AConfigSmtp, IPtr<ICallBackClientSmtp> ACallBack,
                                     bool AModeDecouverte, ISortieClientSmtp& ASortie)
    : FModeDecouverte(AModeDecouverte),
      FConfigSmtp(AConfigSmtp.Dupliquer()),
      FCallBack(std::move(ACallBack)),
      FSortie(ASortie),
      FEncodage(TEncoding::ASCII()) {
  // Discovery works on its own copy of the settings and lets the usual ports decide the
  // encryption: 465 means TLS from the first byte, 587 means STARTTLS, and any other port keeps
  // the caller's choice. Verifier runs only outside discovery.
  if (FModeDecouverte) {
    if (FConfigSmtp.PortTcpServeur == 465) {
      FConfigSmtp.SansChiffrement = false;
      FConfigSmtp.TLSImplicite = true;
    } else if (FConfigSmtp.PortTcpServeur == 587) {
      FConfigSmtp.SansChiffrement = false;
      FConfigSmtp.TLSImplicite = false;
    }
    FMethodesAuthAcceptees = kToutesMethodesAuthSmtp;
  } else {
    FConfigSmtp.Verifier();
    if (FConfigSmtp.AvecAuthentification)
      FMethodesAuthAcceptees = MethodesAuthDuGenre(FConfigSmtp.GenreAuthentification);
  }
  FListeTaches = std::make_unique<TListeTachesClientSmtp>(*this, false);
  const bool chiffrement = !FConfigSmtp.SansChiffrement;
  if (chiffrement && FConfigSmtp.TLSImplicite) FListeTaches->Ajouter(std::make_unique<TTacheDebutTLS>(*this, false));
  FListeTaches->Ajouter(std::make_unique<TTacheAnnonceServeur>(*this));
  FListeTaches->Ajouter(std::make_unique<TTacheEhlo>(*this, false));
  if (chiffrement && !FConfigSmtp.TLSImplicite) {
    FListeTaches->Ajouter(std::make_unique<TTacheStartTls>(*this));
    FListeTaches->Ajouter(std::make_unique<TTacheDebutTLS>(*this, true));
    FListeTaches->Ajouter(std::make_unique<TTacheEhlo>(*this, true));
  }
  if (!FMethodesAuthAcceptees.EstVide()) {
    FListeTaches->Ajouter(std::make_unique<TTacheAuth>(*this));
    FESmtp = true;
  }
  if (!FModeDecouverte) FListeTaches->Ajouter(std::make_unique<TTacheEnvoiCourriers>(*this));
  FListeTaches->Ajouter(std::make_unique<TTacheQuit>(*this));
  FListeTaches->Ajouter(std::make_unique<TTacheFinTLS>(*this));
}

TMoteurClientSmtp::~TMoteurClientSmtp() = default;

bool TMoteurClientSmtp::TachesTerminees() const { return FListeTaches->GetTerminee(); }

void TMoteurClientSmtp::Tracer(const String& ATrace) { FCallBack->TraiterTrace(ATrace); }

// True while credentials would still travel in clear although STARTTLS was configured. Implicit
// TLS is left out because its handshake task comes before the others.
bool TMoteurClientSmtp::ChiffrementExige() const {
  return !FModeDecouverte && !FConfigSmtp.SansChiffrement && !FConfigSmtp.TLSImplicite &&
         !FMethodesAuthAcceptees.EstVide() && FContexteSecurite == nullptr;
}

// After QUIT an error is only traced, not reported to the callback. A fatal error asks for the
// closure once: FFermetureCanalDemandee keeps the errors that follow from asking again.
void TMoteurClientSmtp::SignalerErreur(const String& AMessage, bool AFatal) {
  if (FApresQuit) {
    Tracer(Format(ClientSmtp_RS_ExceptionIgnoree_S, AMessage));
  } else {
    FCallBack->TraiterErreur(AMessage);
    // An interruption or a cancellation asked here is no failure to mend.
    if (AFatal || FAuthentificationRefusee || FStartTlsAbsent) ConseillerApresErreur(false);
  }
  if (AFatal && !FFermetureCanalDemandee) {
    FFermetureCanalDemandee = true;
    FSortie.DemanderArret(true);
  }
}

void TMoteurClientSmtp::FermerEnModeDonnees() {
  Tracer(String(ChargerChaineRessource(ClientSmtp_RS_FermetureEnModeDonnees)));
  // Set before the early return, so that EtapeEnvoiProtegee sends nothing more even when a closure
  // had already been asked for.
  FFermeeEnModeDonnees = true;
  if (FFermetureCanalDemandee) return;
  FFermetureCanalDemandee = true;
  FSortie.DemanderArret(true);
}

// Only notes the request, and the first message wins. A task can call this while the list is being
// read, so the cancellation itself waits for EtapeEnvoiProtegee, which carries it out before
// reading the list.
void TMoteurClientSmtp::DemanderAnnulation(const String& AMessage) {
  if (FAnnulationDemandee) return;
  FAnnulationDemandee = true;
  FMessageAnnulation = AMessage;
}

void TMoteurClientSmtp::AnnulerTout(bool ADeconnexion) { FListeTaches->Annuler(ADeconnexion); }

// The message is written before the release store and read after the acquire load, so a thread
// that sees the flag also sees the text. Swapping the two lines would break that.
void TMoteurClientSmtp::DemanderInterruption(StringView ARaison) {
  FMessageInterruption = Format(ClientSmtp_RS_Interruption_S, String(ARaison));
  FInterruptionDemandee.store(true, std::memory_order_release);
}

// Mails come in batches. After a batch of three, the fourth call finds index 3, empties the list
// and asks the callback for more; a list still empty then means that there is nothing left to
// send.
bool TMoteurClientSmtp::CourrierSuivant(TypeCourrierSmtp& ACourrier) {
  if (FIndiceProchainCourrier >= FCourriers.size()) {
    FCourriers.clear();
    FIndiceProchainCourrier = 0;
    FCallBack->DemanderApprovisionement(FCourriers);
    if (FCourriers.empty()) return false;
  }
  ACourrier = FCourriers[FIndiceProchainCourrier++];
  return true;
}

// ASmtpUtf8 is set to true when needed but not reset to false, so a caller can pass the same flag
// for several addresses and must initialise it.
String TMoteurClientSmtp::CheminAdresse(StringView AAdresse, bool& ASmtpUtf8) const {
  if (EstAscii(AAdresse)) return u"<" + String(AAdresse) + u">";
  if (FSupporteSmtpUtf8) {
    ASmtpUtf8 = true;
    return u"<" + String(AAdresse) + u">";
  }
  // Without SMTPUTF8 only the domain has an ASCII form (IDNA); a non-ASCII
  // local part cannot be written (RFC 6531, RFC 5891).
  const size_t arobase = AAdresse.rfind(u'@');
  const StringView local = arobase == StringView::npos ? AAdresse : AAdresse.substr(0, arobase);
  if (arobase == StringView::npos || !EstAscii(local))
    throw Exception(Format(ClientSmtp_RS_AdresseIncorrecte_S, String(AAdresse)));
  const std::optional<std::u16string> domaine = platform::DomaineIdnaEnAscii(AAdresse.substr(arobase + 1));
  if (!domaine) throw Exception(Format(ClientSmtp_RS_AdresseIncorrecte_S, String(AAdresse)));
  return u"<" + String(local) + u"@" + *domaine + u">";
}

// The keywords are compared with their CR LF, so a line carrying anything after PIPELINING,
// STARTTLS or SMTPUTF8 is not recognised. Only AUTH is read with its parameters.
void TMoteurClientSmtp::AnalyserExtension(StringView ATexte) {
  if (ATexte == u"PIPELINING\r\n") {
    FSupportePipeLining = true;
  } else if (ATexte == u"STARTTLS\r\n") {
    FSupporteStartTLS = true;
  } else if (ATexte == u"SMTPUTF8\r\n") {
    FSupporteSmtpUtf8 = true;
    FEncodage = TEncoding::UTF8();
  } else if (!FMethodesAuthAcceptees.EstVide() && ATexte.size() >= 4 && ATexte.substr(0, 4) == u"AUTH") {
    String reste(ATexte.substr(4));
    // Puts a space on each side of the list so that whole words can be searched: "AUTH PLAIN
    // LOGIN\r\n" becomes " PLAIN LOGIN ", and the form "AUTH=LOGIN\r\n" becomes " LOGIN ". Methods
    // are added to the set, so several AUTH lines add up.
    if (reste.size() >= 2 && reste.substr(reste.size() - 2) == u"\r\n") reste.replace(reste.size() - 2, 2, u" ");
    if (!reste.empty() && reste[0] == u'=') reste[0] = u' ';
    static constexpr struct {
      const char16_t* Mot;
      TypeMethodeAuthSmtp Methode;
    } kMots[] = {{u" PLAIN ", TypeMethodeAuthSmtp::masPlain},
                 {u" LOGIN ", TypeMethodeAuthSmtp::masLogin},
                 {u" OAUTHBEARER ", TypeMethodeAuthSmtp::masOauthBearer},
                 {u" XOAUTH2 ", TypeMethodeAuthSmtp::masXOAuth2}};
    for (const auto& mot : kMots)
      if (reste.find(mot.Mot) != String::npos) FMethodesAuthSupportees.Inclure(mot.Methode);
  }
}

// Only raises a flag: LireLignes tests it once the task has finished with the line, then empties
// the receive buffer.
void TMoteurClientSmtp::StartTlsAccepte() { FIgnorerResteEnClair = true; }

void TMoteurClientSmtp::RefuserSansStartTls() {
  // Lets SignalerErreur give the STARTTLS advice, although the cancellation is reported there as
  // not fatal.
  FStartTlsAbsent = true;
  DemanderAnnulation(ChargerChaineRessource(ClientSmtp_RS_StartTlsIndisponible));
}

void TMoteurClientSmtp::DemarrerTLS() {
  if (FContexteSecurite) return;
  Tracer(ChargerChaineRessource(ClientSmtp_RS_NegociationTLS));
  // What was learnt in clear is forgotten and read again from the EHLO
  // sent under TLS (RFC 3207).
  FSupportePipeLining = false;
  // With STARTTLS this fact is kept, because a server no longer announces the extension once TLS
  // is active.
  FSupporteStartTLS = FSupporteStartTLS && !FConfigSmtp.TLSImplicite;
  FSupporteSmtpUtf8 = false;
  FMethodesAuthSupportees = {};
  FEncodage = TEncoding::ASCII();
  // Discovery accepts old protocol versions in order to find out whether the server uses one;
  // TLSEtabli then records the answer in the settings.
  const bool anciennes = FModeDecouverte || FConfigSmtp.AccepterAnciennesVersionsTLS;
  IPtr<IInfoIdentificationTLS> identification =
      CreerInfoIdentificationTLSClient(FConfigSmtp.NomServeur, anciennes, nullptr, kExigencesContexteSmtp);
  // Once this member is set, received and sent bytes go through the context. The records it
  // produces leave with the next Vidanger.
  FContexteSecurite = CreerContexteSecuriteTLS(identification);
  FContexteSecurite->Demarrer();
}

void TMoteurClientSmtp::TLSEtabli() {
  FTLSEtabli = true;
  bool obsolete = false;
  const String description = FContexteSecurite->GetDescriptionProtocole(obsolete);
  Tracer(Format(ClientSmtp_RS_InfoTLS_S, description));
  if (FModeDecouverte) FConfigSmtp.AccepterAnciennesVersionsTLS = obsolete;
}

void TMoteurClientSmtp::TerminerTLS() {
  Tracer(ChargerChaineRessource(ClientSmtp_RS_FinTLS));
  if (FContexteSecurite) FContexteSecurite->Terminer();
}

// A wake without a pending interruption does nothing, and one already handled is not handled
// again.
void TMoteurClientSmtp::TraiterReveil() {
  if (FInterruptionDemandee.load(std::memory_order_acquire) && !FInterruptionTraitee) EtapeEnvoi();
}

void TMoteurClientSmtp::TraiterActivation(int64_t ATicks) {
  FDernierTick = ATicks;
  FDebutAttenteReponse = ATicks;
}

void TMoteurClientSmtp::TraiterOuvertureCanal() { EtapeEnvoi(); }

// Each send reported by the channel restarts the wait for the reply, so the time spent sending a
// long mail is not counted as the server's silence.
void TMoteurClientSmtp::TraiterEnvoiDonnees(int64_t ATicks) {
  FDernierTick = ATicks;
  FDebutAttenteReponse = ATicks;
}

// Gives at most one piece of advice, and the order of the tests decides which: a time-out during
// the TLS handshake yields the silent-server advice, as it is tested before the unfinished
// handshake. When no case fits, FConseilDonne stays false and a later error can still bring
// advice.
void TMoteurClientSmtp::ConseillerApresErreur(bool ADelaiDepasse) {
  if (FConseilDonne) return;
  const TResourceString* conseil = nullptr;
  if (FAuthentificationRefusee)
    conseil = &ClientSmtp_RS_ConseilAuthentification;
  else if (FStartTlsAbsent)
    conseil = &ClientSmtp_RS_ConseilStartTls;
  else if (ADelaiDepasse || !FOctetsRecus)
    conseil = &ClientSmtp_RS_ConseilServeurMuet;
  else if (FContexteSecurite && !FTLSEtabli)
    conseil = &ClientSmtp_RS_ConseilTLS;
  if (conseil == nullptr) return;
  FConseilDonne = true;
  FCallBack->TraiterErreur(ChargerChaineRessource(*conseil));
}

void TMoteurClientSmtp::TraiterFermetureCanal() {
  // Zero means that no reply is awaited, which turns VerifierDelaiReponse off.
  FDebutAttenteReponse = 0;
  AnnulerTout(true);
}

void TMoteurClientSmtp::TraiterErreurCanal(const String& AMessage) {
  SignalerErreur(AMessage, true);
  AnnulerTout(true);
}

void TMoteurClientSmtp::TraiterTraceCanal(const String& ATrace) { Tracer(ATrace); }

// The limit itself is still in time: after QUIT, with a wait begun at tick 5000, tick 6000 passes
// and tick 6001 closes. The error is not sent through SignalerErreur, because the advice must know
// that the delay ran out.
void TMoteurClientSmtp::VerifierDelaiReponse(int64_t ATicks) {
  FDernierTick = ATicks;
  if (FFermetureCanalDemandee || FDebutAttenteReponse == 0) return;
  const int64_t limite = FApresQuit ? kDelaiApresQuitMs : FConfigSmtp.TimeOut;
  if (ATicks <= FDebutAttenteReponse + limite) return;
  FFermetureCanalDemandee = true;
  const String message(ChargerChaineRessource(ClientSmtp_RS_DelaiDepasse));
  if (FApresQuit) {
    Tracer(message);
  } else {
    FCallBack->TraiterErreur(message);
    ConseillerApresErreur(true);
  }
  FSortie.DemanderArret(true);
}

// Turns an exception from a task or from TLS into a fatal error and a cancelled list, so that it
// does not escape into the channel's event handling.
void TMoteurClientSmtp::EtapeEnvoi() {
  try {
    EtapeEnvoiProtegee();
  } catch (const Exception& e) {
    SignalerErreur(e.Message(), true);
    AnnulerTout(true);
  }
}

void TMoteurClientSmtp::EtapeEnvoiProtegee() {
  // Whatever follows would be read as the cancelled mail's data.
  if (FFermeeEnModeDonnees) return;
  String texte;
  // The second round serves a task that asks for a cancellation while its text is being requested:
  // the request is handled and the list read again at once. Two rounds are enough, since a
  // cancellation is accepted and handled only once.
  for (int tour = 0; tour < 2; ++tour) {
    if (FInterruptionDemandee.load(std::memory_order_acquire) && !FInterruptionTraitee) {
      FInterruptionTraitee = true;
      SignalerErreur(FMessageInterruption, false);
      AnnulerTout(false);
    }
    if (FAnnulationDemandee && !FAnnulationTraitee) {
      FAnnulationTraitee = true;
      SignalerErreur(FMessageAnnulation, false);
      AnnulerTout(false);
    }
    FTraceEnvoi.clear();
    texte = FListeTaches->GetMessageAEnvoyer();
    // A task that asked to stop while the list was read sent nothing: stop now.
    if (!(FAnnulationDemandee && !FAnnulationTraitee)) break;
  }
  if (!texte.empty()) {
    // When a task has filled FTraceEnvoi, the trace shows that text in place of the one really
    // sent.
    Tracer(u">> " + FormeTraceLigneSmtp(FTraceEnvoi.empty() ? texte : FTraceEnvoi));
    std::vector<uint8_t> octets = FEncodage->GetBytes(texte);
    if (FContexteSecurite)
      FContexteSecurite->Chiffrer(octets);
    else
      FDonneesAEnvoyer.insert(FDonneesAEnvoyer.end(), octets.begin(), octets.end());
  }
  // Called even without text, since the TLS context may hold handshake or closing records of its
  // own.
  Vidanger();
}

void TMoteurClientSmtp::Vidanger() {
  if (FContexteSecurite) {
    std::vector<uint8_t> enregistrements = FContexteSecurite->ExtraireDonneesAEnvoyer();
    FDonneesAEnvoyer.insert(FDonneesAEnvoyer.end(), enregistrements.begin(), enregistrements.end());
  }
  if (FDonneesAEnvoyer.empty()) return;
  Tracer(Format(ClientSmtp_RS_OctetsEmis_D, static_cast<int>(FDonneesAEnvoyer.size())));
  std::vector<uint8_t> donnees;
  // The member is emptied before the call, so bytes already handed over cannot go out twice if the
  // output leads back here.
  donnees.swap(FDonneesAEnvoyer);
  FSortie.EnvoyerOctets(donnees);
}

void TMoteurClientSmtp::TraiterReceptionDonnees(const std::vector<uint8_t>& AOctets) {
  // A reply ends the wait, except after QUIT: bytes received then do not lift the short limit on
  // the closing.
  if (!FApresQuit) FDebutAttenteReponse = 0;
  FOctetsRecus = FOctetsRecus || !AOctets.empty();
  try {
    Tracer(Format(ClientSmtp_RS_OctetsRecus_D, static_cast<int>(AOctets.size())));
    if (FContexteSecurite) {
      // A failure in this block is fatal, because the rest of the stream can no longer be
      // decrypted or cut into lines reliably.
      FDernierEchangeTLSComplet = FContexteSecurite->AjouterDonneesRecues(AOctets);
      const std::vector<uint8_t> clair = FContexteSecurite->ExtraireDonneesDechiffrees();
      FDonneesRecues.Ajouter(clair.data(), clair.size());
    } else {
      FDonneesRecues.Ajouter(AOctets.data(), AOctets.size());
    }
  } catch (const EReponseSmtpIncorrecte& e) {
    SignalerErreur(String(ChargerChaineRessource(ClientSmtp_RS_EchecEchange)) + u"\r\n" + e.Message(), true);
    AnnulerTout(true);
    return;
  } catch (const Exception& e) {
    SignalerErreur(e.Message(), true);
    AnnulerTout(true);
    return;
  }
  // The complete lines are handled first, then a single send step follows. That step is needed
  // even when no line is complete, as the TLS handshake may have records to send.
  LireLignes();
  EtapeEnvoi();
}

void TMoteurClientSmtp::LireLignes() {
  std::string ligne;
  for (;;) {
    try {
      if (!FDonneesRecues.LigneSuivante(ligne)) return;
    } catch (const EReponseSmtpIncorrecte& e) {
      SignalerErreur(String(ChargerChaineRessource(ClientSmtp_RS_EchecEchange)) + u"\r\n" + e.Message(), true);
      AnnulerTout(true);
      return;
    }
    // The encoding is looked up for each line, because an SMTPUTF8 line in the EHLO reply switches
    // it for the lines after it.
    const String texte = FEncodage->GetString(std::vector<uint8_t>(ligne.begin(), ligne.end()));
    Tracer(u"<< " + FormeTraceLigneSmtp(texte));
    try {
      if (FListeTaches->GetTerminee())
        Tracer(ChargerChaineRessource(ClientSmtp_RS_MessageApresTaches));
      else
        FListeTaches->TraiterMessage(texte);
    } catch (const Exception& e) {
      // Not fatal, unlike a malformed line: the channel stays open and the list is cancelled
      // without disconnection. The lines still buffered are dropped, so the cancelled exchange is
      // not read any further.
      SignalerErreur(e.Message(), false);
      AnnulerTout(false);
      FDonneesRecues.Vider();
      return;
    }
    if (FIgnorerResteEnClair) {
      // Bytes sent in clear after the answer to STARTTLS are an attacker's.
      FIgnorerResteEnClair = false;
      const size_t ignores = FDonneesRecues.Vider();
      if (ignores > 0) Tracer(Format(ClientSmtp_RS_OctetsEnClairIgnores_D, static_cast<int>(ignores)));
      return;
    }
  }
}

// --- the connection

namespace {
// The system's stream socket type, for the resolver's hints.
constexpr int32_t kTypeSocketFlux = 1;
// A wait of the loop ended without a completion.
constexpr int32_t kAttenteExpiree = 258;

// The using declaration makes SetParamCommandes public, so that the command block can be installed
// once the sequencer has been built.
class TSequenceurClientSmtp final : public TSequenceurCommunication {
 public:
  using TSequenceurCommunication::TSequenceurCommunication;
  using TSequenceurOperationsOverlapped::SetParamCommandes;
};
}  // namespace

// Passes the channel's events on to the engine. The sequencer holds it through a counted pointer,
// so its link to the client can be cut: after Couper the events are ignored.
class TAbonneCommunicationClientSmtp final : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  explicit TAbonneCommunicationClientSmtp(TClientSmtp& AClientSmtp) : TImplemente(true), FClientSmtp(&AClientSmtp) {}
  void Couper() { FClientSmtp = nullptr; }

  void TraiterActivation() override {
    if (FClientSmtp) FClientSmtp->FMoteur.TraiterActivation(GetTickCountMs());
  }
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(uint64_t ACanal, const String&) override {
    if (!FClientSmtp) return;
    // The channel is recorded before the engine is told, because the engine sends at once and
    // EnvoyerOctets drops bytes while FCanalOuvert is false.
    FClientSmtp->FCanal = ACanal;
    FClientSmtp->FCanalOuvert = true;
    FClientSmtp->FMoteur.TraiterOuvertureCanal();
  }
  void TraiterFermetureCanal(uint64_t) override {
    if (!FClientSmtp) return;
    // Cleared first, so nothing is sent on the closed channel while the tasks are being cancelled.
    FClientSmtp->FCanalOuvert = false;
    FClientSmtp->FMoteur.TraiterFermetureCanal();
  }
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {
    if (FClientSmtp) FClientSmtp->FMoteur.TraiterEnvoiDonnees(GetTickCountMs());
  }
  void TraiterReceptionDonnees(uint64_t, std::vector<uint8_t>& ADonnees) override {
    if (FClientSmtp) FClientSmtp->FMoteur.TraiterReceptionDonnees(ADonnees);
  }
  void TraiterErreur(uint64_t, const String& AMessage, int32_t) override {
    if (FClientSmtp) FClientSmtp->FMoteur.TraiterErreurCanal(AMessage);
  }
  void TraiterTrace(const String& ATrace) override {
    if (FClientSmtp) FClientSmtp->FMoteur.TraiterTraceCanal(ATrace);
  }

 private:
  TClientSmtp* FClientSmtp;
};

// The sequencer's command block: its idle ticks check the reply time-out,
// its wakes handle an interruption.
class TClientSmtp::TParamCommandeClientSmtp final : public TParamOperationOverlapped {
 public:
  explicit TParamCommandeClientSmtp(TClientSmtp& AClientSmtp) : FClientSmtp(AClientSmtp) {}
  void Terminer(int32_t ACode, uint32_t) override {
    // The delay is checked even before the channel opens, which also limits the time spent
    // connecting. A wake that comes too early is ignored: the interruption flag remains set and
    // the first send step, at the opening, finds it.
    if (ACode == kAttenteExpiree)
      FClientSmtp.FMoteur.VerifierDelaiReponse(GetTickCountMs());
    else if (FClientSmtp.FCanalOuvert)
      FClientSmtp.FMoteur.TraiterReveil();
  }

 private:
  TClientSmtp& FClientSmtp;
};

TClientSmtp::TClientSmtp(const TypeConfigSmtp& AConfigSmtp, IPtr<ICallBackClientSmtp> ACallBack, bool AModeDecouverte)
    : FMoteur(AConfigSmtp, std::move(ACallBack), AModeDecouverte, *this) {
  // Reads the engine's copy of the settings, in which discovery mode may have changed the
  // encryption. The name is resolved here, so a failure shows in the constructor, before any loop
  // runs.
  const TypeConfigSmtp& config = FMoteur.GetConfigSmtp();
  const std::vector<platform::TAdresseSocket> adresses =
      ResoudreNomDNS(config.NomServeur, Format(u"%d", static_cast<int>(config.PortTcpServeur)), 0, 0,
                     kTypeSocketFlux, 0);
  // The first IPv4 address, else the first one.
  const platform::TAdresseSocket* choisie = adresses.empty() ? nullptr : &adresses.front();
  for (const platform::TAdresseSocket& adresse : adresses)
    if (platform::FamilleAdresse(adresse) == platform::kFamilleIPv4) {
      choisie = &adresse;
      break;
    }
  if (!choisie) throw Exception(Format(ClientSmtp_RS_AdresseIncorrecte_S, config.NomServeur));
  FAbonne = Creer<TAbonneCommunicationClientSmtp>(*this);
  auto sequenceur = std::make_unique<TSequenceurClientSmtp>(Creer<TPointDAttacheClientSocket>(*choisie),
                                                            IPtr<IAbonneCommunication>(FAbonne.Get()), false);
  sequenceur->SetParamCommandes(std::make_unique<TParamCommandeClientSmtp>(*this));
  // Bounds the loop's wait to a second, so a reply delay that has run out is noticed about a
  // second late at worst while the connection is idle.
  sequenceur->SetAttenteMax(1000);
  FSequenceur = std::move(sequenceur);
}

// The subscriber is cut first, so events raised while the sequencer is taken down no longer reach
// the engine. The command block holds a plain reference to this object and goes before the
// sequencer.
TClientSmtp::~TClientSmtp() {
  FAbonne->Couper();
  FSequenceur->DetruireParamCommandes();
  FSequenceur.reset();
}

// Blocks until the loop ends. The local object's destructor runs Finaliser on a normal end as well
// as when Initialiser or Boucler raises.
void TClientSmtp::EnvoyerTout() {
  struct TFinalisation {
    TSequenceurCommunication& Sequenceur;
    ~TFinalisation() { Sequenceur.Finaliser(); }
  } finalisation{*FSequenceur};
  FSequenceur->Initialiser();
  FSequenceur->Boucler();
}

// The flag is set before the wake; in the reverse order the loop could wake, see no request and go
// back to waiting.
void TClientSmtp::DemanderInterruption(StringView ARaison) {
  FMoteur.DemanderInterruption(ARaison);
  FSequenceur->SignalerCommandes();
}

// Without an open channel the bytes are dropped without an error.
void TClientSmtp::EnvoyerOctets(const std::vector<uint8_t>& AOctets) {
  if (FCanalOuvert) FSequenceur->DemanderEnvoiDonnees(FCanal, AOctets, 1);
}

void TClientSmtp::DemanderArret(bool AForcer) {
  // A connection that failed or is still being made has no channel to close:
  // the sequencer ends it itself.
  if (FCanalOuvert) FSequenceur->DemanderArret(AForcer);
}

}  // namespace ql
