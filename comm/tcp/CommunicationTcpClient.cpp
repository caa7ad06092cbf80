/*
 * Drives one client connection from the main loop. Activation starts connecting without waiting;
 * write readiness then completes the connection, and read readiness fills the receive buffer,
 * which DecoderReception works through. The server's identifier order, handled in TraiterOrdre,
 * names the connection and triggers the host record. Activation and deactivation both advance
 * FGeneration, so a handler registered for an earlier connection returns without acting. Callbacks
 * may close or reopen the connection, hence the state checks repeated after them.
 */
#include "comm/tcp/CommunicationTcpClient.h"

#include <new>
#include <utility>

#include "framework/base/AccesNonAligne.h"
#include "framework/base/Format.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/reseau/VCLBufferDynamique.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

constexpr char16_t kFormatInfoConnexionClientTcp[] =
    u"{\"type\":\"tcp\",\"role\":\"client\",\"localaddress\":\"%0:s:%1:d\",\"remoteaddress\":\"%2:s:%3:d\","
    u"\"id\":\"CN_%4:d\"}";
constexpr char16_t kFormatInfoConnexionClientTcpSansSocket[] = u"{\"type\":\"tcp\",\"role\":\"client\",\"id\":\"CN_%d\"}";

// The address of a socket address without its port, as text.
String TexteAdresseClientTcp(platform::TAdresseSocket AAdresse) {
  // The address is passed by value, so clearing the port leaves the caller's address intact; the
  // channel text prints the port separately.
  platform::DefinirPortAdresse(AAdresse, 0);
  return SockAddrEnChaine(AAdresse);
}

// The server's address as the socket layer takes it: an IPv4 address
// (blanks removed, a port written with it ignored) in digits, else the text
// as a host name.
std::string HoteServeurTcp(const String& AAdresse) {
  String sansBlancs;
  for (const char16_t c : AAdresse)
    if (c != u' ') sansBlancs.push_back(c);
  platform::TAdresseSocket adresse;
  if (TryChaineEnSockAddr(platform::kFamilleIPv4, sansBlancs, adresse)) {
    platform::DefinirPortAdresse(adresse, 0);
    return platform::AdresseEnTexte(adresse);
  }
  return StringVersUtf8(sansBlancs);
}

}  // namespace

TCommunicationTcpClient::TCommunicationTcpClient()
    : FEmission(TBufferDynamique::Creer(512)),
      FReception(TBufferDynamique::Creer(512)),
      FSocket(std::make_unique<platform::TSocketTcp>()) {}

TCommunicationTcpClient::~TCommunicationTcpClient() {
  // No timer runs and no event reaches an owner that is going.
  FJeton.Revoquer();
  // DesactiverCommunication reports through FSurDeconnexion and FAbonneCommunication, so they are
  // cleared before it runs. Called from the destructor, it is this class's version that runs, even
  // for a derived object.
  FSurDeconnexion = nullptr;
  FSurDesactivation = nullptr;
  FAbonneCommunication = nullptr;
  if (FActif) DesactiverCommunication();
}

TypeIdentConnexion TCommunicationTcpClient::DuClient(TypeIdentConnexion AIdent) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  return AIdent != 0 ? AIdent : FIdentConnexionDirecte;
}

void TCommunicationTcpClient::SendHeartBeat() { EnvoyerOrdre(DuClient(0), CM_HEARTBEAT); }

void TCommunicationTcpClient::NotifierDeconnexionClientPasserelle(TypeIdentConnexion AIdentServeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  uint8_t valeur[4];
  // Least significant byte first: identifier 258 is sent as 02 01 00 00.
  EcrirePetitBoutiste32(valeur, static_cast<uint32_t>(AIdentServeur));
  EnvoyerOrdreRecord(DuClient(0), CM_NOTIFDECONNEXIONCLIENTPASSERELLE, valeur, sizeof valeur);
}

void TCommunicationTcpClient::GetTailleBuffersSocket(int32_t& ATailleReception, int32_t& ATailleEmission) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  ATailleReception = 0;
  ATailleEmission = 0;
  if (FSocket->EstOuvert()) LireTailleBuffersSocket(*FSocket, ATailleReception, ATailleEmission);
}

bool TCommunicationTcpClient::EstEnConnexionInterne() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    const TAdresseIp adresse = AdresseIpDePair(FSocket->AdresseDistante());
    return EstAdresseIpPrivee(adresse) || EstAdresseIpBoucleLocale(adresse);
  } catch (const std::exception&) {
    // When the peer address cannot be read or classified, the connection counts as not internal.
    return false;
  }
}

String TCommunicationTcpClient::GetInfoConnexionDepuisIdent(TypeIdentConnexion AIdent) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Without readable socket addresses the text falls back to the short form. The identifier is
  // present in both: 7 gives "id":"CN_7".
  try {
    const platform::TAdresseSocket locale = FSocket->AdresseLocale();
    const platform::TAdresseSocket distante = FSocket->AdresseDistante();
    return Format(kFormatInfoConnexionClientTcp,
                  TexteAdresseClientTcp(locale), int32_t{platform::PortAdresse(locale)},
                  TexteAdresseClientTcp(distante), int32_t{platform::PortAdresse(distante)}, AIdent);
  } catch (const std::exception&) {
    return Format(kFormatInfoConnexionClientTcpSansSocket, AIdent);
  }
}

void TCommunicationTcpClient::RemplirInfosHostClient(TypeIdentConnexion AIdent, TEnvoiHostClient& AHost) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The owner's hook runs first: what it writes in the fields filled below is replaced, the rest
  // of its values stay. EnvoyerHostClient likewise sets the product and application kinds after
  // this method.
  if (FOnRemplirInfosHostClient) FOnRemplirInfosHostClient(*this, AIdent, AHost);
  AHost.FHost = GetNomDNSPoste();
  AHost.FAdresseServeurDistant = FAdresseDistant;
  AHost.FPortServeurDistant = FPortDistant;
  GetTailleBuffersSocket(AHost.FTailleBufferReception, AHost.FTailleBufferEmission);
  AHost.FConnexionInterne = EstEnConnexionInterne();
  AHost.FProcessId = platform::IdentifiantProcessusCourant();
}

void TCommunicationTcpClient::EnvoyerHostClient(TypeIdentConnexion AIdent, TypeVersionHostClient AVersionFormatHost) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TEnvoiHostClient host;
  RemplirInfosHostClient(AIdent, host);
  host.FGenreProduit = FGenreProduit;
  host.FGenreApplication = FGenreApplication;
  std::vector<std::vector<uint8_t>> blocs{host.Serialiser(AVersionFormatHost)};
  EnvoyerOrdre(AIdent, CM_ENVOYER_HOST, blocs);
}

bool TCommunicationTcpClient::ActiverCommunication() {
  FConnecte = false;
  FIdentConnexionDirecte = 0;
  FIdentConnexionServeurDonnees = 0;
  FIdentConnexionServeurLicences = 0;
  FNomCanal.clear();
  // Advanced before the new connection starts, so that a handler still pending from the previous
  // one no longer matches.
  ++FGeneration;
  try {
    *FSocket = platform::TSocketTcp::CommencerConnexion(HoteServeurTcp(FAdresseDistant), FPortDistant, FPortLocal);
    Tracer(Format(u"TCommunicationTcpClient(%x).ActiverCommunication (port serveur = \"%d\", adresse serveur = "
                  u"\"%s\")",
                  static_cast<int64_t>(reinterpret_cast<uintptr_t>(this)), int32_t{FPortDistant}, FAdresseDistant),
           1);
    FAttente = std::make_unique<platform::TAttenteSocketTcp>(TBouclePrincipale::Boucle(), *FSocket);
  } catch (const std::bad_alloc&) {
    // Running out of memory is passed on to the caller; the other standard exceptions close the
    // socket and make the activation return false.
    throw;
  } catch (const std::exception& e) {
    Tracer(Format(u"TCommunicationTcpClient.ActiverCommunication : %s", Utf8VersString(e.what())), 1);
    FAttente.reset();
    FSocket->Fermer();
    return false;
  }
  FSocketValide = true;
  TCommunicationTcp::ActiverCommunication();
  int32_t rcvbuf = 0;
  int32_t sndbuf = 0;
  LireConfigReseau(rcvbuf, sndbuf);
  DefinirTailleBuffersSocket(*FSocket, rcvbuf, sndbuf);
  ViderBuffers();
  const uint64_t generation = FGeneration;
  // Write readiness tells that a connection started without waiting has ended, well or badly.
  // Returning true therefore means only that connecting has begun; FConnecte stays false until
  // ConnexionSocket.
  FAttente->AttendreEcriture([this, generation] { SurConnexionTerminee(generation); });
  return true;
}

void TCommunicationTcpClient::SurConnexionTerminee(uint64_t AGeneration) {
  if (AGeneration != FGeneration || !FActif) return;
  try {
    FSocket->TerminerConnexion();
  } catch (const platform::ErreurPlateforme& e) {
    // The connection is not settled yet: wait again under the same generation. Any other platform
    // error ends the attempt, reported with identifier 0 since the server has given none.
    if (e.Code() == platform::WSAEWOULDBLOCK) {
      FAttente->AttendreEcriture([this, AGeneration] { SurConnexionTerminee(AGeneration); });
      return;
    }
    SignalerErreurSocket(0, e);
    DeconnexionSocket();
    return;
  }
  ConnexionSocket();
}

void TCommunicationTcpClient::ConnexionSocket() {
  Tracer(u"TCommunicationTcpClient.ConnexionSocket() socket--->", 1);
  FCodeErreur = 0;
  bool soiMeme = false;
  try {
    FAdresseDistante = FSocket->AdresseDistante();
    // TCP can connect a socket to itself when the system picks the server's port as the local
    // port. With server port 5000, a local port of 5000 and a peer address of this machine reveal
    // it; a local port of 49152 does not.
    soiMeme = platform::PortAdresse(FSocket->AdresseLocale()) == FPortDistant &&
              EstAdresseDuPoste(TexteAdresseClientTcp(FAdresseDistante), true);
  } catch (const platform::ErreurPlateforme& e) {
    SignalerErreurSocket(0, e);
    DeconnexionSocket();
    return;
  }
  if (soiMeme) {
    // Connected to itself: closing ends as the loss of a connection does.
    FAttente.reset();
    FSocket->Fermer();
    DeconnexionSocket();
    return;
  }
  FConnecte = true;
  const uint64_t generation = FGeneration;
  FAttente->AttendreLecture([this, generation] { LectureSocket(generation); });
  if (FSurConnexion) FSurConnexion(*this, FIdentConnexionDirecte, 0);
  // FSurConnexion may have deactivated the endpoint or started another connection, so the
  // keep-alive is armed only if this one is still current.
  if (FKeepAlive && FActif && FGeneration == generation) ArmerKeepAlive();
}

void TCommunicationTcpClient::LectureSocket(uint64_t AGeneration) {
  if (AGeneration != FGeneration || !FConnecte) return;
  platform::TSocketTcp* socket = FSocket.get();
  platform::TAdresseSocket adresse;
  bool fin = false;
  try {
    adresse = FAdresseDistante;
    uint8_t morceau[16384];
    for (;;) {
      const size_t lus = socket->LireUnePartie(morceau, sizeof morceau);
      // Zero bytes is either a drained socket or the end of the stream, which FinDeFlux tells
      // apart. With exactly 32768 bytes waiting, two full reads are followed by a third that ends
      // here.
      if (lus == 0) {
        fin = socket->FinDeFlux();
        break;
      }
      FReception->Put(morceau, static_cast<int32_t>(lus));
      // Less than asked: the socket is empty, the next wait tells of more.
      if (lus < sizeof morceau) break;
    }
  } catch (const platform::ErreurPlateforme& e) {
    SignalerErreurSocket(FIdentConnexionDirecte, e);
    fin = true;
  }
  try {
    // Decoding comes before the end or error is acted on, so that bytes received ahead of it are
    // still processed.
    DecoderReception(*FReception, socket, adresse, FIdentConnexionDirecte);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    GestionExceptionErreurCommunication(socket, e);
  }
  // Handlers called while decoding may have closed or replaced the connection; its successor must
  // not be disconnected or waited on from here.
  if (AGeneration != FGeneration || !FConnecte) return;
  if (fin) {
    DeconnexionSocket();
    return;
  }
  FAttente->AttendreLecture([this, AGeneration] { LectureSocket(AGeneration); });
}

void TCommunicationTcpClient::DeconnexionSocket() {
  // Cleared before Desactiver, so that DesactiverCommunication sees no live connection and does
  // not notify too: the owner hears of the loss once, from the last line.
  FConnecte = false;
  if (FActif) Desactiver();
  if (FSurDeconnexion) FSurDeconnexion(FIdentConnexionDirecte);
}

void TCommunicationTcpClient::ViderBuffers() {
  FEmission->Clear();
  FReception->Clear();
}

bool TCommunicationTcpClient::DesactiverCommunication() {
  TCommunicationTcp::DesactiverCommunication();
  ViderBuffers();
  ++FGeneration;
  // Remembered before the reset, because the owner is notified only after the wait is gone and the
  // socket closed.
  const bool etaitConnecte = FConnecte;
  FConnecte = false;
  FAttente.reset();
  FSocket->Fermer();
  FSocketValide = false;
  // Closing a connected socket is its disconnection: the owner hears the
  // channel go, as when the server closes it.
  if (etaitConnecte && FSurDeconnexion) FSurDeconnexion(FIdentConnexionDirecte);
  if (FConnexionPointDAttacheSignalee) {
    // Cleared before the subscriber is called, so that a deactivation made from its handler does
    // not report the closing twice.
    FConnexionPointDAttacheSignalee = false;
    if (FAbonneCommunication) FAbonneCommunication->TraiterFermetureCanal(kIdentConnexionCanalAttache);
  }
  Tracer(u"TCommunicationTcpClient.DesactiverCommunication () formats émission/réception initialisés", 1);
  return true;
}

void TCommunicationTcpClient::FermerSocket(platform::TSocketTcp* ASocket) {
  if (ASocket == FSocket.get()) Desactiver();
}

TCommunicationTcp::TSocketEmission TCommunicationTcpClient::EmissionDeSocket(platform::TSocketTcp* ASocket) {
  if (ASocket != FSocket.get() || !FSocket->EstOuvert() || !FConnecte) return {};
  return {FSocket.get(), FEmission.get(), FAttente.get(), FIdentConnexionDirecte};
}

void TCommunicationTcpClient::EnvoyerDonneesBrutes(TypeIdentConnexion, const std::vector<uint8_t>& ATrame) {
  // Nothing goes out before the connection is made.
  const TSocketEmission emission = EmissionDeSocket(FSocket.get());
  // A null buffer marks a socket that is closed or still connecting; the frame is then dropped,
  // not kept for later.
  if (emission.Emission == nullptr) return;
  EcrireDonneesSocket(emission, ATrame);
}

bool TCommunicationTcpClient::TraiterOrdre(const platform::TAdresseSocket& AAdresse,
                                           TypeIdentConnexion AIdentReception, TypeIdentConnexion AIdent,
                                           int32_t AOrdreId, std::vector<uint8_t>& AParametres) {
  const auto taille = static_cast<int32_t>(AParametres.size());
  switch (AOrdreId) {
    case CM_ENVOYER_HOST: {
      if (taille < 10 || taille > 102400)
        throw CreerExceptionFormat(AIdent, Format(VclCommTcp_RS_TailleErroneeHost, taille));
      TEnvoiHostServeurMinimal host;
      // An unreadable record is ignored and returns true, as when no handler is set; otherwise the
      // handler's answer is returned.
      if (!host.Deserialiser(AParametres)) return true;
      return FOnReceptionHostServeur ? FOnReceptionHostServeur(AIdent, AAdresse, host) : true;
    }
    case CM_ENVOYER_IDENT_CONNEXION: {
      // Four 32-bit values at offsets 0, 4, 8 and 12. A block starting 00 00 00 00 07 00 00 00
      // gives ALocal 0 and AFinal 7.
      if (taille != 16)
        throw CreerExceptionFormat(
            AIdent, Format(CommunicationTcpClient_RS_TailleErroneeIdent, taille));
      const uint8_t* p = AParametres.data();
      TraiterEnvoiIdentConnexion(AIdent, static_cast<int32_t>(LirePetitBoutiste32(p)),
                                 static_cast<int32_t>(LirePetitBoutiste32(p + 4)),
                                 static_cast<int32_t>(LirePetitBoutiste32(p + 8)),
                                 static_cast<int32_t>(LirePetitBoutiste32(p + 12)));
      return true;
    }
    default:
      return TCommunicationTcp::TraiterOrdre(AAdresse, AIdentReception, AIdent, AOrdreId, AParametres);
  }
}

void TCommunicationTcpClient::TraiterEnvoiIdentConnexion(TypeIdentConnexion AIdentBloc, int32_t ALocal, int32_t AFinal,
                                                         int32_t AServeurDonnees, int32_t AControleur) {
  Tracer(u"TCommunicationTcpClient.TraiterEnvoiIdentConnexion", 1);
  // Read before the identifier is stored below, since it decides whether the channel opening is
  // announced. With ALocal 0 and AIdentBloc 7, FIdentConnexionDirecte becomes 7, and a repeated
  // order announces no second opening.
  const bool premiere = FIdentConnexionDirecte == 0;
  if (ALocal == 0) {
    FIdentConnexionServeurDonnees = AServeurDonnees;
    FIdentConnexionServeurLicences = AControleur;
    FIdentConnexionDirecte = AIdentBloc;
    FNomCanal = GetInfoConnexionDepuisIdent(AIdentBloc);
  }
  if (FSurAffectationIdentConnexion) FSurAffectationIdentConnexion(ALocal, AFinal);
  if (premiere && FAbonneCommunication)
    FAbonneCommunication->TraiterOuvertureCanal(static_cast<uint32_t>(AFinal), GetInfoConnexionDepuisIdent(AFinal));
  if (FSurCommunicationPrete) FSurCommunicationPrete(ALocal, AFinal, AServeurDonnees, AControleur);
  // The host record needs the identifier just stored, and the callbacks above may have closed the
  // connection, hence the test of FConnecte.
  if (ALocal == 0 && FConnecte) EnvoyerHostClient(DuClient(0), VHC_HostClient);
}

bool TCommunicationTcpClient::RecevoirTrameCanal(std::vector<uint8_t>& APayload) {
  // Only the first frame is taken here, with its opening announced ahead of the data; later ones
  // return false until a deactivation clears the flag.
  if (!FAbonneCommunication || FConnexionPointDAttacheSignalee) return false;
  FAbonneCommunication->TraiterOuvertureCanal(kIdentConnexionCanalAttache,
                                              GetInfoConnexionDepuisIdent(kIdentConnexionCanalAttache));
  // Set before the data is delivered, so that a deactivation made by the subscriber during
  // delivery also reports the closing.
  FConnexionPointDAttacheSignalee = true;
  FAbonneCommunication->TraiterReceptionDonnees(kIdentConnexionCanalAttache, APayload);
  return true;
}

EMauvaisFormatEchangeDonneesException TCommunicationTcpClient::CreerExceptionFormat(TypeIdentConnexion AIdent,
                                                                                    StringView ARaison) {
  // FNomCanal is filled once the server's identifier has arrived, so a non-empty name marks the
  // connection as ready in the exception. Before that, the text is built from AIdent.
  if (!FNomCanal.empty()) return EMauvaisFormatEchangeDonneesException(AIdent, true, FNomCanal, ARaison);
  return EMauvaisFormatEchangeDonneesException(AIdent, false, GetInfoConnexionDepuisIdent(AIdent), ARaison);
}

void TCommunicationTcpClient::TraiterErreurFormat(platform::TSocketTcp* ASocket, TypeIdentConnexion AIdent,
                                                  bool AConnexionPrete, const String& ANomCanal,
                                                  const String& AMessage) {
  TCommunicationTcp::TraiterErreurFormat(ASocket, AIdent, AConnexionPrete, ANomCanal, AMessage);
  // A format error ends the connection, but only after the base has handled it with the socket
  // still in place.
  Desactiver();
}

}  // namespace ql
