// The pieces of the HTTP server (platform/reseau/ApiServeurHttp.h) its
// sources share: the handles of a loop (sessions, URL groups, request
// queues), kept by an asio service of the loop, and its connections. The
// operations and the handles are in ApiServeurHttp.cpp, a connection's
// reading in ConnexionServeurHttp.cpp, the writing of responses in
// ReponseServeurHttp.cpp, the parsing in AnalyseRequeteHttp.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include "platform/boucle/BoucleEvenements.h"
#include "platform/chiffrement/MoteurTLS.h"
#include "platform/reseau/AnalyseRequeteHttp.h"
#include "platform/reseau/ApiServeurHttp.h"

namespace ql::platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = boost::asio::ip::tcp;

// What one read of a socket takes at most.
inline constexpr size_t kMorceauLectureHttp = 16384;

// A request identifier never given before in the process.
TIdRequeteHttp NouvelIdRequeteHttp();
int32_t CodeAsioHttp(const boost::system::error_code& AErreur);

struct TPrefixeHttp {
  bool Securise = false;
  std::string Hote;
  uint16_t Port = 0;
  std::string Chemin;  // from "/", with a final "/"
  std::string Texte;   // normalised, lowercase

  std::string AvecHote(std::string_view AHote) const {
    return std::string(Securise ? "https://" : "http://") + std::string(AHote) + ":" + std::to_string(Port) + Chemin;
  }
};

// ---- Handles --------------------------------------------------------------

class TServiceHttp;

struct TReceptionHttp {
  uint8_t* Tampon = nullptr;
  uint32_t Taille = 0;
  TTerminaisonCanal Fin;
};

struct TSessionHttp {
  TParametresServeurHttp Parametres;
  uint32_t NombreConnexions = 0;
};

struct TGroupeHttp {
  THandleHttp Session = 0;
  THandleHttp File = 0;
  std::vector<TPrefixeHttp> Prefixes;
  std::vector<std::unique_ptr<tcp::acceptor>> Ecoutes;
  // Per listener: its TLS credentials, nil for http.
  std::vector<std::shared_ptr<const TConfigurationTLS>> ConfigurationsTLS;
};

class TConnexionHttp;

struct TFileHttp {
  THandleHttp Session = 0;
  std::deque<TReceptionHttp> Receptions;
  // Requests whose headers arrived, waiting for a receive.
  std::deque<std::shared_ptr<TConnexionHttp>> Pretes;
  // Requests handed to the caller, until their response is sent.
  std::unordered_map<TIdRequeteHttp, std::shared_ptr<TConnexionHttp>> Requetes;
  uint32_t EchecsInjectes = 0;
};

// One accepted connection: its headers are read by the layer, its body
// only when the caller asks for it.
class TConnexionHttp : public std::enable_shared_from_this<TConnexionHttp> {
 public:
  TConnexionHttp(TServiceHttp& AService, THandleHttp AGroupe, THandleHttp ASession, tcp::socket ASocket,
                 const TParametresServeurHttp& AParametres, std::shared_ptr<const TConfigurationTLS> ATLS)
      : FTLS(ATLS ? std::make_unique<TSessionTLS>(std::move(ATLS)) : nullptr),
        FService(AService),
        FGroupe(AGroupe),
        FSession(ASession),
        FSocket(std::move(ASocket)),
        FMinuterie(FSocket.get_executor()),
        FParametres(AParametres),
        FTampon(size_t{AParametres.TailleMaxEntetes} + 2 * kMorceauLectureHttp) {}

  void Demarrer() {
    if (FTLS)
      Negocier();
    else
      NouvelleRequete();
  }
  void Fermer();
  bool Fermee() const { return FFermee; }
  THandleHttp Session() const { return FSession; }
  TIdRequeteHttp IdRequete() const { return FIdRequete; }
  const std::string& Enregistrement() const { return FEnregistrement; }

  void LireCorps(uint8_t* ATampon, uint32_t ATaille, TTerminaisonCanal AFin);
  // The whole body at once when it has arrived (LireCorpsRequeteHttpArrive).
  [[nodiscard]] int32_t LireCorpsArrive(uint8_t* ATampon, uint32_t ATaille, uint32_t& ALus);
  void Envoyer(uint32_t ADrapeaux, const TReponseHttpEnvoyee& AReponse, TTerminaisonCanal AFin);
  // Whether the response's headers went with more data to come, and its
  // body's end (or its abandon) was not given yet.
  bool EnvoieEnMorceaux() const { return FEnvoiMorceaux && !FFinMorceauxDonnee; }
  // Queues a piece of that body; ADernier: the body's end follows it.
  void EnvoyerMorceau(const uint8_t* AOctets, size_t ATaille, bool ADernier, TTerminaisonCanal AFin);
  // Queues the close that cuts that body after the pieces given before.
  void AbandonnerMorceaux();
  // Ends a pending body read with ACode.
  void AbandonnerCorps(int32_t ACode);

 private:
  void NouvelleRequete();
  // TLS: the handshake, then the requests.
  void Negocier();
  void LireSocketNegociation();
  // Writes bytes (encrypted on a TLS connection), then AFin(error, count).
  void Ecrire(std::shared_ptr<const std::string> AOctets,
              std::function<void(const boost::system::error_code&, size_t)> AFin);
  // The same for headers, then a body the caller keeps alive until AFin,
  // sent without a copy of its own, then ASuite when given.
  void Ecrire(std::shared_ptr<const std::string> AEntetes, const uint8_t* ACorps, size_t ATailleCorps,
              std::function<void(const boost::system::error_code&, size_t)> AFin,
              std::shared_ptr<const std::string> ASuite = nullptr);
  // TLS: decrypts what arrived into FTampon; false when the connection goes.
  bool Dechiffrer();
  void AnalyserEntetes();
  // Reads what comes into FTampon, then runs ASuite; ADelaiMs (0: the
  // delay running goes on) bounds the wait.
  void LireSocket(int64_t ADelaiMs, void (TConnexionHttp::*ASuite)());
  bool FLectureEnCours = false;
  void Armer(int64_t ADelaiMs);
  void EntetesRecues();
  void RepondreEtFermer(unsigned AStatut, std::string_view ARaison);
  void PoursuivreCorps();
  // Without TLS: moves the body's ARestant bytes not in FTampon yet from the
  // socket into it, when they all arrived and fit; false otherwise (nothing
  // taken).
  bool PrendreCorpsDuSocket(uint64_t ARestant);
  void TerminerCorps(int32_t ACode);
  void FermerApresEnvoi();
  // Sends ARestant bytes of AFichier from APosition, one chunk of
  // AMorceau at a time, then AFin(error, AEcrits and the bytes sent).
  void EnvoyerMorceauxFichier(std::shared_ptr<TFichier> AFichier, uint64_t APosition, uint64_t ARestant,
                              std::shared_ptr<std::string> AMorceau, size_t AEcrits,
                              std::function<void(const boost::system::error_code&, size_t)> AFin);
  // Sends the bytes of ACorps from APosition straight from its file
  // (sendfile), waiting for the socket's room whenever it is full, then
  // AFin(error, AEcrits and the bytes sent).
  void EnvoyerCorpsPrepare(std::shared_ptr<const TCorpsPrepareHttp> ACorps, uint64_t APosition, size_t AEcrits,
                           std::function<void(const boost::system::error_code&, size_t)> AFin);
  // The headers of a body in pieces, which then go in the order given.
  void EnvoyerEntetesMorceaux(std::string AEntetes, bool AFermer, bool ATete, TTerminaisonCanal AFin);
  // A body in pieces: writes the next queued one when none is being
  // written; ends the response after the last.
  void EcrireMorceauSuivant();
  void MorceauEcrit(const boost::system::error_code& AErreur, bool ADernier);
  // Ends every queued piece with ACode.
  void EchouerMorceaux(int32_t ACode);

  // First: gone last, after the socket's pending handlers.
  std::unique_ptr<TSessionTLS> FTLS;
  std::vector<uint8_t> FBrut;
  TServiceHttp& FService;
  THandleHttp FGroupe;
  THandleHttp FSession;
  tcp::socket FSocket;
  asio::steady_timer FMinuterie;
  const TParametresServeurHttp FParametres;
  beast::flat_buffer FTampon;
  std::optional<TAnalyseurRequeteHttp> FAnalyseur;
  bool FOctetsVus = false;
  bool FFermee = false;
  // The socket's two addresses, read at the first request.
  bool FAdressesLues = false;
  TAdresseSocket FAdresseLocale;
  TAdresseSocket FAdresseDistante;
  TIdRequeteHttp FIdRequete = 0;
  std::string FEnregistrement;
  // The caller's pending body read.
  uint8_t* FTamponCorps = nullptr;
  uint32_t FTailleCorps = 0;
  uint32_t FLusCorps = 0;
  TTerminaisonCanal FFinCorps;
  bool FContinuerAttendu = false;
  // The response's body in pieces: whether it is, chunked (HTTP/1.1) or
  // ended by the close (HTTP/1.0), written at all (not for HEAD), whether
  // its end was given, whether a write is under way, whether the
  // connection closes after it, and the pieces waiting for the socket.
  struct TMorceauCorpsHttp {
    const uint8_t* Octets = nullptr;
    size_t Taille = 0;
    bool Dernier = false;
    bool Abandon = false;
    TTerminaisonCanal Fin;
  };
  bool FEnvoiMorceaux = false;
  bool FMorceauxCodes = false;
  bool FMorceauxEcrits = false;
  bool FFinMorceauxDonnee = false;
  bool FEcritureMorceau = false;
  bool FFermerApresMorceaux = false;
  std::deque<TMorceauCorpsHttp> FMorceaux;
};

// The handles of one loop: a service of its asio context, gone with it.
class TServiceHttp : public asio::execution_context::service {
 public:
  using key_type = TServiceHttp;
  static inline asio::execution_context::id id;

  explicit TServiceHttp(asio::execution_context& AContexte) : service(AContexte) {}

  asio::io_context& Contexte() { return static_cast<asio::io_context&>(context()); }

  // Completions always come from a handler, never from the call.
  void Terminer(TTerminaisonCanal AFin, int32_t ACode, uint32_t ANbOctets) {
    asio::post(Contexte(), [fin = std::move(AFin), ACode, ANbOctets]() mutable { fin(ACode, ANbOctets); });
  }

  std::unordered_map<THandleHttp, TSessionHttp> Sessions;
  std::unordered_map<THandleHttp, TGroupeHttp> Groupes;
  std::unordered_map<THandleHttp, TFileHttp> Files;
  std::map<TConnexionHttp*, std::shared_ptr<TConnexionHttp>> Connexions;

  TFileHttp* FileDuGroupe(THandleHttp AGroupe) {
    auto groupe = Groupes.find(AGroupe);
    if (groupe == Groupes.end() || groupe->second.File == 0) return nullptr;
    auto file = Files.find(groupe->second.File);
    return file == Files.end() ? nullptr : &file->second;
  }

  const TGroupeHttp* Groupe(THandleHttp AGroupe) const {
    auto groupe = Groupes.find(AGroupe);
    return groupe == Groupes.end() ? nullptr : &groupe->second;
  }

  void Distribuer(TFileHttp& AFile) {
    while (!AFile.Receptions.empty() && !AFile.Pretes.empty()) {
      std::shared_ptr<TConnexionHttp> connexion = std::move(AFile.Pretes.front());
      AFile.Pretes.pop_front();
      if (connexion->Fermee()) continue;
      TReceptionHttp reception = std::move(AFile.Receptions.front());
      AFile.Receptions.pop_front();
      AFile.Requetes[connexion->IdRequete()] = connexion;
      Livrer(*connexion, reception);
    }
  }

  void Livrer(const TConnexionHttp& AConnexion, TReceptionHttp& AReception) {
    const std::string& enregistrement = AConnexion.Enregistrement();
    if (enregistrement.size() > AReception.Taille) {
      if (AReception.Taille >= sizeof(TIdRequeteHttp))
        std::memcpy(AReception.Tampon, enregistrement.data(), sizeof(TIdRequeteHttp));
      Terminer(std::move(AReception.Fin), ERROR_MORE_DATA, static_cast<uint32_t>(enregistrement.size()));
      return;
    }
    std::memcpy(AReception.Tampon, enregistrement.data(), enregistrement.size());
    Terminer(std::move(AReception.Fin), ERROR_SUCCESS, static_cast<uint32_t>(enregistrement.size()));
  }

  void ArmerAcceptation(tcp::acceptor& AEcoute, THandleHttp AGroupe, std::shared_ptr<const TConfigurationTLS> ATLS) {
    AEcoute.async_accept([this, &AEcoute, AGroupe, ATLS](const boost::system::error_code& AErreur,
                                                         tcp::socket ASocket) {
      if (AErreur == asio::error::operation_aborted) return;
      const TGroupeHttp* groupe = Groupe(AGroupe);
      if (groupe == nullptr) return;
      auto session = Sessions.find(groupe->Session);
      if (!AErreur && session != Sessions.end()) {
        if (session->second.NombreConnexions >= session->second.Parametres.NombreMaxConnexions) {
          boost::system::error_code ignore;
          ASocket.close(ignore);
        } else {
          ++session->second.NombreConnexions;
          // A response is written whole (gathered writes): Nagle's delay
          // would only hold its last segment, when a write of it was cut
          // short, until the peer's delayed acknowledgement.
          boost::system::error_code ignore;
          ASocket.set_option(tcp::no_delay(true), ignore);
          auto connexion = std::make_shared<TConnexionHttp>(*this, AGroupe, groupe->Session, std::move(ASocket),
                                                            session->second.Parametres, ATLS);
          Connexions.emplace(connexion.get(), connexion);
          connexion->Demarrer();
        }
      }
      ArmerAcceptation(AEcoute, AGroupe, ATLS);
    });
  }

  void Oublier(TConnexionHttp& AConnexion) {
    auto trouvee = Connexions.find(&AConnexion);
    if (trouvee == Connexions.end()) return;
    auto session = Sessions.find(AConnexion.Session());
    if (session != Sessions.end()) --session->second.NombreConnexions;
    // The pointer goes from a handler, so that the connection outlives the
    // call that closes it.
    asio::post(Contexte(), [connexion = std::move(trouvee->second)] {});
    Connexions.erase(trouvee);
  }

  void FermerGroupe(THandleHttp AHandle);

  void FermerFile(THandleHttp AHandle) {
    auto trouvee = Files.find(AHandle);
    if (trouvee == Files.end()) return;
    TFileHttp file = std::move(trouvee->second);
    Files.erase(trouvee);
    for (auto& [groupeHandle, groupe] : Groupes)
      if (groupe.File == AHandle) groupe.File = 0;
    for (TReceptionHttp& reception : file.Receptions) Terminer(std::move(reception.Fin), ERROR_OPERATION_ABORTED, 0);
    for (auto& connexion : file.Pretes) connexion->Fermer();
    for (auto& [id, connexion] : file.Requetes) {
      connexion->AbandonnerCorps(ERROR_OPERATION_ABORTED);
      connexion->Fermer();
    }
  }

 private:
  void shutdown() override {
    std::vector<THandleHttp> groupes;
    for (const auto& [handle, groupe] : Groupes) groupes.push_back(handle);
    for (const THandleHttp handle : groupes) FermerGroupe(handle);
    Files.clear();
    Connexions.clear();
    Sessions.clear();
  }
};

TServiceHttp& ServiceHttp(TBoucleEvenements& ABoucle);

}  // namespace ql::platform
