#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/servicesdistants/ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"

namespace ql::test_ServiceChiffrementAsymSecretChiffrementSymetrique {
namespace {

// Records the calls it receives; the out arguments must arrive cleared.
class TGestionSecretsEnregistreur
    : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymSecretChiffrementSymetrique> {
 public:
  TGestionSecretsEnregistreur() : TImplemente(true) {}
  std::vector<std::string> Appels;
  void LireParametresRotation(bool&, int32_t&) override { Appels.push_back("LireParametresRotation"); }
  void GenererSecret(const TypeTableauTailleCles&, int32_t, TypeStrategieCertificatChiffrement,
                     std::vector<uint8_t>& AEmpreinte, TypeTableauChiffreurs&, std::vector<uint8_t>& ABlocClient,
                     std::vector<uint8_t>& ABlocSAV) override {
    // The out arguments arrive cleared.
    Appels.push_back(AEmpreinte.empty() && ABlocClient.empty() && ABlocSAV.empty() ? "GenererSecret"
                                                                                   : "GenererSecret(sale)");
    ABlocClient = {1, 2};
  }
  void DechiffrerBlocClient(int32_t, const std::vector<uint8_t>&, const std::vector<uint8_t>&,
                            const TypeTableauTailleCles&, int32_t, std::vector<uint8_t>& AEmpreinte, TDateTime&,
                            TypeTableauChiffreurs&) override {
    Appels.push_back(AEmpreinte.empty() ? "DechiffrerBlocClient" : "DechiffrerBlocClient(sale)");
  }
  void DechiffrerBlocSupport(int32_t, const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                             TypeTableauChiffreurs&) override {
    Appels.push_back("DechiffrerBlocSupport");
  }
  std::vector<uint8_t> ReconstruireBlocSupport(const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                                               TDateTime) override {
    Appels.push_back("ReconstruireBlocSupport");
    return {3};
  }
  std::vector<uint8_t> MettreAJourBlocClient(TypeStrategieCertificatChiffrement, const std::vector<uint8_t>&,
                                             const std::vector<uint8_t>& ABlocSAV, const TypeTableauTailleCles&,
                                             int32_t, std::vector<uint8_t>&) override {
    Appels.push_back(ABlocSAV.empty() ? "MettreAJourBlocClient" : "MettreAJourBlocClient(avec SAV)");
    return {4};
  }
  bool CertificatDifferent(const std::vector<uint8_t>&, TypeStrategieCertificatChiffrement) override {
    Appels.push_back("CertificatDifferent");
    return true;
  }
  bool EstPosteSupport() override {
    Appels.push_back("EstPosteSupport");
    return true;
  }
};

// The secrets' service passes each call to the secret manager, inside a user
// session only.
TEST(ServiceChiffrementAsymSecretChiffrementSymetrique, TransmetChaqueAppelDansUneSessionSeulement) {
  const IPtr<TGestionSessionCourante> sessionCourante = Creer<TGestionSessionCourante>();
  const IPtr<TGestionSecretsEnregistreur> secrets = Creer<TGestionSecretsEnregistreur>();
  TListeProxiesServicesInvocables liste;
  const IPtr<TServiceChiffrementAsymSecretChiffrementSymetrique> service =
      CreerService<TServiceChiffrementAsymSecretChiffrementSymetrique>(
          &liste, sessionCourante, IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(secrets));
  EXPECT_TRUE(liste.ServiceOffertA(IServiceChiffrementAsymSecretChiffrementSymetrique::IID, 1));
  const TypeTableauTailleCles tailles{};
  std::vector<uint8_t> empreinte{9}, blocClient{9}, blocSAV{9};
  TypeTableauChiffreurs chiffreurs{};
  TDateTime date{};
  // Outside a session: refused before the manager is reached.
  EXPECT_THROW(service->EstDansUnContexteEmploye(), EExceptionDroitsInsuffisants);
  EXPECT_TRUE(secrets->Appels.empty());

  TSessionCouranteTemporaire dansLaSession(sessionCourante, Creer<TSessionUtilisateurSimple>());
  EXPECT_TRUE(service
                  ->GenererSecretChiffrementSymetrique(tailles, 16, SCC_CertificatConfigure, empreinte, chiffreurs,
                                                       blocClient, blocSAV)
                  .empty());
  EXPECT_EQ(blocClient, (std::vector<uint8_t>{1, 2}));
  empreinte = {9};
  service->DechiffrerBlocClient(1, {}, {}, tailles, 16, empreinte, date, chiffreurs);
  service->DechiffrerBlocSAV(1, {}, tailles, 16, chiffreurs);
  EXPECT_EQ(service->ChiffrerBlocSAVDureeLimitee({}, tailles, 16, date), (std::vector<uint8_t>{3}));
  EXPECT_EQ(service->ChiffrerBlocClient(SCC_CertificatActuel, {}, tailles, 16, empreinte), (std::vector<uint8_t>{4}));
  EXPECT_TRUE(service->StrategieNecessiteRechiffrement({}, SCC_CertificatActuel));
  EXPECT_TRUE(service->EstDansUnContexteEmploye());
  EXPECT_EQ(secrets->Appels, (std::vector<std::string>{"GenererSecret", "DechiffrerBlocClient", "DechiffrerBlocSupport",
                                                       "ReconstruireBlocSupport", "MettreAJourBlocClient",
                                                       "CertificatDifferent", "EstPosteSupport"}));
}

}  // namespace
}  // namespace ql::test_ServiceChiffrementAsymSecretChiffrementSymetrique
