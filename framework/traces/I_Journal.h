// The text journals: writing lines (ICustomJournal) and the administration
// of a journal's files (IAdministrationJournal); the journals whose files a
// periodicity names (IJournal).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Format.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_GestionDossierJournal.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

class TValeurJson;  // framework/base/ValeurJson.h

// One file of a journal, as its listing gives it.
struct TypeInfosFichier {
  String Nom;          // the file name, without folder
  TDateTime Date = 0;  // last write, local time
  int64_t Taille = 0;  // bytes
};

// The formatted write of a journal interface with a pattern known when
// compiling, checked against its arguments: it calls the interface's
// EcrireFormat(TPatternExecution, arguments). The interface brings it into
// its scope beside its own, and so does an implementation
// (`using ICustomJournal::EcrireFormat;`).
template <class TInterface>
struct TEcritureFormatVerifiee {
  template <class... A>
    requires(std::is_constructible_v<TVarRec, A &&> && ...)
  void EcrireFormat(TPatternVerifie<std::decay_t<A>...> APattern, A&&... aArgs) {
    static_cast<TInterface*>(this)->EcrireFormat(TPatternExecution(APattern), {std::forward<A>(aArgs)...});
  }
};

struct ICustomJournal : virtual IInterface, TEcritureFormatVerifiee<ICustomJournal> {
  static constexpr TGUID IID = QL_GUID("{8FB86B1A-D94E-4598-9E4F-1F4998BAE4AF}");

  // Writes a line when the journal is active.
  virtual void Ecrire(StringView ATexte) = 0;
  // Writes the JSON text of AJson as a line when active; the journal takes
  // the value in every case.
  virtual void EcrireJson(TValeurJson AJson) = 0;
  // Formats (only when active), then writes as Ecrire.
  virtual void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) = 0;
  using TEcritureFormatVerifiee<ICustomJournal>::EcrireFormat;
  // Indentation + 2 spaces; Desindenter: − 2 when above 1.
  virtual void Indenter() = 0;
  virtual void Desindenter() = 0;
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AValeur) = 0;
  // The header written at the top of each new file.
  virtual void SetEntete(StringView ATexte) = 0;
};

struct IAdministrationJournal : virtual ICustomJournal {
  static constexpr TGUID IID = QL_GUID("{3D3B7DF5-EEE6-4505-8581-F4B51070238A}");

  virtual String GetNom() = 0;
  // The content type the journal's files are served as ("text/plain").
  virtual String GetTypeMime() = 0;
  // The journal's files, sorted by name or by date as the journal was made.
  virtual std::vector<TypeInfosFichier> ListerFichiers() = 0;
  // The full path of one of the journal's files (its name without folder
  // and without extension).
  virtual String NomFichierComplet(StringView ANom) = 0;
  // The current file's full path.
  virtual String GetNomFichier() = 0;
  // Deletes one of the journal's files; failures are swallowed.
  virtual void SupprimerFichier(StringView ANom) = 0;
  // The size limit of the journal's files, in MiB (0: none).
  virtual void SetTailleMaxMo(int32_t ATailleMaxMo) = 0;
  // The journal's third creation setting, as given.
  virtual int32_t GetDureeConservation() = 0;
};

// Raises a journal's indentation (nil: none) for its life, lowering it on
// every way out, exceptions included.
class TIndentationJournal {
 public:
  explicit TIndentationJournal(const IPtr<ICustomJournal>& AJournal) : FJournal(AJournal) {
    if (FJournal) FJournal->Indenter();
  }
  ~TIndentationJournal() {
    if (FJournal) FJournal->Desindenter();
  }
  TIndentationJournal(const TIndentationJournal&) = delete;
  TIndentationJournal& operator=(const TIndentationJournal&) = delete;

 private:
  const IPtr<ICustomJournal>& FJournal;
};

// A journal whose file names and purge a periodicity decides (TJournal).
struct IJournal : virtual IGestionDossierJournal, TEcritureFormatVerifiee<IJournal> {
  static constexpr TGUID IID = QL_GUID("{0E5A3C71-6B2D-4F8E-9C14-7A2B5D9E3F60}");

  // When active: the line, formatted by the journal, goes to the current
  // file; a failure loses the line and never reaches the caller.
  virtual void Ecrire(StringView ALigne) = 0;
  // When active: formats the text, then writes it as Ecrire.
  virtual void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) = 0;
  using TEcritureFormatVerifiee<IJournal>::EcrireFormat;
  // Indentation + 2; Desindenter: − 2 when above 1.
  virtual void Indenter() = 0;
  virtual void Desindenter() = 0;
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AValeur) = 0;
  // The first line of every new file.
  virtual void SetEntete(StringView ATexte) = 0;
  // Deletes the journal's file ANom (without folder or extension); errors
  // are swallowed.
  virtual void EffacerFichier(StringView ANom) = 0;
  virtual bool GetIndicateur() = 0;
};

}  // namespace ql
