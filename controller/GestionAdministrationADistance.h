// The remote-administration manager of the controller. For now it keeps what
// the hosted installation records: the installed version of a component
// (its executable's path and version), in the application settings file, as
// the attributes "<component>" (the version) and "<component>.Executable" of
// the element "TypeInfosServeursAdministres" below the root.
#pragma once

#include "comm/I_GestionAdministrationADistance.h"
#include "comm/I_SessionsClientsHttp.h"
#include "framework/application/I_ContexteExecution.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_Version.h"
#include "framework/boucle/I_Attente.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"

namespace ql {

class TGestionAdministrationADistance : public TImplemente<TObjetInterfacable, IGestionAdministrationADistance> {
  QL_CLASSE(TGestionAdministrationADistance, TObjetInterfacable)

 public:
  static constexpr char16_t kNoeud[] = u"TypeInfosServeursAdministres";
  static constexpr char16_t kSuffixeExecutable[] = u".Executable";

  // AIDComposant names an XML attribute: one of the product's component
  // identifiers ("ADMINCONTROLEUR"), never outside text.
  TGestionAdministrationADistance(IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
                                  IPtr<IContexteExecution> AContexteExecution, IPtr<IDossierSpecial> ADossierSpecial,
                                  IPtr<IPersistanceParametresApplicatif> APersistance,
                                  IPtr<IParametresServicesNT> AParametresServicesNT, String AIDComposant,
                                  IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IRefJsonObject> AInfoProtection);

  // Records AExecutable and AVersion as the installed version of the
  // component, and writes the settings file.
  void EnregistrerVersionInstallee(const String& AExecutable, const TypeVersion& AVersion);
  // What was recorded; false when nothing was.
  bool LireVersionInstallee(String& AExecutable, TypeVersion& AVersion);

 private:
  const IPtr<IInformationApplication> FInformation;
  const IPtr<IAttente> FAttente;
  const IPtr<IContexteExecution> FContexteExecution;
  const IPtr<IDossierSpecial> FDossierSpecial;
  const IPtr<IPersistanceParametresApplicatif> FPersistance;
  const IPtr<IParametresServicesNT> FParametresServicesNT;
  const String FIDComposant;
  const IPtr<ISessionsClientsHttp> FSessionsHttp;
  const IPtr<IRefJsonObject> FInfoProtection;
};

}  // namespace ql
