// The SOAP port InfosHebergement through python3-zeep on the served WSDL,
// over a real application settings file: the hosted-customer number is one
// element whatever the number of writes; a publication kind is named by its
// value name ("PH_Espaces"), any other text refused; a super administrator
// only.
#include "controller/soap/parametres/SWInfosHebergement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/parametres/InfosHebergementServeur.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWInfosHebergement {
namespace {

using json = nlohmann::json;

// The settings file, the store over it and the component are rebuilt for each test, and the store
// in the extension list is the one the component writes through. A call sent over SOAP can
// therefore be checked in two places: the component's memory and the bytes of the file.
class SWInfosHebergement : public ::testing::Test {
 protected:
  void SetUp() override {
    // The AUTRE element is put in the file before the store opens it, so that a later read shows
    // whether a write disturbs a setting it does not own.
    Fichier.Ecrire("<ROOT><AUTRE>garde</AUTRE></ROOT>");
    Persistance = Creer<TPersistanceParametresApplicatif>(Utf8VersString(Fichier.Chemin().string()), nullptr, u"1.0",
                                                          NDS_Application);
    Liste->AjouterPersistance(Persistance);
    Hebergement = Creer<TInfosHebergementServeur>(Persistance, nullptr, 30, 30);
    Serveur.Extensions.AjouterExtension(IListePersistanceParametresApplicatif::IID,
                                        IPtr<IListePersistanceParametresApplicatif>(Liste));
    Serveur.Extensions.AjouterExtension(IInfosHebergement::IID, IPtr<IInfosHebergement>(Hebergement));
    Serveur.Demarrer(u"InfosHebergement", ISWInfosHebergement::IID);
  }
  // Sends a batch of one call, so one answer line is expected. json::array keeps the batch a list
  // of [operation, arguments] pairs; a plain brace list holding one such pair would become an
  // object. With no line the result is a null json, which makes the caller's comparison fail
  // instead of reading past the end.
  json Appeler(const std::string& AOperation, const json& AArguments, const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    const std::vector<std::string> lignes = Serveur.AppelerZeep(
        u"InfosHebergement", ASession ? *ASession : Serveur.SessionSuper, json::array({{AOperation, AArguments}}).dump());
    EXPECT_EQ(lignes.size(), 1u);
    return lignes.empty() ? json() : test::LireJson(lignes[0]);
  }
  // Counts a text in the file's raw bytes, not elements in a document. In
  // <NUMEROHEBERGE>H-002</NUMEROHEBERGE> the bare name is found twice, the name with its opening
  // bracket once.
  size_t Occurrences(const std::string& ATexte) const {
    const std::string octets = Fichier.Octets();
    size_t n = 0;
    for (size_t pos = octets.find(ATexte); pos != std::string::npos; pos = octets.find(ATexte, pos + 1)) ++n;
    return n;
  }

  test::TPetitServiceSoapDeTest Serveur;
  test::TFichierParametresDeTest Fichier;
  IPtr<IPersistanceParametresApplicatif> Persistance;
  IPtr<TListePersistanceParametresApplicatif> Liste = Creer<TListePersistanceParametresApplicatif>();
  IPtr<TInfosHebergementServeur> Hebergement;
};

TEST_F(SWInfosHebergement, TheHostedNumberIsOneElementHoldingTheLastValue) {
  EXPECT_EQ(Appeler("SetNumeroHeberge", {{"ANumeroHeberge", "H-001"}}), json({{"retour", nullptr}}));
  EXPECT_EQ(Appeler("SetNumeroHeberge", {{"ANumeroHeberge", "H-002"}}), json({{"retour", nullptr}}));
  EXPECT_EQ(Occurrences("<NUMEROHEBERGE"), 1u) << Fichier.Octets();
  EXPECT_EQ(Fichier.LireXPath("/ROOT/NUMEROHEBERGE"), "<NUMEROHEBERGE>H-002</NUMEROHEBERGE>");
  EXPECT_EQ(Fichier.LireXPath("/ROOT/AUTRE"), "<AUTRE>garde</AUTRE>");
  // One character past the limit must give a fault, and the element read next still holds H-002.
  const json long_ = Appeler("SetNumeroHeberge", {{"ANumeroHeberge", std::string(kLongueurMaxTexteInfosHebergement + 1, '9')}});
  EXPECT_TRUE(long_.contains("faute")) << long_.dump();
  EXPECT_EQ(Fichier.LireXPath("/ROOT/NUMEROHEBERGE"), "<NUMEROHEBERGE>H-002</NUMEROHEBERGE>");
}

TEST_F(SWInfosHebergement, APublicationKindIsNamedByItsValueName) {
  EXPECT_EQ(Appeler("AffecterInformationsPublicationHebergement",
                    {{"ATypePublication", "PH_Espaces"}, {"AValeur", "espaces.exemple.fr"}}),
            json({{"retour", nullptr}}));
  EXPECT_EQ(Hebergement->GetInfosHebergement().InfosPublication.at(PH_Espaces), u"espaces.exemple.fr");
  EXPECT_NE(Fichier.Octets().find("espaces.exemple.fr"), std::string::npos);
  // The value name without its PH_ prefix is refused, and the address stored by the first call
  // stays.
  EXPECT_EQ(Appeler("AffecterInformationsPublicationHebergement",
                    {{"ATypePublication", "Espaces"}, {"AValeur", "autre.exemple.fr"}}),
            test::LireJson(test::FauteZeep("TypePublication Espaces inconnue")));
  EXPECT_EQ(Hebergement->GetInfosHebergement().InfosPublication.at(PH_Espaces), u"espaces.exemple.fr");
}

TEST_F(SWInfosHebergement, EveryOperationNeedsASuperAdministrator) {
  for (const IPtr<ISessionUtilisateur>* session : {&Serveur.SessionPotentiel, &Serveur.SessionSimple}) {
    EXPECT_EQ(Appeler("SetNumeroHeberge", {{"ANumeroHeberge", "H-9"}}, session),
              test::LireJson(test::FauteZeep("Droits insuffisants")));
    EXPECT_EQ(Appeler("AffecterInformationsPublicationHebergement",
                      {{"ATypePublication", "PH_Espaces"}, {"AValeur", "x"}}, session),
              test::LireJson(test::FauteZeep("Droits insuffisants")));
  }
  // Searched without the bracket, so that even a closing tag would count: the refused writes left
  // no trace in the file.
  EXPECT_EQ(Occurrences("NUMEROHEBERGE"), 0u);
  // at() throws on a missing key, so the entry for this kind must exist, empty, before any value
  // is assigned.
  EXPECT_TRUE(Hebergement->GetInfosHebergement().InfosPublication.at(PH_Espaces).empty());
}

}  // namespace
}  // namespace ql::test_SWInfosHebergement
