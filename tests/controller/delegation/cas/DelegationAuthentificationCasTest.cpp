#include "controller/delegation/cas/DelegationAuthentificationCas.h"

#include <gtest/gtest.h>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cas/ParametresDelegationCas.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "tests/commun/CertificatsTLSDeTest.h"

namespace ql::test_DelegationAuthentificationCas {
namespace {

constexpr TGUID kIdParametres = QL_GUID("{3D1E4C55-8B1F-4A62-9C0D-5E7F1A2B3C4D}");

IPtr<IParametresDelegationAuthentificationCAS> Parametres(const IPtr<ICertificat>& ACertificat,
                                                          StringView AUrlService) {
  const auto parametres = InterfaceExigee<IParametresDelegationAuthentificationCAS>(
      Creer<TInstanciateurParametresDelegationCas>()->Instancier(kIdParametres, u"CAS", TGUID{}));
  TypeParamAuthCas param = parametres->GetParamAuthCas();
  param.UrlServeurCas = u"https://127.0.0.1:1/cas";
  parametres->SetParamAuthCas(param);
  if (ACertificat)
    parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                  Creer<TDecorationParametresAvecCertificat>(ACertificat));
  const auto url = Creer<TDecorationParametresAvecUrlDeService>();
  url->SetUrlDeService(AUrlService);
  parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, url);
  return parametres;
}

// A client that counts its instances.
class TClientCasCompte : public TClientCas {
 public:
  TClientCasCompte(const TypeParamAuthCas& AParam, int& AVivants)
      : TClientCas(AParam, TGUID{}, TGUID{}, nullptr, Creer<TSessionsClientsHttp>(nullptr, nullptr, false)),
        FVivants(AVivants) {
    ++FVivants;
  }
  ~TClientCasCompte() override { --FVivants; }
  String GetCodeEtablissement() override { return {}; }
  String GetUrlService() override { return u"https://serveur.exemple/castellan"; }

 private:
  int& FVivants;
};

TEST(DelegationAuthentificationCas, LeCertificatDoitConvenirALAdresseDeService) {
  TMagasinsCertificatsDeTest magasins;
  magasins.InstallerAutorites();
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("serveur.exemple.pem");
  const auto instanciateur = Creer<TInstanciateurDelegationCasControleur>(nullptr);
  const struct {
    IPtr<ICertificat> Certificat;
    const char16_t* Url;
    const char16_t* Message;
  } cas[] = {
      {nullptr, u"https://serveur.exemple/castellan",
       u"L'utilisation d'un certificat est obligatoire pour utiliser la délégation CAS sur le client lourd"},
      // Made by openssl for serveur.exemple (tests/fixtures/pki-tls.sh).
      {certificat, u"https://ctl.example/castellan",
       u"Le certificat ne convient pas car il ne correspond pas à l'url de service"},
      {certificat, u"http://serveur.exemple/castellan",
       u"Le certificat ne convient pas car il ne correspond pas à l'url de service"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    try {
      static_cast<void>(instanciateur->Instancier(dcLourd, Parametres(c.Certificat, c.Url), nullptr));
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  const auto delegation = InterfaceExigee<IDelegationAuthentificationCas>(
      instanciateur->Instancier(dcLourd, Parametres(certificat, u"https://serveur.exemple/castellan"), nullptr));
  EXPECT_EQ(delegation->GetUrlService(), u"https://serveur.exemple/castellan");
  EXPECT_EQ(delegation->GetParamAuthCas().UrlServeurCas, u"https://127.0.0.1:1/cas");
  EXPECT_EQ(delegation->GetId(), kIdParametres);
  const auto contexte = Interroger<IDelegationAuthentificationAvecContexteSecurite>(delegation);
  ASSERT_TRUE(contexte);
  EXPECT_NE(contexte->GetGestionnaireContextes(), nullptr);
}

TEST(DelegationAuthentificationCas, LeClientEstPossedeEtLeVecteurRefuse) {
  const auto delegation =
      Creer<TDelegationAuthentificationCas>(Parametres(nullptr, u"https://serveur.exemple/castellan"));
  EXPECT_EQ(delegation->GetClient(), nullptr);
  EXPECT_EQ(delegation->GetJournal(), nullptr);
  EXPECT_EQ(delegation->Identifier(nullptr), nullptr);
  int vivants = 0;
  {
    const IPtr<TDelegationAuthentificationCas> garde = delegation;
    delegation->SetClient(CreerPossede<TClientCasCompte>(delegation->GetParamAuthCas(), vivants));
    EXPECT_EQ(vivants, 1);
    delegation->SetClient(CreerPossede<TClientCasCompte>(delegation->GetParamAuthCas(), vivants));
    EXPECT_EQ(vivants, 1);  // the first one freed
    try {
      static_cast<void>(delegation->IdentifierDepuisVecteur({}, nullptr));
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"TDelegationAuthentificationCas.Identifier2");
    }
  }
  delegation->SetClient(nullptr);
  EXPECT_EQ(vivants, 0);
}

}  // namespace
}  // namespace ql::test_DelegationAuthentificationCas
