// What the database object asks of its file object beyond what the
// formatters see (IFichierNetBase): the journal's flush and the file's
// deletion.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IOperationsFichierNetBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7C3E91A4-2B6D-4F05-8E1A-D94B0C62F713}");

  // Commands were appended since the last flush.
  virtual bool GetCommandesAjoutees() = 0;
  // Flushes the appended data to the disk; EExceptionEcritureFichierPhysique
  // when the system fails to.
  virtual void Flush() = 0;
  // True when there is no file afterwards.
  virtual bool SupprimerFichier() = 0;
};

}  // namespace ql
