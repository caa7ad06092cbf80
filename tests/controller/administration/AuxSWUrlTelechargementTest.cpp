/*
 * Checks the client download addresses given for a product code. The test registers the
 * application's information in the dictionary shared by the whole process, asks for the addresses,
 * then removes it, so the entry must be absent on arrival and gone at the end.
 */
#include "controller/administration/AuxSWUrlTelechargement.h"

#include <gtest/gtest.h>

#include "framework/application/InformationApplication.h"
#include "framework/application/liens/LiensProduit.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {
namespace {

// This system's product gets the client download page of the running
// version with the flag "sw" and the controller's connection-parameters
// page; every other product code, empty texts.
TEST(AuxSWUrlTelechargement, OnlyThisSystemsProductGetsItsAddresses) {
  TDictionnaireExtensions& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // Stops at once if something else has left an entry here, because the expected address is built
  // from the information registered below.
  ASSERT_FALSE(dictionnaire.Connait(IInformationApplication::IID));
  dictionnaire.AjouterExtension(IInformationApplication::IID,
                                Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur,
                                                               TypeVersion::Create({18, 0, 2, 5}), win64, FRANCE,
                                                               seAucune));
  const IPtr<IAuxSWUrlTelechargement> aux = Creer<TAuxSWUrlTelechargement>();
  EXPECT_EQ(aux->GetUrlInstallClient(PQL_KX), String(kPageRedirectionEditeur) +
                                                  u"?produit=VELMORA&page=TelechClient&version=18.0.2.5"
                                                  u"&distrib=FRANCE&lg=1036&flag=sw");
  EXPECT_EQ(aux->GetUrlInstallClient(PQL_KX), LienTelechargementClient(PQL_KX, u"sw"));
  EXPECT_EQ(aux->GetUrlInstallClientPreConfigure(PQL_KX), u"ParamClient.pchp");
  // An unknown product gets empty texts, not an error, so callers have to test for empty.
  for (const TypeProduitQuorlane produit : {PQL_NONASSIGNE, PQL_Reserve1, PQL_Reserve2, PQL_Reserve3}) {
    SCOPED_TRACE(static_cast<int>(produit));
    EXPECT_EQ(aux->GetUrlInstallClient(produit), u"");
    EXPECT_EQ(aux->GetUrlInstallClientPreConfigure(produit), u"");
  }
  dictionnaire.SupprimerExtension(IInformationApplication::IID);
}

}  // namespace
}  // namespace ql
