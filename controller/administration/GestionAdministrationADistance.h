// The remote-administration manager of the controller. It keeps the
// machine-wide list of administrable servers of its component
// (TPersistanceInfosServeursAdministres): the start of the controller
// registers it there, and the hosted installation records there the
// installed version of its executable.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "controller/journaux/JournalAppels.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "framework/application/I_ContexteExecution.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_Version.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/I_Attente.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/configuration/PersistanceInfosServeursAdministres.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"

namespace ql {

QL_RESOURCESTRING(GestionAdministrationADistance_RS_EchecInscription_S,
                  u"Inscription dans la liste des serveurs administrables impossible : %s")

class TGestionAdministrationADistance : public TImplemente<TObjetInterfacable, IGestionAdministrationADistance> {
  QL_CLASSE(TGestionAdministrationADistance, TObjetInterfacable)

 public:
  // The option of Activer that the application passes early in its run
  // (kActivationAdministrationInitiale): the controller registers itself.
  static constexpr int32_t kActivationInscription = 1;

  // AIDComposant names the list's folder: one of the product's component
  // identifiers ("ADMINCONTROLEUR"), never outside text.
  TGestionAdministrationADistance(IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
                                  IPtr<IContexteExecution> AContexteExecution, IPtr<IDossierSpecial> ADossierSpecial,
                                  IPtr<IPersistanceParametresApplicatif> APersistance,
                                  IPtr<IParametresServicesNT> AParametresServicesNT, String AIDComposant,
                                  IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IRefJsonObject> AInfoProtection);

  // Records AVersion as the installed version of the executable
  // AExecutable in the list. Raises when the list cannot be read or written.
  void MettreAJourVersionInstallation(const String& AExecutable, const TypeVersion& AVersion);
  // The list, made at first use (its folder and lock file then). Raises when
  // they cannot be made.
  TPersistanceInfosServeursAdministres& ListeServeursAdministres();

  // The start-up steps and the stop are recorded in order ("Activer(1)",
  // "Liberer"); with kActivationInscription the running controller registers
  // itself in the list (a failure is traced: the controller runs on, unseen
  // by the consoles). The administration's TCP access comes with its
  // authenticated sessions. The default port is kept, not saved.
  void Activer(int32_t AOptions) override;
  void SetPortTcpParDefaut(uint16_t APort) override { FPortTcpParDefaut = APort; }
  void Liberer() override { FAppels.Noter("Liberer"); }
  // The TCP access and labels are kept as given, with no listener yet.
  void GetParametresTcp(bool& AActif, String& AAdresseEcoute, uint16_t& APort,
                        std::vector<TypeBlocIp>& ABlocsIpAutorisees, String& AMessage) override {
    AActif = FTcpActif;
    AAdresseEcoute = FAdresseEcoute;
    APort = FPortTcp;
    ABlocsIpAutorisees = FBlocsIpAutorisees;
    AMessage = String();
  }
  void SetParametresTcp(bool AActif, const String& AAdresseEcoute, uint16_t APort) override {
    FTcpActif = AActif;
    FAdresseEcoute = AAdresseEcoute;
    FPortTcp = APort;
  }
  void AffecterBlocsIpAutorisees(const std::vector<TypeBlocIp>& ABlocsIpAutorisees) override {
    FBlocsIpAutorisees = ABlocsIpAutorisees;
  }
  void InitialiserParametresTcp() override {
    FTcpActif = false;
    FPortTcp = FPortTcpParDefaut;
  }
  void AffecterLibelles(const String& ANom, const String& ADescriptif) override {
    FNom = ANom;
    FDescriptif = ADescriptif;
  }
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
  // What the running controller registers in the list: its service's
  // identifier, title and description, its executable, version, platform
  // and country.
  TypeInfosServeurAdministre InfosServeurCourant();

  std::unique_ptr<TPersistanceInfosServeursAdministres> FListeServeurs;
  uint16_t FPortTcpParDefaut = 0;
  bool FTcpActif = false;
  String FAdresseEcoute = u"0.0.0.0";
  uint16_t FPortTcp = 0;
  std::vector<TypeBlocIp> FBlocsIpAutorisees;
  String FNom;
  String FDescriptif;
  TJournalAppels FAppels{"AdministrationADistance"};
};

}  // namespace ql
