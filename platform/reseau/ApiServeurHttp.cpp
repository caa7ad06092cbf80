#include "platform/reseau/ApiServeurHttp.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>

#include "platform/base/ErreurPlateforme.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "platform/boucle/BoucleEvenementsAsio.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/chiffrement/MoteurTLS.h"
#include "platform/reseau/AnalyseRequeteHttp.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"

namespace ql::platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

// Handles and request identifiers are never given twice in the process.
std::atomic<uint64_t> GDernierHandleHttp{0};
std::atomic<uint64_t> GDernierIdRequeteHttp{0};

uint64_t NouveauHandleHttp() { return GDernierHandleHttp.fetch_add(1, std::memory_order_relaxed) + 1; }

// The prefixes listened to in the process (lowercase), for the refusal of a
// second listener on one of them.
TMutex GVerrouPrefixesHttp;
std::set<std::string> GPrefixesEcoutesHttp QL_GARDE_PAR(GVerrouPrefixesHttp);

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

std::optional<TPrefixeHttp> LirePrefixeHttp(const std::string& ATexte) {
  TPrefixeHttp prefixe;
  std::string_view reste(ATexte);
  const std::string debut = EnMinusculesHttp(reste.substr(0, 8));
  if (debut.rfind("http://", 0) == 0) {
    reste.remove_prefix(7);
  } else if (debut.rfind("https://", 0) == 0) {
    prefixe.Securise = true;
    reste.remove_prefix(8);
  } else {
    return std::nullopt;
  }
  size_t finHote = 0;
  if (!reste.empty() && reste[0] == '[') {
    finHote = reste.find(']');
    if (finHote == std::string_view::npos) return std::nullopt;
    ++finHote;
  } else {
    finHote = reste.find(':');
  }
  if (finHote == 0 || finHote == std::string_view::npos || finHote >= reste.size() || reste[finHote] != ':')
    return std::nullopt;
  prefixe.Hote = EnMinusculesHttp(reste.substr(0, finHote));
  reste.remove_prefix(finHote + 1);
  uint32_t port = 0;
  size_t i = 0;
  for (; i < reste.size() && reste[i] >= '0' && reste[i] <= '9' && i < 6; ++i) port = port * 10 + (reste[i] - '0');
  if (i == 0 || port == 0 || port > 65535 || i >= reste.size() || reste[i] != '/') return std::nullopt;
  prefixe.Port = static_cast<uint16_t>(port);
  prefixe.Chemin = std::string(reste.substr(i));
  if (prefixe.Chemin.back() != '/') prefixe.Chemin += '/';
  prefixe.Texte = EnMinusculesHttp(prefixe.AvecHote(prefixe.Hote));
  return prefixe;
}

// Whether a reservation's SDDL grants this process's user the listen right
// (GX or GA): the first entry of its user, of everyone, of the
// authenticated users or of one of its groups that speaks of that right
// decides; a null DACL grants it.
bool DroitEcouteAccorde(const std::string& ASddl) {
  TDescripteurSddl descripteur;
  try {
    descripteur = LireSddl(ASddl);
  } catch (const ErreurPlateforme&) {
    return false;
  }
  if (!descripteur.AvecDacl) return false;
  if (descripteur.DaclNulle) return true;
  std::set<std::string> sids = {SidUtilisateurLocal(::geteuid()), "S-1-1-0", "S-1-5-11", SidGroupeLocal(::getegid())};
  gid_t groupes[256];
  const int nombre = ::getgroups(256, groupes);
  for (int i = 0; i < nombre; ++i) sids.insert(SidGroupeLocal(groupes[i]));
  constexpr uint32_t kDroitEcoute = kDroitGenericExecute | kDroitGenericAll;
  for (const TEntreeSddl& entree : descripteur.Entrees) {
    if ((entree.Drapeaux & kHeritageSeul) != 0 || (entree.Masque & kDroitEcoute) == 0) continue;
    if (sids.count(entree.Sid) == 0) continue;
    return !entree.Refus;
  }
  return false;
}

int32_t VerifierReservationHttp(const std::string& ADossier, const TPrefixeHttp& APrefixe) {
  const TConfigurationServeurHttp configuration(ADossier);
  for (const std::string_view hote : {std::string_view(APrefixe.Hote), std::string_view("+"), std::string_view("*")}) {
    TReservationUrlHttp reservation;
    if (configuration.ReservationExacte(APrefixe.AvecHote(hote), reservation) == ERROR_SUCCESS)
      return DroitEcouteAccorde(reservation.Sddl) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  }
  return ERROR_ACCESS_DENIED;
}

int32_t CodeAsioHttp(const boost::system::error_code& AErreur) {
  if (AErreur == asio::error::operation_aborted) return ERROR_OPERATION_ABORTED;
  if (AErreur.category() == boost::system::system_category()) return CodeDepuisErrno(AErreur.value());
  return ERROR_CONNECTION_INVALID;
}

// Whether a header value or a reason may be written on its line: no CR, LF
// or NUL.
bool TexteLigneHttpSur(std::string_view ATexte) {
  return ATexte.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Whether a header name is a token (RFC 9110).
bool NomEnteteHttpSur(std::string_view ANom) {
  constexpr std::string_view kSeparateurs = "\"(),/:;<=>?@[\\]{}";
  return !ANom.empty() && std::all_of(ANom.begin(), ANom.end(), [&](char c) {
    return c > 0x20 && c < 0x7F && kSeparateurs.find(c) == std::string_view::npos;
  });
}

bool ReponseHttpSure(const TReponseHttpEnvoyee& AReponse) {
  if (!TexteLigneHttpSur(AReponse.Raison)) return false;
  for (const std::string& valeur : AReponse.EntetesConnus)
    if (!TexteLigneHttpSur(valeur)) return false;
  for (const auto& [nom, valeur] : AReponse.AutresEntetes)
    if (!valeur.empty() && (!NomEnteteHttpSur(nom) || !TexteLigneHttpSur(valeur))) return false;
  return true;
}

// What one read of a socket takes at most.
constexpr size_t kMorceauLectureHttp = 16384;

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
  void Envoyer(uint32_t ADrapeaux, const TReponseHttpEnvoyee& AReponse, TTerminaisonCanal AFin);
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
  void TerminerCorps(int32_t ACode);
  void FermerApresEnvoi();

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
  TIdRequeteHttp FIdRequete = 0;
  std::string FEnregistrement;
  // The caller's pending body read.
  uint8_t* FTamponCorps = nullptr;
  uint32_t FTailleCorps = 0;
  uint32_t FLusCorps = 0;
  TTerminaisonCanal FFinCorps;
  bool FContinuerAttendu = false;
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

  void FermerGroupe(THandleHttp AHandle) {
    auto groupe = Groupes.find(AHandle);
    if (groupe == Groupes.end()) return;
    {
      TPriseMutex prise(GVerrouPrefixesHttp);
      for (const TPrefixeHttp& prefixe : groupe->second.Prefixes) GPrefixesEcoutesHttp.erase(prefixe.Texte);
    }
    Groupes.erase(groupe);
  }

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

TServiceHttp& ServiceHttp(TBoucleEvenements& ABoucle) {
  return asio::use_service<TServiceHttp>(ContexteAsio(ABoucle));
}

// ---- A connection ----------------------------------------------------------

void TConnexionHttp::Fermer() {
  if (FFermee) return;
  FFermee = true;
  boost::system::error_code ignore;
  FMinuterie.cancel();
  FSocket.shutdown(tcp::socket::shutdown_both, ignore);
  FSocket.close(ignore);
  AbandonnerCorps(ERROR_CONNECTION_INVALID);
  FService.Oublier(*this);
}

void TConnexionHttp::Armer(int64_t ADelaiMs) {
  FMinuterie.expires_after(std::chrono::milliseconds(ADelaiMs));
  FMinuterie.async_wait([soi = shared_from_this()](const boost::system::error_code& AErreur) {
    if (!AErreur) soi->Fermer();
  });
}

void TConnexionHttp::LireSocket(int64_t ADelaiMs, void (TConnexionHttp::*ASuite)()) {
  if (FTampon.size() + kMorceauLectureHttp > FTampon.max_size()) {
    Fermer();
    return;
  }
  FLectureEnCours = true;
  FBrut.resize(kMorceauLectureHttp);
  const asio::mutable_buffer destination = FTLS ? asio::buffer(FBrut) : FTampon.prepare(kMorceauLectureHttp);
  FSocket.async_read_some(destination, [soi = shared_from_this(), ASuite](const boost::system::error_code& AErreur,
                                                                          size_t ALus) {
    soi->FLectureEnCours = false;
    // A read cancelled before a response leaves the connection to the send.
    if (soi->FFermee || AErreur == asio::error::operation_aborted) return;
    if (AErreur) {
      soi->Fermer();
      return;
    }
    if (soi->FTLS) {
      soi->FTLS->AjouterRecu(soi->FBrut.data(), ALus);
      if (!soi->Dechiffrer()) return;
    } else {
      soi->FTampon.commit(ALus);
    }
    ((*soi).*ASuite)();
  });
  if (ADelaiMs > 0) Armer(ADelaiMs);
}

bool TConnexionHttp::Dechiffrer() {
  std::vector<uint8_t> clair;
  const uint32_t statut = FTLS->Dechiffrer(clair);
  if ((statut != SEC_E_OK && statut != SEC_E_INCOMPLETE_MESSAGE) ||
      FTampon.size() + clair.size() > FTampon.max_size()) {
    // The peer's close, a renegotiation (refused) or a broken record.
    Fermer();
    return false;
  }
  if (!clair.empty()) {
    std::memcpy(FTampon.prepare(clair.size()).data(), clair.data(), clair.size());
    FTampon.commit(clair.size());
  }
  return true;
}

void TConnexionHttp::Negocier() {
  std::vector<uint8_t> clair;
  const uint32_t statut = FTLS->Negocier(clair);
  if (statut != SEC_E_OK && statut != SEC_I_CONTINUE_NEEDED && statut != SEC_E_INCOMPLETE_MESSAGE) {
    Fermer();
    return;
  }
  std::vector<uint8_t> sortie;
  FTLS->ExtraireAEnvoyer(sortie);
  const auto suite = [soi = shared_from_this(), statut] {
    if (soi->FFermee) return;
    if (statut != SEC_E_OK) {
      // The handshake's whole exchange within the headers' delay.
      soi->LireSocketNegociation();
      return;
    }
    if (soi->FTLS->RecuEnAttente() && !soi->Dechiffrer()) return;
    soi->NouvelleRequete();
  };
  if (sortie.empty()) {
    suite();
    return;
  }
  auto octets = std::make_shared<std::vector<uint8_t>>(std::move(sortie));
  asio::async_write(FSocket, asio::buffer(*octets),
                    [soi = shared_from_this(), octets, suite](const boost::system::error_code& AErreur, size_t) {
                      if (AErreur) {
                        soi->Fermer();
                        return;
                      }
                      suite();
                    });
}

void TConnexionHttp::LireSocketNegociation() {
  FBrut.resize(kMorceauLectureHttp);
  FSocket.async_read_some(asio::buffer(FBrut), [soi = shared_from_this()](const boost::system::error_code& AErreur,
                                                                          size_t ALus) {
    if (soi->FFermee) return;
    if (AErreur) {
      soi->Fermer();
      return;
    }
    soi->FTLS->AjouterRecu(soi->FBrut.data(), ALus);
    soi->Negocier();
  });
  if (!FOctetsVus) {
    FOctetsVus = true;
    Armer(FParametres.DelaiEntetesMs);
  }
}

void TConnexionHttp::Ecrire(std::shared_ptr<const std::string> AOctets,
                            std::function<void(const boost::system::error_code&, size_t)> AFin) {
  if (!FTLS) {
    asio::async_write(FSocket, asio::buffer(*AOctets),
                      [AOctets, fin = std::move(AFin)](const boost::system::error_code& AErreur, size_t AEcrits) {
                        fin(AErreur, AEcrits);
                      });
    return;
  }
  auto chiffre = std::make_shared<std::vector<uint8_t>>();
  if (FTLS->Chiffrer(reinterpret_cast<const uint8_t*>(AOctets->data()), AOctets->size()) != SEC_E_OK) {
    AFin(asio::error::connection_aborted, 0);
    return;
  }
  FTLS->ExtraireAEnvoyer(*chiffre);
  asio::async_write(FSocket, asio::buffer(*chiffre),
                    [chiffre, taille = AOctets->size(), fin = std::move(AFin)](const boost::system::error_code& AErreur,
                                                                              size_t) { fin(AErreur, taille); });
}

void TConnexionHttp::NouvelleRequete() {
  FAnalyseur.emplace();
  PreparerAnalyseurHttp(*FAnalyseur, FParametres.TailleMaxEntetes);
  // The headers' delay is armed at their first byte, pipelined ones too.
  FOctetsVus = false;
  FIdRequete = 0;
  FEnregistrement.clear();
  FContinuerAttendu = false;
  AnalyserEntetes();
}

void TConnexionHttp::AnalyserEntetes() {
  if (FTampon.size() > 0) {
    if (!FOctetsVus) {
      // The headers' delay runs from their first byte.
      FOctetsVus = true;
      Armer(FParametres.DelaiEntetesMs);
    }
    switch (AnalyserEntetesHttp(*FAnalyseur, FTampon, FParametres.TailleMaxEntetes)) {
      case IssueEntetesHttp::Lues: EntetesRecues(); return;
      case IssueEntetesHttp::Refus400: RepondreEtFermer(400, "Bad Request"); return;
      case IssueEntetesHttp::Refus431: RepondreEtFermer(431, "Request Header Fields Too Large"); return;
      case IssueEntetesHttp::Attendre: break;
    }
  }
  // Between requests the idle delay runs; once the headers started, their
  // deadline set at their first byte stays.
  LireSocket(FOctetsVus ? 0 : FParametres.DelaiInactiviteMs, &TConnexionHttp::AnalyserEntetes);
}

void TConnexionHttp::EntetesRecues() {
  FMinuterie.cancel();
  const TGroupeHttp* groupe = FService.Groupe(FGroupe);
  TFileHttp* file = FService.FileDuGroupe(FGroupe);
  if (groupe == nullptr || file == nullptr) {
    RepondreEtFermer(503, "Service Unavailable");
    return;
  }
  boost::system::error_code ignore;
  const tcp::endpoint locale = FSocket.local_endpoint(ignore);
  const tcp::endpoint distante = FSocket.remote_endpoint(ignore);
  TOrigineRequeteHttp origine;
  origine.Securisee = FTLS != nullptr;
  std::memcpy(origine.AdresseLocale.Octets.data(), locale.data(),
              std::min<size_t>(locale.size(), sizeof(TAdresseSocket)));
  std::memcpy(origine.AdresseDistante.Octets.data(), distante.data(),
              std::min<size_t>(distante.size(), sizeof(TAdresseSocket)));
  origine.IdRequete = GDernierIdRequeteHttp.fetch_add(1, std::memory_order_relaxed) + 1;
  TRequeteAnalyseeHttp analysee = AnalyserRequeteRecueHttp(*FAnalyseur, origine);
  if (analysee.Refus != 0) {
    RepondreEtFermer(analysee.Refus, analysee.Refus == 400 ? "Bad Request" : "Request Header Fields Too Large");
    return;
  }
  const std::string_view chemin = analysee.Chemin;
  const bool trouve = std::any_of(groupe->Prefixes.begin(), groupe->Prefixes.end(), [&](const TPrefixeHttp& APrefixe) {
    // "/a/" serves "/a/..." and "/a" itself.
    const std::string_view sansBarre = std::string_view(APrefixe.Chemin).substr(0, APrefixe.Chemin.size() - 1);
    return EgalSansCasseHttp(chemin.substr(0, APrefixe.Chemin.size()), APrefixe.Chemin) ||
           EgalSansCasseHttp(chemin, sansBarre);
  });
  if (!trouve) {
    RepondreEtFermer(404, "Not Found");
    return;
  }
  FIdRequete = origine.IdRequete;
  FContinuerAttendu = analysee.ContinuerAttendu;
  FEnregistrement = std::move(analysee.Enregistrement);
  file->Pretes.push_back(shared_from_this());
  FService.Distribuer(*file);
}

void TConnexionHttp::RepondreEtFermer(unsigned AStatut, std::string_view ARaison) {
  FMinuterie.cancel();
  Ecrire(std::make_shared<const std::string>("HTTP/1.1 " + std::to_string(AStatut) + " " + std::string(ARaison) +
                                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"),
         [soi = shared_from_this()](const boost::system::error_code&, size_t) { soi->FermerApresEnvoi(); });
  Armer(FParametres.DelaiCorpsMs);
}

// Closes after a response: the sending side first, then what the peer
// still sends is read and dropped for a while (at most 1 MiB), so that a
// close with bytes unread does not reset the connection before the peer
// reads the response.
void TConnexionHttp::FermerApresEnvoi() {
  if (FFermee) return;
  if (FTLS) {
    // The close notification first, as TLS peers expect.
    auto notification = std::make_shared<std::vector<uint8_t>>();
    static_cast<void>(FTLS->Fermer());  // the peer's own notification is not awaited
    FTLS->ExtraireAEnvoyer(*notification);
    FTLS.reset();
    if (!notification->empty()) {
      asio::async_write(FSocket, asio::buffer(*notification),
                        [soi = shared_from_this(), notification](const boost::system::error_code&, size_t) {
                          soi->FermerApresEnvoi();
                        });
      Armer(FParametres.DelaiCorpsMs);
      return;
    }
  }
  boost::system::error_code ignore;
  FSocket.shutdown(tcp::socket::shutdown_send, ignore);
  FTampon.clear();
  auto restant = std::make_shared<size_t>(1024 * 1024);
  auto vider = std::make_shared<std::function<void()>>();
  *vider = [soi = shared_from_this(), restant, vider]() {
    if (soi->FFermee || *restant == 0) {
      soi->Fermer();
      *vider = nullptr;
      return;
    }
    soi->FSocket.async_read_some(soi->FTampon.prepare(std::min<size_t>(16384, *restant)),
                                 [soi, restant, vider](const boost::system::error_code& AErreur, size_t ALus) {
                                   if (AErreur || soi->FFermee) {
                                     soi->Fermer();
                                     *vider = nullptr;
                                     return;
                                   }
                                   *restant -= std::min(*restant, ALus);
                                   (*vider)();
                                 });
  };
  Armer(2000);
  (*vider)();
}

void TConnexionHttp::LireCorps(uint8_t* ATampon, uint32_t ATaille, TTerminaisonCanal AFin) {
  if (FFermee) {
    FService.Terminer(std::move(AFin), ERROR_CONNECTION_INVALID, 0);
    return;
  }
  if (FFinCorps || ATaille == 0) {
    FService.Terminer(std::move(AFin), ERROR_INVALID_PARAMETER, 0);
    return;
  }
  FTamponCorps = ATampon;
  FTailleCorps = ATaille;
  FLusCorps = 0;
  FFinCorps = std::move(AFin);
  if (FAnalyseur->is_done()) {
    TerminerCorps(ERROR_HANDLE_EOF);
    return;
  }
  if (FContinuerAttendu) {
    FContinuerAttendu = false;
    Ecrire(std::make_shared<const std::string>("HTTP/1.1 100 Continue\r\n\r\n"),
           [soi = shared_from_this()](const boost::system::error_code& AErreur, size_t) {
             if (soi->FFermee) return;
             if (AErreur) {
               soi->Fermer();
               return;
             }
             soi->PoursuivreCorps();
           });
    return;
  }
  PoursuivreCorps();
}

void TConnexionHttp::PoursuivreCorps() {
  if (FFermee || !FFinCorps) return;
  if (FTampon.size() > 0) {
    switch (AnalyserCorpsHttp(*FAnalyseur, FTampon, FTamponCorps + FLusCorps, FTailleCorps - FLusCorps, FLusCorps)) {
      case IssueCorpsHttp::Erreur: Fermer(); return;
      case IssueCorpsHttp::Fin: TerminerCorps(ERROR_HANDLE_EOF); return;
      case IssueCorpsHttp::Attendre: break;
    }
    if (FLusCorps > 0) {
      TerminerCorps(ERROR_SUCCESS);
      return;
    }
  }
  LireSocket(FParametres.DelaiCorpsMs, &TConnexionHttp::PoursuivreCorps);
}

void TConnexionHttp::TerminerCorps(int32_t ACode) {
  FMinuterie.cancel();
  if (!FFinCorps) return;
  FService.Terminer(std::move(FFinCorps), ACode, FLusCorps);
  FFinCorps = nullptr;
  FTamponCorps = nullptr;
}

void TConnexionHttp::AbandonnerCorps(int32_t ACode) {
  if (!FFinCorps) return;
  FLusCorps = 0;
  TerminerCorps(ACode);
}

void TConnexionHttp::Envoyer(uint32_t ADrapeaux, const TReponseHttpEnvoyee& AReponse, TTerminaisonCanal AFin) {
  if (FFermee) {
    FService.Terminer(std::move(AFin), ERROR_CONNECTION_INVALID, 0);
    return;
  }
  const auto& requete = FAnalyseur->get();
  // A text that would end its line early (a split response) is refused: the
  // peer gets a bare 500 and the caller's send fails.
  const bool sure = ReponseHttpSure(AReponse);
  const bool fermer = (ADrapeaux & HTTP_SEND_RESPONSE_FLAG_DISCONNECT) != 0 || !requete.keep_alive() ||
                      !FAnalyseur->is_done() || FFinCorps || !sure;
  AbandonnerCorps(ERROR_OPERATION_ABORTED);
  if (FLectureEnCours) {
    boost::system::error_code ignore;
    FSocket.cancel(ignore);
  }
  if (!sure) {
    FMinuterie.cancel();
    auto terminaison = std::make_shared<TTerminaisonCanal>(std::move(AFin));
    Ecrire(std::make_shared<const std::string>(
               "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"),
           [soi = shared_from_this(), terminaison](const boost::system::error_code&, size_t) {
             (*terminaison)(ERROR_INVALID_PARAMETER, 0);
             soi->FermerApresEnvoi();
           });
    Armer(FParametres.DelaiCorpsMs);
    return;
  }
  std::string sortie = "HTTP/1.1 " + std::to_string(AReponse.Statut) + " " + AReponse.Raison + "\r\n";
  for (size_t i = 0; i < kNombreEntetesReponseConnus; ++i) {
    if (AReponse.EntetesConnus[i].empty() || i == 1 || i == 11) continue;  // Connection and length: ours
    sortie.append(NomEnteteReponseHttp(i)).append(": ").append(AReponse.EntetesConnus[i]).append("\r\n");
  }
  for (const auto& [nom, valeur] : AReponse.AutresEntetes) {
    if (valeur.empty()) continue;
    sortie.append(nom).append(": ").append(valeur).append("\r\n");
  }
  const bool tete = requete.method() == http::verb::head;
  std::string longueur = AReponse.EntetesConnus[11];
  if (longueur.empty() || !tete) longueur = std::to_string(AReponse.TailleCorps);
  sortie.append("Content-Length: ").append(longueur).append("\r\n");
  if (fermer) sortie.append("Connection: close\r\n");
  sortie.append("\r\n");
  if (!tete && AReponse.TailleCorps > 0) sortie.append(reinterpret_cast<const char*>(AReponse.Corps), AReponse.TailleCorps);
  auto terminaison = std::make_shared<TTerminaisonCanal>(std::move(AFin));
  Ecrire(std::make_shared<const std::string>(std::move(sortie)),
                    [soi = shared_from_this(), fermer, terminaison](const boost::system::error_code& AErreur,
                                                                              size_t AEcrits) {
                      TTerminaisonCanal& fin = *terminaison;
                      soi->FMinuterie.cancel();
                      if (AErreur || soi->FFermee) {
                        fin(AErreur ? CodeAsioHttp(AErreur) : ERROR_CONNECTION_INVALID, 0);
                        soi->Fermer();
                        return;
                      }
                      fin(ERROR_SUCCESS, static_cast<uint32_t>(AEcrits));
                      if (fermer)
                        soi->FermerApresEnvoi();
                      else
                        soi->NouvelleRequete();
                    });
  Armer(FParametres.DelaiCorpsMs);
}

template <typename T>
T* TrouverHttp(std::unordered_map<THandleHttp, T>& ATable, THandleHttp AHandle) {
  auto trouve = ATable.find(AHandle);
  return trouve == ATable.end() ? nullptr : &trouve->second;
}

// The certificate binding of a https prefix: the IP binding of its address
// and port (or of any address and its port), else the host-name binding of
// its host and port. ERROR_FILE_NOT_FOUND without binding, CRYPT_E_NOT_FOUND
// when the bound certificate (with its key) is not in the store.
int32_t ConfigurationTLSPrefixeHttp(const TParametresServeurHttp& AParametres, const TPrefixeHttp& APrefixe,
                                    const asio::ip::address& AAdresse, std::shared_ptr<const TConfigurationTLS>& ATLS) {
  const TConfigurationServeurHttp configuration(AParametres.DossierConfiguration);
  std::vector<uint8_t> empreinte;
  TLiaisonCertificatHttp liaison;
  int32_t code = ERROR_SUCCESS;
  for (size_t i = 0; empreinte.empty() && (code = configuration.LiaisonIpParIndex(i, liaison)) == ERROR_SUCCESS; ++i) {
    if (PortAdresse(liaison.Adresse) != APrefixe.Port) continue;
    const std::vector<uint8_t> octets = OctetsAdresse(liaison.Adresse);
    const bool toutes = std::all_of(octets.begin(), octets.end(), [](uint8_t AOctet) { return AOctet == 0; });
    std::vector<uint8_t> attendus;
    if (AAdresse.is_v4()) {
      const auto octetsV4 = AAdresse.to_v4().to_bytes();
      attendus.assign(octetsV4.begin(), octetsV4.end());
    } else {
      const auto octetsV6 = AAdresse.to_v6().to_bytes();
      attendus.assign(octetsV6.begin(), octetsV6.end());
    }
    if (toutes || octets == attendus) empreinte = liaison.Empreinte;
  }
  if (code != ERROR_SUCCESS && code != ERROR_NO_MORE_ITEMS) return code;
  for (size_t i = 0; empreinte.empty() && (code = configuration.LiaisonSniParIndex(i, liaison)) == ERROR_SUCCESS; ++i)
    if (PortAdresse(liaison.Adresse) == APrefixe.Port && EgalSansCasseHttp(liaison.Hote, APrefixe.Hote))
      empreinte = liaison.Empreinte;
  if (code != ERROR_SUCCESS && code != ERROR_NO_MORE_ITEMS) return code;
  if (empreinte.empty()) return ERROR_FILE_NOT_FOUND;
  try {
    const TMagasinCertificatsFichiers magasin(AParametres.DossierMagasinCertificats, false);
    TParametresTLS parametres;
    parametres.Client = false;
    parametres.Certificat = magasin.ParEmpreinte(empreinte);
    if (!parametres.Certificat || !parametres.Certificat->PossedeClePrivee()) return CRYPT_E_NOT_FOUND;
    // The store's other certificates complete the chain the server sends.
    for (const auto& certificat : magasin.Certificats())
      if (certificat->Empreinte(TAlgorithmeEmpreinte::Sha1) != parametres.Certificat->Empreinte(TAlgorithmeEmpreinte::Sha1))
        parametres.Intermediaires.push_back(certificat);
    ATLS = std::make_shared<const TConfigurationTLS>(parametres);
  } catch (const ErreurPlateforme& e) {
    return e.Code();
  }
  return ERROR_SUCCESS;
}

// A group or a queue of a session.
template <typename T>
int32_t CreerDansSessionHttp(TServiceHttp& AService, std::unordered_map<THandleHttp, T>& ATable, THandleHttp ASession,
                             THandleHttp& AHandle) {
  if (TrouverHttp(AService.Sessions, ASession) == nullptr) return ERROR_INVALID_PARAMETER;
  AHandle = NouveauHandleHttp();
  ATable[AHandle].Session = ASession;
  return ERROR_SUCCESS;
}

}  // namespace

std::string_view NomEnteteReponseHttp(std::size_t AIndex) {
  if (AIndex < 20) return kNomsEntetesRequeteHttp[AIndex];
  if (AIndex < kNombreEntetesReponseConnus) return kNomsEntetesReponseHttpPropres[AIndex - 20];
  return {};
}

const char* NomOperationHttp(OperationHttp AOperation) {
  static constexpr const char* kNoms[] = {
      "HttpInitialize",     "HttpCreateServerSession",      "HttpCreateUrlGroup",   "HttpAddUrlToUrlGroup",
      "HttpCreateRequestQueue", "HttpSetUrlGroupProperty",  "HttpReceiveHttpRequest", "HttpReceiveRequestEntityBody",
      "HttpSendHttpResponse", "CancelIo",                   "HttpCloseRequestQueue", "HttpCloseUrlGroup",
      "HttpCloseServerSession", "HttpTerminate"};
  return kNoms[static_cast<size_t>(AOperation)];
}

int32_t CreerSessionServeurHttp(TBoucleEvenements& ABoucle, const TParametresServeurHttp& AParametres,
                                THandleHttp& ASession) {
  if (AParametres.TailleMaxEntetes == 0 || AParametres.NombreMaxConnexions == 0) return ERROR_INVALID_PARAMETER;
  ASession = NouveauHandleHttp();
  ServiceHttp(ABoucle).Sessions.emplace(ASession, TSessionHttp{AParametres, 0});
  return ERROR_SUCCESS;
}

int32_t CreerGroupeUrlHttp(TBoucleEvenements& ABoucle, THandleHttp ASession, THandleHttp& AGroupe) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  return CreerDansSessionHttp(service, service.Groupes, ASession, AGroupe);
}

int32_t AjouterUrlGroupeHttp(TBoucleEvenements& ABoucle, THandleHttp AGroupe, const std::string& APrefixe) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  TGroupeHttp* groupe = TrouverHttp(service.Groupes, AGroupe);
  if (groupe == nullptr) return ERROR_INVALID_PARAMETER;
  const TSessionHttp* session = TrouverHttp(service.Sessions, groupe->Session);
  const std::optional<TPrefixeHttp> prefixe = LirePrefixeHttp(APrefixe);
  if (session == nullptr || !prefixe) return ERROR_INVALID_PARAMETER;
  const int32_t reservation = VerifierReservationHttp(session->Parametres.DossierConfiguration, *prefixe);
  if (reservation != ERROR_SUCCESS) return reservation;
  {
    TPriseMutex prise(GVerrouPrefixesHttp);
    if (!GPrefixesEcoutesHttp.insert(prefixe->Texte).second) return ERROR_ALREADY_EXISTS;
  }
  const auto rendrePrefixe = [&] {
    TPriseMutex prise(GVerrouPrefixesHttp);
    GPrefixesEcoutesHttp.erase(prefixe->Texte);
  };
  asio::ip::address adresse = asio::ip::address_v4::any();
  boost::system::error_code erreur;
  std::string hote = prefixe->Hote;
  if (hote.size() > 2 && hote.front() == '[') hote = hote.substr(1, hote.size() - 2);
  if (hote == "localhost") {
    adresse = asio::ip::address_v4::loopback();
  } else if (hote != "+" && hote != "*") {
    const asio::ip::address litterale = asio::ip::make_address(hote, erreur);
    if (!erreur) adresse = litterale;
  }
  std::shared_ptr<const TConfigurationTLS> tls;
  if (prefixe->Securise) {
    const int32_t liaison = ConfigurationTLSPrefixeHttp(session->Parametres, *prefixe, adresse, tls);
    if (liaison != ERROR_SUCCESS) {
      rendrePrefixe();
      return liaison;
    }
  }
  auto ecoute = std::make_unique<tcp::acceptor>(service.Contexte());
  const tcp::endpoint point(adresse, prefixe->Port);
  erreur.clear();
  if (!ecoute->open(point.protocol(), erreur)) ecoute->set_option(tcp::acceptor::reuse_address(true), erreur);
  if (!erreur) ecoute->bind(point, erreur);
  if (!erreur) ecoute->listen(asio::socket_base::max_listen_connections, erreur);
  if (erreur) {
    rendrePrefixe();
    return erreur == asio::error::address_in_use ? ERROR_SHARING_VIOLATION : CodeAsioHttp(erreur);
  }
  if (groupe->File != 0) service.ArmerAcceptation(*ecoute, AGroupe, tls);
  groupe->Prefixes.push_back(*prefixe);
  groupe->Ecoutes.push_back(std::move(ecoute));
  groupe->ConfigurationsTLS.push_back(std::move(tls));
  return ERROR_SUCCESS;
}

int32_t CreerFileRequetesHttp(TBoucleEvenements& ABoucle, THandleHttp ASession, THandleHttp& AFile) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  return CreerDansSessionHttp(service, service.Files, ASession, AFile);
}

int32_t LierGroupeFileHttp(TBoucleEvenements& ABoucle, THandleHttp AGroupe, THandleHttp AFile) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  TGroupeHttp* groupe = TrouverHttp(service.Groupes, AGroupe);
  if (groupe == nullptr || TrouverHttp(service.Files, AFile) == nullptr || groupe->File != 0)
    return ERROR_INVALID_PARAMETER;
  groupe->File = AFile;
  for (size_t i = 0; i < groupe->Ecoutes.size(); ++i)
    service.ArmerAcceptation(*groupe->Ecoutes[i], AGroupe, groupe->ConfigurationsTLS[i]);
  return ERROR_SUCCESS;
}

int32_t AdresseEcouteGroupeHttp(TBoucleEvenements& ABoucle, THandleHttp AGroupe, TAdresseSocket& AAdresse) {
  TGroupeHttp* groupe = TrouverHttp(ServiceHttp(ABoucle).Groupes, AGroupe);
  if (groupe == nullptr || groupe->Ecoutes.empty()) return ERROR_INVALID_PARAMETER;
  boost::system::error_code erreur;
  const tcp::endpoint point = groupe->Ecoutes.front()->local_endpoint(erreur);
  if (erreur) return CodeAsioHttp(erreur);
  AAdresse = TAdresseSocket{};
  std::memcpy(AAdresse.Octets.data(), point.data(), std::min<size_t>(point.size(), sizeof(TAdresseSocket)));
  return ERROR_SUCCESS;
}

int32_t RecevoirRequeteHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, TIdRequeteHttp AIdRequete,
                            uint8_t* ATampon, uint32_t ATaille, TTerminaisonCanal ATerminaison) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  TFileHttp* file = TrouverHttp(service.Files, AFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  if (ATampon == nullptr || ATaille < sizeof(TIdRequeteHttp)) return ERROR_INVALID_PARAMETER;
  if (file->EchecsInjectes > 0) {
    --file->EchecsInjectes;
    service.Terminer(std::move(ATerminaison), ERROR_IO_DEVICE, 0);
    return ERROR_IO_PENDING;
  }
  TReceptionHttp reception{ATampon, ATaille, std::move(ATerminaison)};
  if (AIdRequete != 0) {
    auto requete = file->Requetes.find(AIdRequete);
    if (requete == file->Requetes.end() || requete->second->Fermee()) {
      if (requete != file->Requetes.end()) file->Requetes.erase(requete);
      service.Terminer(std::move(reception.Fin), ERROR_CONNECTION_INVALID, 0);
    } else {
      service.Livrer(*requete->second, reception);
    }
    return ERROR_IO_PENDING;
  }
  file->Receptions.push_back(std::move(reception));
  service.Distribuer(*file);
  return ERROR_IO_PENDING;
}

int32_t RecevoirCorpsRequeteHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, TIdRequeteHttp AIdRequete,
                                 uint8_t* ATampon, uint32_t ATaille, TTerminaisonCanal ATerminaison) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  TFileHttp* file = TrouverHttp(service.Files, AFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  auto requete = file->Requetes.find(AIdRequete);
  if (requete == file->Requetes.end()) {
    service.Terminer(std::move(ATerminaison), ERROR_CONNECTION_INVALID, 0);
    return ERROR_IO_PENDING;
  }
  std::shared_ptr<TConnexionHttp> connexion = requete->second;
  connexion->LireCorps(ATampon, ATaille, std::move(ATerminaison));
  return ERROR_IO_PENDING;
}

int32_t EnvoyerReponseHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, TIdRequeteHttp AIdRequete,
                           uint32_t ADrapeaux, const TReponseHttpEnvoyee& AReponse, TTerminaisonCanal ATerminaison) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  TFileHttp* file = TrouverHttp(service.Files, AFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  auto requete = file->Requetes.find(AIdRequete);
  if (requete == file->Requetes.end()) {
    service.Terminer(std::move(ATerminaison), ERROR_CONNECTION_INVALID, 0);
    return ERROR_IO_PENDING;
  }
  std::shared_ptr<TConnexionHttp> connexion = std::move(requete->second);
  file->Requetes.erase(requete);
  connexion->Envoyer(ADrapeaux, AReponse, std::move(ATerminaison));
  return ERROR_IO_PENDING;
}

int32_t AnnulerESHttp(TBoucleEvenements& ABoucle, THandleHttp AFile) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  TFileHttp* file = TrouverHttp(service.Files, AFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  std::deque<TReceptionHttp> receptions = std::move(file->Receptions);
  file->Receptions.clear();
  for (TReceptionHttp& reception : receptions)
    service.Terminer(std::move(reception.Fin), ERROR_OPERATION_ABORTED, 0);
  for (auto& [id, connexion] : file->Requetes) connexion->AbandonnerCorps(ERROR_OPERATION_ABORTED);
  return ERROR_SUCCESS;
}

int32_t FermerHandleHttp(TBoucleEvenements& ABoucle, THandleHttp AHandle) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  if (service.Files.count(AHandle) != 0) {
    service.FermerFile(AHandle);
    return ERROR_SUCCESS;
  }
  if (service.Groupes.count(AHandle) != 0) {
    service.FermerGroupe(AHandle);
    return ERROR_SUCCESS;
  }
  if (service.Sessions.count(AHandle) != 0) {
    std::vector<THandleHttp> aFermer;
    for (const auto& [handle, groupe] : service.Groupes)
      if (groupe.Session == AHandle) aFermer.push_back(handle);
    for (const THandleHttp handle : aFermer) service.FermerGroupe(handle);
    aFermer.clear();
    for (const auto& [handle, file] : service.Files)
      if (file.Session == AHandle) aFermer.push_back(handle);
    for (const THandleHttp handle : aFermer) service.FermerFile(handle);
    // Idle connections too: nothing of the session stays.
    std::vector<std::shared_ptr<TConnexionHttp>> connexions;
    for (const auto& [cle, connexion] : service.Connexions)
      if (connexion->Session() == AHandle) connexions.push_back(connexion);
    for (const auto& connexion : connexions) connexion->Fermer();
    service.Sessions.erase(AHandle);
    return ERROR_SUCCESS;
  }
  return ERROR_INVALID_HANDLE;
}

void InjecterEchecsReceptionHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, uint32_t ANombre) {
  TFileHttp* file = TrouverHttp(ServiceHttp(ABoucle).Files, AFile);
  if (file != nullptr) file->EchecsInjectes = ANombre;
}

std::size_t NombreConnexionsHttp(TBoucleEvenements& ABoucle) { return ServiceHttp(ABoucle).Connexions.size(); }

}  // namespace ql::platform
