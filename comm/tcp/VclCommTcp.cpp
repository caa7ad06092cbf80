/*
 * Runs the TCP endpoints: turns orders into frames for the sockets and received bytes back into
 * orders and, on the server, accepts and tracks connections. A connection is a record in
 * TXiClientConnecte; a direct one also has a state in FEtatsSockets, keyed by its socket's
 * address, while a logical one uses its gateway's socket. Reception runs from LectureSocket
 * through DecoderReception to TraiterOrdre; sending runs from EnvoyerOrdre to EcrireDonneesSocket,
 * which queues what the socket refuses. Waits and timers cut the work into turns of the main loop.
 * A callback or a write may close the connection, so it is looked up again afterwards.
 */
#include "comm/tcp/VclCommTcp.h"

#include <algorithm>
#include <climits>
#include <string>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "framework/application/I_DossiersApplication.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/reseau/SocketFlux.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/reseau/VCLBufferDynamique.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FichierIni.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

// ---------------------------------------------------------------------------
// TXiClientConnecte

uint32_t TXiClientConnecte::Ajouter(TypeClientIP AClient) {
  // The indexes are filled before the record is moved away, since they read its identifier and
  // socket. The socket's address stays valid as a key because moving the unique_ptr does not move
  // the socket. A second record with the same identifier takes over the identifier index.
  const uint32_t numero = FProchainNumero++;
  FParIdent[AClient.IdentConnexion] = numero;
  if (AClient.SocketClient) FParSocket[AClient.SocketClient.get()] = numero;
  FArticles.emplace(numero, std::move(AClient));
  return numero;
}

// The pointer refers to the record inside the table and dies when Extraire takes that record out,
// so it must not be kept across a call that may close a connection.
TypeClientIP* TXiClientConnecte::Lire(uint32_t ANumero) {
  const auto it = FArticles.find(ANumero);
  return it == FArticles.end() ? nullptr : &it->second;
}

std::optional<TypeClientIP> TXiClientConnecte::Extraire(uint32_t ANumero) {
  auto noeud = FArticles.extract(ANumero);
  if (noeud.empty()) return std::nullopt;
  const TypeClientIP& client = noeud.mapped();
  // The identifier entry goes only if it still leads to this record: a later record with the same
  // identifier may have taken it over, and must stay reachable.
  if (const auto it = FParIdent.find(client.IdentConnexion); it != FParIdent.end() && it->second == ANumero)
    FParIdent.erase(it);
  if (client.SocketClient) FParSocket.erase(client.SocketClient.get());
  return std::move(noeud.mapped());
}

// Detaches and destroys the socket but leaves the record, which is still found by its number and
// identifier. The index entry goes first, while the address is still at hand.
void TXiClientConnecte::RetirerSocket(uint32_t ANumero) {
  TypeClientIP* client = Lire(ANumero);
  if (client == nullptr || !client->SocketClient) return;
  FParSocket.erase(client->SocketClient.get());
  client->SocketClient.reset();
}

// The three searches by key give 0 for "not found", and callers pass the result straight to Lire,
// testing only its pointer.
uint32_t TXiClientConnecte::NumeroDIdent(TypeIdentConnexion AIdent) const {
  const auto it = FParIdent.find(AIdent);
  return it == FParIdent.end() ? 0 : it->second;
}

uint32_t TXiClientConnecte::NumeroDeSocket(const platform::TSocketTcp* ASocket) const {
  const auto it = FParSocket.find(ASocket);
  return ASocket == nullptr || it == FParSocket.end() ? 0 : it->second;
}

// Has no index: the whole table is walked and the first match wins, so the cost grows with the
// number of connections.
uint32_t TXiClientConnecte::NumeroDIdentServeur(TypeIdentConnexion AIdentServeur) const {
  for (const auto& [numero, client] : FArticles)
    if (client.IdentConnexionServeur == AIdentServeur) return numero;
  return 0;
}

std::vector<uint32_t> TXiClientConnecte::NumerosDependants(TypeIdentConnexion AIdentParent) const {
  std::vector<uint32_t> numeros;
  // A direct connection is its own parent, hence the second test. With a direct connection 5 and
  // logical connections 8 and 9 that came through it, asking for 5 gives the record numbers of 8
  // and 9, not that of 5.
  for (const auto& [numero, client] : FArticles)
    if (client.IdentConnexionParent == AIdentParent && client.IdentConnexion != AIdentParent) numeros.push_back(numero);
  return numeros;
}

// Gives a copy of the numbers, so that a caller can remove records while going through them; it
// then has to check that each number still exists.
std::vector<uint32_t> TXiClientConnecte::Numeros() const {
  std::vector<uint32_t> numeros;
  for (const auto& article : FArticles) numeros.push_back(article.first);
  return numeros;
}

// ---------------------------------------------------------------------------
// TCommunicationTcp

TCommunicationTcp::TCommunicationTcp() = default;
TCommunicationTcp::~TCommunicationTcp() {
  // Revoked first, so that a callback bound to the token can no longer reach an object that is
  // being destroyed.
  FJeton.Revoquer();
  ArreterKeepAlive();
}

void TCommunicationTcp::SetKeepAlive(bool AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FKeepAlive = AValeur;
  if (FKeepAlive && FActif)
    ArmerKeepAlive();
  else
    ArreterKeepAlive();
}

void TCommunicationTcp::ArmerKeepAlive() {
  // At most one keep-alive timer is pending: arming again cancels the previous one and starts the
  // whole interval afresh.
  ArreterKeepAlive();
  FMinuterieKeepAlive = TBouclePrincipale::ProgrammerMinuterie(kIntervalleKeepAliveMs, FJeton.Lier([this] {
    // Forgotten before the tick, because this timer has fired: the tick reads the field to learn
    // whether a new timer has been armed.
    FMinuterieKeepAlive.reset();
    TickKeepAlive();
  }));
}

void TCommunicationTcp::ArreterKeepAlive() {
  if (FMinuterieKeepAlive) TBouclePrincipale::AnnulerMinuterie(*FMinuterieKeepAlive);
  FMinuterieKeepAlive.reset();
}

void TCommunicationTcp::TickKeepAlive() {
  QL_VERIFIER_SEQUENCE(FSequence);
  SendHeartBeat();
  // A heartbeat that was written has already armed the timer through EcrireDonneesSocket. This
  // covers the case where nothing was written, and does not restart a timer that is already
  // running.
  if (FKeepAlive && FActif && !FMinuterieKeepAlive) ArmerKeepAlive();
}

bool TCommunicationTcp::Activer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FActif) return true;
  // If the activation throws, this assignment does not take place. FSurActivation runs only on a
  // real change from inactive to active, because an active endpoint returned above.
  FActif = ActiverCommunication();
  if (FActif && FSurActivation) FSurActivation(*this);
  return FActif;
}

bool TCommunicationTcp::Desactiver() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FActif) return true;
  const bool fait = DesactiverCommunication();
  // A deactivation that reports failure leaves the endpoint marked active, so it can be tried
  // again, and FSurDesactivation is not called.
  FActif = !fait;
  if (fait && FSurDesactivation) FSurDesactivation(*this);
  return fait;
}

void TCommunicationTcp::SetAdresseDistant(StringView AAdresse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The remote address and port are fixed while the endpoint is active; changing either one then
  // throws and leaves the old value.
  if (FActif) throw Exception(ChargerChaineRessource(VclCommTcp_RS_ModificationAdresseActive));
  FAdresseDistant = String(AAdresse);
}

void TCommunicationTcp::SetPortDistant(uint16_t APort) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FActif) throw Exception(ChargerChaineRessource(VclCommTcp_RS_ModificationAdresseActive));
  FPortDistant = APort;
}

bool TCommunicationTcp::ActiverCommunication() {
  FActif = true;
  return true;
}

bool TCommunicationTcp::DesactiverCommunication() {
  FActif = false;
  ArreterKeepAlive();
  return true;
}

void TCommunicationTcp::Tracer(StringView ATrace, int32_t ANiveau) {
  if (FTraceFormatEchanges) FTraceFormatEchanges->Tracer(ATrace, ANiveau);
}

void TCommunicationTcp::SignalerErreurSocket(TypeIdentConnexion AIdent, platform::TGenreErreurSocketTcp AGenre,
                                             int32_t ACode) {
  // With the socket marked invalid, as the server does before it closes its table, failures are
  // expected and are neither reported nor kept.
  if (!FSocketValide) {
    FCodeErreur = 0;
    return;
  }
  FCodeErreur = ACode;
  // The handler gets FCodeErreur by reference and may set it to 0 to say that the failure has been
  // dealt with.
  if (FSurErreurSocket) FSurErreurSocket(AIdent, AGenre, FCodeErreur);
}

void TCommunicationTcp::SignalerErreurSocket(TypeIdentConnexion AIdent, const platform::ErreurPlateforme& AErreur) {
  SignalerErreurSocket(AIdent, platform::GenreErreurSocketTcp(AErreur), AErreur.Code());
}

// Callers ask this before they format a trace, so that the text is not built when nobody would
// read it.
bool TCommunicationTcp::TraceActive(int32_t ANiveau) const {
  return FTraceFormatEchanges && FTraceFormatEchanges->EstActive(ANiveau);
}

void TCommunicationTcp::Journaliser(int32_t ANiveau, StringView AMessage) {
  IPtr<IAdminJournalEvenement> journal;
  // The journal is an optional extension: without one, the message is dropped and the caller is
  // not told.
  if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet<IAdminJournalEvenement>(journal)) return;
  journal->AjouterEvenement({u"BASE"}, ANiveau, AMessage);
}

void TCommunicationTcp::EnvoyerOrdre(TypeIdentConnexion AIdent, int32_t AOrdreId) {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::vector<std::vector<uint8_t>> aucun;
  EnvoyerOrdre(AIdent, AOrdreId, aucun);
}

// The other EnvoyerOrdre forms end up here. EnvoyerDonneesBrutes is the step that finds the socket
// for AIdent, so a frame can carry a logical connection's identifier and still travel on its
// gateway's socket.
void TCommunicationTcp::EnvoyerOrdre(TypeIdentConnexion AIdent, int32_t AOrdreId,
                                     std::vector<std::vector<uint8_t>>& ABuffer) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const std::vector<uint8_t> trame = ConstruireTrameOrdre(AIdent, AOrdreId, ABuffer);
  EnvoyerDonneesBrutes(AIdent, trame);
}

void TCommunicationTcp::EnvoyerOrdreRecord(TypeIdentConnexion AIdent, int32_t AOrdreId, const void* ABuffer,
                                           int32_t ATaille) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto* octets = static_cast<const uint8_t*>(ABuffer);
  // A negative size counts as 0 and sends one empty block.
  std::vector<std::vector<uint8_t>> blocs{std::vector<uint8_t>(octets, octets + std::max(ATaille, 0))};
  EnvoyerOrdre(AIdent, AOrdreId, blocs);
}

void TCommunicationTcp::EnvoyerOrdreReseau(TypeIdentConnexion AIdent, const std::vector<uint8_t>& AOctets) {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::vector<std::vector<uint8_t>> blocs{AOctets, TeteOrdreReseau(AIdent, static_cast<int32_t>(AOctets.size()))};
  EnvoyerOrdre(AIdent, CM_ENVOYER_OrdreReseau, blocs);
}

void TCommunicationTcp::EnvoyerHostServeur(TypeIdentConnexion AIdent, TypeVersionHostServeur AVersionFormatHost) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TEnvoiHostServeurMinimal host;
  // The owner fills the record first; the product and application kinds are written over it
  // afterwards, so the endpoint's own values always win.
  if (FOnRemplirInfosHostServeur) FOnRemplirInfosHostServeur(*this, AIdent, host);
  host.FGenreProduit = FGenreProduit;
  host.FGenreApplication = FGenreApplication;
  std::vector<std::vector<uint8_t>> blocs{host.Serialiser(AVersionFormatHost)};
  EnvoyerOrdre(AIdent, CM_ENVOYER_HOST, blocs);
}

// Handles the orders common to both ends; the server's version deals with its own and passes the
// rest here. Returning true lets the decoding loop take the next order, and a malformed or unknown
// order leaves through an exception that carries the connection's identifier.
bool TCommunicationTcp::TraiterOrdre(const platform::TAdresseSocket& AAdresse, TypeIdentConnexion,
                                     TypeIdentConnexion AIdent, int32_t AOrdreId, std::vector<uint8_t>& AParametres) {
  const auto taille = static_cast<int32_t>(AParametres.size());
  switch (AOrdreId) {
    case CM_HEARTBEAT:
      if (taille != 0)
        throw CreerExceptionFormat(
            AIdent, Format(TramesOrdresTcp_RS_HeartBitAvecParametres, taille));
      return true;
    case CM_ENVOYER_HOST:
      return true;
    case CM_ENVOYER_OrdreReseau: {
      // Checked before the length field is read, since that field lies inside the head.
      if (taille < kTailleTeteOrdreReseau)
        throw CreerExceptionFormat(
            AIdent, Format(TramesOrdresTcp_RS_TailleErroneeOrdreReseau, taille));
      const auto n = static_cast<int32_t>(LirePetitBoutiste32(AParametres.data() + 10));
      // The data must lie within the block.
      if (n < 0 || n > taille - kTailleTeteOrdreReseau)
        throw CreerExceptionFormat(
            AIdent, Format(TramesOrdresTcp_RS_TailleErroneeOrdreReseau, taille));
      // The data is handed over in the parameters' own buffer, its head
      // taken off in place.
      AParametres.erase(AParametres.begin(), AParametres.begin() + kTailleTeteOrdreReseau);
      // Whatever follows the announced length is cut off: with 100 bytes after the head and an
      // announced length of 60, the handler gets the first 60.
      AParametres.resize(static_cast<size_t>(n));
      if (FExecuterOrdreReseau) FExecuterOrdreReseau(*this, AAdresse, AIdent, AParametres);
      return true;
    }
    default:
      throw CreerExceptionFormat(AIdent, Format(TramesOrdresTcp_RS_OrdreNonTrouve, AOrdreId));
  }
}

// Decodes and executes orders from the buffer until there is nothing complete left, the connection
// goes or the decoder's slice of work is used up. Only that last case returns true, which tells
// the caller to come back at a later turn without waiting for new bytes.
bool TCommunicationTcp::DecoderReception(TDecodeurTramesOrdresTcp& ADecodeur, TBufferDynamique& ABuffer,
                                         platform::TSocketTcp* ASocket, const platform::TAdresseSocket& AAdresse,
                                         TypeIdentConnexion AIdentReception) {
  // The buffer may lose its record while an order is handled.
  ABuffer.AddRef();
  struct TLiberation {
    TBufferDynamique& Buffer;
    ~TLiberation() { Buffer.ReleaseRef(); }
  } liberation{ABuffer};
  TOrdreTcpDecode ordre;
  std::vector<uint8_t> trameCanal;
  // Tested before each order, because the previous one may have switched the endpoint off or
  // closed the socket. The pointer serves only as a key here, so it may be that of a destroyed
  // socket.
  while (FActif && EmissionDeSocket(ASocket).Socket != nullptr) {
    TResultatDecodageTcp resultat;
    try {
      resultat = ADecodeur.DecoderSuivant(ABuffer, ordre, trameCanal);
    } catch (const EErreurTrameOrdresTcp& e) {
      // The decoder does not know the connection, so its error is raised again with the
      // identifier, the channel name and the ready state, which TraiterErreurFormat needs.
      throw CreerExceptionFormat(AIdentReception, e.Message());
    }
    switch (resultat) {
      case TResultatDecodageTcp::Incomplet:
      case TResultatDecodageTcp::OrdreAbandonne:
        return false;
      case TResultatDecodageTcp::TrancheFaite:
        return true;
      case TResultatDecodageTcp::TrameCanal:
        if (!RecevoirTrameCanal(trameCanal))
          throw CreerExceptionFormat(AIdentReception, ChargerChaineRessource(TramesOrdresTcp_RS_VersionPlusRecente));
        return false;
      case TResultatDecodageTcp::Ordre:
        if (!TraiterOrdre(AAdresse, AIdentReception, ordre.IdentConnexion, ordre.OrdreId, ordre.Parametres))
          return false;
        break;
    }
  }
  return false;
}

void TCommunicationTcp::TraiterErreurFormat(platform::TSocketTcp*, TypeIdentConnexion AIdent, bool AConnexionPrete,
                                            const String& ANomCanal, const String& AMessage) {
  if (!FAbonneCommunication) return;
  // Goes through uint32_t so that a negative identifier is not sign-extended: -1 becomes
  // 4294967295 and not a 64-bit value with all its bits set.
  const auto canal = static_cast<uint64_t>(static_cast<uint32_t>(AIdent));
  // A subscriber not yet told of the channel hears of its opening first, so that the error and the
  // closing refer to a channel it knows.
  if (!AConnexionPrete) FAbonneCommunication->TraiterOuvertureCanal(canal, ANomCanal);
  FAbonneCommunication->TraiterErreur(canal, AMessage, 2);
  FAbonneCommunication->TraiterFermetureCanal(canal);
}

void TCommunicationTcp::GestionExceptionErreurCommunication(platform::TSocketTcp* ASocket,
                                                            const std::exception& AException) {
  // A format error is reported with its details, and this base version leaves the socket open for
  // the override to close; any other exception closes the socket at once.
  if (const auto* format = dynamic_cast<const EMauvaisFormatEchangeDonneesException*>(&AException)) {
    Tracer(format->Message(), 1);
    TraiterErreurFormat(ASocket, format->FIdentConnexion, format->FConnexionPrete, format->FNomCanal,
                        format->Message());
  } else {
    FermerSocket(ASocket);
  }
}

void TCommunicationTcp::EcrireDonneesSocket(TSocketEmission AEmission, const std::vector<uint8_t>& ATrame) {
  // Writes as much of the frame as the socket takes now, queues the rest and arms a wait for the
  // moment the socket accepts more. The socket may be closed on return, so the caller looks it up
  // again before using it. The caller also holds a reference on the queue, as EnvoyerDonneesBrutes
  // does.
  if (AEmission.Emission == nullptr || AEmission.Socket == nullptr) return;
  // The keep-alive waits for 60 s without writes: it starts again after this one.
  ArreterKeepAlive();
  struct TRelanceKeepAlive {
    TCommunicationTcp& Canal;
    // Being in a destructor, this runs on every way out, the early return and the close included,
    // and arms nothing if the endpoint has been switched off meanwhile.
    ~TRelanceKeepAlive() {
      if (Canal.FKeepAlive && Canal.FActif) Canal.ArmerKeepAlive();
    }
  } relance{*this};
  platform::TSocketTcp& socket = *AEmission.Socket;
  bool aFermer = false;
  size_t envoyes = 0;
  // A direct write is allowed only when nothing is queued; otherwise these bytes would overtake
  // older ones and break the frames on the stream.
  if (AEmission.Emission->EstVide()) {
    try {
      while (envoyes < ATrame.size() && socket.EstOuvert()) {
        const size_t piece = std::min<size_t>(ATrame.size() - envoyes, kTailleMaxEnvoiDirectTcp);
        if (TraceActive(2))
          Tracer(Format(u"Ecriture socket %d (%d octets)", AEmission.Ident, static_cast<int32_t>(piece)), 2);
        const size_t pris = socket.EcrireUnePartie(ATrame.data() + envoyes, piece);
        // The socket takes nothing more for now. For a frame of 100000 bytes of which 40000 were
        // taken, the remaining 60000 go to the queue below.
        if (pris == 0) break;
        envoyes += pris;
      }
    } catch (const platform::ErreurPlateforme& e) {
      SignalerErreurSocket(AEmission.Ident, e);
      aFermer = true;
    }
  } else {
    // Older bytes go first. The new frame is then queued whole, since nothing of it has been sent,
    // and leaves behind them.
    ViderEmission(AEmission);
    if (EmissionDeSocket(AEmission.Socket).Socket == nullptr) return;  // closed by the flush
  }
  if (!aFermer && envoyes < ATrame.size() && socket.EstOuvert()) {
    if (TraceActive(2))
      Tracer(Format(u"Ecriture buffer (%d octets) socket %d",
                    static_cast<int32_t>(ATrame.size() - envoyes), AEmission.Ident),
             2);
    AEmission.Emission->Put(ATrame.data() + envoyes, static_cast<int32_t>(ATrame.size() - envoyes));
    // A peer that does not read would make the queue grow without end; past the limit its
    // connection is closed and what was queued is lost.
    if (AEmission.Emission->GetSize() > FLimiteAttenteEmission) aFermer = true;
  }
  if (aFermer) {
    FermerSocket(AEmission.Socket);
    return;
  }
  // The wait is armed even if this frame went out whole; ArmerAttenteEcriture itself does nothing
  // when the queue is empty.
  ArmerAttenteEcriture(AEmission.Socket);
}

void TCommunicationTcp::ArmerAttenteEcriture(platform::TSocketTcp* ASocket) {
  const TSocketEmission emission = EmissionDeSocket(ASocket);
  if (emission.Emission == nullptr || emission.Emission->EstVide() || emission.Attente == nullptr) return;
  // The lambda keeps the socket's address as a key only: SurEcriturePossible looks it up again and
  // stops if the connection has gone.
  emission.Attente->AttendreEcriture([this, ASocket] { SurEcriturePossible(ASocket); });
}

void TCommunicationTcp::SurEcriturePossible(platform::TSocketTcp* ASocket) {
  const TSocketEmission emission = EmissionDeSocket(ASocket);
  if (emission.Emission == nullptr) return;
  // The flush may close the connection, and the next call searches by address again, so the local
  // copy of the pointers is not used after it.
  ViderEmission(emission);
  ArmerAttenteEcriture(ASocket);
}

// Sends what the queue holds as far as the socket accepts it. A failure is reported and closes the
// socket, which makes the pointers in AEmission invalid for the caller.
void TCommunicationTcp::ViderEmission(TSocketEmission AEmission) {
  TSocketFluxTcp flux(*AEmission.Socket);
  AEmission.Emission->EcrireSocket(flux);
  if (flux.DerniereErreur() != 0) {
    SignalerErreurSocket(AEmission.Ident, platform::TGenreErreurSocketTcp::Envoi, flux.DerniereErreur());
    FermerSocket(AEmission.Socket);
    return;
  }
  if (!TraceActive(2)) return;
  if (AEmission.Emission->EstVide())
    Tracer(u"Tout est écrit", 2);
  else
    Tracer(Format(u"Reste à envoyer %d octets", static_cast<int64_t>(AEmission.Emission->GetSize())), 2);
}

// ---------------------------------------------------------------------------
// TCommunicationTcpServeur

namespace {

// The address of a socket address without its port, as text.
String TexteAdresseSansPortTcp(platform::TAdresseSocket AAdresse) {
  // The parameter is a copy, so clearing the port here leaves the caller's address intact.
  platform::DefinirPortAdresse(AAdresse, 0);
  return SockAddrEnChaine(AAdresse);
}

// The host of a channel description's "host:port": an IPv6 address in
// brackets, so that the readers of the description find where it ends.
String HoteDescriptionCanalTcp(const platform::TAdresseSocket& AAdresse) {
  const String texte = TexteAdresseSansPortTcp(AAdresse);
  return platform::FamilleAdresse(AAdresse) == platform::kFamilleIPv6 ? u"[" + texte + u"]" : texte;
}

// The text is JSON, and its identifier reads CN_ followed by the number, so connection 7 is CN_7.
// The shorter form below it serves when the socket or its addresses cannot be read.
constexpr char16_t kFormatInfoConnexionServeurTcp[] =
    u"{\"type\":\"tcp\",\"role\":\"server\",\"localaddress\":\"%0:s:%1:d\",\"remoteaddress\":\"%2:s:%3:d\","
    u"\"id\":\"CN_%4:d\"}";
constexpr char16_t kFormatInfoConnexionServeurTcpSansSocket[] = u"{\"type\":\"tcp\",\"role\":\"server\",\"id\":\"CN_%d\"}";

}  // namespace

TCommunicationTcpServeur::TCommunicationTcpServeur(IPtr<ICustomJournal> AJournalDeconnexionClientsMorts,
                                                   std::shared_ptr<const TRefFiltreSocketsTcp> ARefFiltreSockets)
    : FJournalDeconnexionClientsMorts(std::move(AJournalDeconnexionClientsMorts)),
      FRefFiltreSockets(std::move(ARefFiltreSockets)) {
  // The activity check starts with the object and not with its activation; until there is a table,
  // each check returns at once.
  SetDeconnecterClientsMorts(true);
}

TCommunicationTcpServeur::~TCommunicationTcpServeur() {
  // From here on no timer of the endpoint runs, and closing sends no event.
  FJeton.Revoquer();
  // Since the token is revoked, DesactiverCommunication closes the table without events. It also
  // cancels the accept timer, so the loop below finds only the timers that are still set.
  if (FActif) DesactiverCommunication();
  for (auto* minuterie : {&FMinuterieControleActivite, &FMinuterieAcceptation, &FMinuterieReprise})
    if (*minuterie) TBouclePrincipale::AnnulerMinuterie(**minuterie);
}

void TCommunicationTcpServeur::DefinirParametresServeur(const TParametresServeurTcp& AParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FParametresServeur = AParametres;
  // Applies the new client limit at once, though connections above it are not closed. The next
  // activation reads the settings file again, and a valid value there replaces the one given here.
  if (FActif) CalculerMaxClients();
}

void TCommunicationTcpServeur::LireParametresServeur() {
  try {
    IPtr<IDossierSpecial> dossiers;
    if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet<IDossierSpecial>(dossiers)) return;
    const TMemIniFile ini(dossiers->GetDossierDonnees() + u"ConfigReseau.ini");
    // A value absent, unreadable or out of bounds leaves the current one.
    const auto lire = [&](StringView ACle, int32_t AMax, int32_t AFacteur, auto& AValeur) {
      int32_t valeur = 0;
      if (!TryChaineEnEntier(ini.ReadString(u"serveur", String(ACle), u""), valeur)) return;
      // The bound is divided instead of the value being multiplied, so nothing can overflow before
      // the test. With a factor of 1024, an accepted setting of 64 is stored as 65536 bytes.
      if (valeur < 1 || valeur > AMax / AFacteur) return;
      AValeur = static_cast<std::remove_reference_t<decltype(AValeur)>>(int64_t{valeur} * AFacteur);
    };
    lire(u"maxclients", INT32_MAX, 1, FParametresServeur.MaxClients);
    lire(u"avantidentification", kTailleMaxTrameOrdresTcp, 1024, FParametresServeur.TailleAvantIdentification);
    lire(u"parconnexion", kTailleMaxTrameOrdresTcp, 1024, FParametresServeur.TailleParConnexion);
  } catch (const std::exception&) {
    // Any failure reading the settings leaves the current ones.
  }
}

void TCommunicationTcpServeur::CalculerMaxClients() {
  // Each client holds a descriptor; the rest of the process keeps a quarter
  // of the limit, at most 1024.
  const int32_t demandes = std::max(FParametresServeur.MaxClients, 1);
  const size_t limite = AppelerPlateforme(
      [&] { return platform::ReserverDescripteursSocketsTcp(static_cast<size_t>(demandes) + 1024); });
  // For 1000 clients and a limit of 1024 descriptors, the reserve is 256 and 768 remain, so 768
  // clients are accepted and a warning is written. With a limit of 2024 the reserve is 506 and
  // 1518 remain, so all 1000 fit.
  const size_t reserve = std::min<size_t>(1024, limite / 4);
  const size_t possibles = limite > reserve ? limite - reserve : 0;
  FMaxClientsEffectif = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(demandes), possibles));
  if (FMaxClientsEffectif < demandes)
    Journaliser(kStatutJournalAvertissement,
                Format(VclCommTcp_RS_MaxClientsLimite, FMaxClientsEffectif, demandes));
}

uint16_t TCommunicationTcpServeur::PortEcoute() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FEcouteur ? FEcouteur->Port() : 0;
}

int32_t TCommunicationTcpServeur::TailleTamponReceptionEcoute() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FEcouteur ? FEcouteur->TailleTamponReception() : 0;
}

int32_t TCommunicationTcpServeur::TailleTamponEmissionEcoute() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FEcouteur ? FEcouteur->TailleTamponEmission() : 0;
}

void TCommunicationTcpServeur::SetDeconnecterClientsMorts(bool AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FDeconnecterClientsMorts = AValeur;
  if (FJournalDeconnexionClientsMorts) FJournalDeconnexionClientsMorts->SetActif(AValeur);
  if (AValeur) {
    ProgrammerControleActivite();
  } else if (FMinuterieControleActivite) {
    TBouclePrincipale::AnnulerMinuterie(*FMinuterieControleActivite);
    FMinuterieControleActivite.reset();
  }
}

void TCommunicationTcpServeur::ProgrammerControleActivite() {
  // One pending check is enough: a repeated call does not postpone it.
  if (FMinuterieControleActivite) return;
  FMinuterieControleActivite =
      TBouclePrincipale::ProgrammerMinuterie(kIntervalleControleActiviteMs, FJeton.Lier([this] {
        FMinuterieControleActivite.reset();
        ControlerActiviteClients();
        // The flag is read after the check, so switching the control off meanwhile stops the
        // cycle.
        if (FDeconnecterClientsMorts) ProgrammerControleActivite();
      }));
}

void TCommunicationTcp::LireConfigReseau(int32_t& ARcvBuf, int32_t& ASndBuf) {
  ARcvBuf = 0;
  ASndBuf = 0;
  try {
    IPtr<IDossierSpecial> dossiers;
    if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet<IDossierSpecial>(dossiers)) return;
    const TMemIniFile ini(dossiers->GetDossierDonnees() + u"ConfigReseau.ini");
    // Text that is not a number makes stol throw, and the handler below then puts both sizes back
    // to 0.
    const int32_t rcv = static_cast<int32_t>(std::stol(StringVersUtf8(ini.ReadString(u"sockets", u"rcvbuf", u"0"))));
    const int32_t snd = static_cast<int32_t>(std::stol(StringVersUtf8(ini.ReadString(u"sockets", u"sndbuf", u"0"))));
    // The two settings stand or fall together: with 64 for reception and -1 for sending, neither
    // is applied. Alone, a valid 64 becomes 65536 bytes. The upper bound keeps the multiplication
    // within 32 bits.
    if (rcv < 0 || snd < 0 || rcv > INT32_MAX / 1024 || snd > INT32_MAX / 1024) return;
    ARcvBuf = rcv * 1024;
    ASndBuf = snd * 1024;
  } catch (...) {
    // Any failure reading the settings leaves the system's sizes.
    ARcvBuf = 0;
    ASndBuf = 0;
  }
}

bool TCommunicationTcpServeur::ActiverCommunication() {
  // Connections left from an earlier activation go without events, before a new empty table takes
  // their place.
  FermerTable(false);
  LireParametresServeur();
  CalculerMaxClients();
  FRefusEnCours = 0;
  FAcceptationEnEchec = false;
  FTableClientConnecte = std::make_unique<TXiClientConnecte>();
  try {
    // The listener is created before the endpoint is marked active. If the port cannot be opened,
    // the new table is dropped and the caller gets an exception that names the port.
    FEcouteur = std::make_unique<platform::TEcouteurTcp>(StringVersUtf8(FAdresseLocal), FPortLocal);
  } catch (const platform::ErreurPlateforme&) {
    FTableClientConnecte.reset();
    throw EActivationImpossible(FPortLocal);
  }
  FSocketValide = true;
  FActif = true;
  int32_t rcvbuf = 0;
  int32_t sndbuf = 0;
  LireConfigReseau(rcvbuf, sndbuf);
  // Set on the listener before the first connection is accepted, since accepted sockets take their
  // buffer sizes from it.
  DefinirTailleBuffersSocket(*FEcouteur, rcvbuf, sndbuf);
  FAttenteEcoute = std::make_unique<platform::TAttenteSocketTcp>(TBouclePrincipale::Boucle(), *FEcouteur);
  Tracer(Format(u"TCommunicationTcpServeur.ActiverCommunication (port serveur = \"%d\", adresse serveur = \"%s\")",
                int32_t{PortEcoute()}, FAdresseLocal),
         1);
  AttendreConnexions();
  return true;
}

bool TCommunicationTcpServeur::DesactiverCommunication() {
  // The base goes first because it clears FActif: a decoding loop under way then stops, and a
  // write made while closing does not arm the keep-alive again.
  TCommunicationTcp::DesactiverCommunication();
  FSocketValide = false;
  // The owner hears of each connection that goes, except while the endpoint
  // is being destroyed.
  FermerTable(FJeton.Vivant());
  if (FMinuterieAcceptation) TBouclePrincipale::AnnulerMinuterie(*FMinuterieAcceptation);
  FMinuterieAcceptation.reset();
  // The wait was built on the listener, so it is destroyed before it.
  FAttenteEcoute.reset();
  FEcouteur.reset();
  return true;
}

// Empties the table in up to two passes: the first, on request, closes the connections that have a
// socket and tells the owner; the second takes out whatever remains and tells nobody. It does
// nothing without a table.
void TCommunicationTcpServeur::FermerTable(bool AAvecEvenements) {
  if (!FTableClientConnecte) return;
  if (AAvecEvenements) {
    for (const uint32_t numero : FTableClientConnecte->Numeros()) {
      // Each number is read again, because closing one connection also removes its dependants, and
      // the owner's handler may close others or even drop the table.
      TypeClientIP* client = FTableClientConnecte ? FTableClientConnecte->Lire(numero) : nullptr;
      if (client != nullptr && client->SocketClient) FermerConnexionClient(*client);
    }
    if (!FTableClientConnecte) return;
  }
  for (const uint32_t numero : FTableClientConnecte->Numeros()) {
    std::optional<TypeClientIP> client = FTableClientConnecte->Extraire(numero);
    if (client && client->SocketClient) {
      // The state holds the wait and the queue of this socket, and goes before the socket is
      // closed.
      FEtatsSockets.erase(client->SocketClient.get());
      client->SocketClient->Fermer();
    }
  }
  FEtatsSockets.clear();
  FTableClientConnecte.reset();
}

void TCommunicationTcpServeur::AttendreConnexions() {
  // The wait is asked for again after each burst of accepted connections, by AccepterConnexions.
  if (FAttenteEcoute) FAttenteEcoute->AttendreLecture([this] { AccepterConnexions(); });
}

void TCommunicationTcpServeur::ProgrammerAcceptation(int64_t ADelaiMs) {
  // A retry that is already planned stands, with its own delay; a second request does not shorten
  // or prolong it.
  if (FMinuterieAcceptation) return;
  FMinuterieAcceptation = TBouclePrincipale::ProgrammerMinuterie(ADelaiMs, FJeton.Lier([this] {
    FMinuterieAcceptation.reset();
    AccepterConnexions();
  }));
}

void TCommunicationTcpServeur::AccepterConnexions() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Whatever happens here, the listener is waited for again, or tried again
  // at a later turn: it never stops accepting, nor spins.
  for (int32_t i = 0; i < kAcceptationsParTourTcp; ++i) {
    if (!FEcouteur) return;
    platform::TSocketTcp socket;
    try {
      if (!FEcouteur->EssayerAccepter(socket)) {
        // The system's queue is empty, so the next connection will wake the listener's wait.
        AttendreConnexions();
        return;
      }
    } catch (const platform::ErreurPlateforme& e) {
      FCodeErreur = e.Code();
      // A peer gone before its connection was taken: the next one.
      if (e.Code() == platform::WSAECONNABORTED || e.Code() == platform::WSAECONNRESET) continue;
      // No descriptor, buffer or memory left: the pending connections wait
      // in the system's queue until some are free.
      SignalerEchecAcceptation(e);
      ProgrammerAcceptation(kDelaiNouvelEssaiAcceptationMs);
      return;
    }
    // The first success after a failure closes the burst: one line is journalled, and the next
    // failure may be journalled again.
    if (FAcceptationEnEchec) {
      FAcceptationEnEchec = false;
      Journaliser(kStatutJournalInformation, ChargerChaineRessource(VclCommTcp_RS_AcceptationRetablie));
    }
    // Counts sockets, not records: the logical connections brought by a gateway have no socket and
    // do not use up the limit.
    if (FEtatsSockets.size() >= static_cast<size_t>(FMaxClientsEffectif)) {
      RefuserConnexion(socket);
      continue;
    }
    // If three connections in a row were refused, the journal shows one warning at the first and,
    // here, one line with the count 3.
    if (FRefusEnCours > 0) {
      Journaliser(kStatutJournalInformation,
                  Format(VclCommTcp_RS_ConnexionsDeNouveauAcceptees, FRefusEnCours));
      FRefusEnCours = 0;
    }
    try {
      ConnexionSocket(std::move(socket));
    } catch (const std::exception& e) {
      // The connection could not be set up (it is closed): the system is
      // short of something, as when accepting fails.
      SignalerEchecAcceptation(e);
      ProgrammerAcceptation(kDelaiNouvelEssaiAcceptationMs);
      return;
    }
  }
  // More may wait: the rest at the next turn, after the other work.
  ProgrammerAcceptation(0);
}

void TCommunicationTcpServeur::RefuserConnexion(platform::TSocketTcp& ASocket) {
  ASocket.Fermer();
  // Counts each refusal but writes only for the first of a series; the count goes back to 0 when a
  // connection is accepted or the server is activated again.
  if (FRefusEnCours++ == 0)
    Journaliser(kStatutJournalAvertissement,
                Format(VclCommTcp_RS_MaxClientsAtteint, FMaxClientsEffectif));
}

void TCommunicationTcpServeur::SignalerEchecAcceptation(const std::exception& AErreur) {
  // Once per burst of failures.
  if (FAcceptationEnEchec) return;
  FAcceptationEnEchec = true;
  const auto* exception = dynamic_cast<const Exception*>(&AErreur);
  const auto* plateforme = dynamic_cast<const platform::ErreurPlateforme*>(&AErreur);
  const String raison = plateforme   ? MessageSystemeErreur(plateforme->Code())
                        : exception ? exception->Message()
                                    : Utf8VersString(AErreur.what());
  Journaliser(kStatutJournalAvertissement,
              Format(VclCommTcp_RS_EchecAcceptation, raison, kDelaiNouvelEssaiAcceptationMs));
}

String TCommunicationTcpServeur::InfoConnexionSocket(platform::TSocketTcp& ASocket, TypeIdentConnexion AIdent) {
  // Reading the addresses can fail if the peer is already gone; the description then keeps only
  // the identifier, so building a channel name does not stop the caller.
  try {
    const platform::TAdresseSocket locale = ASocket.AdresseLocale();
    const platform::TAdresseSocket distante = ASocket.AdresseDistante();
    return Format(kFormatInfoConnexionServeurTcp,
                  HoteDescriptionCanalTcp(locale), int32_t{platform::PortAdresse(locale)},
                  HoteDescriptionCanalTcp(distante), int32_t{platform::PortAdresse(distante)}, AIdent);
  } catch (const std::exception&) {
    return Format(kFormatInfoConnexionServeurTcpSansSocket, AIdent);
  }
}

// Sets a new direct connection up, from the filter to the first events. Nothing is recorded until
// the address has been read and the filter has agreed; before that, a refusal just closes the
// socket and uses no identifier.
void TCommunicationTcpServeur::ConnexionSocket(platform::TSocketTcp ASocket) {
  FCodeErreur = 0;
  platform::TAdresseSocket adresse;
  try {
    adresse = ASocket.AdresseDistante();
  } catch (const platform::ErreurPlateforme&) {
    ASocket.Fermer();
    return;
  }
  if (FRefFiltreSockets) {
    // The filter is asked for anew at each connection, so a change applies to the next one. A
    // reference that yields no filter refuses the connection; having no reference at all lets it
    // through.
    const IPtr<IFiltreSockets> filtre = FRefFiltreSockets->Get();
    if (!filtre || !filtre->Accepter(adresse)) {
      ASocket.Fermer();
      return;
    }
  }
  if (!FTableClientConnecte) {
    ASocket.Fermer();
    return;
  }
  const TypeIdentConnexion ident = FIdentConnexion;
  TypeClientIP client;
  client.Adresse = adresse;
  // The socket moves to the heap here, and from now on its address is fixed and serves as the key
  // of both the table and FEtatsSockets.
  client.SocketClient = std::make_unique<platform::TSocketTcp>(std::move(ASocket));
  client.ConnexionPrete = true;
  client.ConnexionDirecte = true;
  client.IdentConnexion = ident;
  // A direct connection is its own parent, which NumerosDependants takes into account.
  client.IdentConnexionParent = ident;
  client.NomCanal = InfoConnexionSocket(*client.SocketClient, ident);
  client.BuffersCommunication.reset(TBufferDynamique::Creer(512));
  client.CompteurActivite = kCompteurActiviteInitial;
  platform::TSocketTcp* socket = client.SocketClient.get();
  TEtatSocketServeur etat;
  etat.Ident = ident;
  etat.Attente = std::make_unique<platform::TAttenteSocketTcp>(TBouclePrincipale::Boucle(), *socket);
  etat.Emission.reset(TBufferDynamique::Creer(512));
  // Until its peer identifies itself, a connection takes only what may come
  // before; a channel frame is never taken here.
  etat.Decodeur = std::make_shared<TDecodeurTramesOrdresTcp>(
      static_cast<uint64_t>(FParametresServeur.TailleAvantIdentification));
  etat.Decodeur->DefinirTrancheInflation(kTrancheInflationTcp);
  etat.Decodeur->RefuserTramesCanal(true);
  FEtatsSockets.emplace(socket, std::move(etat));
  FTableClientConnecte->Ajouter(std::move(client));
  Tracer(Format(u"TCommunicationTcpServeur.ConnexionSocket () connexion #%d, formats émission/réception initialisés",
                ident),
         1);
  ++FIdentConnexion;
  // Armed before the owner is told, because a handler may close the connection and destroy this
  // state with its wait.
  FEtatsSockets[socket].Attente->AttendreLecture([this, socket] { LectureSocket(socket); });
  try {
    if (FSurConnexion) FSurConnexion(*this, ident, 0);
    // A first argument of 0 marks a direct connection; TraiterDemandeIdentConnexion passes the
    // gateway client's own identifier there.
    if (FSurCommunicationPrete) FSurCommunicationPrete(0, ident, 0, 0);
  } catch (const std::exception& e) {
    // The owner could not take the connection: it goes, the others stay.
    GestionExceptionErreurCommunication(socket, e);
  }
}

TCommunicationTcp::TSocketEmission TCommunicationTcpServeur::EmissionDeSocket(platform::TSocketTcp* ASocket) {
  // An unknown address gives an empty result, without touching the socket. Other methods use this
  // to ask whether a connection still exists after a call that may have closed it.
  const auto it = FEtatsSockets.find(ASocket);
  if (it == FEtatsSockets.end()) return {};
  return {ASocket, it->second.Emission.get(), it->second.Attente.get(), it->second.Ident};
}

void TCommunicationTcpServeur::LectureSocket(platform::TSocketTcp* ASocket) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FTableClientConnecte) return;
  const auto itEtat = FEtatsSockets.find(ASocket);
  TypeClientIP* client = FTableClientConnecte->Lire(FTableClientConnecte->NumeroDeSocket(ASocket));
  if (itEtat == FEtatsSockets.end() || client == nullptr || !client->BuffersCommunication) return;
  TEtatSocketServeur& etat = itEtat->second;
  // The identifier and the address are copied, since an order decoded below may remove the record
  // they come from.
  const TypeIdentConnexion ident = client->IdentConnexion;
  const platform::TAdresseSocket adresse = client->Adresse;
  TBufferDynamique& reception = *client->BuffersCommunication;
  const bool trace = TraceActive(2);
  // What the socket holds now, a bounded amount per turn; none while a
  // block is being inflated (the peer is held back by the system's buffers
  // meanwhile), but then, since what arrived meanwhile told nobody, a read
  // at the next turn. The end of the stream or a failure is the peer's
  // disconnection, once what came before it is decoded.
  bool encoreALire = etat.DecodageSuspendu;
  if (!etat.DecodageSuspendu && !etat.FinAtteinte) {
    // Any turn that reads counts as a sign of life and puts the counter back to its start, even if
    // no complete order comes out of it.
    client->CompteurActivite = kCompteurActiviteInitial;
    if (trace) {
      Tracer(Format(u"Lecture socket %d", ident), 2);
      Tracer(Format(u"buffer (avant lecture socket) : %d octets", reception.GetSize()), 2);
    }
    try {
      uint8_t morceau[16384];
      size_t lus = 0;
      for (;;) {
        // The cap lets the other connections have their turn while one peer sends without pause.
        // It is tested between reads, so one turn may go over it by less than one piece of 16384
        // bytes.
        if (lus >= kOctetsLusParTourTcp) {
          encoreALire = true;
          break;
        }
        const size_t lu = ASocket->LireUnePartie(morceau, sizeof morceau);
        // Zero bytes means either that nothing is there now or that the peer has finished sending;
        // FinDeFlux tells the two apart.
        if (lu == 0) {
          etat.FinAtteinte = ASocket->FinDeFlux();
          break;
        }
        reception.Put(morceau, static_cast<int32_t>(lu));
        lus += lu;
        // Less than asked: the socket is empty, the next wait tells of more.
        if (lu < sizeof morceau) break;
      }
    } catch (const platform::ErreurPlateforme& e) {
      SignalerErreurSocket(ident, e);
      // A failed read is treated as the end of the stream, so the bytes already received are still
      // decoded before the disconnection.
      etat.FinAtteinte = true;
    }
    if (trace) Tracer(Format(u"buffer (après lecture socket) : %d octets", reception.GetSize()), 2);
  }
  // The decoder stays whole while an order closes the connection.
  const std::shared_ptr<TDecodeurTramesOrdresTcp> decodeur = etat.Decodeur;
  bool suspendu = false;
  try {
    suspendu = DecoderReception(*decodeur, reception, ASocket, adresse, ident);
  } catch (const std::bad_alloc&) {
    // Lack of memory is not the peer's doing, so it goes up to the caller instead of closing this
    // connection as a communication error.
    throw;
  } catch (const std::exception& e) {
    GestionExceptionErreurCommunication(ASocket, e);
  }
  // The connection may have gone meanwhile.
  const auto itApres = FEtatsSockets.find(ASocket);
  // The identifier is compared as well, because a new socket may have been given the same address.
  // Past this test the record, and so its reception buffer, still exists.
  if (itApres == FEtatsSockets.end() || itApres->second.Ident != ident) return;
  if (trace) Tracer(Format(u"buffer (après lecture buffer) : %d octets", reception.GetSize()), 2);
  itApres->second.DecodageSuspendu = suspendu;
  // No wait is armed in this case: the bytes still to be handled may already be in the buffer and
  // would wake nobody.
  if (suspendu || encoreALire) {
    ProgrammerReprise(ASocket, ident);
    return;
  }
  // Reached only once decoding is not suspended, so the orders sent just before the peer left have
  // been executed.
  if (itApres->second.FinAtteinte) {
    DeconnexionSocket(ASocket);
    return;
  }
  itApres->second.Attente->AttendreLecture([this, ASocket] { LectureSocket(ASocket); });
}

void TCommunicationTcpServeur::ProgrammerReprise(platform::TSocketTcp* ASocket, TypeIdentConnexion AIdent) {
  // Connections to be resumed share one timer with no delay; each request adds an entry and only
  // the first one starts the timer.
  FReprises.emplace_back(ASocket, AIdent);
  if (FMinuterieReprise) return;
  FMinuterieReprise = TBouclePrincipale::ProgrammerMinuterie(0, FJeton.Lier([this] {
    FMinuterieReprise.reset();
    Reprendre();
  }));
}

void TCommunicationTcpServeur::Reprendre() {
  std::vector<std::pair<platform::TSocketTcp*, TypeIdentConnexion>> reprises;
  // The list is emptied before it is gone through: a connection that asks again while it is being
  // read lands in the new list and waits for the next turn, so the loop ends.
  reprises.swap(FReprises);
  for (const auto& [socket, ident] : reprises) {
    // Only the connection that asked: a socket closed since then may have
    // left its address to another.
    const auto it = FEtatsSockets.find(socket);
    if (it != FEtatsSockets.end() && it->second.Ident == ident) LectureSocket(socket);
  }
}

// A socket already gone is not in the table, and the call then does nothing, so a connection
// closed twice is announced once. The owner is told last, when the socket has left the tables.
void TCommunicationTcpServeur::DeconnexionSocket(platform::TSocketTcp* ASocket) {
  if (!FTableClientConnecte) return;
  const uint32_t numero = FTableClientConnecte->NumeroDeSocket(ASocket);
  TypeClientIP* client = FTableClientConnecte->Lire(numero);
  if (client == nullptr) return;
  // Copied now, because the record is destroyed before the event that needs it.
  const TypeIdentConnexion ident = client->IdentConnexion;
  if (client->ConnexionPrete) {
    ClientNumeroDeconnecte(numero);
  } else {
    // A connection that is not ready loses its socket but keeps its record. The state goes first,
    // since its wait refers to the socket.
    FEtatsSockets.erase(ASocket);
    FTableClientConnecte->RetirerSocket(numero);
  }
  if (FSurDeconnexion) FSurDeconnexion(ident);
}

void TCommunicationTcpServeur::ClientNumeroDeconnecte(uint32_t ANumero) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FTableClientConnecte) return;
  // The record leaves the table before anything else happens, so a nested call for the same number
  // finds nothing and returns.
  std::optional<TypeClientIP> client = FTableClientConnecte->Extraire(ANumero);
  if (!client) return;
  if (client->SocketClient) {
    // The wait goes before its socket.
    FEtatsSockets.erase(client->SocketClient.get());
    client->SocketClient->Fermer();
  }
  client->BuffersCommunication.reset();
  // A counter at 0 or below means that no read had come for a while, so the departure is noted in
  // the journal of dead clients.
  if (FJournalDeconnexionClientsMorts && client->CompteurActivite <= 0) {
    String adresse;
    try {
      adresse = TexteAdresseSansPortTcp(client->Adresse);
    } catch (const std::exception&) {
    }
    FJournalDeconnexionClientsMorts->EcrireFormat(VclCommTcp_RS_DeconnexionClientMort, client->IdentConnexion,
                                                  adresse);
  }
  // The logical connections of a gateway go with it. If 8 and 9 hang on 5,
  // FSurSuppressionInfosDistant is called for both of them before it is called for 5, while
  // FSurDeconnexion is not called for them here.
  for (const uint32_t dependant : FTableClientConnecte->NumerosDependants(client->IdentConnexion))
    ClientNumeroDeconnecte(dependant);
  if (FSurSuppressionInfosDistant) FSurSuppressionInfosDistant(client->IdentConnexion, client->IdentConnexionServeur);
}

void TCommunicationTcpServeur::FermerConnexionClient(TypeClientIP& AClient) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AClient.SocketClient) DeconnexionSocket(AClient.SocketClient.get());
}

// Takes an address that may no longer be in the table, in which case it does nothing; this is why
// error paths can call it without testing first.
void TCommunicationTcpServeur::FermerSocket(platform::TSocketTcp* ASocket) {
  if (!FTableClientConnecte) return;
  TypeClientIP* client = FTableClientConnecte->Lire(FTableClientConnecte->NumeroDeSocket(ASocket));
  if (client != nullptr) FermerConnexionClient(*client);
}

// On failure AClient is null whenever a table exists, but without a table neither output is
// written, so callers give them initial values and rely on the result.
bool TCommunicationTcpServeur::TrouverClientConnecteDIdent(TypeIdentConnexion AIdent, uint32_t& ANumero,
                                                           TypeClientIP*& AClient) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FTableClientConnecte) return false;
  ANumero = FTableClientConnecte->NumeroDIdent(AIdent);
  AClient = FTableClientConnecte->Lire(ANumero);
  return AClient != nullptr;
}

bool TCommunicationTcpServeur::TrouverParentClientConnecte(TypeIdentConnexion AIdent, uint32_t& ANumero,
                                                           TypeClientIP*& AClient) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!TrouverClientConnecteDIdent(AIdent, ANumero, AClient)) return false;
  // Finds the record whose socket carries AIdent: a direct connection answers for itself, a
  // logical one through its parent. With 8 behind gateway 5, asking for 8 gives the record of 5.
  // Only one level is climbed.
  if (AClient->ConnexionDirecte) return true;
  return TrouverClientConnecteDIdent(AClient->IdentConnexionParent, ANumero, AClient);
}

bool TCommunicationTcpServeur::TrouverClientConnecteAuRelais(TypeIdentConnexion AIdentServeur, uint32_t& ANumero,
                                                             TypeClientIP*& AClient) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FTableClientConnecte) return false;
  ANumero = FTableClientConnecte->NumeroDIdentServeur(AIdentServeur);
  AClient = FTableClientConnecte->Lire(ANumero);
  return AClient != nullptr;
}

String TCommunicationTcpServeur::GetInfoConnexionDepuisIdent(TypeIdentConnexion AIdent) {
  QL_VERIFIER_SEQUENCE(FSequence);
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  if (!TrouverClientConnecteDIdent(AIdent, numero, client)) return {};
  // The name stored when the connection was made is preferred; it still answers when the socket
  // can no longer give its addresses.
  if (!client->NomCanal.empty()) return client->NomCanal;
  return client->SocketClient ? InfoConnexionSocket(*client->SocketClient, AIdent)
                              : Format(kFormatInfoConnexionServeurTcpSansSocket, AIdent);
}

void TCommunicationTcpServeur::EnvoyerDonneesBrutes(TypeIdentConnexion AIdent, const std::vector<uint8_t>& ATrame) {
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  // A frame for a connection that is unknown or has lost its socket is dropped without an error.
  if (!TrouverParentClientConnecte(AIdent, numero, client) || !client->SocketClient) return;
  const TSocketEmission emission = EmissionDeSocket(client->SocketClient.get());
  if (emission.Emission == nullptr) return;
  // A write that closes the connection must not free the buffer under it.
  emission.Emission->AddRef();
  EcrireDonneesSocket(emission, ATrame);
  emission.Emission->ReleaseRef();
}

int64_t TCommunicationTcpServeur::OctetsEnAttenteEmission(TypeIdentConnexion AIdent) {
  QL_VERIFIER_SEQUENCE(FSequence);
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  // For a logical connection this is the queue of the gateway's socket, shared with the other
  // connections that go through it.
  if (!TrouverParentClientConnecte(AIdent, numero, client) || !client->SocketClient) return 0;
  const TSocketEmission emission = EmissionDeSocket(client->SocketClient.get());
  return emission.Emission ? emission.Emission->GetSize() : 0;
}

void TCommunicationTcpServeur::EnvoyerOrdreReseau(TypeIdentConnexion AIdent, const std::vector<uint8_t>& AOctets) {
  QL_VERIFIER_SEQUENCE(FSequence);
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  // Testing AIdent itself first avoids building a frame that would have no socket to go to.
  if (TrouverClientConnecteDIdent(AIdent, numero, client)) TCommunicationTcp::EnvoyerOrdreReseau(AIdent, AOctets);
}

void TCommunicationTcpServeur::EnvoyerIdentConnexion(TypeIdentConnexion AIdent, int32_t ALocal, int32_t AFinal,
                                                     int32_t AServeurDonnees, int32_t AControleur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Tracer(Format(u"TCommunicationTcpServeur.EnvoyerIdentConnexion (%d)", AIdent), 1);
  uint8_t valeurs[16];
  const int32_t champs[4] = {ALocal, AFinal, AServeurDonnees, AControleur};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) valeurs[4 * i + j] = static_cast<uint8_t>(static_cast<uint32_t>(champs[i]) >> (8 * j));
  EnvoyerOrdreRecord(AIdent, CM_ENVOYER_IDENT_CONNEXION, valeurs, sizeof valeurs);
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  // Looked up only after the send, which may have closed the connection. The flag makes the
  // channel's opening a single event even if the identifier is sent again.
  if (!TrouverClientConnecteDIdent(AIdent, numero, client) || client->IdentConnexionTransmis) return;
  client->IdentConnexionTransmis = true;
  // Only a direct connection, with a local identifier of 0, is announced as a channel. The
  // identifier has already been written or queued, so whatever the subscriber sends in reply to
  // the opening follows it.
  if (ALocal == 0 && FAbonneCommunication)
    FAbonneCommunication->TraiterOuvertureCanal(static_cast<uint32_t>(AIdent), GetInfoConnexionDepuisIdent(AIdent));
}

void TCommunicationTcpServeur::ControlerActiviteClients() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FTableClientConnecte) return;
  for (const uint32_t numero : FTableClientConnecte->Numeros()) {
    TypeClientIP* client = FTableClientConnecte->Lire(numero);
    if (client == nullptr) continue;  // gone with a connection closed by a heartbeat
    // Each check takes 1 off the counter and a read puts it back. From 2, two checks bring it to 0
    // and the third sends a heartbeat, then one goes at each check until something is read. The
    // client is not closed here: a write that fails on a dead peer closes it in
    // EcrireDonneesSocket.
    if (client->ConnexionDirecte && client->CompteurActivite <= 0) {
      if (FJournalDeconnexionClientsMorts)
        FJournalDeconnexionClientsMorts->EcrireFormat(VclCommTcp_RS_ClientInactif, client->IdentConnexion);
      EnvoyerOrdre(client->IdentConnexion, CM_HEARTBEAT);
    } else {
      --client->CompteurActivite;
    }
  }
}

// Tells whether a peer may speak for AIdent: it may for the connection the frame arrived on and
// for the logical connections registered under it. With 8 behind 5, frames received on 5 may name
// 5 or 8, and those received on another connection may name neither.
bool TCommunicationTcpServeur::IdentLieAReception(TypeIdentConnexion AIdent, TypeIdentConnexion AIdentReception) {
  if (AIdent == AIdentReception) return true;
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  return TrouverClientConnecteDIdent(AIdent, numero, client) && !client->ConnexionDirecte &&
         client->IdentConnexionParent == AIdentReception;
}

bool TCommunicationTcpServeur::TraiterOrdre(const platform::TAdresseSocket& AAdresse,
                                            TypeIdentConnexion AIdentReception, TypeIdentConnexion AIdent,
                                            int32_t AOrdreId, std::vector<uint8_t>& AParametres) {
  const auto taille = static_cast<int32_t>(AParametres.size());
  // Handled before the identifier check, because a request for a new connection depends only on
  // the connection that brought it.
  if (AOrdreId == CM_DEMANDER_IDENT_CONNEXION) {
    // Registered under the connection it arrived on, whatever the block says.
    TypeParametresDemandeIdentConnexionAvecCanal demande;
    if (!LireDemandeIdentConnexion(AParametres, demande))
      throw CreerExceptionFormat(AIdentReception, ChargerChaineRessource(VclCommTcp_RS_FormatInvalideDemandeIdent));
    TraiterDemandeIdentConnexion(AIdentReception, demande);
    return true;
  }
  // A peer without its identifier yet names its own connection 0.
  if (AIdent == 0) AIdent = AIdentReception;
  if (!IdentLieAReception(AIdent, AIdentReception))
    throw CreerExceptionFormat(AIdentReception,
                               Format(VclCommTcp_RS_ConnexionNonLiee, AIdent, AIdentReception));
  switch (AOrdreId) {
    case CM_ENVOYER_HOST:
      // The host record must hold from 10 to 102400 bytes, both included; the bounds are tested
      // before the record is parsed.
      if (taille < 10 || taille > 102400)
        throw CreerExceptionFormat(AIdent, Format(VclCommTcp_RS_TailleErroneeHost, taille));
      TraiterHostClient(AIdent, AParametres);
      return true;
    case CM_NOTIFDECONNEXIONCLIENTPASSERELLE: {
      if (taille != 4)
        throw CreerExceptionFormat(
            AIdent, Format(VclCommTcp_RS_TailleErroneeNotifDeconnexion, taille));
      const auto quitte = static_cast<TypeIdentConnexion>(LirePetitBoutiste32(AParametres.data()));
      // Only a logical connection of this gateway may be removed so.
      if (quitte == AIdentReception || !IdentLieAReception(quitte, AIdentReception))
        throw CreerExceptionFormat(
            AIdentReception, Format(VclCommTcp_RS_ConnexionNonLiee, quitte, AIdentReception));
      uint32_t numero = 0;
      TypeClientIP* client = nullptr;
      // Calling ClientNumeroDeconnecte removes the logical record alone and leaves the gateway's
      // socket open.
      if (TrouverClientConnecteDIdent(quitte, numero, client)) ClientNumeroDeconnecte(numero);
      return true;
    }
    default:
      return TCommunicationTcp::TraiterOrdre(AAdresse, AIdentReception, AIdent, AOrdreId, AParametres);
  }
}

void TCommunicationTcpServeur::TraiterHostClient(TypeIdentConnexion AIdent, const std::vector<uint8_t>& AParametres) {
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  if (!TrouverClientConnecteDIdent(AIdent, numero, client)) return;
  TEnvoiHostClient host;
  // A record that cannot be read is ignored without an error. A direct connection then stays
  // unidentified and keeps the smaller limits set at its start.
  if (!host.Deserialiser(AParametres)) return;
  host.FViaRelais = !client->ConnexionDirecte;
  if (client->ConnexionDirecte) {
    // Done before the reply, because sending it may close the connection and destroy the record.
    // For a logical connection neither step applies, and only the owner's event follows.
    ConnexionIdentifiee(*client);
    EnvoyerHostServeur(AIdent, TEnvoiHostServeurMinimal::GetVersionDepuisClient(host.FVersionDeserialisation));
  }
  if (FOnReceptionHostClient) FOnReceptionHostClient(AIdent, host);
}

void TCommunicationTcpServeur::ConnexionIdentifiee(const TypeClientIP& AClient) {
  const auto it = FEtatsSockets.find(AClient.SocketClient.get());
  // Acts once per connection: a second host record does not set the decoder's limits again.
  if (it == FEtatsSockets.end() || it->second.Identifiee) return;
  it->second.Identifiee = true;
  // The frame under way (the host record) is over: the next ones get the
  // connection's budget.
  it->second.Decodeur->DefinirLimites(static_cast<uint64_t>(FParametresServeur.TailleParConnexion));
}

// Registers a logical connection that a gateway opens for one of its clients. It has no socket, no
// reception buffer and no state in FEtatsSockets; its traffic uses the socket of AIdentPasserelle.
void TCommunicationTcpServeur::TraiterDemandeIdentConnexion(
    TypeIdentConnexion AIdentPasserelle, const TypeParametresDemandeIdentConnexionAvecCanal& ADemande) {
  const TypeIdentConnexion ident = FIdentConnexion;
  TypeClientIP client;
  client.Adresse = ADemande.AdresseIpClient;
  client.ConnexionPrete = true;
  client.ConnexionDirecte = false;
  client.IdentConnexion = ident;
  client.IdentConnexionParent = AIdentPasserelle;
  client.NomCanal = ADemande.NomCanal;
  client.CompteurActivite = kCompteurActiviteInitial;
  FTableClientConnecte->Ajouter(std::move(client));
  // Direct and logical connections draw from the same counter, so an identifier names one
  // connection, whichever kind it is.
  ++FIdentConnexion;
  Tracer(Format(u"TCommunicationTcpServeur.TraiterDemandeIdentConnexion () connexion #%d, formats "
                u"émission/réception initialisés",
                ident),
         1);
  if (FSurCommunicationPrete) FSurCommunicationPrete(ADemande.IdentConnexionClient, ident, 0, 0);
}

EMauvaisFormatEchangeDonneesException TCommunicationTcpServeur::CreerExceptionFormat(TypeIdentConnexion AIdent,
                                                                                     StringView ARaison) {
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  // The ready state and the name are copied into the exception, so they remain usable if the
  // record goes before the error is handled. An unknown identifier counts as not ready, and the
  // subscriber is then told of an opening before the error.
  if (TrouverClientConnecteDIdent(AIdent, numero, client))
    return EMauvaisFormatEchangeDonneesException(AIdent, client->ConnexionPrete, client->NomCanal, ARaison);
  return EMauvaisFormatEchangeDonneesException(AIdent, false, String(), ARaison);
}

void TCommunicationTcpServeur::TraiterErreurFormat(platform::TSocketTcp* ASocket, TypeIdentConnexion AIdent,
                                                   bool AConnexionPrete, const String& ANomCanal,
                                                   const String& AMessage) {
  // The report goes out before the socket is closed, so the subscriber hears the reason ahead of
  // the disconnection.
  TCommunicationTcp::TraiterErreurFormat(ASocket, AIdent, AConnexionPrete, ANomCanal, AMessage);
  FermerSocket(ASocket);
}

void TCommunicationTcpServeur::GestionExceptionErreurCommunication(platform::TSocketTcp* ASocket,
                                                                   const std::exception& AException) {
  // The connection is dealt with first and the journal line comes after; the line is built from
  // the exception alone, as the socket may be destroyed by then.
  TCommunicationTcp::GestionExceptionErreurCommunication(ASocket, AException);
  const auto* exception = dynamic_cast<const Exception*>(&AException);
  const String nomClasse = exception ? String(exception->ClassName()) : String(u"Exception");
  const String message = exception ? exception->Message() : Utf8VersString(AException.what());
  Journaliser(kStatutJournalErreur,
              Format(u"GestionExceptionErreurCommunication - Exception %s : %s", nomClasse, message));
}

}  // namespace ql
