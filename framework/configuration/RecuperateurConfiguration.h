// A model settings document kept in a file: each settings document written
// is copied there, and read back as the model of the settings files.
#pragma once

#include "framework/configuration/I_RecuperateurConfiguration.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TRecuperateurConfigurationFichier : public TImplemente<TObjetInterfacable, IRecuperateurConfiguration> {
  QL_CLASSE(TRecuperateurConfigurationFichier, TObjetInterfacable)

 public:
  explicit TRecuperateurConfigurationFichier(StringView AFichierModele)
      : TImplemente(true), FFichierModele(AFichierModele) {}

  // Creates the model file's folder when missing; raises when it cannot
  // write.
  void EnregistrerModele(const TDocumentDOM& ADocument) override;
  // Nil when the file is absent, does not load or has no "ROOT" root.
  TDocumentDOM RecupererModele() override;

  const String& FichierModele() const { return FFichierModele; }

 private:
  const String FFichierModele;
};

}  // namespace ql
