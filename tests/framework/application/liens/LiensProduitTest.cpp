/*
 * Checks the redirection links, comparing whole strings so that the order of the query parameters
 * counts as well as their values. Some links are built from an application passed in; the global
 * ones look it up in the extension dictionary shared by the process, so that test registers one
 * and removes it again.
 */
#include "framework/application/liens/LiensProduit.h"

#include <gtest/gtest.h>

#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_LiensProduit {
namespace {

const String kR = kPageRedirectionEditeur;

// The version has five numbers on purpose, so the links show that only the first four are kept.
IPtr<IInformationApplication> Information(TypeProduitQuorlane AProduit, TypePaysDistribution APays) {
  return Creer<TInformationApplication>(u"VELMORA", AProduit, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5, 77}),
                                        win64, APays, seAucune);
}

TEST(LiensProduit, TheQueryAndTheFlagOnlyWhenGiven) {
  struct TCas {
    const char* Nom;
    TypeProduitQuorlane Produit;
    TypePaysDistribution Pays;
    const char16_t* Flag;
    const char16_t* Requete;
  };
  // An empty flag leaves its parameter out altogether, and a product without a code is written as
  // inconnu.
  const TCas cas[] = {
      {"sans flag", PQL_KX, FRANCE, u"", u"?produit=VELMORA&page=accueil&version=18.0.2&distrib=FRANCE&lg=1036"},
      {"avec flag", PQL_KX, BELGIQUE, u"mail",
       u"?produit=VELMORA&page=accueil&version=18.0.2&distrib=BELGIQUE&lg=1036&flag=mail"},
      {"produit sans code", PQL_Reserve2, FRANCE, u"",
       u"?produit=inconnu&page=accueil&version=18.0.2&distrib=FRANCE&lg=1036"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(LienRedirection(c.Produit, TypeVersion::Create({18, 0, 2}), c.Pays, u"accueil", u"1036", c.Flag),
              kR + c.Requete);
  }
}

TEST(LiensProduit, TheApplicationsLinksTakeFourVersionNumbers) {
  const IPtr<IInformationApplication> information = Information(PQL_KX, FRANCE);
  const String base = kR + u"?produit=VELMORA&page=comment-renforcer-securite&version=18.0.2.5&distrib=FRANCE&lg=";
  EXPECT_EQ(LienRenforcerSecurite(*information, u"1033", u""), base + u"1033&type=LienDocProduit");
  // The type is added last, after the flag when there is one.
  EXPECT_EQ(LienRenforcerSecurite(*information, u"1036", u"x"), base + u"1036&flag=x&type=LienDocProduit");
  EXPECT_EQ(LienPageExplication(*information, u"SuperUtilisateur", u"fr", u"notif"),
            kR + u"?produit=VELMORA&page=SuperUtilisateur&version=18.0.2.5&distrib=FRANCE&lg=fr&flag=notif"
                 u"&type=PageExplication");
  String lien = u"L";
  // The link is changed in place and the parameter starts with &, so the link should already have
  // a query.
  AjouterTypeLien(lien, u"T");
  EXPECT_EQ(lien, u"L&type=T");
}

TEST(LiensProduit, TheProcesssApplicationGivesTheGlobalLinks) {
  TDictionnaireExtensions& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // An application left registered by another test would make the next two checks meaningless.
  ASSERT_FALSE(dictionnaire.Connait(IInformationApplication::IID));
  // Without an application, the redirection link is empty but the download link raises.
  EXPECT_EQ(LienRedirectionGlobal(u"accueil", u"1036", u""), u"");
  EXPECT_ANY_THROW(LienTelechargementClient(PQL_KX, u""));

  dictionnaire.AjouterExtension(IInformationApplication::IID, Information(PQL_KX, SUISSE));
  EXPECT_EQ(LienRedirectionGlobal(u"accueil", u"1036", u""),
            kR + u"?produit=VELMORA&page=accueil&version=18.0.2.5&distrib=SUISSE&lg=1036");
  // The product comes from the argument, while version and country come from the registered
  // application.
  EXPECT_EQ(LienTelechargementClient(PQL_Reserve1, u"f"),
            kR + u"?produit=inconnu&page=TelechClient&version=18.0.2.5&distrib=SUISSE&lg=1036&flag=f");
  // The checks above use EXPECT, so a failed one still reaches this removal.
  dictionnaire.SupprimerExtension(IInformationApplication::IID);
}

TEST(LiensProduit, OnlyAProductWithHostingConsoleHasItsLink) {
  // This link carries no version, and its page comes last.
  EXPECT_EQ(LienConsoleHebergement(*Information(PQL_KX, ITALIE)),
            kR + u"?produit=VELMORA&distrib=ITALIE&lg=1036&page=ConsoleHebergement");
  for (TypeProduitQuorlane produit : {PQL_NONASSIGNE, PQL_Reserve1, PQL_Reserve3}) {
    SCOPED_TRACE(static_cast<int>(produit));
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(LienConsoleHebergement(*Information(produit, FRANCE))); }),
              u"Non géré");
  }
}

}  // namespace
}  // namespace ql::test_LiensProduit
