// TJournal: a journal whose file names and purge a periodicity decides
// (IGestionPeriodiciteJournal), one line per call, with its own activation
// and deactivation lines, and a provider of its day files to the statistics
// export. TJournalJSon: its JSON flavour, which can insert the UTC time of
// each line as its first member "TimeStamp".
//
// Lines come from several threads (the TCP event trace is written by the
// communication and login threads): one lock per journal covers the line's
// formatting, the formatter cache, the current file and the indentation, so
// that lines never interleave and follow each other in time-stamp order.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/HeureLocale.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "framework/traces/I_GestionPeriodiciteJournal.h"
#include "framework/traces/I_Journal.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

class TCacheFormateurFichierTexte;

// What a journal is made with, in order.
struct TOptionsJournal {
  String Nom;
  String Dossier;           // the folder of its files
  String PrefixeFichier;    // the beginning of every file name
  String Extension;         // the end of every file name, with its dot
  bool Actif = false;       // applied with SetActif once made
  bool InsererHorodatage = false;
  bool JournaliserActivation = false;
  String Entete;            // the first line of every new file (none when empty)
  String SuffixeActivation; // inserted into the activation line
  IPtr<IGestionPeriodiciteJournal> Periodicite;  // may be nil: one fixed file
  String NomDossierStatistiques;
  THorlogeUtc Horloge;      // nil: the system's clock
};

class TJournal : public TImplemente<TObjetInterfacable, IJournal, IFournisseurLogStatistiques> {
  QL_CLASSE(TJournal, TObjetInterfacable)

 public:
  // IGestionDossierJournal
  // The folder's files named prefix + "*" + extension (prefix + extension
  // without periodicity), oldest first, a file dated like others before them.
  std::vector<TypeInfosFichierDossier> GetFichiers() override;
  String GetNomFichier(const TypeSystemTime& ADate) override;
  String GetDossier() override { return FDossier; }

  // IJournal
  void Ecrire(StringView ALigne) override;
  using IJournal::EcrireFormat;
  void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) override;
  void Indenter() override;
  void Desindenter() override;
  bool GetActif() override { return FActif.load(std::memory_order_acquire); }
  // Nothing when unchanged; with activation lines, exactly one line: the
  // deactivation line while still active, the activation line once active.
  void SetActif(bool AValeur) override;
  void SetEntete(StringView ATexte) override;
  void EffacerFichier(StringView ANom) override;
  bool GetIndicateur() override { return false; }

  // IFournisseurLogStatistiques: the periodicity's files, else the file of
  // the UTC day ANbJours before today (whether it exists or not).
  std::vector<String> GetFichiersDuJour(int32_t ANbJours) override;
  String GetNomDossier() override { return FNomDossierStatistiques; }

  const String& GetNom() const { return FNom; }
  // The indentation, in spaces.
  int32_t GetIndentation();

 protected:
  explicit TJournal(TOptionsJournal AOptions);
  // Switches off (its line written) and frees the formatter cache.
  ~TJournal() override;
  // Applies the initial state: called by the constructor of the final class,
  // once the line formatting exists.
  void Demarrer(bool AActif);
  // Switches off (its line written while the final class exists): called
  // by the destructor of the final class.
  void Arreter();

  // The line as written to the file (under the journal's lock).
  virtual String FormaterLigne(StringView ALigne) = 0;
  // The line that says the journal is now on (AActif) or off.
  virtual String LigneActivation(bool AActif) = 0;

  bool InsererHorodatage() const { return FInsererHorodatage; }
  const String& SuffixeActivation() const { return FSuffixeActivation; }
  int64_t Maintenant() const { return LireHorloge(FHorloge); }

 private:
  void EcrireSousVerrou(StringView ALigne) QL_EXIGE(FVerrou);

  const String FNom;
  const String FDossier;
  const String FPrefixeFichier;
  const String FExtension;
  const IPtr<IGestionPeriodiciteJournal> FPeriodicite;
  const String FNomDossierStatistiques;
  std::atomic<bool> FActif{false};
  const bool FInsererHorodatage;
  const bool FJournaliserActivation;
  const String FSuffixeActivation;
  const THorlogeUtc FHorloge;

  platform::TMutex FVerrou;
  // One change of state at a time, its lines with it.
  platform::TMutex FVerrouActivation;
  int32_t FIndentation QL_GARDE_PAR(FVerrou) = 0;
  String FEntete QL_GARDE_PAR(FVerrou);
  std::unique_ptr<TCacheFormateurFichierTexte> FCacheFormateur QL_GARDE_PAR(FVerrou);
  String FNomFichierCourant QL_GARDE_PAR(FVerrou);
  // The second FNomFichierCourant was named for: within it, the name holds.
  int64_t FSecondeNomCourant QL_GARDE_PAR(FVerrou) = 0;
  bool FEnDestruction QL_GARDE_PAR(FVerrou) = false;
};

// The JSON journal: each line is one JSON object. With time stamp insertion,
// "\"TimeStamp\":\"yyyy-mm-ddThh:nn:ss.zzzZ\"," (UTC) goes after the first
// character of every line longer than 2 characters.
class TJournalJSon : public TJournal {
  QL_CLASSE(TJournalJSon, TJournal)

 public:
  explicit TJournalJSon(const TOptionsJournal& AOptions);
  ~TJournalJSon() override;

 protected:
  String FormaterLigne(StringView ALigne) override;
  // {"Event":"ActivationTrace"<suffix>} or {"Event":"DesactivationTrace"}.
  String LigneActivation(bool AActif) override;
};

}  // namespace ql
