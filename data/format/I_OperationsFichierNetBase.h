// What the database object asks of its file object beyond what the
// formatters see (IFichierNetBase): the journal's flush, the file's name,
// its deletion and the observer of its content.
#pragma once

#include "data/format/FichierReseau.h"
#include "data/format/I_ObservateurContenuNetBase.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

struct IOperationsFichierNetBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7C3E91A4-2B6D-4F05-8E1A-D94B0C62F713}");

  // Commands were appended since the last flush.
  virtual bool GetCommandesAjoutees() = 0;
  // Flushes the appended data to the disk; EExceptionEcritureFichierPhysique
  // when the system fails to.
  virtual void Flush() = 0;
  // True when there is no file afterwards.
  [[nodiscard]] virtual bool SupprimerFichier() = 0;
  // Names the file ANom; with APrendreExtension the name's own extension
  // becomes the file's. An error result when refused.
  [[nodiscard]] virtual IPtr<IResultat> SetNomFichier(const String& ANom, bool APrendreExtension) = 0;
  // The observer shown every full content written and every run of
  // appended commands; none stops it.
  virtual void SetObservateurContenu(IPtr<IObservateurContenuNetBase> AObservateur) = 0;
  // The file name's extension (with its '.'); setting it also changes the
  // file name's.
  virtual String GetExtension() = 0;
  virtual void SetExtension(const String& AExtension) = 0;
  // Whether the open files serve a base written in AMode: nothing to check
  // when the base is written into another formatter than the own file's
  // (AFormateur); else raises when no valid file is open, and answers
  // whether the open mode grants what AMode needs (writing, exclusivity).
  virtual bool VerifierValiditeFichiersOuverts(IFormatter* AFormateur, TypeModeOuvertureFichier AMode) = 0;
};

}  // namespace ql
