// The sent-mail outbox (TServiceGestionBoiteEnvoiEMail, called in process)
// recording 1,000 mails of 20 KB in calls of 50 into a base on its
// single-file store, then reading them back (the list, then each content,
// the content-key check of each body included), against python3 doing the
// body work alone on the same bodies with zlib and python3-cryptography
// (peer bench/pairs/corps_bbee.py, run once a benchmark in the same run):
// counters ours_ns, python_ns and rapport (ours / python's; the goal is at
// most 2). The store's flushes to the disk are off, the peer writing no file.
// Run pinned: taskset -c 7 BoiteEnvoiBBEEBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "controller/messagerie/bbee/GestionUtilisateurConnecteBBEE.h"
#include "controller/messagerie/bbee/ServiceAuthentificationBBEE.h"
#include "controller/messagerie/bbee/ServiceGestionBoiteEnvoiBBEE.h"
#include "data/monofichier/MonoFichierTransactionnel.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/messagerie/bbee/BaseServicesBBEEDeTest.h"

namespace ql::mesure_BoiteEnvoiBBEE {
namespace {

constexpr char kPython[] = "/usr/bin/python3";
constexpr int kNombreEmails = 1000;
constexpr int kEmailsParAppel = 50;
constexpr size_t kTailleCorps = 20 * 1024;

// The bodies: ASCII text of kTailleCorps bytes each, every one different.
const std::vector<std::string>& CorpsBench() {
  static const std::vector<std::string> corps = [] {
    std::vector<std::string> liste;
    for (int i = 0; i < kNombreEmails; ++i) {
      std::string s = "Subject: Compte rendu " + std::to_string(i) + "\r\n\r\n";
      for (int ligne = 0; s.size() < kTailleCorps; ++ligne)
        s += "Ligne " + std::to_string(ligne * 7919 % 10007) + " du conseil de classe, eleve " +
             std::to_string((i * 31 + ligne) % 997) + " : moyenne " + std::to_string((i + ligne) % 20) + ".\r\n";
      s.resize(kTailleCorps);
      liste.push_back(std::move(s));
    }
    return liste;
  }();
  return corps;
}

class TRappelAdresse : public TImplemente<TObjetInterfacable, ICallbackAjoutAdresse> {
 public:
  TRappelAdresse() : TImplemente(true) {}
  void SurErreur(const String&) override {}
  void SurAjoutAdresse(TypeJetonLoginBBEE AJeton) override { Jeton = AJeton; }
  TypeJetonLoginBBEE Jeton = 0;
};

// The store's options without flushes to the disk.
TOptionsMonoFichierMft SansSynchro() {
  TOptionsMonoFichierMft options;
  options.SynchroniserDisque = false;
  return options;
}

// A base on its store with a connected sender and its outbox.
struct TBancBoiteEnvoi {
  TBancBoiteEnvoi() {
    Base.NetBase->SetMonoFichier(&Stockage);
    Base.Base->GetDictionnaireExtensions().AjouterExtension(IGestionUtilisateurConnecteBBEE::IID, Connecte);
    const IPtr<TServiceAuthentification> authentification =
        CreerService<TServiceAuthentification>(Base.Services, Base.Base);
    Boite = CreerService<TServiceGestionBoiteEnvoiEMail>(Base.Services, Base.NetBase.Get());
    const IPtr<TRappelAdresse> rappel = Creer<TRappelAdresse>();
    authentification->AjouterAdresseAsync(TypeLoginOffusque(u"moi@exemple.fr"), TypeMotDePasseOffusque(u"Clé"),
                                          TypeLoginOffusque(u"Ville ?"), TypeMotDePasseOffusque(u"Brest"), false,
                                          TypeLoginOffusque(u"dupont"), IPtr<ICallbackAjoutAdresse>(rappel));
    Connecte->SetJeton(rappel->Jeton);
  }
  ~TBancBoiteEnvoi() {
    Boite = nullptr;
    Base.Services->Vider();
    Base.NetBase->SetMonoFichier(nullptr);
  }

  TDossierTemporaireTest Dossier;
  TMonoFichierTransactionnel Stockage{mftAutonome, "", (Dossier.Chemin() / "emails.bee").string(), 0, SansSynchro()};
  test::TBaseServicesBBEE Base;
  IPtr<TGestionUtilisateurConnecteBBEE> Connecte = Creer<TGestionUtilisateurConnecteBBEE>(Base.Base, Base.Jetons);
  IPtr<TServiceGestionBoiteEnvoiEMail> Boite;
};

// Python's nanoseconds for the body work of the whole run; 0 when it fails.
double NanosecondesPython() {
  const std::string script = (std::filesystem::path(QL_DOSSIER_SOURCES) / "bench" / "pairs" / "corps_bbee.py").string();
  platform::TProcessusEnfant python(kPython, {"python3", script, std::to_string(kNombreEmails),
                                              std::to_string(kTailleCorps)});
  for (const std::string& corps : CorpsBench()) python.EcrireEntree(corps);
  python.FermerEntree();
  const std::optional<std::string> duree = python.LireLigne();
  while (python.LireLigne()) {
  }
  if (python.Attendre() != 0 || !duree) return 0;
  return std::stod(*duree);
}

void EnregistrerEtRelireContrePython(benchmark::State& AEtat) {
  if (::access(kPython, X_OK) != 0) return AEtat.SkipWithError("python3 missing");
  std::vector<TypeCourriersSmtp> appels;
  for (int i = 0; i < kNombreEmails; ++i) {
    if (i % kEmailsParAppel == 0) appels.emplace_back();
    TypeDestinatairesEMail destinataires;
    destinataires[gdeDirect] = {{u"Anne", u"anne@exemple.fr"}};
    String messageId(u"<");
    messageId += Utf8VersString(std::to_string(i));
    messageId += u"@exemple.fr>";
    appels.back().push_back(TypeCourrierSmtp::Create(messageId, {u"Moi", u"moi@exemple.fr"}, destinataires,
                                                     u"Compte rendu", false,
                                                     Utf8VersString(CorpsBench()[static_cast<size_t>(i)]), u""));
  }
  double total = 0;
  int64_t tours = 0;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    {
      TBancBoiteEnvoi banc;
      AEtat.ResumeTiming();
      const auto debut = std::chrono::steady_clock::now();
      for (const TypeCourriersSmtp& appel : appels) banc.Boite->AjouterEmails(appel);
      size_t octets = 0;
      for (const String& messageId : banc.Boite->DemanderListeEmails())
        octets += banc.Boite->DemanderContenuCourrierEnvoye(messageId).Contenu.size();
      const std::chrono::duration<double, std::nano> duree = std::chrono::steady_clock::now() - debut;
      AEtat.PauseTiming();
      if (octets != kNombreEmails * kTailleCorps) return AEtat.SkipWithError("the mails did not come back whole");
      total += duree.count();
      ++tours;
    }
    AEtat.ResumeTiming();
  }
  const double python = NanosecondesPython();
  if (python <= 0) return AEtat.SkipWithError("the python peer failed");
  const double nous = total / static_cast<double>(tours);
  AEtat.counters["ours_ns"] = nous;
  AEtat.counters["python_ns"] = python;
  AEtat.counters["rapport"] = nous / python;
}
BENCHMARK(EnregistrerEtRelireContrePython)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace ql::mesure_BoiteEnvoiBBEE
