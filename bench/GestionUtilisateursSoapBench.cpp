// Peer: nginx (nginx-light, one worker process) serving the same bytes,
// the answer of the port written to a file it answers every POST with, in
// the same run by the same client; the goal is at least 0.6 of nginx at
// 1 000 users. A second peer, a raw HTTP SOAP server in Python's standard
// library alone (bench/pairs/serveur_soap_infos_utilisateurs.py:
// http.server and xml.etree.ElementTree, no SOAP stack), parses the same
// request, looks each ident up in a dictionary and builds and serialises
// the same answer document.
//
// GetInfosUtilisateurs of the port GestionUtilisateurs for N users per call
// (1 000 and 2 000), over HTTP on 127.0.0.1 through the controller's
// pipeline: the HTTP server on the idle services of the main thread, run
// from the application's wait as the controller without windows runs them
// (asleep until the I/O thread wakes it, so that it leaves the client and
// the I/O thread their core), the hosting console's impersonation of a super administrator's session, the
// access check, the SOAP handler (envelope checked against the port's
// schema), the run time's decoding, the port's lookups (ident to number,
// record, enciphered mail address deciphered, connected or not) and the
// encoding of the answer. The client is libcurl, one call after the other
// on one kept-alive connection, from a thread of its own.
//
// Ours and nginx are measured in alternated slices of calls (five of each
// per repetition, ours first, nginx kept running between them), so that
// the machine's drifting speed weighs on both alike.
// Counters: appels_s (ours), nginx_appels_s, rapport (ours / nginx);
// python_appels_s and rapport_python (ours / Python's); table_s, the same
// N records read straight from the users table in the process (GetArticle,
// mail address deciphered), and rapport_table (ours / table): what the call
// costs over reading the data; cpu_serveur_ms and cpu_client_ms, the CPU
// time of one call over HTTP in the server's threads (the main thread and
// the I/O thread) and in curl's (less moved by a loaded machine than the
// rates); invocation_ms, the SOAP run time alone on the
// same request in the process (the envelope read, the port's lookups, the
// answer written: the same bytes as over HTTP), a call's time. Without nginx or python3 the bench is
// skipped. With QL_BENCH_REPONSE_SOAP set to a folder, each size's answer is
// written there ("reponse-<N>.xml"): two builds' answers compared byte for
// byte.
// Run on two cores or more: taskset -c 4,5 GestionUtilisateursSoapBench
//   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// curl's thread runs on the last core of the set (CoeurPair), the servers
// (ours, nginx's worker, Python's) on the others: a client sharing a core
// with the thread that sends to it would take turns with it instead of
// reading while it writes.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/CoeurPair.h"
#include "controller/administration/ImpersonnalisationUtilisateurConsoleHeb.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "framework/base/Flux.h"
#include "framework/boucle/Attente.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/texte/Chaine.h"
#include "platform/boucle/Thread.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/messagerie/GestionEnvoiMailDeTest.h"
#include "tests/controller/soap/GestionUtilisateursSoapDeTest.h"
#include "web/http/ServeurConnexionHttp.h"
#include "web/http/soap/GenerationWsdl.h"
#include "web/http/soap/InvocateurSoap.h"
#include "web/http/soap/TraitementRequeteSoap.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::mesure_GestionUtilisateursSoap {
namespace {

constexpr char kPython[] = "/usr/bin/python3";
constexpr char kNginx[] = "/usr/sbin/nginx";
constexpr char kRacine[] = "/kx/administration/controleur";
// Calls of a slice on each side (QL_BENCH_APPELS_SOAP gives another count,
// for a profile).
const int kAppels = [] {
  const char* appels = std::getenv("QL_BENCH_APPELS_SOAP");
  return appels != nullptr && std::atoi(appels) > 0 ? std::atoi(appels) : 20;
}();
// Alternated slices of kAppels calls to each server per repetition.
constexpr int kTranches = 5;
// Readings of the table measured.
constexpr int kLecturesTable = 20;
// The core of curl's thread, taken from the set the program was given
// before the servers are kept off it.
const int kCoeurClient = mesure::CoeurPair();

size_t EcrireReponse(char* ADonnees, size_t ATaille, size_t ANombre, void* AReponse) {
  static_cast<std::string*>(AReponse)->append(ADonnees, ATaille * ANombre);
  return ATaille * ANombre;
}

// The CPU seconds a clock counted so far.
double SecondesCpu(clockid_t AHorloge) {
  timespec temps{};
  ::clock_gettime(AHorloge, &temps);
  return static_cast<double>(temps.tv_sec) + static_cast<double>(temps.tv_nsec) * 1e-9;
}

// The CPU seconds of a series of calls: the client's thread, and the rest
// of the process (the server's threads when it serves in the process).
struct TCpuAppels {
  double Client = 0;
  double Serveur = 0;
};

// AAppels POSTs of ACorps to AUrl with AEntetes on one connection, from a
// thread of their own while ATourner runs on this one; the calls a second
// (0 when one failed) and the first answer; their CPU into ACpu when given.
double MesurerAppels(const std::string& AUrl, const std::string& ACorps, const std::vector<std::string>& AEntetes,
                     int AAppels, std::string& APremiereReponse, const std::function<void()>& ATourner,
                     TCpuAppels* ACpu = nullptr) {
  std::atomic<bool> fini{false};
  double appelsS = 0;
  double cpuClient = 0;
  const double cpuProcessus = SecondesCpu(CLOCK_PROCESS_CPUTIME_ID);
  std::thread client([&] {
    mesure::TenirSurCoeur(kCoeurClient);
    const double cpuDebut = SecondesCpu(CLOCK_THREAD_CPUTIME_ID);
    CURL* curl = curl_easy_init();
    curl_slist* entetes = nullptr;
    for (const std::string& entete : AEntetes) entetes = curl_slist_append(entetes, entete.c_str());
    std::string reponse;
    curl_easy_setopt(curl, CURLOPT_URL, AUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, entetes);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, ACorps.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(ACorps.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &EcrireReponse);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reponse);
    bool reussi = true;
    const auto debut = std::chrono::steady_clock::now();
    for (int i = 0; i < AAppels && reussi; ++i) {
      reponse.clear();
      long code = 0;
      reussi = curl_easy_perform(curl) == CURLE_OK &&
               curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code == 200 &&
               reponse.find("Fault>") == std::string::npos;
      if (i == 0) APremiereReponse = reponse;
    }
    const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
    if (reussi) appelsS = AAppels / duree.count();
    cpuClient = SecondesCpu(CLOCK_THREAD_CPUTIME_ID) - cpuDebut;
    curl_slist_free_all(entetes);
    curl_easy_cleanup(curl);
    fini = true;
  });
  while (!fini) ATourner();
  client.join();
  if (ACpu != nullptr) *ACpu = {cpuClient, SecondesCpu(CLOCK_PROCESS_CPUTIME_ID) - cpuProcessus - cpuClient};
  return appelsS;
}

// The port GestionUtilisateurs served over a base of N users (names, first
// names, logins, enciphered mail addresses), as the administration server
// serves it, and the request naming all of them under a super
// administrator's session.
class TBancGestionUtilisateurs {
 public:
  explicit TBancGestionUtilisateurs(int ANombre) {
    TNetBase* const netBase = FSessions.GestionBase->GetNetBase();
    CreerServicesBaseUtilisateurs(netBase->GetInterlocuteur()->GetServices(), FSessions.GestionBase->GetBase(), netBase,
                                  nullptr, nullptr);
    const int32_t super =
        FSessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
    TXiUtilisateur& utilisateurs = *FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    for (int i = 0; i < ANombre; ++i) {
      TypeUtilisateur utilisateur =
          TBaseUtilisateursDeTest::UtilisateurNomme(u"Nom" + Utf8VersString(std::to_string(i)), {FU_UtilisateurBase});
      utilisateur.Prenom = u"Prénom";
      utilisateur.Email = utilisateurs.ChiffrerChaineSensible(u"utilisateur" + Utf8VersString(std::to_string(i)) +
                                                              u"@exemple.fr");
      const uint32_t numero = utilisateurs.CreerArticle(utilisateur);
      FNumeros.push_back(numero);
      FIdents.push_back(utilisateurs.GetIdent(numero));
    }
    FSessions.GestionBase->Ouvrir();
    FSession = FSessions.Session(gsClientHttp, super);

    FParametres->AjouterPersistance(Creer<TPersistanceParametresApplicatif>(
        Utf8VersString((FDossier.Chemin() / "castellan.xcfg").string()), nullptr, u"1.0", NDS_Application));
    test::AjouterComposantsGestionUtilisateurs(FExtensions, FSessions, FSessions.GestionBase, FJournal, FMail,
                                               FParametres);
    for (const TypeServiceSoapControleur& service : ServicesSoapControleur())
      if (service.NomPort == u"GestionUtilisateurs") FServices.push_back(service);
    RecenserServicesSoap(FServices, {kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                     kOptionsInvocationServicesSoap},
                         FExtensions, FComposantsSoap);

    // The description the SOAP handler checks envelopes against: the port's
    // template with its fixed placeholders filled.
    const TInterfaceSoap* interface = RegistreInvocationSoap().Chercher(ISWGestionUtilisateurs::IID);
    String wsdl = Utf8VersString(GenererModeleWsdl(std::span(&interface, 1), RegistreTypesSoap()));
    wsdl = RemplacerTout(wsdl, kMarqueNomServiceWsdl, u"GestionUtilisateurs");
    wsdl = RemplacerTout(wsdl, kMarqueEspaceDeNomsWsdl, kEspaceDeNomsServicesSoap);
    wsdl = RemplacerTout(wsdl, kMarquePrefixeActionSoapWsdl, kPrefixeActionSoapServices);
    const std::string description = StringVersUtf8(wsdl);
    TFluxLectureOctets flux(reinterpret_cast<const uint8_t*>(description.data()),
                            static_cast<int64_t>(description.size()));
    FAiguilleur.SetTraitementParDefaut(
        GRH_Post, std::make_unique<TTraitementRequeteSoap>(
                      flux, FInvocateur,
                      Creer<TControleAccesSoapControleur>(FSessions.Gestion,
                                                          IPtr<IGestionBaseUtilisateurs>(FSessions.GestionBase),
                                                          kPrefixeActionSoapServices)));

    const std::string prefixe = "http://127.0.0.1:" + std::to_string(test::PortLibreDeTest()) + "/";
    platform::TConfigurationServeurHttp configuration((FDossier.Chemin() / "http").string());
    static_cast<void>(configuration.AjouterReservation(
        {prefixe, "D:(A;;GX;;;" + platform::SidUtilisateurLocal(::geteuid()) + ")"}));
    platform::TParametresServeurHttp parametres;
    parametres.DossierConfiguration = (FDossier.Chemin() / "http").string();
    const std::vector<uint32_t> threadsAvant = platform::ThreadsDuProcessusCourant();
    FServeur = Creer<TServeurConnexionHttp>(
        Utf8VersString(prefixe), &FAiguilleur, nullptr, nullptr,
        IPtr<IImpersonnalisationUtilisateur>(Creer<TImpersonnalisationUtilisateurConsoleHeb>(
            FSessions.Gestion, Utf8VersString((FDossier.Chemin() / "journaux").string()), nullptr)),
        nullptr, EnsembleVerbesHttp({kVerbeHttpGet, kVerbeHttpPost}), parametres);
    FServeur->SetRacine(Utf8VersString(kRacine));
    FServeur->SetActif(true);
    for (const uint32_t thread : platform::ThreadsDuProcessusCourant())
      if (std::find(threadsAvant.begin(), threadsAvant.end(), thread) == threadsAvant.end())
        FThreadsServeur.push_back(thread);
    FUrl = prefixe.substr(0, prefixe.size() - 1) + kRacine + "/GestionUtilisateurs";

    FRequete = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
               "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><s:GetInfosUtilisateurs xmlns:s=\"" +
               StringVersUtf8(kEspaceDeNomsServicesSoap) + "\"><s:AIdentsUtilisateur>";
    for (const uint32_t ident : FIdents) FRequete += "<s:item>" + std::to_string(ident) + "</s:item>";
    FRequete += "</s:AIdentsUtilisateur></s:GetInfosUtilisateurs></env:Body></env:Envelope>";
  }
  ~TBancGestionUtilisateurs() {
    FServeur->Fermer();
    FServeur = nullptr;
    LibererServicesSoap(FServices, FComposantsSoap);
  }
  TBancGestionUtilisateurs(const TBancGestionUtilisateurs&) = delete;
  TBancGestionUtilisateurs& operator=(const TBancGestionUtilisateurs&) = delete;

  const std::string& Url() const { return FUrl; }
  // The threads the server started (its I/O thread).
  const std::vector<uint32_t>& ThreadsServeur() const { return FThreadsServeur; }
  const std::string& Requete() const { return FRequete; }
  const std::filesystem::path Dossier() const { return FDossier.Chemin(); }
  // One wait of the application, its idle services running meanwhile.
  void Servir() { FAttente.Attente->Attendre(Creer<TConditionAttenteDelai>(20), 20); }
  std::vector<std::string> Entetes() const {
    return {"Content-Type: application/soap+xml; charset=utf-8; "
            "action=\"urn:SvcAdminControleur-PortGestionUtilisateurs#GetInfosUtilisateurs\"",
            "X-IdSessionAdministrateur: " + StringVersUtf8(FSession->GetIdSession().EnTexte())};
  }

  // AAppels dispatches of the request by the handler's run time, as the
  // handler makes them: the seconds of one, 0 when an answer differs from
  // AReponse.
  double MesurerInvocation(int AAppels, const std::string& AReponse) const {
    const String action = u"urn:SvcAdminControleur-PortGestionUtilisateurs#GetInfosUtilisateurs";
    const auto debut = std::chrono::steady_clock::now();
    for (int i = 0; i < AAppels; ++i) {
      TFluxLectureOctets requete(reinterpret_cast<const uint8_t*>(FRequete.data()),
                                 static_cast<int64_t>(FRequete.size()));
      TMemoryStream reponse;
      FInvocateur->Dispatcher(u"", action, requete, reponse);
      if (std::string_view(reinterpret_cast<const char*>(reponse.Memory()), static_cast<size_t>(reponse.GetSize())) !=
          AReponse)
        return 0;
    }
    const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
    return duree.count() / AAppels;
  }

  // The records read straight from the table, each mail address
  // deciphered: the characters read, so that nothing is left out.
  size_t LireTable() const {
    const TXiUtilisateur& utilisateurs = *FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    size_t caracteres = 0;
    for (const uint32_t numero : FNumeros) {
      const TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
      caracteres += utilisateur.Nom.size() + utilisateur.Prenom.size() +
                    utilisateurs.DechiffrerChaineSensible(utilisateur.Email).size();
    }
    return caracteres;
  }

 private:
  // The application's wait, which the user base's opening asks for.
  test::TAttenteServicesEnregistreeDeTest FAttente;
  TDossierTemporaireTest FDossier;
  test::TSessionsControleurDeTest FSessions;
  const IPtr<test::TJournalOperationsDeTest> FJournal = Creer<test::TJournalOperationsDeTest>();
  const IPtr<test::TGestionEnvoiMailDeTest> FMail = Creer<test::TGestionEnvoiMailDeTest>();
  const IPtr<TListePersistanceParametresApplicatif> FParametres = Creer<TListePersistanceParametresApplicatif>();
  TDictionnaireExtensions FExtensions;
  // The components of the services this fixture registers.
  TComposantsServicesSoap FComposantsSoap;
  std::vector<TypeServiceSoapControleur> FServices;
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
  IPtr<ISessionUtilisateur> FSession;
  // The SOAP handler's run time, set up by the handler.
  const IPtr<TInvocateurSoap> FInvocateur = Creer<TInvocateurSoap>();
  std::vector<uint32_t> FNumeros;
  std::vector<uint32_t> FIdents;
  std::vector<uint32_t> FThreadsServeur;
  std::string FUrl;
  std::string FRequete;
};

// A folder of the system's temporary folder that nginx's worker (another
// user when the bench runs as root) can read, removed with its content.
class TDossierNginx {
 public:
  TDossierNginx() {
    std::random_device alea;
    FChemin = std::filesystem::temp_directory_path() / ("ql-bench-soap-" + std::to_string(alea()));
    std::filesystem::create_directory(FChemin);
    std::filesystem::permissions(FChemin, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
  }
  ~TDossierNginx() {
    std::error_code ignore;
    std::filesystem::remove_all(FChemin, ignore);
  }
  TDossierNginx(const TDossierNginx&) = delete;
  TDossierNginx& operator=(const TDossierNginx&) = delete;
  const std::filesystem::path& Chemin() const { return FChemin; }

 private:
  std::filesystem::path FChemin;
};

// nginx, one worker, answering every POST of "/GestionUtilisateurs" with
// the bytes of AReponse (the static handler refuses POST: the refusal is
// turned into the file, served as to a GET), kept running while the
// measures of both servers alternate.
class TNginxServant {
 public:
  TNginxServant(const std::string& ARequete, const std::vector<std::string>& AEntetes,
                const std::string& AReponse) {
    std::ofstream(FDossier.Chemin() / "GestionUtilisateurs", std::ios::binary) << AReponse;
    std::filesystem::permissions(FDossier.Chemin() / "GestionUtilisateurs",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    const uint16_t port = test::PortLibreDeTest();
    const std::string journal = (FDossier.Chemin() / "erreurs.log").string();
    std::ofstream(FDossier.Chemin() / "nginx.conf")
        << "worker_processes 1;\ndaemon off;\npid " << (FDossier.Chemin() / "nginx.pid").string()
        << ";\nerror_log " << journal << ";\nevents {}\nhttp {\n  access_log off;\n"
        << "  client_body_buffer_size 1m;\n  keepalive_requests 100000;\n"
        << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << FDossier.Chemin().string()
        << ";\n    default_type application/soap+xml;\n    error_page 405 =200 $uri;\n  }\n}\n";
    FProcessus.emplace(kNginx, std::vector<std::string>{"nginx", "-c", (FDossier.Chemin() / "nginx.conf").string(),
                                                        "-p", FDossier.Chemin().string(), "-e", journal});
    FUrl = "http://127.0.0.1:" + std::to_string(port) + "/GestionUtilisateurs";
    // Ready once it answers.
    std::string essai;
    for (int i = 0; i < 100 && !FPret; ++i) {
      FPret = MesurerAppels(FUrl, ARequete, AEntetes, 1, essai, [] {}) > 0;
      if (!FPret) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~TNginxServant() { FProcessus->Tuer(); }
  TNginxServant(const TNginxServant&) = delete;
  TNginxServant& operator=(const TNginxServant&) = delete;

  bool Pret() const { return FPret; }
  // AAppels calls, as MesurerAppels.
  double Mesurer(const std::string& ARequete, const std::vector<std::string>& AEntetes, int AAppels,
                 std::string& AReponseNginx) const {
    return MesurerAppels(FUrl, ARequete, AEntetes, AAppels, AReponseNginx,
                         [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
  }

 private:
  TDossierNginx FDossier;
  std::optional<platform::TProcessusEnfant> FProcessus;
  std::string FUrl;
  bool FPret = false;
};

// The Python peer over the request and the answer given; its calls a
// second.
double MesurerPython(const TBancGestionUtilisateurs& ABanc, const std::string& AReponse,
                     std::string& AReponsePython) {
  const std::filesystem::path requete = ABanc.Dossier() / "requete.xml";
  const std::filesystem::path modele = ABanc.Dossier() / "reponse.xml";
  std::ofstream(requete, std::ios::binary) << ABanc.Requete();
  std::ofstream(modele, std::ios::binary) << AReponse;
  const std::filesystem::path script =
      std::filesystem::path(QL_DOSSIER_SOURCES) / "bench" / "pairs" / "serveur_soap_infos_utilisateurs.py";
  platform::TProcessusEnfant pair(kPython, {"python3", script.string(), requete.string(), modele.string()}, true);
  const std::optional<std::string> annonce = pair.LireLigne();
  if (!annonce || !annonce->starts_with("PORT ")) return 0;
  const std::string racinePair = "http://127.0.0.1:" + annonce->substr(5);
  const double pairS = MesurerAppels(racinePair + "/GestionUtilisateurs", ABanc.Requete(), ABanc.Entetes(), kAppels,
                                     AReponsePython,
                                     [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
  std::string fin;
  static_cast<void>(MesurerAppels(racinePair + "/fin", "", {}, 1, fin, [] {}));
  static_cast<void>(pair.Attendre());
  return pairS;
}

void GetInfosUtilisateursContreNginx(benchmark::State& AEtat) {
  if (::access(kPython, X_OK) != 0 || ::access(kNginx, X_OK) != 0)
    return AEtat.SkipWithError("python3 or nginx missing (scripts/installer-dependances.sh)");
  // Before the server's I/O thread and the peers start: they inherit it.
  mesure::EviterCoeurPair(kCoeurClient);
  TBancGestionUtilisateurs banc(static_cast<int>(AEtat.range(0)));
  // With two cores or more left for the servers, ours has its main thread
  // and its I/O thread each on a core of its own while it is measured: left
  // to the kernel, a thread woken by the other is often put on the other's
  // core, where the two take turns for tens of milliseconds after each
  // pause, as the first calls of a slice showed.
  const std::vector<int> coeursServeurs = mesure::CoeursPermis();
  const int coeurPrincipal = coeursServeurs.size() >= 2 ? coeursServeurs[0] : -1;
  if (coeurPrincipal >= 0)
    for (const uint32_t thread : banc.ThreadsServeur())
      mesure::TenirSurCoeur(coeursServeurs[1], static_cast<pid_t>(thread));
  for (auto _ : AEtat) {
    // Both servers are measured in slices that alternate, ours first, so
    // that a change of the machine's speed during the repetition weighs on
    // both alike; a rate is the calls of its slices over their time.
    std::string reponse;
    TCpuAppels cpu;
    double secondesNous = 0;
    double secondesNginx = 0;
    std::optional<TNginxServant> nginx;
    for (int tranche = 0; tranche < kTranches; ++tranche) {
      std::string premiere;
      TCpuAppels cpuTranche;
      double nous = 0;
      {
        const mesure::TSurCoeur principal(coeurPrincipal);
        nous = MesurerAppels(banc.Url(), banc.Requete(), banc.Entetes(), kAppels, premiere,
                             [&banc] { banc.Servir(); }, &cpuTranche);
      }
      if (nous <= 0) return AEtat.SkipWithError(("the port failed: " + premiere.substr(0, 500)).c_str());
      if (tranche == 0) {
        reponse = std::move(premiere);
        nginx.emplace(banc.Requete(), banc.Entetes(), reponse);
        if (!nginx->Pret()) return AEtat.SkipWithError("nginx did not start");
      } else if (premiere != reponse) {
        return AEtat.SkipWithError("the port answered other bytes in a later slice");
      }
      secondesNous += kAppels / nous;
      cpu.Client += cpuTranche.Client;
      cpu.Serveur += cpuTranche.Serveur;

      std::string reponseNginx;
      const double nginxS = nginx->Mesurer(banc.Requete(), banc.Entetes(), kAppels, reponseNginx);
      if (nginxS <= 0 || reponseNginx != reponse) return AEtat.SkipWithError("nginx failed or answered other bytes");
      secondesNginx += kAppels / nginxS;
    }
    nginx.reset();
    const double nous = kTranches * kAppels / secondesNous;
    const double nginxS = kTranches * kAppels / secondesNginx;

    if (const char* dossier = std::getenv("QL_BENCH_REPONSE_SOAP"))
      std::ofstream(std::filesystem::path(dossier) / ("reponse-" + std::to_string(AEtat.range(0)) + ".xml"),
                    std::ios::binary)
          << reponse;

    std::string reponsePython;
    const double pythonS = MesurerPython(banc, reponse, reponsePython);
    if (pythonS <= 0) return AEtat.SkipWithError(("the peer failed: " + reponsePython.substr(0, 500)).c_str());

    const auto debut = std::chrono::steady_clock::now();
    size_t lus = 0;
    for (int i = 0; i < kLecturesTable; ++i) lus += banc.LireTable();
    benchmark::DoNotOptimize(lus);
    const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
    const double tableS = kLecturesTable / duree.count();
    const double invocation = banc.MesurerInvocation(kAppels, reponse);
    if (invocation <= 0) return AEtat.SkipWithError("the run time alone answered other bytes");

    AEtat.counters["appels_s"] = nous;
    AEtat.counters["nginx_appels_s"] = nginxS;
    AEtat.counters["rapport"] = nous / nginxS;
    AEtat.counters["python_appels_s"] = pythonS;
    AEtat.counters["rapport_python"] = nous / pythonS;
    AEtat.counters["table_s"] = tableS;
    AEtat.counters["rapport_table"] = nous / tableS;
    AEtat.counters["invocation_ms"] = invocation * 1000;
    AEtat.counters["cpu_serveur_ms"] = cpu.Serveur * 1000 / (kTranches * kAppels);
    AEtat.counters["cpu_client_ms"] = cpu.Client * 1000 / (kTranches * kAppels);
    AEtat.counters["octets_reponse"] = static_cast<double>(reponse.size());
    AEtat.counters["python_octets_reponse"] = static_cast<double>(reponsePython.size());
  }
}
BENCHMARK(GetInfosUtilisateursContreNginx)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql::mesure_GestionUtilisateursSoap
