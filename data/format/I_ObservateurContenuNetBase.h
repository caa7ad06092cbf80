// What a base's customization may watch of its file: every complete content
// written (or about to be replaced) and every run of commands appended. The
// file object only calls it; what is done with the bytes is the observer's
// concern.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

class TStream;

struct IObservateurContenuNetBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4E0B7A52-91C3-4D6F-A8E2-3B5C17D90F64}");

  // AContenu holds a complete file content, positioned at its start.
  virtual void Contenu(TStream& AContenu) = 0;
  // ACommandes holds the bytes just appended (from its start); AFichier is
  // the file's stream, positioned at its end.
  virtual void CommandesAjoutees(TStream& ACommandes, TStream& AFichier) = 0;
};

}  // namespace ql
