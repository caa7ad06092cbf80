// The list of recently opened bases, registered in the process's extension
// dictionary, and the proposal of a path for a new base drawn from it.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionDernieresBasesOuvertes : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8B4D2F60-1C7E-4A93-B5D8-6E0F3A2C9147}");

  virtual int32_t GetNombre() = 0;
  // The path of entry AIndice (0 is the most recent).
  virtual String GetChemin(int32_t AIndice) = 0;
};

// The list registered in the process's extension dictionary; nil when none.
IPtr<IGestionDernieresBasesOuvertes> GetGestionDernieresBasesOuvertes();

// The path proposed for a new base with extension AExtension ("*" stands for
// the file name): the most recent base's path when its folder exists and it
// has that extension or exists; else that folder, or the user's documents
// folder followed by ANomDossier, then "*" and AExtension; "*" and
// AExtension alone when the folder does not exist. With AVider a proposed
// path (not taken unchanged from the list) is emptied.
void ProposerCheminNouvelleBase(String& AChemin, StringView AExtension, StringView ANomDossier, bool AVider);

}  // namespace ql
