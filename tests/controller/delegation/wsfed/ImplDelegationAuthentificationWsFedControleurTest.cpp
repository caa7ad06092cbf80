// The controller's WS-Federation objects: the delegation with the secondary
// servers' endpoints, the certificate its instantiator requires, the SOAP
// services' auxiliary and the administration-mode login sequence.
#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFedControleur.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/administration/AuxSWGestionDelegations.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "framework/base/Exception.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/controller/delegation/wsfed/DelegationWsFedDeTest.h"

namespace ql::test_ImplDelegationAuthentificationWsFedControleur {
namespace {

// Two HTTP servers publishing the same address (one as "HTTP://"), a web
// service's server and a third HTTP server.
void AjouterServeursSecondaires(TBaseUtilisateursDeTest& ABanc) {
  const uint32_t donnees = ABanc.Base->GetTable<TXiServeurDonnees>()->CreerArticle(
      TBaseUtilisateursDeTest::ServeurDonnees(u"{5B1D7F0E-0000-4000-8000-000000000001}", u"Planning"));
  const auto ajouter = [&](const char16_t* AGuid, const char16_t* ANom, TypeGenreServeurSecondaire AGenre,
                           const char16_t* APublique) {
    TypeServeurSecondaire serveur = TBaseUtilisateursDeTest::ServeurSecondaire(AGuid, ANom, AGenre, donnees);
    serveur.ParametresPublication.AdressePublique = APublique;
    static_cast<void>(ABanc.Base->GetTable<TXiServeurSecondaire>()->CreerArticle(serveur));
  };
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000002}", u"Web1", GSS_ServeurHttp, u"HTTP://web.example.org/castellan/");
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000003}", u"Web2", GSS_ServeurHttp, u"https://web.example.org/castellan/");
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000004}", u"Ws", GSS_ServeurServiceWeb, u"https://ws.example.org/");
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000005}", u"Web3", GSS_ServeurHttp, u"https://autre.example.org");
}

// The passive requestor endpoints' addresses of a metadata document.
std::vector<std::string> Adresses(const std::string& AMetadata) {
  std::vector<std::string> adresses;
  for (size_t debut = AMetadata.find("<a:Address>"); debut != std::string::npos;
       debut = AMetadata.find("<a:Address>", debut + 1)) {
    const size_t texte = debut + std::string("<a:Address>").size();
    adresses.push_back(AMetadata.substr(texte, AMetadata.find('<', texte) - texte));
  }
  return adresses;
}

const std::vector<std::string> kAdressesSecondaires = {"https://web.example.org/castellan/ClientWsFed",
                                                       "https://autre.example.org/ClientWsFed"};

// The metadata hold the reply address, then each HTTP server's address
// once, in https with "ClientWsFed" appended; the document validates
// against the schema.
TEST(DelegationAuthentificationWsFedControleur, TheSecondaryHttpServersGiveOneEndpointEach) {
  test::TBancDelegationWsFed banc;
  AjouterServeursSecondaires(banc);
  const auto delegation = banc.Delegation(banc.Parametres());
  const std::string metadata = StringVersUtf8(delegation->GetFederationMetadata());
  std::vector<std::string> attendues{"https://serveur.exemple/castellan/ClientWsFed"};
  attendues.insert(attendues.end(), kAdressesSecondaires.begin(), kAdressesSecondaires.end());
  EXPECT_EQ(Adresses(metadata), attendues) << metadata;
  EXPECT_EQ(test::VerifierMetadataWsFed(metadata), "valide") << metadata;
  // The encryption key is the delegation's certificate, in the role
  // descriptor and the SAML descriptor.
  EXPECT_NE(metadata.find("KeyDescriptor use=\"encryption\""), std::string::npos) << metadata;
}

// The controller's configurations contribute the same secondary
// addresses to the controller's own metadata, after their service address.
TEST(InstanciateurParametresDelegationWsFedControleur, TheConfigurationsMetadataListTheSecondaryServers) {
  test::TBancDelegationWsFed banc;
  AjouterServeursSecondaires(banc);
  const auto parametres = Creer<TInstanciateurParametresDelegationWsFedControleur>(
                              Creer<TGestionBaseUtilisateursDeTest>(banc.Base.get()))
                              ->Instancier(test::kIdDelegationWsFed, u"", TGUID{});
  const auto service = Creer<TDecorationParametresAvecUrlDeService>();
  service->SetUrlDeService(u"https://serveur.exemple/castellan/ClientWsFed");
  parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, service);
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"EntityDescriptor");
  InterfaceExigee<IAlimentationMetadata>(parametres)->AlimenterMetadata(document->ElementRacine(),
                                                                                             nullptr);
  // The decoration keeps its address as it normalised it.
  std::vector<std::string> attendues{StringVersUtf8(service->GetUrlDeService())};
  attendues.insert(attendues.end(), kAdressesSecondaires.begin(), kAdressesSecondaires.end());
  EXPECT_EQ(Adresses(StringVersUtf8(TXMLUtils::DocumentEnChaine(document, false))), attendues);
}

// The instantiator requires a certificate suiting the service address: none,
// one issued for another host, and an address that is not https are
// refused with their messages; a good one gives the security context.
TEST(DelegationAuthentificationWsFedControleur, TheCertificateMustSuitTheServiceAddress) {
  test::TBancDelegationWsFed banc;
  const struct {
    const char* Nom;
    const char16_t* Url;
    bool AvecCertificat;
    const char16_t* Message;
  } cas[] = {
      {"no certificate", test::kUrlServiceWsFed, false,
       u"L'utilisation d'un certificat est obligatoire pour utiliser la délégation Ws-Federation sur le client lourd"},
      {"another host", u"https://autre.exemple/castellan", true,
       u"Le certificat ne convient pas car il ne correspond pas à l'url de service"},
      {"not https", u"http://serveur.exemple/castellan", true,
       u"Le certificat ne convient pas car il ne correspond pas à l'url de service"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const auto parametres = banc.Parametres(test::kIdDelegationWsFed, c.Url, c.AvecCertificat);
    try {
      static_cast<void>(banc.Delegation(parametres));
      ADD_FAILURE() << "made";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  const auto delegation = banc.Delegation(banc.Parametres());
  EXPECT_TRUE(Interroger<IDelegationAuthentificationAvecContexteSecurite>(delegation));
  EXPECT_NE(dynamic_cast<TDelegationAuthentificationWsFedControleur*>(delegation.Get()), nullptr);
}

// Metadata fetched again with the provider's new signing key reach the
// live delegation's client, as the holder made it: a token the new key
// signed reads, one the former key signed no longer does.
TEST(DelegationAuthentificationWsFedControleur, MetadataFetchedAgainReachTheLiveClient) {
  test::TBancDelegationWsFed banc;
  const IPtr<TParametresDelegationWsFed> parametres = banc.Parametres();
  const auto delegation = banc.Delegation(parametres);
  const int64_t maintenant = GetHorodatageUtcMs();
  const auto poste = [&](const char* AId, const char* ACle) {
    return test::PosteWsFedTexte(test::ReponseWsFedSignee(1, "pmartin@ecole.example|Martin|Paul||urn:castellan:essai",
                                                          AId, maintenant - 60'000, maintenant + 3'600'000, ACle));
  };
  TClientWsFed& client = *delegation->GetClient();
  EXPECT_NE(client.ObtenirAssertionValidee(poste("_avant", "fournisseur"), maintenant), nullptr);
  banc.Gestionnaire->Livrer(test::kIdDelegationWsFed, test::MetadataWsFed("autre.crt"));
  ASSERT_EQ(parametres->GetCertificatsSignature().size(), 1u);
  EXPECT_THROW(static_cast<void>(client.ObtenirAssertionValidee(poste("_ancienne", "fournisseur"), maintenant)),
               Exception);
  EXPECT_NE(client.ObtenirAssertionValidee(poste("_nouvelle", "autre"), maintenant), nullptr);
}

// The SOAP services' auxiliary: a configuration's service address, else the
// template; the staff's groups only.
TEST(AuxSWGestionWsFedCastellan, TheServiceAddressAndTheStaffGroups) {
  test::TBancDelegationWsFed banc;
  const auto parametres = banc.Parametres();
  const auto holder = Creer<test::THolderSamlDeTest>(
      std::vector<IPtr<IDelegationAuthentification>>{},
      std::vector<IPtr<IParametresDelegationAuthentification>>{parametres}, daWsFed);
  holder->SetUrlPubliqueModele(daWsFed, u"https://modele.exemple/castellan");
  const auto aux = Creer<TAuxSWGestionWsFedCastellan>(IPtr<IGestionDelegationDAuthentification>(holder));
  EXPECT_EQ(aux->GetUrlDeService(test::kIdDelegationWsFed), test::kUrlServiceWsFed);
  EXPECT_EQ(aux->GetUrlDeService(QL_GUID("{7E3A1C55-0000-4000-8000-0000000000FF}")),
            u"https://modele.exemple/castellan");
  EXPECT_EQ(aux->GetUrlMetadataClient(), u"");

  TypeParamAuthWsFed param;
  param.FiltresGroupes[pucProfesseurs].Valeurs = {u"Profs"};
  EXPECT_TRUE(aux->GetCorrespondancesProfils(param).empty());
  param.FiltresGroupes[pucPersonnelsTechniques].Valeurs = {u"Agents", u"Techniciens"};
  param.FiltresGroupes[pucPersonnelsAdministratifs].Valeurs = {u"Secretariat"};
  EXPECT_EQ(aux->GetCorrespondancesProfils(param),
            (std::vector<TCorrespProfilsUtilisateurGroupes>{{Pu_PersonnelsAdministratifs, u"Secretariat"},
                                                            {Pu_PersonnelsTechniques, u"Agents;Techniciens"}}));
}

// The administration-mode sequence answers the client in that mode only.
TEST(LogueurCompletClientModeAdministratifWsFed, AnswersTheClientInAdministrationModeOnly) {
  TLogueurCompletClientModeAdministratifWsFed logueur(nullptr, nullptr);
  EXPECT_TRUE(logueur.EstConcernePar(KAP_Client, ML_ModeAdministratif, ML_Standard));
  EXPECT_TRUE(logueur.EstConcernePar(KAP_Client, ML_ModeAdministratif, ML_ServiceAuto));
  EXPECT_FALSE(logueur.EstConcernePar(KAP_Client, ML_ModeEnseignant, ML_Standard));
  for (const TypeGenreApplicationQuorlane genre : {KAP_ServeurDonnees, KAP_ServeurHttp, KAP_ServiceWeb})
    EXPECT_FALSE(logueur.EstConcernePar(genre, ML_ModeAdministratif, ML_Standard));
}

}  // namespace
}  // namespace ql::test_ImplDelegationAuthentificationWsFedControleur
