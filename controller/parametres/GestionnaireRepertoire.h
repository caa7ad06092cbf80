// The controller's registry of configured folders. For now it knows no
// folder: every code is unknown and texts go through unchanged; the folders
// kept in the settings come with the sent-mail base's settings.
#pragma once

#include "controller/parametres/I_GestionnaireRepertoire.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionnaireRepertoire : public TImplemente<TObjetInterfacable, IGestionnaireRepertoire> {
  QL_CLASSE(TGestionnaireRepertoire, TObjetInterfacable)

 public:
  explicit TGestionnaireRepertoire(IPtr<IPersistanceParametresApplicatif> APersistance);

  String GetChemin(StringView) override { return String(); }
  String RemplacerBalisesParChemins(StringView ATexte) override { return String(ATexte); }
  String RemplacerCheminsParBalises(StringView ATexte, bool) override { return String(ATexte); }

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
};

}  // namespace ql
