/*
 * Keeps the sessions, URL groups and request queues of an HTTP server, each known by a handle, and
 * passes the caller's operations to the connection that holds the request. A session comes first,
 * then a group and a queue in it; connections are accepted once the group has a prefix and is
 * bound to a queue, in either order. Calls reach a request by its identifier in the queue's table,
 * which it leaves when its response's end is given. The tables belong to the loop's TServiceHttp,
 * while the counters and the prefixes listened to are shared by the process.
 */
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

#include "platform/base/ErreurPlateforme.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "platform/boucle/BoucleEvenementsAsio.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/chiffrement/MoteurTLS.h"
#include "platform/reseau/AnalyseRequeteHttp.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "platform/reseau/ServeurHttpInterne.h"

namespace ql::platform {

namespace {

// Handles and request identifiers are never given twice in the process.
std::atomic<uint64_t> GDernierHandleHttp{0};
std::atomic<uint64_t> GDernierIdRequeteHttp{0};

// fetch_add gives the value before the addition, so the first handle is 1 and 0 is left to mean
// none. Relaxed order is enough, as only uniqueness counts and no other data is published with it.
uint64_t NouveauHandleHttp() { return GDernierHandleHttp.fetch_add(1, std::memory_order_relaxed) + 1; }

// The prefixes listened to in the process (lowercase), for the refusal of a
// second listener on one of them.
TMutex GVerrouPrefixesHttp;
// Each text belongs to the group that holds the prefix: FermerGroupe takes it out, and
// AjouterUrlGroupeHttp gives it back when it fails after claiming it. Groups belong to one loop
// but this set to all, hence the lock.
std::set<std::string> GPrefixesEcoutesHttp QL_GARDE_PAR(GVerrouPrefixesHttp);

// Splits scheme, host, port and path, and gives nothing when one is missing: the port is required,
// even the usual one. After the scheme, "Serveur:8080/Api" gives the host "serveur", the port 8080
// and the path "/Api/"; Texte is all lowercase and serves as the key.
std::optional<TPrefixeHttp> LirePrefixeHttp(const std::string& ATexte) {
  TPrefixeHttp prefixe;
  std::string_view reste(ATexte);
  // Eight characters hold the longer scheme; substr stops by itself on a shorter text.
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
    // The colons of a bracketed IPv6 address would be taken for the port's, so the host ends after
    // the closing bracket.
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
  // At most six digits are read: enough to see that 65536 or 999999 is too large, without
  // overflow. A seventh digit then fails the test for the slash.
  for (; i < reste.size() && reste[i] >= '0' && reste[i] <= '9' && i < 6; ++i) port = port * 10 + (reste[i] - '0');
  if (i == 0 || port == 0 || port > 65535 || i >= reste.size() || reste[i] != '/') return std::nullopt;
  prefixe.Port = static_cast<uint16_t>(port);
  prefixe.Chemin = std::string(reste.substr(i));
  // With the final slash added, "/api" and "/api/" give the same text and count as one prefix.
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
    // A text that can't be read as SDDL grants nothing.
    return false;
  }
  // A missing DACL denies, whereas a null one grants.
  if (!descripteur.AvecDacl) return false;
  if (descripteur.DaclNulle) return true;
  // The effective user and group count here, not the real ones; the supplementary groups are added
  // below.
  std::set<std::string> sids = {SidUtilisateurLocal(::geteuid()), "S-1-1-0", "S-1-5-11", SidGroupeLocal(::getegid())};
  gid_t groupes[256];
  const int nombre = ::getgroups(256, groupes);
  // getgroups gives -1 on failure, and the loop then adds nothing to the four identities above.
  for (int i = 0; i < nombre; ++i) sids.insert(SidGroupeLocal(groupes[i]));
  constexpr uint32_t kDroitEcoute = kDroitGenericExecute | kDroitGenericAll;
  for (const TEntreeSddl& entree : descripteur.Entrees) {
    // An inherit-only entry doesn't apply to the object itself, and one with neither right says
    // nothing about listening: both are passed over.
    if ((entree.Drapeaux & kHeritageSeul) != 0 || (entree.Masque & kDroitEcoute) == 0) continue;
    if (sids.count(entree.Sid) == 0) continue;
    // The order of the entries matters: a denial placed after a grant that applies has no effect.
    return !entree.Refus;
  }
  return false;
}

// Tries the prefix's own host, then "+", then "*", and the first reservation found decides: a
// denial for the host isn't made up for by a grant on "+". Without a reservation the answer is a
// denial.
int32_t VerifierReservationHttp(const std::string& ADossier, const TPrefixeHttp& APrefixe) {
  const TConfigurationServeurHttp configuration(ADossier);
  for (const std::string_view hote : {std::string_view(APrefixe.Hote), std::string_view("+"), std::string_view("*")}) {
    TReservationUrlHttp reservation;
    if (configuration.ReservationExacte(APrefixe.AvecHote(hote), reservation) == ERROR_SUCCESS)
      return DroitEcouteAccorde(reservation.Sddl) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  }
  return ERROR_ACCESS_DENIED;
}

// The pointer holds until its entry is erased: unordered_map leaves its elements in place when
// others are inserted.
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
  // A match fills empreinte and ends the loop with code at ERROR_SUCCESS; otherwise it runs until
  // the index passes the last binding or a read fails.
  for (size_t i = 0; empreinte.empty() && (code = configuration.LiaisonIpParIndex(i, liaison)) == ERROR_SUCCESS; ++i) {
    if (PortAdresse(liaison.Adresse) != APrefixe.Port) continue;
    const std::vector<uint8_t> octets = OctetsAdresse(liaison.Adresse);
    // An address made only of zeros stands for any address on that port. The first match by index
    // wins, even if an exact address comes later.
    const bool toutes = std::all_of(octets.begin(), octets.end(), [](uint8_t AOctet) { return AOctet == 0; });
    std::vector<uint8_t> attendus;
    // Four bytes or sixteen by family; the comparison of vectors below covers the length too.
    if (AAdresse.is_v4()) {
      const auto octetsV4 = AAdresse.to_v4().to_bytes();
      attendus.assign(octetsV4.begin(), octetsV4.end());
    } else {
      const auto octetsV6 = AAdresse.to_v6().to_bytes();
      attendus.assign(octetsV6.begin(), octetsV6.end());
    }
    if (toutes || octets == attendus) empreinte = liaison.Empreinte;
  }
  // ERROR_NO_MORE_ITEMS is the normal end of the list. Another code means the configuration
  // couldn't be read, which must not pass for a missing binding.
  if (code != ERROR_SUCCESS && code != ERROR_NO_MORE_ITEMS) return code;
  // Runs only when no IP binding matched, as a filled empreinte ends the loop at once.
  for (size_t i = 0; empreinte.empty() && (code = configuration.LiaisonSniParIndex(i, liaison)) == ERROR_SUCCESS; ++i)
    if (PortAdresse(liaison.Adresse) == APrefixe.Port && EgalSansCasseHttp(liaison.Hote, APrefixe.Hote))
      empreinte = liaison.Empreinte;
  if (code != ERROR_SUCCESS && code != ERROR_NO_MORE_ITEMS) return code;
  if (empreinte.empty()) return ERROR_FILE_NOT_FOUND;
  // An ErreurPlateforme from the store or the TLS setup becomes a code, so the caller can give the
  // claimed prefix back.
  try {
    const TMagasinCertificatsFichiers magasin(AParametres.DossierMagasinCertificats, false);
    TParametresTLS parametres;
    parametres.Client = false;
    parametres.Certificat = magasin.ParEmpreinte(empreinte);
    // A server proves in the handshake that it holds the private key, so a certificate without it
    // can't be used.
    if (!parametres.Certificat || !parametres.Certificat->PossedeClePrivee()) return CRYPT_E_NOT_FOUND;
    // The store's other certificates complete the chain the server sends.
    for (const auto& certificat : magasin.Certificats())
      if (certificat->Empreinte(TAlgorithmeEmpreinte::Sha1) != parametres.Certificat->Empreinte(TAlgorithmeEmpreinte::Sha1))
        parametres.Intermediaires.push_back(certificat);
    // ATLS is assigned only here, so a failure leaves it as the caller gave it.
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
  // The handle is new, so operator[] creates the entry. FermerHandleHttp relies on Session to find
  // what has to close with the session.
  ATable[AHandle].Session = ASession;
  return ERROR_SUCCESS;
}

}  // namespace

// Starts at 1, since RecevoirRequeteHttp takes 0 as asking for no request in particular.
TIdRequeteHttp NouvelIdRequeteHttp() { return GDernierIdRequeteHttp.fetch_add(1, std::memory_order_relaxed) + 1; }

// Cancellation is tested first because on POSIX it is a system error too and would otherwise go
// through the errno conversion. Errors of other categories, such as an end of stream, carry values
// that aren't errno and share one code.
int32_t CodeAsioHttp(const boost::system::error_code& AErreur) {
  if (AErreur == asio::error::operation_aborted) return ERROR_OPERATION_ABORTED;
  if (AErreur.category() == boost::system::system_category()) return CodeDepuisErrno(AErreur.value());
  return ERROR_CONNECTION_INVALID;
}

// use_service creates the service at the first call for a context and returns the same one
// afterwards, so all calls on a loop see the same tables.
TServiceHttp& ServiceHttp(TBoucleEvenements& ABoucle) {
  return asio::use_service<TServiceHttp>(ContexteAsio(ABoucle));
}

// Gives the group's prefixes back to the process, then erases the group, which destroys the
// acceptors it owns and so closes their sockets. An unknown handle is ignored.
void TServiceHttp::FermerGroupe(THandleHttp AHandle) {
  auto groupe = Groupes.find(AHandle);
  if (groupe == Groupes.end()) return;
  {
    TPriseMutex prise(GVerrouPrefixesHttp);
    for (const TPrefixeHttp& prefixe : groupe->second.Prefixes) GPrefixesEcoutesHttp.erase(prefixe.Texte);
  }
  Groupes.erase(groupe);
}

// The names are found by the operation's numeric value, so they have to keep the enumeration's
// order, and a new operation needs its name at the same rank.
const char* NomOperationHttp(OperationHttp AOperation) {
  static constexpr const char* kNoms[] = {
      "HttpInitialize",     "HttpCreateServerSession",      "HttpCreateUrlGroup",   "HttpAddUrlToUrlGroup",
      "HttpCreateRequestQueue", "HttpSetUrlGroupProperty",  "HttpReceiveHttpRequest", "HttpReceiveRequestEntityBody",
      "HttpSendHttpResponse", "CancelIo",                   "HttpCloseRequestQueue", "HttpCloseUrlGroup",
      "HttpCloseServerSession", "HttpTerminate"};
  return kNoms[static_cast<size_t>(AOperation)];
}

// A cap of 0 is refused at once. The parameters stay with the session and are read again when a
// prefix is added to one of its groups.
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

// Works in a fixed order: read the prefix, check the reservation, claim the text in the process,
// find the certificate, open the socket. From the claim on, a failure has to call rendrePrefixe,
// or the prefix would stay taken without a listener. The group's lists change only once everything
// has succeeded.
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
    // insert tests and claims in one step under the lock, so two threads can't both obtain the
    // prefix.
    if (!GPrefixesEcoutesHttp.insert(prefixe->Texte).second) return ERROR_ALREADY_EXISTS;
  }
  const auto rendrePrefixe = [&] {
    TPriseMutex prise(GVerrouPrefixesHttp);
    GPrefixesEcoutesHttp.erase(prefixe->Texte);
  };
  asio::ip::address adresse = asio::ip::address_v4::any();
  boost::system::error_code erreur;
  std::string hote = prefixe->Hote;
  // make_address wants an IPv6 address without brackets: "[::1]" becomes "::1".
  if (hote.size() > 2 && hote.front() == '[') hote = hote.substr(1, hote.size() - 2);
  if (hote == "localhost") {
    adresse = asio::ip::address_v4::loopback();
  } else if (hote != "+" && hote != "*") {
    const asio::ip::address litterale = asio::ip::make_address(hote, erreur);
    if (!erreur) adresse = litterale;
  }
  std::shared_ptr<const TConfigurationTLS> tls;
  // Settled before the socket is opened, so a https prefix without a usable certificate never
  // listens.
  if (prefixe->Securise) {
    const int32_t liaison = ConfigurationTLSPrefixeHttp(session->Parametres, *prefixe, adresse, tls);
    if (liaison != ERROR_SUCCESS) {
      rendrePrefixe();
      return liaison;
    }
  }
  auto ecoute = std::make_unique<tcp::acceptor>(service.Contexte());
  const tcp::endpoint point(adresse, prefixe->Port);
  // erreur may still hold the failure of make_address on a host name, which would be taken below
  // for a socket error.
  erreur.clear();
  // open returns the error it sets, so the option is set only after a success; the later steps
  // each run only while erreur is clear, and the first failure is the one reported. reuse_address
  // lets a restarted server bind while old connections linger in TIME_WAIT.
  if (!ecoute->open(point.protocol(), erreur)) ecoute->set_option(tcp::acceptor::reuse_address(true), erreur);
  if (!erreur) ecoute->bind(point, erreur);
  if (!erreur) ecoute->listen(asio::socket_base::max_listen_connections, erreur);
  if (erreur) {
    rendrePrefixe();
    // A port in use reads as ERROR_SHARING_VIOLATION, which sets it apart from
    // ERROR_ALREADY_EXISTS, given when this process already listens to the same prefix.
    return erreur == asio::error::address_in_use ? ERROR_SHARING_VIOLATION : CodeAsioHttp(erreur);
  }
  // Without a queue the listener is left unarmed, and LierGroupeFileHttp arms it later. The
  // acceptor lives on the heap, so the reference passed here stays valid when its pointer moves
  // into the list.
  if (groupe->File != 0) service.ArmerAcceptation(*ecoute, AGroupe, tls);
  // The three lists grow together, as LierGroupeFileHttp pairs a listener with its TLS
  // configuration by index; for a http prefix the configuration is null.
  groupe->Prefixes.push_back(*prefixe);
  groupe->Ecoutes.push_back(std::move(ecoute));
  groupe->ConfigurationsTLS.push_back(std::move(tls));
  return ERROR_SUCCESS;
}

int32_t CreerFileRequetesHttp(TBoucleEvenements& ABoucle, THandleHttp ASession, THandleHttp& AFile) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  return CreerDansSessionHttp(service, service.Files, ASession, AFile);
}

// A group is bound only once: a second call is refused, as it would arm the same listeners again.
int32_t LierGroupeFileHttp(TBoucleEvenements& ABoucle, THandleHttp AGroupe, THandleHttp AFile) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  TGroupeHttp* groupe = TrouverHttp(service.Groupes, AGroupe);
  if (groupe == nullptr || TrouverHttp(service.Files, AFile) == nullptr || groupe->File != 0)
    return ERROR_INVALID_PARAMETER;
  groupe->File = AFile;
  // Covers the prefixes added before the binding; AjouterUrlGroupeHttp arms those added after it.
  for (size_t i = 0; i < groupe->Ecoutes.size(); ++i)
    service.ArmerAcceptation(*groupe->Ecoutes[i], AGroupe, groupe->ConfigurationsTLS[i]);
  return ERROR_SUCCESS;
}

// Reports what the system gives for the group's first listener; the others aren't looked at.
int32_t AdresseEcouteGroupeHttp(TBoucleEvenements& ABoucle, THandleHttp AGroupe, TAdresseSocket& AAdresse) {
  TGroupeHttp* groupe = TrouverHttp(ServiceHttp(ABoucle).Groupes, AGroupe);
  if (groupe == nullptr || groupe->Ecoutes.empty()) return ERROR_INVALID_PARAMETER;
  boost::system::error_code erreur;
  const tcp::endpoint point = groupe->Ecoutes.front()->local_endpoint(erreur);
  if (erreur) return CodeAsioHttp(erreur);
  AAdresse = TAdresseSocket{};
  // The endpoint's size depends on its family. AAdresse is reset first so that nothing of an
  // earlier address stays behind a shorter one.
  std::memcpy(AAdresse.Octets.data(), point.data(), std::min<size_t>(point.size(), sizeof(TAdresseSocket)));
  return ERROR_SUCCESS;
}

// A code other than ERROR_IO_PENDING means the completion wasn't taken on; with it, the outcome
// goes to ATerminaison, even when already known. ATampon has to stay valid until then. An
// identifier of 0 queues the reception, another value asks for that very request.
int32_t RecevoirRequeteHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, TIdRequeteHttp AIdRequete,
                            uint8_t* ATampon, uint32_t ATaille, TTerminaisonCanal ATerminaison) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  TFileHttp* file = TrouverHttp(service.Files, AFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  if (ATampon == nullptr || ATaille < sizeof(TIdRequeteHttp)) return ERROR_INVALID_PARAMETER;
  // One injected failure is used per call, before the reception is recorded: set to 2, the next
  // two calls end with ERROR_IO_DEVICE and the third goes on normally.
  if (file->EchecsInjectes > 0) {
    --file->EchecsInjectes;
    service.Terminer(std::move(ATerminaison), ERROR_IO_DEVICE, 0);
    return ERROR_IO_PENDING;
  }
  TReceptionHttp reception{ATampon, ATaille, std::move(ATerminaison)};
  if (AIdRequete != 0) {
    auto requete = file->Requetes.find(AIdRequete);
    // A request may still be in the table after its connection has closed; it is then taken out
    // and answered like an unknown one.
    if (requete == file->Requetes.end() || requete->second->Fermee()) {
      if (requete != file->Requetes.end()) file->Requetes.erase(requete);
      service.Terminer(std::move(reception.Fin), ERROR_CONNECTION_INVALID, 0);
    } else {
      service.Livrer(*requete->second, reception);
    }
    return ERROR_IO_PENDING;
  }
  // Placed behind the receptions already waiting; from here AnnulerESHttp can end it.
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
  // This copy of the shared pointer keeps the connection alive during the call, even if its entry
  // leaves the table meanwhile.
  std::shared_ptr<TConnexionHttp> connexion = requete->second;
  connexion->LireCorps(ATampon, ATaille, std::move(ATerminaison));
  return ERROR_IO_PENDING;
}

// The direct counterpart of RecevoirCorpsRequeteHttp: it takes no completion, so an unknown
// request is told by the returned code. ALus is zeroed first and stays 0 on the early errors.
int32_t LireCorpsRequeteHttpArrive(TBoucleEvenements& ABoucle, THandleHttp AFile, TIdRequeteHttp AIdRequete,
                                   uint8_t* ATampon, uint32_t ATaille, uint32_t& ALus) {
  ALus = 0;
  TServiceHttp& service = ServiceHttp(ABoucle);
  TFileHttp* file = TrouverHttp(service.Files, AFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  auto requete = file->Requetes.find(AIdRequete);
  if (requete == file->Requetes.end()) return ERROR_CONNECTION_INVALID;
  std::shared_ptr<TConnexionHttp> connexion = requete->second;
  return connexion->LireCorpsArrive(ATampon, ATaille, ALus);
}

// Unless MORE_DATA is given, the request leaves the table before the response is handed to the
// connection, so a later call with its identifier finds nothing and can't answer twice.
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
  // Copied before the erase below, which invalidates the iterator and may drop the table's last
  // reference to the connection.
  std::shared_ptr<TConnexionHttp> connexion = requete->second;
  // A body in pieces keeps the request until its end is given.
  if ((ADrapeaux & HTTP_SEND_RESPONSE_FLAG_MORE_DATA) == 0) file->Requetes.erase(requete);
  connexion->Envoyer(ADrapeaux, AReponse, std::move(ATerminaison));
  return ERROR_IO_PENDING;
}

namespace {

// The connection of a request sending its body in pieces, taken off the
// queue's requests when AFin tells the body's end is given; nil with the
// code to answer otherwise.
std::shared_ptr<TConnexionHttp> ConnexionEnvoiMorceaux(TBoucleEvenements& ABoucle, THandleHttp AFile,
                                                       TIdRequeteHttp AIdRequete, bool AFin, int32_t& ACode) {
  TFileHttp* file = TrouverHttp(ServiceHttp(ABoucle).Files, AFile);
  // ACode is set ahead of each test to what its failure returns, and to ERROR_IO_PENDING once the
  // connection is found.
  ACode = ERROR_INVALID_HANDLE;
  if (file == nullptr) return nullptr;
  auto requete = file->Requetes.find(AIdRequete);
  ACode = ERROR_INVALID_PARAMETER;
  // A request that isn't sending in pieces gets the same code as an unknown one.
  if (requete == file->Requetes.end() || !requete->second->EnvoieEnMorceaux()) return nullptr;
  std::shared_ptr<TConnexionHttp> connexion = requete->second;
  if (AFin) file->Requetes.erase(requete);
  ACode = ERROR_IO_PENDING;
  return connexion;
}

}  // namespace

// A piece without MORE_DATA is the last, and takes the request off the queue's table. When no
// connection is found, ATerminaison isn't used and the returned code alone tells the failure.
int32_t EnvoyerCorpsEntiteHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, TIdRequeteHttp AIdRequete,
                               uint32_t ADrapeaux, const uint8_t* ACorps, std::size_t ATaille,
                               TTerminaisonCanal ATerminaison) {
  const bool dernier = (ADrapeaux & HTTP_SEND_RESPONSE_FLAG_MORE_DATA) == 0;
  int32_t code = ERROR_SUCCESS;
  const std::shared_ptr<TConnexionHttp> connexion = ConnexionEnvoiMorceaux(ABoucle, AFile, AIdRequete, dernier, code);
  if (connexion) connexion->EnvoyerMorceau(ACorps, ATaille, dernier, std::move(ATerminaison));
  return code;
}

// Passing true removes the request as the end of a body would, so no further piece can reach it.
// ERROR_SUCCESS replaces the ERROR_IO_PENDING set by the search, as there is no completion to wait
// for.
int32_t AbandonnerReponseHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, TIdRequeteHttp AIdRequete) {
  int32_t code = ERROR_SUCCESS;
  const std::shared_ptr<TConnexionHttp> connexion = ConnexionEnvoiMorceaux(ABoucle, AFile, AIdRequete, true, code);
  if (!connexion) return code;
  connexion->AbandonnerMorceaux();
  return ERROR_SUCCESS;
}

// Ends the waiting receptions and has each request's connection abandon its body read; the queue
// itself stays, and so do its entries.
int32_t AnnulerESHttp(TBoucleEvenements& ABoucle, THandleHttp AFile) {
  TServiceHttp& service = ServiceHttp(ABoucle);
  TFileHttp* file = TrouverHttp(service.Files, AFile);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  // The list is emptied before the completions end, so a reception posted meanwhile joins a fresh
  // queue and isn't caught by this loop.
  std::deque<TReceptionHttp> receptions = std::move(file->Receptions);
  file->Receptions.clear();
  for (TReceptionHttp& reception : receptions)
    service.Terminer(std::move(reception.Fin), ERROR_OPERATION_ABORTED, 0);
  for (auto& [id, connexion] : file->Requetes) connexion->AbandonnerCorps(ERROR_OPERATION_ABORTED);
  return ERROR_SUCCESS;
}

// One counter gives the handles of all three tables, so a handle is in one of them at most and the
// order of the tests doesn't matter.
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
    // Handles are gathered first because FermerGroupe erases from the table being walked, which
    // would invalidate the iterator.
    std::vector<THandleHttp> aFermer;
    for (const auto& [handle, groupe] : service.Groupes)
      if (groupe.Session == AHandle) aFermer.push_back(handle);
    // Groups close before queues, so that no listener still refers to a queue already gone.
    for (const THandleHttp handle : aFermer) service.FermerGroupe(handle);
    aFermer.clear();
    for (const auto& [handle, file] : service.Files)
      if (file.Session == AHandle) aFermer.push_back(handle);
    for (const THandleHttp handle : aFermer) service.FermerFile(handle);
    // Idle connections too: nothing of the session stays.
    std::vector<std::shared_ptr<TConnexionHttp>> connexions;
    // Shared pointers are collected first, so closing a connection can neither disturb the walk
    // nor destroy it during its own call.
    for (const auto& [cle, connexion] : service.Connexions)
      if (connexion->Session() == AHandle) connexions.push_back(connexion);
    for (const auto& connexion : connexions) connexion->Fermer();
    service.Sessions.erase(AHandle);
    return ERROR_SUCCESS;
  }
  return ERROR_INVALID_HANDLE;
}

// Replaces the count and doesn't add to it, so 0 cancels the failures left. An unknown queue is
// ignored.
void InjecterEchecsReceptionHttp(TBoucleEvenements& ABoucle, THandleHttp AFile, uint32_t ANombre) {
  TFileHttp* file = TrouverHttp(ServiceHttp(ABoucle).Files, AFile);
  if (file != nullptr) file->EchecsInjectes = ANombre;
}

// Counts the connections of the whole loop, with its sessions taken together.
std::size_t NombreConnexionsHttp(TBoucleEvenements& ABoucle) { return ServiceHttp(ABoucle).Connexions.size(); }

}  // namespace ql::platform
