// TCustomJournal: the base of the text journals. A journal writes lines to a
// current file chosen by name (a fixed name, or one that changes with the
// period), creates the folder and the file on first use with an optional
// header, can be switched off, indents, accepts JSON values, lists its files
// for consultation, deletes a file on request, and keeps the total size of
// its files under a limit by deleting the oldest when a new file starts.
//
// Subclasses say how a line is written (EcrireLigne: a prefix such as the
// date, then EcrireTexte) and under which content type the files are served;
// a periodic journal also names its current file (GetNomFichier).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"

namespace ql {

class TCacheFormateurFichierTexte;

// The order of ListerFichiers.
enum TypeTriFichiersJournal : uint8_t {
  tfjParNom = 0,   // ordinal, case-sensitive, ascending
  tfjParDate = 1,  // last write, oldest first
};

class TCustomJournal : public TImplemente<TObjetInterfacable, IAdministrationJournal> {
  QL_CLASSE(TCustomJournal, TObjetInterfacable)

 public:
  // ANomFichier: the file-name pattern, a full path whose folder and
  // extension are those of every file of the journal. ATailleMaxMo: the
  // size limit of the journal's files in MiB (0: none). ADureeConservation
  // is kept and answered as given.
  TCustomJournal(String ANom, String ANomFichier, TypeTriFichiersJournal ATri, bool ALibererALaDerniereReference,
                 bool AActif, int32_t ATailleMaxMo, int32_t ADureeConservation);

  // ICustomJournal. A failure to open, create or write the current file
  // reaches the caller as the stream's error; the next write tries again.
  void Ecrire(StringView ATexte) override;
  void EcrireJson(TValeurJson AJson) override;
  using ICustomJournal::EcrireFormat;
  void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) override;
  void Indenter() override;
  void Desindenter() override;
  bool GetActif() override { return FActif.load(std::memory_order_relaxed); }
  void SetActif(bool AValeur) override;
  void SetEntete(StringView ATexte) override;

  // IAdministrationJournal
  String GetNom() override { return FNom; }
  std::vector<TypeInfosFichier> ListerFichiers() override;
  // Raises EArgumentException for a name that would leave the journal's
  // folder (holding '/' or a null character).
  String NomFichierComplet(StringView ANom) override;
  // The base: the pattern.
  String GetNomFichier() override;
  void SupprimerFichier(StringView ANom) override;
  void SetTailleMaxMo(int32_t ATailleMaxMo) override { FTailleMaxMo.store(ATailleMaxMo, std::memory_order_relaxed); }
  int32_t GetTailleMaxMo() const { return FTailleMaxMo.load(std::memory_order_relaxed); }
  int32_t GetDureeConservation() override { return FDureeConservation; }

 protected:
  ~TCustomJournal() override;

  // How one line is written: subclasses prefix it and call EcrireTexte.
  virtual void EcrireLigne(StringView ATexte) = 0;

  // Writes ATexte as one line of the current file: creates the folder and,
  // for a new file, first purges the journal to its size limit.
  void EcrireTexte(StringView ATexte);
  // The same for a journal whose files end with a closing text (non-empty
  // AFermeture): the line goes over the closing text of the previous line
  // and is followed by it (TCacheFormateurFichierTexte::EcrireLigneAvantFermeture).
  void EcrireTexte(StringView ATexte, StringView AFermeture);

  // The indentation, in spaces.
  int32_t Indentation() const { return FIndentation.load(std::memory_order_relaxed); }
  String EspacesIndentation() const;
  // The pattern's folder (with its trailing '/', empty for a bare name) and
  // extension (with its dot, empty when it has none).
  const String& Dossier() const { return FDossier; }
  const String& Extension() const { return FExtension; }

 private:
  bool Purger();

  std::unique_ptr<TCacheFormateurFichierTexte> FCacheFormateur;  // created on first write
  String FDernierFichier;
  const String FNom;
  const String FNomFichier;
  const String FDossier;
  const String FExtension;
  std::atomic<bool> FActif;
  std::atomic<int32_t> FTailleMaxMo;
  const int32_t FDureeConservation;
  std::atomic<int32_t> FIndentation{0};
  const TypeTriFichiersJournal FTri;
  String FEntete;
  // Lines may come from several threads: the file cache, the last file
  // written and the header go one caller at a time.
  std::mutex FSection;
};

}  // namespace ql
