// The table of a user base's services: its 31 classes in creation order,
// the rows built so far, and their services registered in that order on
// the list they are given, each found through the base by its interface.
#include "controller/servicesuti/CreationServicesBaseUTI.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServiceImportBaseUtilisateurs.h"
#include "controller/baseutilisateurs/serveurs/I_ServiceLicenceServeur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_CreationServicesBaseUTI {
namespace {

// The services built so far: their rows' classes and interfaces, in the
// table's order.
struct TServiceConstruit {
  std::string Classe;
  TGUID Interface;
};
const std::vector<TServiceConstruit> kServicesConstruits{
    {"TServiceAffectationUtilisateur", IServiceAffectationUtilisateur::IID},
    {"TServiceCompteExpediteur", IServiceCompteExpediteur::IID},
    {"TServiceCompteExpediteurAsync", IServiceCompteExpediteurAsync::IID},
    {"TServiceEtatServeurDonnees", IServiceEtatServeurDonnees::IID},
    {"TServiceEtatServeurSecondaire", IServiceEtatServeurSecondaire::IID},
    {"TServiceFamilleBU", IServiceFamilleBU::IID},
    {"TServiceGestionDoubleAuthentification", IServiceGestionDoubleAuthentification::IID},
    {"TServiceGroupeUtilisateurs", IServiceGroupeUtilisateurs::IID},
    {"TServiceIdSourceIdentifiant", IServiceIdSourceIdentifiant::IID},
    {"TServiceImportBaseUtilisateurs", IServiceImportBaseUtilisateurs::IID},
    {"TServiceInformationsExpediteur", IServiceInformationsExpediteur::IID},
    {"TServiceInformationsExpediteurAsync", IServiceInformationsExpediteurAsync::IID},
    {"TServiceLicenceServeur", IServiceLicenceServeur::IID},
    {"TServiceModeleAffectationUtilisateur", IServiceModeleAffectationUtilisateur::IID},
    {"TServiceModeleServeurDonnees", IServiceModeleServeurDonnees::IID},
    {"TServiceNotificationApplicative", IServiceNotificationApplicative::IID},
    {"TServiceNotificationApplicativeAsync", IServiceNotificationApplicativeAsync::IID},
    {"TServicePaysBU", IServicePaysBU::IID},
    {"TServicePolitiqueSecurite", IServicePolitiqueSecurite::IID},
    {"TServiceRegionBU", IServiceRegionBU::IID},
    {"TServiceRelationFamilleBU", IServiceRelationFamilleBU::IID},
    {"TServiceSecurisationCompteBU", IServiceSecurisationCompteBU::IID},
    {"TServiceServeurDonnees", IServiceServeurDonnees::IID},
    {"TServiceServeurDonneesAsync", IServiceServeurDonneesAsync::IID},
    {"TServiceServeurSecondaire", IServiceServeurSecondaire::IID},
    {"TServiceSousFamilleBU", IServiceSousFamilleBU::IID},
    {"TServiceUtilisateur", IServiceUtilisateur::IID},
    {"TServiceUtilisateurAsync", IServiceUtilisateurAsync::IID},
    {"TServiceUtilisateurServeurDonnees", IServiceUtilisateurServeurDonnees::IID},
    {"TServiceUtilisateurServeurDonneesAsync", IServiceUtilisateurServeurDonneesAsync::IID},
    {"TServiceVilleBU", IServiceVilleBU::IID},
};

std::vector<std::string> Classes(bool ASeulementConstruites) {
  std::vector<std::string> classes;
  for (const TypeLigneServiceBaseUTI& ligne : LignesServicesBaseUtilisateurs())
    if (!ASeulementConstruites || ligne.Creer != nullptr) classes.push_back(StringVersUtf8(ligne.Classe));
  return classes;
}

TEST(CreationServicesBaseUTI, TheTableNamesTheThirtyOneClassesInCreationOrder) {
  EXPECT_EQ(Classes(false),
            (std::vector<std::string>{
                "TServiceAffectationUtilisateur",         "TServiceCompteExpediteur",
                "TServiceCompteExpediteurAsync",          "TServiceEtatServeurDonnees",
                "TServiceEtatServeurSecondaire",          "TServiceFamilleBU",
                "TServiceGestionDoubleAuthentification",  "TServiceGroupeUtilisateurs",
                "TServiceIdSourceIdentifiant",            "TServiceImportBaseUtilisateurs",
                "TServiceInformationsExpediteur",         "TServiceInformationsExpediteurAsync",
                "TServiceLicenceServeur",                 "TServiceModeleAffectationUtilisateur",
                "TServiceModeleServeurDonnees",           "TServiceNotificationApplicative",
                "TServiceNotificationApplicativeAsync",   "TServicePaysBU",
                "TServicePolitiqueSecurite",              "TServiceRegionBU",
                "TServiceRelationFamilleBU",              "TServiceSecurisationCompteBU",
                "TServiceServeurDonnees",                 "TServiceServeurDonneesAsync",
                "TServiceServeurSecondaire",              "TServiceSousFamilleBU",
                "TServiceUtilisateur",                    "TServiceUtilisateurAsync",
                "TServiceUtilisateurServeurDonnees",      "TServiceUtilisateurServeurDonneesAsync",
                "TServiceVilleBU",
            }));
}

TEST(CreationServicesBaseUTI, TheBuiltRowsRegisterTheirServicesInTheTablesOrder) {
  std::vector<std::string> attendues;
  std::vector<TGUID> interfaces;
  for (const TServiceConstruit& service : kServicesConstruits) {
    attendues.push_back(service.Classe);
    interfaces.push_back(service.Interface);
  }
  EXPECT_EQ(Classes(true), attendues);

  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  Creer<TInstanciateurBaseUTIDeTest>(nullptr, nullptr)->InstancierBase(0, base, netBase);
  TBaseXiUTI& baseUTI = static_cast<TBaseXiUTI&>(*base);
  TListeProxiesServicesInvocables& liste = *netBase->GetInterlocuteur()->GetServices();
  // The interlocutor's own services come first.
  const size_t propres = liste.TableauProxies(kTousTypesClients).size();
  CreerServicesBaseUtilisateurs(&liste, &baseUTI, netBase.Get(), nullptr, nullptr);
  std::vector<TGUID> enregistrees;
  for (const IPtr<IProxyServiceInvocable>& proxy : liste.TableauProxies(kTousTypesClients))
    enregistrees.push_back(proxy->GetGuidService());
  ASSERT_GE(enregistrees.size(), propres);
  EXPECT_EQ(std::vector<TGUID>(enregistrees.begin() + static_cast<std::ptrdiff_t>(propres), enregistrees.end()),
            interfaces);
  for (const TGUID& interface : interfaces) {
    SCOPED_TRACE(StringVersUtf8(interface.EnTexte()));
    IPtr<IInterface> service;
    EXPECT_TRUE(baseUTI.TryGetService(interface, service));
  }
}

}  // namespace
}  // namespace ql::test_CreationServicesBaseUTI
