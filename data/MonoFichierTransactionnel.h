// The transactional single-file store: a virtual file system whose contents
// live in the blocks of one main file. One thread, the writer, changes it in
// transactions; a commit places every changed content in whole chains of
// blocks and writes them to the recovery file, from which the waiting commit
// is later applied to the main file. Other threads read the main file as last
// written (isolation level 1); the writer reads its own view (level 0): the
// main file, the waiting commit and the transaction in progress.
#pragma once

#include <cstdint>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/FichierMonoFichier.h"
#include "data/SystemeFichiersVirtuel.h"

namespace ql {

QL_RESOURCESTRING(MonoFichierTransactionnel_RS_OperationInterditeThread, u"Opération interdite depuis ce thread.")
QL_RESOURCESTRING(MonoFichierTransactionnel_RS_ModeNonDisponible, u"Mode de partage non disponible.")

QL_ENUMERATION(TypeModeMft, mftAutonome, mftServeur, mftClient, mftCommitsAPart)

// One thread and the write prohibitions it holds (at least 1).
struct TypeInterdictionsThreadMft {
  uint32_t IdThread = 0;
  int32_t NbInterdictions = 0;
};

class TMonoFichierTransactionnel : public TSystemeFichiersVirtuel {
 public:
  // Opens (or creates) the main file, applying a recovery file left there.
  // The calling thread becomes the writer. Only mftAutonome is available
  // here; the other modes raise "Mode de partage non disponible.".
  TMonoFichierTransactionnel(TypeModeMft AMode, const std::string& APrefixePartage, const std::string& ANomFichier,
                             int32_t ADelaiDechargement);
  ~TMonoFichierTransactionnel() override;

  // 0 for the writer thread, 1 for any other.
  int32_t GetNiveauIsolation() override;
  TBytesSfv LireContenu(int32_t AIdent, int32_t ANiveauIsolation) override;
  void EcrireContenu(int32_t AIdent, int32_t ANiveauIsolation, std::span<const uint8_t> AContenu) override;
  int32_t GetRevision(int32_t AIdent, int32_t ANiveauIsolation) override;
  int32_t NouvelIdent(int32_t ANiveauIsolation) override;

  // Writer thread only. A transaction that only read commits nothing.
  void Commit();
  void Rollback();
  // Applies the waiting commit to the main file. Writer thread only, between
  // transactions: answers false, applying nothing, while the transaction in
  // progress holds changes or any thread holds a write prohibition.
  bool AppliquerCommitEnAttente();

  // Write prohibitions, counted per thread and nestable: while any is held
  // the main file is not written. Taking one waits while reading is
  // forbidden; with AAttendre false it answers false at once then, leaving a
  // request for the file.
  bool InterdireEcriture(bool AAttendre);
  void AutoriserEcriture();
  bool GetEcritureInterdite();
  // Forbids reading when no thread holds a write prohibition.
  bool TryInterdireLecture();
  void AutoriserLecture();
  // Drops the prohibitions of threads that ended while holding them.
  void PurgerInterdictionsThreadsMorts();
  // Whether a reader asked for the file since the last call.
  bool ConsommerLectureDemandee();

  int32_t GetNbBlocs();
  int32_t VerifierEmpreintes();

 private:
  bool EstThreadEcrivain() const;
  void VerifierThreadEcrivain() const;
  void InitialiserVueEcrivain();
  void AbandonnerVueEcrivain();
  TypeGroupeBlocsMft* ChercherGroupe(int32_t AIdent);
  int32_t ElementVue(int32_t AIdent) const;

  std::unique_ptr<TFichierMonoFichier> FFichier;
  uint32_t FIdThreadEcrivain = 0;
  // Over the main file and its state, which every thread reads.
  std::mutex FSectionCritique2;
  // The writer's view.
  bool FInitialise_m2 = false;
  int32_t FRevision_m2 = 0;
  // Identifier -> position of its chain in the main file, -1 when its content
  // is in one of the writer's groups, 0 (or absent) when it has none. A map:
  // identifiers read from the file are not bounded by its size.
  std::unordered_map<int32_t, int32_t> FIndexParIdent_m2;
  std::vector<TypeGroupeBlocsMft> FGroupesBlocsAEcrire_m2;  // ggbAjout, sorted by Ident
  // The sharing information, under FAccesInfoPartage.
  std::mutex FAccesInfoPartage;
  std::condition_variable FEvtAutoriserLecture;
  std::vector<TypeInterdictionsThreadMft> FInterdictionsEcriture;
  bool FLectureInterdite = false;
  bool FLectureDemandee = false;
};

}  // namespace ql
