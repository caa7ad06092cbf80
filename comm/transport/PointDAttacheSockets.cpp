/*
 * Serves and opens TCP channels on the event loop of the sequencer that drives the attach point.
 * Initialiser keeps that loop, and the server also starts listening there; each OuvrirCanal then
 * accepts a channel on the server, or makes the single connection on the client. DecrireCanal
 * builds a JSON description from the channel's two addresses, and on the server its result also
 * tells whether the remote address is admitted. Finaliser closes the server's listener.
 */
#include "comm/transport/PointDAttacheSockets.h"

#include "framework/base/Format.h"
#include "framework/boucle/SequenceurOperationsOverlapped.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/CanauxOverlapped.h"

namespace ql {

namespace {

// The description of a TCP channel, with its two addresses as text.
bool DecrireCanalTcp(platform::TBoucleEvenements* ABoucle, uint64_t ACanal, StringView ARole,
                     platform::TAdresseSocket* ADistante, String& ADescription) {
  if (ABoucle == nullptr) return false;
  platform::TAdresseSocket locale;
  platform::TAdresseSocket distante;
  if (platform::AdressesCanal(*ABoucle, ACanal, locale, distante) != platform::ERROR_SUCCESS) return false;
  String texteLocal;
  String texteDistant;
  // An address that cannot be turned into text counts as a channel that cannot be described: the
  // exception becomes false here instead of leaving the function.
  try {
    texteLocal = SockAddrEnChaine(locale);
    texteDistant = SockAddrEnChaine(distante);
  } catch (const Exception&) {
    return false;
  }
  // The false returns are all above this point, so a false result leaves ADistante and
  // ADescription as they were.
  if (ADistante != nullptr) *ADistante = distante;
  ADescription = Format(
      u"{\"type\":\"tcp\",\"role\":\"%0:s\",\"localaddress\":\"%1:s\",\"remoteaddress\":\"%2:s\",\"id\":\"CN_%3:d\"}",
      String(ARole), texteLocal, texteDistant, ACanal);
  return true;
}

}  // namespace

// Any code but these two counts as grave, success included, so ask only about an operation that
// failed.
bool EstErreurGraveSocket(int32_t ACode) {
  return ACode != platform::WSAECONNABORTED && ACode != platform::WSAECONNRESET;
}

TPointDAttacheServeurSockets::TPointDAttacheServeurSockets(const platform::TAdresseSocket& AAdresse,
                                                           std::shared_ptr<const TRefFiltreSocketsTcp> AFiltre,
                                                           int32_t ANbMaxConnexionsEnAttente)
    : FAdresse(AAdresse),
      FAdresseEcoute(AAdresse),
      FFiltre(std::move(AFiltre)),
      FNbMaxConnexionsEnAttente(ANbMaxConnexionsEnAttente) {
  InitialiserWinsock();
}

// A null filter gives a null holder rather than a holder of nothing; DecrireCanal accepts the
// client in both cases.
TPointDAttacheServeurSockets::TPointDAttacheServeurSockets(const platform::TAdresseSocket& AAdresse,
                                                           IPtr<IFiltreSockets> AFiltre,
                                                           int32_t ANbMaxConnexionsEnAttente)
    : TPointDAttacheServeurSockets(AAdresse,
                                   AFiltre ? std::make_shared<const TRefFiltreSocketsTcp>(std::move(AFiltre))
                                           : nullptr,
                                   ANbMaxConnexionsEnAttente) {}

int32_t TPointDAttacheServeurSockets::Initialiser(TSequenceurOperationsOverlapped& APortTerminaison) {
  RetenirPort(APortTerminaison);
  int32_t code = platform::EcouterTcp(*FBoucle, FAdresse, FNbMaxConnexionsEnAttente, FSocketServeur);
  // Read now, on the loop's thread: other threads ask for it while the
  // loop accepts, and must not reach into the loop's handles then. Without
  // it (a port the system chose is unknown) the activation fails.
  FAdresseEcoute = FAdresse;
  // The address is read only if listening worked; otherwise the listening error is kept as the
  // result.
  if (code == platform::ERROR_SUCCESS) code = platform::AdresseLocaleCanal(*FBoucle, FSocketServeur, FAdresseEcoute);
  return code;
}

int32_t TPointDAttacheServeurSockets::Finaliser() {
  if (FSocketServeur == kCanalAucun || FBoucle == nullptr) return platform::ERROR_SUCCESS;
  const int32_t code = platform::FermerHandleCanal(*FBoucle, FSocketServeur);
  // Forgotten even when closing failed, so a second Finaliser does nothing, and AdresseEcoute goes
  // back to the address asked for.
  FSocketServeur = kCanalAucun;
  FAdresseEcoute = FAdresse;
  return code;
}

int32_t TPointDAttacheServeurSockets::OuvrirCanal(TSequenceurOperationsOverlapped& APortTerminaison,
                                                  TOverlapped* AOverlapped, std::vector<uint8_t>&, uint64_t& ACanal) {
  ACanal = kCanalAucun;
  if (FBoucle == nullptr) return platform::ERROR_INVALID_HANDLE;
  return platform::AccepterCanal(*FBoucle, FSocketServeur, ACanal, APortTerminaison.TerminaisonDe(AOverlapped));
}

bool TPointDAttacheServeurSockets::DecrireCanal(uint64_t ACanal, String& ADescription) {
  platform::TAdresseSocket distante;
  if (!DecrireCanalTcp(FBoucle, ACanal, u"server", &distante, ADescription)) return false;
  if (!FFiltre) return true;
  const IPtr<IFiltreSockets> filtre = FFiltre->Get();
  // A holder that gives no filter at this moment accepts the client; otherwise the filter judges
  // the remote address, and false refuses the channel.
  return !filtre || filtre->Accepter(distante);
}

bool TPointDAttacheServeurSockets::EstErreurGrave(int32_t ACode) { return EstErreurGraveSocket(ACode); }

platform::TAdresseSocket TPointDAttacheServeurSockets::AdresseEcoute() const { return FAdresseEcoute; }

// The length of the zeroed local address picks its family: 16 bytes for IPv6, 4 otherwise.
TPointDAttacheClientSocket::TPointDAttacheClientSocket(const platform::TAdresseSocket& AAdresse)
    : FAdresse(AAdresse) {
  InitialiserWinsock();
  // The same family, any local address, a port of the system's choice.
  FAdresseLocale = platform::AdresseDepuisOctets(
      std::vector<uint8_t>(platform::FamilleAdresse(AAdresse) == platform::kFamilleIPv6 ? 16 : 4, 0), 0);
}

int32_t TPointDAttacheClientSocket::Initialiser(TSequenceurOperationsOverlapped& APortTerminaison) {
  RetenirPort(APortTerminaison);
  // Without this reset, OuvrirCanal would open nothing after a second Initialiser.
  FCanalOuvert = false;
  return platform::ERROR_SUCCESS;
}

int32_t TPointDAttacheClientSocket::OuvrirCanal(TSequenceurOperationsOverlapped& APortTerminaison,
                                                TOverlapped* AOverlapped, std::vector<uint8_t>&, uint64_t& ACanal) {
  ACanal = kCanalAucun;
  // A repeated call succeeds but gives kCanalAucun, so the caller must look at ACanal, not just at
  // the code.
  if (FCanalOuvert) return platform::ERROR_SUCCESS;
  // Set before connecting: a failed attempt is not retried until Initialiser clears the flag.
  FCanalOuvert = true;
  RetenirPort(APortTerminaison);
  return platform::ConnecterTcp(*FBoucle, FAdresseLocale, FAdresse, ACanal,
                                APortTerminaison.TerminaisonDe(AOverlapped));
}

bool TPointDAttacheClientSocket::DecrireCanal(uint64_t ACanal, String& ADescription) {
  return DecrireCanalTcp(FBoucle, ACanal, u"client", nullptr, ADescription);
}

bool TPointDAttacheClientSocket::EstErreurGrave(int32_t ACode) { return EstErreurGraveSocket(ACode); }

}  // namespace ql
