// The configuration models of the controller: each settings document saved
// is also saved as the model of the running main version ("<M>_<m>.mxcfg"),
// in a folder shared by every version of the controller; a settings node
// missing from the running version's file is read from the newest model of
// an earlier main version. At creation, the models an earlier release kept
// in the controller's own folder of the machine's data root are moved into
// the models folder. Every failure but a failed save is swallowed.
#pragma once

#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/configuration/I_RecuperateurConfiguration.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

inline constexpr char16_t kExtensionModeleConfiguration[] = u".mxcfg";
inline constexpr char16_t kDossierModelesConfiguration[] = u"Modeles";

class TRecuperateurConfiguration : public TImplemente<TObjetInterfacable, IRecuperateurConfiguration> {
  QL_CLASSE(TRecuperateurConfiguration, TObjetInterfacable)

 public:
  // Moves the former location's models into the models folder, replacing
  // those of the same name; the first failure ends the move silently.
  TRecuperateurConfiguration(IPtr<IInformationApplication> AInformation, IPtr<IDossierSpecial> ADossierSpecial);

  // The models folder: "Modeles" in the country folder of the controller's
  // all-versions folder of the machine's data root, created when missing;
  // empty when the special folders cannot give it.
  virtual String GetRepertoireModeles();
  // The model file of the running main version.
  virtual String GetFichierModele();
  // The model of the highest main version below the running one: true with
  // its path. Names that are not two non-negative numbers joined by "_" or
  // "-" are passed over, and so are 0_0 and the running version's own.
  virtual bool TrouverFichierModele(String& AFichier);

  // Saves ADocument as the running version's model; raises when it cannot.
  void EnregistrerModele(const TDocumentDOM& ADocument) override;
  // The chosen model's document; nil without one, or when it does not load
  // or its root is not "ROOT".
  TDocumentDOM RecupererModele() override;

 private:
  void MigrerAnciensModeles();

  IPtr<IInformationApplication> FInformation;
  IPtr<IDossierSpecial> FDossierSpecial;
};

}  // namespace ql
