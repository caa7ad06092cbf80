/*
 * Checks the Castellan CAS client: what it demands of its service address and certificate, how it
 * matches a CAS answer to a user on first connection, and which user base its identification
 * manager works on. Each test runs on a fresh fixture with its own user base, to which it adds the
 * users it needs. The answers are a recorded one with the names replaced, handed straight to the
 * client, so no CAS server takes part.
 */
#include "controller/delegation/cas/ClientCasCastellan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/delegation/cas/InformationsIdentificationUtilisateurCas.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"

namespace ql::test_ClientCasCastellan {
namespace {

constexpr char16_t kUrlService[] = u"https://serveur.exemple/castellan";

// jdupont's recorded samlValidate answer with the name and first name given.
TDocumentDOM Reponse(const std::string& ANom, const std::string& APrenom) {
  // The recorded document is turned into text, edited and parsed again, which leaves the
  // identifier jdupont and the rest of the answer as recorded.
  std::string texte =
      TXMLUtils::ChargerDocument(Utf8VersString((DossierFixtures() / "cas" / "saml-validate-jdupont.xml").string()))
          ->EnTexte(false);
  // The angle brackets make the search match an element's whole text, so a longer value containing
  // the name is not touched. Both texts must be present in the recording, as replace raises when
  // find fails. The new names are inserted unescaped and must not contain markup characters.
  for (const auto& [avant, apres] : {std::pair<std::string, std::string>{">Dupont<", ">" + ANom + "<"},
                                     std::pair<std::string, std::string>{">Jeanne<", ">" + APrenom + "<"}})
    texte.replace(texte.find(avant), avant.size(), apres);
  TDocumentDOM document = TXMLUtils::NouveauDocument();
  EXPECT_TRUE(document->ChargerTexte(texte));
  return document;
}

class ClientCasCastellan : public ::testing::Test {
 protected:
  void SetUp() override { Magasins.InstallerAutorites(); }

  // The service address and the certificate are checked during construction, so a bad pair raises
  // here and no client is returned.
  TObjetPossede<TClientCasKX> Client(StringView AUrlService, const IPtr<ICertificat>& ACertificat,
                                     TypeModePremiereConnexionCas AMode = mpcChercherParIdentite) {
    TypeParamAuthCas param;
    param.Initialiser();
    param.UrlServeurCas = u"https://127.0.0.1:1/cas";
    param.ModePremiereConnexion = AMode;
    return CreerPossede<TClientCasKX>(param, TGUID{}, TGUID{}, AUrlService, ACertificat, nullptr, Sessions, Gestion,
                                      nullptr);
  }
  // Without AIdCas the user stays unlinked, and so can still be claimed by a first connection;
  // with it, the user already belongs to that CAS identifier. The number returned is the one the
  // service assigned.
  uint32_t Ajouter(test::TBaseServicesUTIDeTest& ABanc, const char16_t* ANom, const char16_t* APrenom,
                   const char16_t* ALogin, const char16_t* AIdCas = nullptr) {
    uint32_t numero = 0;
    GetServiceUtilisateur(*ABanc.Base)
        ->Creer(u"", ANom, APrenom, TypeLoginOffusque(ALogin), {FU_UtilisateurBase}, numero);
    if (AIdCas) GetServiceUtilisateur(*ABanc.Base)->ModifierIdentifiantCAS(numero, AIdCas);
    return numero;
  }

  TMagasinsCertificatsDeTest Magasins;
  IPtr<ICertificat> Certificat = CertificatTLSDeTest("serveur.exemple.pem");
  // Declared before Gestion, which is built from its base; members are initialised in the order of
  // declaration.
  test::TBaseServicesUTIDeTest Banc;
  IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Banc.Base);
  IPtr<TSessionsClientsHttp> Sessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
};

TEST_F(ClientCasCastellan, LAdresseDeServiceEtSonCertificat) {
  // An empty Erreur means that construction must succeed. The http case has the right host, so its
  // error shows that the scheme counts as well as the name in the certificate.
  const struct {
    const char16_t* Url;
    std::optional<TypeErreurCAS> Erreur;
    const char16_t* Message;
  } cas[] = {
      {kUrlService, std::nullopt, u""},
      {u"", eCAS_Conf_URLService_NonDefini, u"L'url de service n'est pas renseignée"},
      {u"http://serveur.exemple/castellan", eCAS_Conf_Certificat_errService,
       u"Le certificat ne correspond pas à l'url de service"},
      // The certificate was made for serveur.exemple.
      {u"https://autre.exemple/castellan", eCAS_Conf_Certificat_errService,
       u"Le certificat ne correspond pas à l'url de service"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    try {
      const auto client = Client(c.Url, Certificat);
      // Reached only when construction raised nothing. In the opposite case the handler compares
      // the error with an empty optional, which never matches, so both kinds of surprise fail.
      EXPECT_FALSE(c.Erreur.has_value());
      EXPECT_EQ(client->GetUrlService(), kUrlService);
      EXPECT_EQ(client->GetCodeEtablissement(), u"");
    } catch (const TExceptionCas& e) {
      EXPECT_EQ(std::optional<TypeErreurCAS>(e.ErreurCas()), c.Erreur);
      // Searched for inside the message, which also carries a title and a code.
      EXPECT_NE(e.Message().find(c.Message), String::npos) << StringVersUtf8(e.Message());
    }
  }
  // A certificate that cannot serve TLS fails with its own error.
  EXPECT_ANY_THROW(Client(kUrlService, CertificatTLSDeTest("serveur.exemple.crt")));
}

TEST_F(ClientCasCastellan, LesHomonymesParLeNom) {
  // Paul Martin is already linked to another identifier and Pierre Martin is free, while both
  // Bernards are linked. An answer for Martin must therefore choose Pierre, although its first
  // name is Paul: the surname decides and linked users are set aside.
  const uint32_t lie = Ajouter(Banc, u"Martin", u"Paul", u"paul", u"autre-id");
  const uint32_t libre = Ajouter(Banc, u"Martin", u"Pierre", u"pierre");
  Ajouter(Banc, u"Bernard", u"Luc", u"luc1", u"id-luc1");
  Ajouter(Banc, u"Bernard", u"Lea", u"lea", u"id-lea");
  const auto client = Client(kUrlService, Certificat);
  const struct {
    const char* Nom;
    std::optional<TypeErreurCAS> Erreur;
    uint32_t Numero;
  } cas[] = {
      // One of the two is linked elsewhere: the other one.
      {"Martin", std::nullopt, libre},
      {"Bernard", eCAS_AucunTrouve_Identite_errIdCAS, 0},
      {"Personne", eCAS_AucunTrouve_Identite, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Kept in a variable because the client works on a node of this document.
    const TDocumentDOM document = Reponse(c.Nom, "Paul");
    TypeJournalisationEchecCASCP journal;
    String idCas;
    uint32_t numero = 0;
    try {
      EXPECT_EQ(client->IdentifierUtilisateurCas(document->ElementRacine(), true, idCas, numero, journal), u"");
      EXPECT_FALSE(c.Erreur.has_value());
      EXPECT_EQ(numero, c.Numero);
      EXPECT_EQ(idCas, u"jdupont");
    } catch (const TExceptionCas& e) {
      EXPECT_EQ(std::optional<TypeErreurCAS>(e.ErreurCas()), c.Erreur) << StringVersUtf8(e.Message());
      EXPECT_EQ(journal.CodeErreur, e.ErreurCas());
    }
  }
  // The number is not needed by the checks; the cast avoids an unused-variable warning.
  static_cast<void>(lie);
  // Two free homonyms: several found.
  Ajouter(Banc, u"Martin", u"Zoe", u"zoe");
  TypeJournalisationEchecCASCP journal;
  String idCas;
  uint32_t numero = 0;
  try {
    static_cast<void>(
        client->IdentifierUtilisateurCas(Reponse("Martin", "Paul")->ElementRacine(), true, idCas, numero, journal));
    ADD_FAILURE() << "no error";
  } catch (const TExceptionCas& e) {
    EXPECT_EQ(e.ErreurCas(), eCAS_Plusieurs_Identite_Homonymes);
  }
  // Double authentication answers the identifier's stored form.
  const auto doubleAuth = Client(kUrlService, Certificat, mpcDoubleAuth);
  // The three Martins that made the search fail just above raise nothing in this mode, which
  // returns a complement for the caller to pass on.
  const String complement =
      doubleAuth->IdentifierUtilisateurCas(Reponse("Martin", "Paul")->ElementRacine(), true, idCas, numero, journal);
  // Fatal on purpose: the next line skips the prefix's 11 characters, and substr raises on a
  // shorter text.
  ASSERT_TRUE(complement.starts_with(u"doubleauth="));
  EXPECT_EQ(TypeLoginOffusque::CreateHexa(complement.substr(11)).GetValeur(), u"jdupont");
}

TEST_F(ClientCasCastellan, LeGestionnaireSuitLaBaseCourante) {
  // Created while the first base is current. That base has no user, so a manager still tied to it
  // could not find jdupont in the second one.
  const auto client = Client(kUrlService, Certificat);
  test::TBaseServicesUTIDeTest autre;
  const uint32_t numero = Ajouter(autre, u"Dupont", u"Jeanne", u"jeanne", u"jdupont");
  Gestion->SetBase(autre.Base);
  const IPtr<IGestionnaireIdentification> gestionnaire = client->CreerGestionnaireIdentification();
  // The client retains the manager it has just made and gives back that same one.
  EXPECT_EQ(client->GetGestionnaireIdentification(), gestionnaire);
  const TDocumentDOM document = Reponse("Dupont", "Jeanne");
  const auto resultat = InterfaceExigee<IResultatIdentificationSamlCas>(
      gestionnaire->Identifier(Creer<TInformationsIdentificationUtilisateurSamlCas>(
          KAP_Client, TypeModeDeLogin{}, document, document->ElementRacine(), true, GBD_Nul, u"")));
  // The expected value is the user's Ident read from the second base's table, not the number that
  // Ajouter returned.
  EXPECT_EQ(resultat->GetIdentUtilisateurBasePubliee(), autre.Base->GetTable<TXiUtilisateur>()->GetIdent(numero));
  // The second base belongs to a local that is destroyed before the fixture, so the shared manager
  // is put back on the fixture's own base first.
  Gestion->SetBase(Banc.Base);
}

}  // namespace
}  // namespace ql::test_ClientCasCastellan
