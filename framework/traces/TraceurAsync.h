// The asynchronous trace writer: traces produced from any thread at a high
// rate are queued in memory with their UTC time and written by one writer
// thread per trace folder, one UTF-8 file per UTC day ("yyyy-mm-dd.log",
// lines "hh:nn:ss.zzzZ text"), keeping a bounded number of files. Each trace
// is one line: its line breaks and backslashes are escaped
// (EchapperSurUneLigne), and DesechapperDeJournal reads the text back.
//
// Callers never wait for the disk: Tracer appends to a list under a short
// lock. The writer wakes every 10 s, when the list has grown long, on a
// flush request or at the stop, and writes each batch in one write per day
// file.
//
// Nothing is lost silently. When the folder or the file cannot be written
// (disk full, file removed, folder not writable), the writer reports it once
// to the event log, keeps the unwritten traces and tries again at each
// wake-up; once writing works again it says so in the event log. The traces
// kept are bounded: beyond the capacity the oldest are dropped, and a line
// giving their number is written where they were, when writing resumes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Flux.h"
#include "framework/boucle/QLThread.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Type_SystemTime.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

class TEventLogger;

QL_RESOURCESTRING(TraceurAsync_RS_EcritureImpossible,
                  u"Écriture des traces impossible dans le dossier \"%s\" : %s Les traces sont gardées en "
                  u"mémoire jusqu'à ce que l'écriture reprenne.")
QL_RESOURCESTRING(TraceurAsync_RS_FichierDisparu, u"Le fichier \"%s\" disparaît dès son ouverture.")
QL_RESOURCESTRING(TraceurAsync_RS_EcritureReprise, u"Écriture des traces reprise dans le dossier \"%s\".")
QL_RESOURCESTRING(TraceurAsync_RS_TracesPerdues,
                  u"%d trace(s) perdue(s) : la file d'attente des traces était pleine.")
QL_RESOURCESTRING(TraceurAsync_RS_TracesNonEcrites,
                  u"%d trace(s) non écrite(s) à l'arrêt du traceur du dossier \"%s\".")

struct TOptionsTraceurAsync {
  // Traces kept waiting at most, in the queue and again after a failure;
  // beyond, the oldest are dropped and counted.
  static constexpr size_t kCapaciteFileParDefaut = 200000;

  // Nil: GetHorodatageUtcMs. Tests set the time through it.
  THorlogeUtc Horloge;
  size_t CapaciteFile = kCapaciteFileParDefaut;
  // Where failures and recoveries are reported. Nil: a logger of the tracer's
  // own named after the executable; programs pass theirs.
  std::shared_ptr<TEventLogger> JournalEvenements;
  // Nil: nothing. Called on the writer thread each time a day file has just
  // been opened, with its name: tests remove the file there.
  std::function<void(const String& ANomFichier)> SurFichierOuvert;
};

// Traces waiting to be written: their times and their texts packed one
// after another, so that once the buffers have grown, queuing a trace
// allocates nothing and taking a batch only swaps buffers.
class TLotTraces {
 public:
  void Ajouter(const TypeSystemTime& ADateUtc, StringView ATrace);
  // Appends the traces of ALot after those of this batch.
  void AjouterLot(const TLotTraces& ALot);
  size_t Nombre() const { return FEntrees.size() - FPremier; }
  bool EstVide() const { return Nombre() == 0; }
  // The traces, the oldest at 0.
  const TypeSystemTime& Date(size_t AIndice) const { return FEntrees[FPremier + AIndice].DateUtc; }
  StringView Texte(size_t AIndice) const;
  // Forgets the ANombre oldest traces (amortised constant time each).
  void RetirerPremiers(size_t ANombre);
  // Forgets every trace, keeping the memory for the next ones.
  void Vider();
  // Forgets every trace and gives the memory back.
  void LibererMemoire();
  size_t Capacite() const { return FEntrees.capacity(); }
  void Echanger(TLotTraces& AAutre) noexcept;

 private:
  struct TEntree {
    TypeSystemTime DateUtc;
    size_t Debut;     // in FTextes
    size_t Longueur;
  };
  void Compacter();

  std::vector<TEntree> FEntrees;
  String FTextes;
  size_t FPremier = 0;  // entries before it are forgotten
};

// The writer thread of one trace folder.
class TThreadTraceurAsync : public TQLThread {
 public:
  // Created suspended. ANomDossier gets a trailing '/' when it has none;
  // ANbFichiersMax (at least 1) counts the daily files kept, the current one
  // included.
  TThreadTraceurAsync(String ANomDossier, int32_t ANbFichiersMax, size_t ACapaciteFile,
                      std::shared_ptr<TEventLogger> AJournalEvenements,
                      std::function<void(const String&)> ASurFichierOuvert = {});
  ~TThreadTraceurAsync() override;

  // Queues one trace; from any thread, never waits for the writer. When the
  // queue is full the oldest trace is dropped and counted.
  void AjouterTrace(const TypeSystemTime& ADateUtc, StringView ATrace);
  // Asks the writer to write what it has, then to end.
  void DemanderArret();
  // The newest daily file other than the current one, found at the last
  // purge; empty when there was none.
  String GetAvantDernierFichier();

  // Wakes the writer and waits until it has dealt with every trace queued
  // before the call: written, or kept after a failure. True when nothing is
  // left to write. Returns at once (false) when the writer has ended.
  bool AttendreEcriture();

  // Traces dropped since the start because the queue was full.
  int64_t NbTracesPerdues();
  // Whether the last attempt to write failed.
  bool EnErreur();
  // Counts a trace that could not even be queued.
  void CompterTracePerdue() noexcept;

  const String& NomDossier() const { return FNomDossier; }

 protected:
  void Execute() override;
  void TerminatedSet() override { DemanderArret(); }

 private:
  // Writer side (the writer thread alone).
  void PrendreLot(bool& AArret, uint64_t& ADemande);
  bool EcrireEnAttente();
  void OuvrirFichier(const TypeSystemTime& ADate);
  bool FichierEnPlace() const;
  void FermerFichier();
  void EcrireTampon();
  void Purger(const String& ANomFichier);
  void SignalerErreur(const String& ACause);
  void SignalerReprise();
  void MarquerFin() noexcept;

  const String FNomDossier;
  const int32_t FNbFichiersMax;
  const size_t FCapaciteFile;
  std::shared_ptr<TEventLogger> FJournalEvenements;
  const std::function<void(const String&)> FSurFichierOuvert;

  // Shared state, under FSectionCritique.
  std::mutex FSectionCritique;
  std::condition_variable FEvenementArretDemande;  // the stop, a flush or a long queue
  std::condition_variable FEcritureTerminee;       // a writing round has ended
  TLotTraces FDatesEtTraces;
  bool FArretDemande = false;
  bool FReveilDemande = false;
  String FAvantDernierFichier;
  uint64_t FDemandesEcriture = 0;  // flush requests made
  uint64_t FEcrituresFaites = 0;   // flush requests dealt with
  bool FResteAEcrire = false;      // traces left after the last round
  bool FEnErreur = false;
  bool FEcrivainTermine = false;
  int64_t FNbTracesPerdues = 0;        // since the start
  int64_t FNbPerduesNonSignalees = 0;  // dropped from the queue, not yet told in the file

  // Writer side.
  TLotTraces FEnAttente;  // taken from the queue, not yet written
  TLotTraces FLotLibre;   // handed to the callers at the next batch, memory kept
  size_t FTailleDernierLot = 0;
  int64_t FPerduesAEcrire = 0;             // the count the next line written tells
  std::unique_ptr<TFileStream> FFichier;
  String FNomFichierOuvert;
  platform::TIdentiteFichier FIdentiteFichier;  // of the open file
  TypeSystemTime FDateFichier;  // the day of the open file
  std::string FTampon;          // the lines gathered for the open file (UTF-8)
  size_t FNbDansTampon = 0;     // traces of FEnAttente that the buffer holds
  int64_t FPerduesDansTampon = 0;  // the dropped count the buffer tells
};

// The asynchronous tracer of one folder; its owner frees it (not freed with
// its last reference).
class TTraceurAsync : public TObjetInterfacable {
  QL_CLASSE(TTraceurAsync, TObjetInterfacable)

 public:
  // Creates the writer thread of ANomDossier and starts it.
  TTraceurAsync(String ANomDossier, int32_t ANbFichiersMax, TOptionsTraceurAsync AOptions = {});

  // Queues ATrace with the current UTC time; returns at once, never raises.
  void Tracer(StringView ATrace);
  String GetAvantDernierFichier();

  // See TThreadTraceurAsync::AttendreEcriture.
  bool AttendreEcriture();
  int64_t NbTracesPerdues();
  bool EnErreur();

 protected:
  // Asks the writer to write what it has and to stop, and waits for it.
  ~TTraceurAsync() override;

 private:
  THorlogeUtc FHorloge;
  TThreadPossede<TThreadTraceurAsync> FThread;
};

}  // namespace ql
