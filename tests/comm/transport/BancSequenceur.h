// A channel sequencer run on a thread of its own, as the communication thread
// runs it, with a subscriber that records every notification; and a raw peer
// over the platform's channels, driven by the test's thread, that writes and
// reads bytes as they are (TPairBrut). Also: a TCP attach point on 127.0.0.1
// (ServeurTcpLocal), a pipe server attach point (ServeurTube), and a pipe
// folder and name of the test's own (TTubeDeTest: QL_EXECUTION in a
// temporary folder, which child roles inherit).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comm/transport/PointDAttacheSockets.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "comm/transport/SequenceurCommunication.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/boucle/BoucleEvenements.h"
#include "platform/reseau/CanauxOverlapped.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test {

enum class GenreNotification { Activation, Desactivation, Ouverture, Fermeture, Envoi, Reception, Erreur, Trace };

struct TNotification {
  GenreNotification Genre;
  uint64_t Canal = kCanalAucun;
  String Texte;
  int32_t Nombre = 0;  // exchange number or gravity
  std::vector<uint8_t> Donnees;
};

class TAbonneEnregistreur : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  TAbonneEnregistreur() : TImplemente(true) {}

  void TraiterActivation() override { Ajouter(GenreNotification::Activation); }
  void TraiterDesactivation() override { Ajouter(GenreNotification::Desactivation); }
  void TraiterOuvertureCanal(uint64_t ACanal, const String& ANom) override {
    Ajouter(GenreNotification::Ouverture, ACanal, ANom);
  }
  void TraiterFermetureCanal(uint64_t ACanal) override { Ajouter(GenreNotification::Fermeture, ACanal); }
  void TraiterEnvoiDonnees(uint64_t ACanal, int32_t AId) override {
    Ajouter(GenreNotification::Envoi, ACanal, {}, AId);
  }
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    Ajouter(GenreNotification::Reception, ACanal, {}, 0, std::move(ADonnees));
    ADonnees.clear();
  }
  void TraiterErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite) override {
    Ajouter(GenreNotification::Erreur, ACanal, AMessage, AGravite);
  }
  void TraiterTrace(const String& ATrace) override { Ajouter(GenreNotification::Trace, kCanalAucun, ATrace); }

  std::vector<TNotification> Notifications() const {
    std::lock_guard verrou(FVerrou);
    return FNotifications;
  }
  std::vector<TNotification> DeGenre(GenreNotification AGenre) const {
    std::vector<TNotification> resultat;
    for (TNotification& n : Notifications())
      if (n.Genre == AGenre) resultat.push_back(std::move(n));
    return resultat;
  }
  // Waits (5 s at most) until at least ANombre notifications of the kind
  // arrived.
  bool Attendre(GenreNotification AGenre, size_t ANombre = 1) const {
    std::unique_lock verrou(FVerrou);
    return FCondition.wait_for(verrou, std::chrono::seconds(5), [&] {
      size_t nombre = 0;
      for (const TNotification& n : FNotifications) nombre += n.Genre == AGenre;
      return nombre >= ANombre;
    });
  }

 private:
  void Ajouter(GenreNotification AGenre, uint64_t ACanal = kCanalAucun, const String& ATexte = {},
               int32_t ANombre = 0, std::vector<uint8_t> ADonnees = {}) {
    {
      std::lock_guard verrou(FVerrou);
      FNotifications.push_back(TNotification{AGenre, ACanal, ATexte, ANombre, std::move(ADonnees)});
    }
    FCondition.notify_all();
  }

  mutable std::mutex FVerrou;
  mutable std::condition_variable FCondition;
  std::vector<TNotification> FNotifications;
};

// A sequencer whose command block runs work posted by the test.
class TSequenceurDeTest : public TSequenceurCommunication {
 public:
  TSequenceurDeTest(IPtr<IPointDAttacheCanauxCommunication> APointDAttache, IPtr<IAbonneCommunication> AAbonne,
                    bool AEncapsuler)
      : TSequenceurCommunication(std::move(APointDAttache), std::move(AAbonne), AEncapsuler) {
    SetParamCommandes(std::make_unique<TParamCommandes>(*this));
  }

  // From the test's thread: runs AAction on the sequencer's thread and waits
  // for it; false when the loop had ended.
  bool Executer(std::function<void(TSequenceurCommunication&)> AAction) {
    auto promesse = std::make_shared<std::promise<void>>();
    std::future<void> fait = promesse->get_future();
    {
      std::lock_guard verrou(FVerrou);
      FActions.push_back([this, AAction, promesse] {
        AAction(*this);
        promesse->set_value();
      });
    }
    SignalerCommandes();
    return fait.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  }

 private:
  class TParamCommandes : public TParamOperationOverlapped {
   public:
    explicit TParamCommandes(TSequenceurDeTest& ASequenceur) : FSequenceur(ASequenceur) {}
    void Terminer(int32_t ACode, uint32_t) override {
      if (ACode != platform::ERROR_SUCCESS) return;
      std::vector<std::function<void()>> actions;
      {
        std::lock_guard verrou(FSequenceur.FVerrou);
        actions.swap(FSequenceur.FActions);
      }
      for (auto& action : actions) action();
    }

   private:
    TSequenceurDeTest& FSequenceur;
  };

  std::mutex FVerrou;
  std::vector<std::function<void()>> FActions;
};

// A TCP server attach point on 127.0.0.1, on a port of the system's choice.
inline IPtr<TPointDAttacheServeurSockets> ServeurTcpLocal() {
  return Creer<TPointDAttacheServeurSockets>(*platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, "127.0.0.1:0"),
                                             IPtr<IFiltreSockets>(), 2147483647);
}

// A pipe server attach point as the programs make theirs: first instance,
// any number of instances, open to the group.
inline IPtr<IPointDAttacheCanauxCommunication> ServeurTube(const std::string& ANom, uint32_t AModeDonnees = 0) {
  return Creer<TPointDAttacheServeurTubesNommes>(
      Utf8VersString(ANom), kPipeAccessDuplex | kFileFlagOverlapped | kFileFlagFirstPipeInstance, AModeDonnees,
      kPipeUnlimitedInstances, 65536, 65536, 50, u"D:(D;;GA;;;NU)(A;;GA;;;WD)");
}

// A pipe folder of the test's own (QL_EXECUTION in a temporary folder, which
// the roles started meanwhile inherit) and a pipe name no other test uses.
class TTubeDeTest {
 public:
  const std::string Nom = NouveauNom();

 private:
  static std::string NouveauNom() {
    static std::atomic<int> compteur{0};
    return "\\\\.\\pipe\\Quorlane\\Essai\\" + std::to_string(platform::IdentifiantProcessusCourant()) + "\\" +
           std::to_string(++compteur);
  }

  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FVariableExecution{"QL_EXECUTION", FDossier.Chemin().c_str()};
};

// The sequencer of an attach point, running on its own thread from
// construction to Arreter (or the end of the object).
class TBancSequenceur {
 public:
  TBancSequenceur(IPtr<IPointDAttacheCanauxCommunication> APointDAttache, bool AEncapsuler = true)
      : Abonne(Creer<TAbonneEnregistreur>()),
        Sequenceur(std::make_unique<TSequenceurDeTest>(APointDAttache, Abonne, AEncapsuler)) {
    FThread = std::thread([this] {
      try {
        Sequenceur->Initialiser();
        Sequenceur->Boucler();
        Sequenceur->Finaliser();
      } catch (const std::exception& e) {
        FErreur = e.what();
      }
      FFini = true;
    });
  }
  ~TBancSequenceur() { Arreter(); }
  TBancSequenceur(const TBancSequenceur&) = delete;
  TBancSequenceur& operator=(const TBancSequenceur&) = delete;

  bool Executer(std::function<void(TSequenceurCommunication&)> AAction) {
    return Sequenceur->Executer(std::move(AAction));
  }

  // Stops with forcing and waits for the end of the thread.
  void Arreter() {
    if (!FThread.joinable()) return;
    if (!FFini) Sequenceur->Executer([](TSequenceurCommunication& ASequenceur) { ASequenceur.DemanderArret(true); });
    FThread.join();
  }
  // Waits for the end of a loop that ends by itself.
  void AttendreFin() {
    if (FThread.joinable()) FThread.join();
  }

  // The first channel opened (waits for it).
  uint64_t PremierCanal() const {
    if (!Abonne->Attendre(GenreNotification::Ouverture)) return kCanalAucun;
    return Abonne->DeGenre(GenreNotification::Ouverture).front().Canal;
  }

  // The sizes of the reads pending (on the sequencer's thread).
  std::vector<size_t> TaillesLecturesEnCours() {
    std::vector<size_t> tailles;
    Executer([&](TSequenceurCommunication& ASequenceur) {
      for (TParamOperationOverlapped* param : ASequenceur.ListerParamOperations())
        if (auto* lecture = dynamic_cast<TParamReadFile*>(param)) tailles.push_back(lecture->FTampon.size());
    });
    return tailles;
  }

  size_t NombreOuverturesEnCours() {
    size_t nombre = 0;
    Executer([&](TSequenceurCommunication& ASequenceur) {
      for (TParamOperationOverlapped* param : ASequenceur.ListerParamOperations())
        nombre += dynamic_cast<TParamOuvertureCanal*>(param) != nullptr;
    });
    return nombre;
  }

  const std::string& Erreur() const { return FErreur; }

  IPtr<TAbonneEnregistreur> Abonne;
  std::unique_ptr<TSequenceurDeTest> Sequenceur;

 private:
  std::thread FThread;
  std::atomic<bool> FFini{false};
  std::string FErreur;
};

// A peer that reads and writes raw bytes over a platform channel, on the
// test's own thread and loop.
class TPairBrut {
 public:
  TPairBrut() = default;
  ~TPairBrut() { Fermer(); }

  int32_t ConnecterTube(const std::string& ANom, platform::ModeTube AMode = platform::ModeTube::Octets) {
    return platform::ConnecterTube(FBoucle, ANom, AMode, FCanal);
  }
  int32_t ConnecterTcp(const platform::TAdresseSocket& AAdresse) {
    platform::TAdresseSocket locale =
        platform::AdresseDepuisOctets(std::vector<uint8_t>(platform::FamilleAdresse(AAdresse) == platform::kFamilleIPv6 ? 16 : 4, 0), 0);
    std::optional<int32_t> fin;
    const int32_t code = platform::ConnecterTcp(FBoucle, locale, AAdresse, FCanal,
                                                [&](int32_t ACode, uint32_t) { fin = ACode; });
    if (code != platform::ERROR_IO_PENDING) return code;
    Pomper([&] { return fin.has_value(); });
    return fin.value_or(platform::WAIT_TIMEOUT);
  }

  int32_t Ecrire(const std::vector<uint8_t>& AOctets) {
    std::optional<int32_t> fin;
    const int32_t code = platform::EcrireCanal(FBoucle, FCanal, AOctets.data(), static_cast<uint32_t>(AOctets.size()),
                                               [&](int32_t ACode, uint32_t) { fin = ACode; });
    if (code != platform::ERROR_IO_PENDING) return code;
    Pomper([&] { return fin.has_value(); });
    return fin.value_or(platform::WAIT_TIMEOUT);
  }

  // Reads up to ATaille bytes; nothing on a failure or after 5 s.
  std::optional<std::vector<uint8_t>> Lire(uint32_t ATaille) {
    std::vector<uint8_t> tampon(ATaille);
    std::optional<int32_t> fin;
    uint32_t lus = 0;
    const int32_t code = platform::LireCanal(FBoucle, FCanal, tampon.data(), ATaille, [&](int32_t ACode, uint32_t AN) {
      fin = ACode;
      lus = AN;
    });
    if (code != platform::ERROR_IO_PENDING) return std::nullopt;
    Pomper([&] { return fin.has_value(); });
    if (!fin) {
      static_cast<void>(platform::AnnulerESCanal(FBoucle, FCanal));  // the wait below ends the read either way
      Pomper([&] { return fin.has_value(); });
      return std::nullopt;
    }
    if (*fin != platform::ERROR_SUCCESS && *fin != platform::ERROR_MORE_DATA) return std::nullopt;
    tampon.resize(lus);
    return tampon;
  }

  void Fermer() {
    if (FCanal == platform::kAucunCanal) return;
    static_cast<void>(platform::FermerHandleCanal(FBoucle, FCanal));  // best effort: the bench forgets the channel
    FCanal = platform::kAucunCanal;
    FBoucle.ExecuterPrets();
  }

  platform::TBoucleEvenements& Boucle() { return FBoucle; }
  platform::THandleCanal Canal() const { return FCanal; }

 private:
  template <typename F>
  void Pomper(F AFini) {
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!AFini() && std::chrono::steady_clock::now() < echeance) FBoucle.ExecuterPendant(50);
  }

  platform::TBoucleEvenements FBoucle;
  platform::THandleCanal FCanal = platform::kAucunCanal;
};

}  // namespace ql::test
