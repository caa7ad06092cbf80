// The transactional single-file store: a virtual file system whose contents
// live in the blocks of one main file. One thread, the writer, changes it in
// transactions; a commit places every changed content in whole chains of
// blocks and writes them to the recovery file; the store's persistence
// thread later applies the waiting commit to the main file, once no thread
// holds a write prohibition. Other threads, and in the server mode other
// processes, read the main file as last written (isolation level 1) under
// write prohibitions; the writer reads its own view (level 0): the main file,
// the waiting commit and the transaction in progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/monofichier/FichierMonoFichier.h"
#include "data/monofichier/InfoPartageMft.h"
#include "data/monofichier/SystemeFichiersVirtuel.h"
#include "framework/boucle/QLThread.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

QL_RESOURCESTRING(MonoFichierTransactionnel_RS_OperationInterditeThread, u"Opération interdite depuis ce thread.")
QL_RESOURCESTRING(MonoFichierTransactionnel_RS_AccesFichierEchoue, u"L'accès au fichier a échoué.")
QL_RESOURCESTRING(MonoFichierTransactionnel_RS_AutreServeur,
                  u"Un autre serveur utilise les mêmes informations de partage de fichier.")

// mftAutonome: the only process using the file; mftServeur: owns the file and
// shares it with clients of the same prefix; mftClient: reads the file of
// the server of its prefix; mftCommitsAPart: as mftAutonome, but waiting
// commits reach the main file only when it is reopened.
QL_ENUMERATION(TypeModeMft, mftAutonome, mftServeur, mftClient, mftCommitsAPart)

// The persistence state, from the most to the least telling: no persistence
// thread, a closing pending, the owner in error, write prohibitions held,
// idle, the persistence thread writing, reading forbidden with the file
// closed here. Its number outside the store is CodeEtatPersistanceMft's.
QL_ENUMERATION(TypeEtatPersistanceMft, epmSansThreadPersistance, epmFermetureEnAttente, epmEnErreur,
               epmInterdictionsEcriture, epmInactif, epmEcritureEnCours, epmFichierFerme)
// 253, 255, 254, 1, 0, 2, 3: the numbers GetEtatPersistance answers.
[[nodiscard]] int32_t CodeEtatPersistanceMft(TypeEtatPersistanceMft AEtat);

// The store's clock and delays; tests shorten them instead of sleeping.
struct TOptionsMonoFichierMft {
  IPtr<IHorlogeTicks> Horloge;         // nil: the system's tick count
  int32_t AttentePersistanceMs = 30000;  // the persistence thread's wait
  int32_t AttenteLectureMs = 3000;       // a round of waiting for reading
  // Where a recovery file set aside at the opening is reported; nil: a
  // journal named after the running program.
  std::shared_ptr<TEventLogger> JournalEvenements;
  // false: no flush to the disk at all, so that a commit survives the
  // process's death but not the machine's. For benchmarks that measure the
  // store against a peer whose flushes are off too; never in a product.
  bool SynchroniserDisque = true;
};

// A command that the persistence thread runs: true when done (dropped),
// false to stay queued; it may set AArreter to stop the thread.
struct ICommandePersistanceMFT : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{CB228E9E-8406-4B5C-B33C-9A91BB9CAB6D}");
  virtual bool Executer(bool& AArreter) = 0;
};

class TMonoFichierTransactionnel;

class TCommandeArretThreadPersistanceMft : public TImplemente<TObjetInterfacable, ICommandePersistanceMFT> {
  QL_CLASSE(TCommandeArretThreadPersistanceMft, TObjetInterfacable)

 public:
  TCommandeArretThreadPersistanceMft() : TImplemente(true) {}
  bool Executer(bool& AArreter) override;
};

// A backup copy of the main file; with FApresEcriture, once no commit waits.
class TCommandeSauvegardeMft : public TImplemente<TObjetInterfacable, ICommandePersistanceMFT> {
  QL_CLASSE(TCommandeSauvegardeMft, TObjetInterfacable)

 public:
  TCommandeSauvegardeMft(TMonoFichierTransactionnel& AMonoFichier, std::string ANomFichierSauvegarde, bool AApresEcriture);
  bool Executer(bool& AArreter) override;

 private:
  TMonoFichierTransactionnel& FMonoFichier;
  std::string FNomFichierSauvegarde;
  bool FApresEcriture;
};

class TThreadPersistanceMft : public TQLThread {
 public:
  explicit TThreadPersistanceMft(TMonoFichierTransactionnel& AMonoFichier);
  ~TThreadPersistanceMft() override;

 protected:
  void Execute() override;

 private:
  TMonoFichierTransactionnel& FMonoFichier;
};

class TMonoFichierTransactionnel : public TSystemeFichiersVirtuel {
 public:
  // Every mode but mftClient opens (or creates) the main file through the
  // persistence thread, which applies a recovery file left there, and makes
  // the calling thread the writer. A client fails when no server of its
  // prefix exists. ADelaiDechargement: minutes without activity after which
  // the main file is closed (0: never).
  TMonoFichierTransactionnel(TypeModeMft AMode, const std::string& APrefixePartage, const std::string& ANomFichier,
                             int32_t ADelaiDechargement, TOptionsMonoFichierMft AOptions = {});
  // Stops the persistence thread; a waiting commit stays in its recovery
  // file, which the next opening applies.
  ~TMonoFichierTransactionnel() override;

  // 0 for the writer thread, 1 for any other.
  int32_t GetNiveauIsolation() override;
  TBytesSfv LireContenu(int32_t AIdent, int32_t ANiveauIsolation) override;
  // Only the blocks holding that part are read (or copied from a waiting write).
  TBytesSfv LirePartieContenu(int32_t AIdent, int32_t ANiveauIsolation, int64_t ADebut, int64_t AOctets,
                              int64_t& ATaille) override;
  void EcrireContenu(int32_t AIdent, int32_t ANiveauIsolation, std::span<const uint8_t> AContenu) override;
  // Encoded straight into the content's blocks.
  void EcrireContenuEncode(int32_t AIdent, int32_t ANiveauIsolation, int64_t AOctets,
                           const std::function<void(uint8_t*)>& AEcrire) override;
  int32_t GetRevision(int32_t AIdent, int32_t ANiveauIsolation) override;
  int32_t NouvelIdent(int32_t ANiveauIsolation) override;

  // Writer thread only. A transaction that only read commits nothing.
  void Commit();
  void Rollback();

  // Write prohibitions, counted per thread and nestable: while any is held
  // (in any process) the main file is not written. Taking one waits while
  // reading is forbidden, in rounds that notice a dead persistence thread;
  // with AAttendre false it answers false at once then, leaving a request
  // for the file. Raises "L'accès au fichier a échoué." while the owner of
  // the file is in error. A client whose server died while changing the file
  // gets its prohibition, but its reads raise "L'accès au fichier a échoué."
  // until a server has loaded the file again.
  bool InterdireEcriture(bool AAttendre);
  void AutoriserEcriture();
  bool GetEcritureInterdite();
  [[nodiscard]] TypeEtatPersistanceMft EtatPersistance();
  // Its number: CodeEtatPersistanceMft(EtatPersistance()).
  int32_t GetEtatPersistance();
  // For the persistence thread: forbids reading when no thread holds a
  // write prohibition (and, with ASiPasEnErreur, the owner is not in error).
  bool TryInterdireLecture(bool ASiPasEnErreur);
  void AutoriserLecture();
  // Drops the prohibitions of threads that ended while holding them.
  void PurgerInterdictionsThreadsMorts();

  int32_t GetNbBlocs();
  // Callers hold a write prohibition.
  int32_t VerifierEmpreintes();
  void PurgerFichiersRecup(int32_t AAgeMax);
  // A byte-for-byte copy of the main file; AAsynchrone: queued for the
  // persistence thread (after the waiting commit is applied when
  // AApresEcriture); at once, AApresEcriture: the copy holds the waiting
  // commit, as the main file will. Refused in mftCommitsAPart.
  void Sauvegarder(const std::string& ANomFichierSauvegarde, bool AAsynchrone, bool AApresEcriture);

  // Tests: run by the persistence thread once it has written a commit to the
  // main file, before it publishes the file's new state.
  void SetSurCommitEcrit(std::function<void()> ASurCommitEcrit);

  void AjouterCommande(IPtr<ICommandePersistanceMFT> ACommande);
  // Runs the queued commands; true when all were done.
  bool ExecuterCommandes(bool& AArreter);

 private:
  friend class TThreadPersistanceMft;
  friend class TCommandeSauvegardeMft;
  class TPriseAccesInfoPartage;

  bool EstThreadEcrivain() const;
  void VerifierThreadEcrivain() const QL_AFFIRME(FRoleEcrivain);
  void InitialiserVueEcrivain() QL_EXIGE(FRoleEcrivain) QL_EXCLUT(FSectionCritique);
  void ActualiserVueEcrivain() QL_EXIGE(FRoleEcrivain, FSectionCritique);
  void AbandonnerVueEcrivain() QL_EXIGE(FRoleEcrivain);
  TypeGroupeBlocsMft* ChercherGroupe(int32_t AIdent) QL_EXIGE(FRoleEcrivain);
  int32_t ElementVue(int32_t AIdent) const QL_EXIGE(FRoleEcrivain);
  // The waiting commit's revision, read by the writer without the lock.
  int32_t RevisionEnAttenteEcrivain() const QL_EXIGE(FRoleEcrivain);
  void VerifierEnteteCharge() const QL_EXIGE(FSectionCritique);
  void ValiderSousVerrou() QL_EXIGE(FRoleEcrivain, FSectionCritique);

  // Under the lock of the sharing information.
  void AjouterInterdictionEcriture(uint32_t AThread) QL_EXIGE(FVerrouInfoPartage);
  void RetirerInterdictionEcriture(uint32_t AThread) QL_EXIGE(FVerrouInfoPartage);
  void PurgerInterdictionsSousVerrou() QL_EXIGE(FVerrouInfoPartage);
  void SignalerEcritureAutorisee() QL_EXIGE(FVerrouInfoPartage);
  void AutoriserLectureSousVerrou() QL_EXIGE(FVerrouInfoPartage);
  void PublierEtatFichierSousVerrou() QL_EXIGE(FSectionCritique, FVerrouInfoPartage);
  void RetirerEtatFichierSousVerrou() QL_EXIGE(FVerrouInfoPartage);
  // A read or write of the main file failed.
  void SignalerErreurAcces();

  // The persistence thread.
  void ExecuterThreadPersistance(TThreadPersistanceMft& AThread);
  void AppliquerCommitEnAttente();
  void RouvrirFichierPrincipal();
  bool CommitEnAttente();
  void SauvegarderDepuisThreadPersistance(const std::string& ANomFichierSauvegarde);
  int64_t Maintenant() { return FHorloge->GetTickCountMs(); }

  TOptionsMonoFichierMft FOptions;
  IPtr<IHorlogeTicks> FHorloge;
  IPtr<IInfoPartageMft> FInfoPartage;
  std::unique_ptr<platform::TMutexPartage> FAccesInfoPartage;
  // Held with FAccesInfoPartage, by TPriseAccesInfoPartage only.
  platform::TVerrouSymbolique FVerrouInfoPartage;
  std::unique_ptr<platform::TEvenementPartage> FEvtAutoriserEcriture;
  std::unique_ptr<platform::TEvenementPartage> FEvtAutoriserLecture;
  std::unique_ptr<platform::TEvenementPartage> FEvtLectureDemandee;
  // Over the main file, its state and FNbInterdictionsEcriture; taken
  // before the lock of the sharing information when both are held.
  platform::TMutex FSectionCritique;
  int32_t FNbInterdictionsEcriture QL_GARDE_PAR(FSectionCritique) = 0;  // this process's
  // The thread that made the store, which alone changes it.
  platform::TRoleThread FRoleEcrivain;
  uint32_t FIdThreadEcrivain = 0;
  std::unique_ptr<TFichierMonoFichier> FFichier QL_POINTE_GARDE_PAR(FSectionCritique);
  bool FCommitsAPart = false;
  int32_t FDelaiDechargement = 0;
  bool FFermetureFileMappingEnAttente QL_GARDE_PAR(FVerrouInfoPartage) = false;
  // Counts the changes of the file state (applied commits): the writer's
  // view is rebuilt when it was made from an older one.
  std::atomic<uint64_t> FGenerationEtat{0};
  // A commit waits to be applied (set by Commit, cleared once applied).
  std::atomic<bool> FCommitEnAttente{false};
  std::function<void()> FSurCommitEcrit QL_GARDE_PAR(FSectionCritique);
  // The writer's view.
  bool FVueInitialisee QL_GARDE_PAR(FRoleEcrivain) = false;
  uint64_t FGenerationVue QL_GARDE_PAR(FRoleEcrivain) = 0;
  int32_t FRevisionVue QL_GARDE_PAR(FRoleEcrivain) = 0;
  // Identifier -> position of its chain in the main file, -1 when its content
  // is in one of the writer's groups, 0 (or absent) when it has none. A map:
  // identifiers read from the file are not bounded by its size.
  std::unordered_map<int32_t, int32_t> FIndexVue QL_GARDE_PAR(FRoleEcrivain);
  // ggbAjout, sorted by Ident.
  std::vector<TypeGroupeBlocsMft> FGroupesBlocsAEcrire QL_GARDE_PAR(FRoleEcrivain);
  // The persistence thread's commands.
  platform::TMutex FSectionCritiqueCommandes;
  std::vector<IPtr<ICommandePersistanceMFT>> FCommandesPersistance QL_GARDE_PAR(FSectionCritiqueCommandes);
  std::unique_ptr<platform::TEvenementPartage> FEvtNouvelleCommande;
  TThreadPossede<TThreadPersistanceMft> FThreadPersistance;  // last: stopped first
};

}  // namespace ql
