// The remote-administration manager of the controller. For now it keeps what
// the hosted installation records: the installed version of a component
// (its executable's path and version), in the application settings file, as
// the attributes "<component>" (the version) and "<component>.Executable" of
// the element "TypeInfosServeursAdministres" below the root.
#pragma once

#include <string>
#include <vector>

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "controller/journaux/JournalAppels.h"
#include "comm/http/I_SessionsClientsHttp.h"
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

  // For now the start-up steps and the stop are only recorded in order
  // ("Activer(1)", "Liberer"): the administration's TCP access comes with
  // its authenticated sessions. The default port is kept, not saved.
  void Activer(int32_t AOptions) override { FAppels.Noter("Activer(" + std::to_string(AOptions) + ")"); }
  void SetPortTcpParDefaut(uint16_t APort) override { FPortTcpParDefaut = APort; }
  void Liberer() override { FAppels.Noter("Liberer"); }
  uint16_t GetPortTcpParDefaut() const { return FPortTcpParDefaut; }
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }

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
  uint16_t FPortTcpParDefaut = 0;
  TJournalAppels FAppels{"AdministrationADistance"};
};

}  // namespace ql
