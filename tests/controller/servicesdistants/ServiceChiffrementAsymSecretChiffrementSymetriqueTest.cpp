/*
 * Checks that the secrets' service forwards its calls to the secret manager and that remote
 * callers without the proper session are stopped before it. A recording manager stands in for the
 * real one and notes each call by name, so an empty log proves a refusal came early. Calls are
 * made either directly on the service, with a session made current, or through a proxy over a
 * loopback connection, where the serving list applies the rights verifier. The last test follows
 * an exception of the manager back to the remote caller.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/servicesdistants/ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"
#include "security/secretsbase/ExceptionBaseSAVPerimee.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesdistants/SessionsProcessusServeurDeTest.h"

namespace ql::test_ServiceChiffrementAsymSecretChiffrementSymetrique {
namespace {

// Records the calls it receives; the out arguments must arrive cleared.
class TGestionSecretsEnregistreur
    : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymSecretChiffrementSymetrique> {
 public:
  TGestionSecretsEnregistreur() : TImplemente(true) {}
  // Names of the manager's methods in the order they were called. The tests compare the whole
  // sequence, so an extra, missing or reordered call fails them.
  std::vector<std::string> Appels;
  // The support block given has expired.
  bool SupportPerime = false;
  void LireParametresRotation(bool&, int32_t&) override { Appels.push_back("LireParametresRotation"); }
  // An argument that still holds its caller's bytes is recorded as "GenererSecret(sale)", which
  // breaks the sequence a test expects. Only the client block is filled, with {1, 2}, to show that
  // an out argument travels back to the caller.
  void GenererSecret(const TypeTableauTailleCles&, int32_t, TypeStrategieCertificatChiffrement,
                     std::vector<uint8_t>& AEmpreinte, TypeTableauChiffreurs&, std::vector<uint8_t>& ABlocClient,
                     std::vector<uint8_t>& ABlocSAV) override {
    // The out arguments arrive cleared.
    Appels.push_back(AEmpreinte.empty() && ABlocClient.empty() && ABlocSAV.empty() ? "GenererSecret"
                                                                                   : "GenererSecret(sale)");
    ABlocClient = {1, 2};
  }
  // Checks the fingerprint alone for leftover bytes, then returns without filling anything.
  void DechiffrerBlocClient(int32_t, const std::vector<uint8_t>&, const std::vector<uint8_t>&,
                            const TypeTableauTailleCles&, int32_t, std::vector<uint8_t>& AEmpreinte, TDateTime&,
                            TypeTableauChiffreurs&) override {
    Appels.push_back(AEmpreinte.empty() ? "DechiffrerBlocClient" : "DechiffrerBlocClient(sale)");
  }
  void DechiffrerBlocSupport(int32_t, const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                             TypeTableauChiffreurs&) override {
    Appels.push_back("DechiffrerBlocSupport");
    // Raised after the call is recorded, so a test can tell that the manager was reached and that
    // the error came from it.
    if (SupportPerime) LeverBaseSAVPerimee();
  }
  std::vector<uint8_t> ReconstruireBlocSupport(const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                                               TDateTime) override {
    Appels.push_back("ReconstruireBlocSupport");
    // The byte blocks returned by this class differ, {3} here and {4} for the client block's
    // update, so a result identifies the method that produced it.
    return {3};
  }
  std::vector<uint8_t> MettreAJourBlocClient(TypeStrategieCertificatChiffrement, const std::vector<uint8_t>&,
                                             const std::vector<uint8_t>& ABlocSAV, const TypeTableauTailleCles&,
                                             int32_t, std::vector<uint8_t>&) override {
    // The suffix reveals whether a support block was passed on. The service's ChiffrerBlocClient
    // takes none from its caller, so the plain name is the expected one.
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

// The service as a remote caller reaches it: through a serving list with the
// controller's rights verifier, on a loopback connection whose calls carry
// ASession (none when nil).
struct TServiceDistant {
  // The order matters: the verifier and both services are in the serving list before the
  // connection is made on it, and the session is attached before the proxies are loaded and the
  // service is looked up among them.
  TServiceDistant(const IPtr<TGestionSessionCourante>& ACourante, const IPtr<TGestionSecretsEnregistreur>& ASecrets,
                  const IPtr<ISessionUtilisateur>& ASession) {
    Services.SetVerificateurDroits(
        Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(ACourante)));
    CreerService<TServiceGestionProxies>(&Services, IPtr<IGestionDonneesAnnexes>());
    CreerService<TServiceChiffrementAsymSecretChiffrementSymetrique>(
        &Services, ACourante, IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(ASecrets));
    Connexion = Creer<TConnexionBoucleLocale>(kTousTypesClients, &Services);
    // With a null ASession nothing is attached, and the calls arrive as those of an
    // unauthenticated caller.
    if (ASession) Connexion->CoteServeur().SetSession(ACourante, ASession);
    Connexion->ChargerProxies(Proxies);
    Service = Proxies.GetService<IServiceChiffrementAsymSecretChiffrementSymetrique>();
  }
  // Empties the client's proxies while the connection and the serving list still exist. The
  // members are then destroyed in reverse order, leaving Services, which the connection was built
  // on, until last.
  ~TServiceDistant() { Proxies.Vider(); }

  TListeProxiesServicesInvocables Services;
  IPtr<TConnexionBoucleLocale> Connexion;
  TListeProxiesServicesInvocables Proxies;
  IPtr<IServiceChiffrementAsymSecretChiffrementSymetrique> Service;
};

// The secrets' service passes each call to the secret manager; a remote call
// without a session is refused before the manager is reached.
TEST(ServiceChiffrementAsymSecretChiffrementSymetrique, TransmetChaqueAppelDansUneSessionSeulement) {
  const IPtr<TGestionSessionCourante> sessionCourante = Creer<TGestionSessionCourante>();
  const IPtr<TGestionSecretsEnregistreur> secrets = Creer<TGestionSecretsEnregistreur>();
  TListeProxiesServicesInvocables liste;
  const IPtr<TServiceChiffrementAsymSecretChiffrementSymetrique> service =
      CreerService<TServiceChiffrementAsymSecretChiffrementSymetrique>(
          &liste, sessionCourante, IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(secrets));
  EXPECT_TRUE(liste.ServiceOffertA(IServiceChiffrementAsymSecretChiffrementSymetrique::IID, 1));
  const TypeTableauTailleCles tailles{};
  // Filled beforehand with a byte the service has to clear. If it passed them on as they are, the
  // recorder would note the call as "(sale)".
  std::vector<uint8_t> empreinte{9}, blocClient{9}, blocSAV{9};
  TypeTableauChiffreurs chiffreurs{};
  TDateTime date{};
  // Outside a session: refused by the serving list before the manager is
  // reached.
  {
    // This list has a rights verifier, unlike the local one above. The scope ends the remote
    // connection before the direct calls start.
    TServiceDistant distant(sessionCourante, secrets, nullptr);
    // Loading the proxies succeeds without a session, so the service can be obtained and the
    // refusal is met at the call itself.
    ASSERT_TRUE(distant.Service);
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { distant.Service->EstDansUnContexteEmploye(); }),
              u"L'accès est interdit aux utilisateurs non authentifiés.");
  }
  // The same recorder serves the refused call and the direct ones below, so it must still be empty
  // at this point for the final sequence to be exact.
  EXPECT_TRUE(secrets->Appels.empty());

  // Makes a session current until the end of the test. The calls below go straight to the service,
  // without a connection that would bring a session with it.
  TSessionCouranteTemporaire dansLaSession(sessionCourante, Creer<TSessionUtilisateurSimple>());
  EXPECT_TRUE(service
                  ->GenererSecretChiffrementSymetrique(tailles, 16, SCC_CertificatConfigure, empreinte, chiffreurs,
                                                       blocClient, blocSAV)
                  .empty());
  EXPECT_EQ(blocClient, (std::vector<uint8_t>{1, 2}));
  // The previous call cleared the fingerprint, so it is filled again to check that
  // DechiffrerBlocClient clears it too.
  empreinte = {9};
  service->DechiffrerBlocClient(1, {}, {}, tailles, 16, empreinte, date, chiffreurs);
  service->DechiffrerBlocSAV(1, {}, tailles, 16, chiffreurs);
  EXPECT_EQ(service->ChiffrerBlocSAVDureeLimitee({}, tailles, 16, date), (std::vector<uint8_t>{3}));
  EXPECT_EQ(service->ChiffrerBlocClient(SCC_CertificatActuel, {}, tailles, 16, empreinte), (std::vector<uint8_t>{4}));
  EXPECT_TRUE(service->StrategieNecessiteRechiffrement({}, SCC_CertificatActuel));
  EXPECT_TRUE(service->EstDansUnContexteEmploye());
  // Gives the mapping from the service to the manager, one call each and in order. The names
  // differ in places: DechiffrerBlocSAV becomes DechiffrerBlocSupport, ChiffrerBlocSAVDureeLimitee
  // becomes ReconstruireBlocSupport, and EstDansUnContexteEmploye asks EstPosteSupport.
  EXPECT_EQ(secrets->Appels, (std::vector<std::string>{"GenererSecret", "DechiffrerBlocClient", "DechiffrerBlocSupport",
                                                       "ReconstruireBlocSupport", "MettreAJourBlocClient",
                                                       "CertificatDifferent", "EstPosteSupport"}));
}

// Every operation is behind the server-process gate its declaration names:
// a remote caller whose session is outside it (here a product client's, with
// no user behind it) is refused by the serving list before the manager is
// reached.
TEST(ServiceChiffrementAsymSecretChiffrementSymetrique, EveryOperationIsRefusedOutsideTheServerProcessGate) {
  const IPtr<TGestionSessionCourante> sessionCourante = Creer<TGestionSessionCourante>();
  const IPtr<TGestionSecretsEnregistreur> secrets = Creer<TGestionSecretsEnregistreur>();
  TServiceDistant distant(
      sessionCourante, secrets,
      test::SessionProcessusDeTest(gsClientExecutable, KAP_Client, std::make_unique<TQuiAdminServeur>(1)));
  ASSERT_TRUE(distant.Service);
  // A plain pointer for the lambdas to use. It stays valid because distant holds the reference
  // until the end of the test.
  IServiceChiffrementAsymSecretChiffrementSymetrique* const service = distant.Service.Get();
  const TypeTableauTailleCles tailles{};
  std::vector<uint8_t> empreinte, blocClient, blocSAV;
  TypeTableauChiffreurs chiffreurs{};
  TDateTime date{};
  // The service's seven operations, each with its name for the failure report. The lambdas capture
  // the local arguments by reference and run within this test. An operation added to the service
  // has to be added here by hand, as nothing checks that the table is complete.
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"DechiffrerBlocClient", [&] { service->DechiffrerBlocClient(1, {}, {}, tailles, 16, empreinte, date, chiffreurs); }},
      {"ChiffrerBlocSAVDureeLimitee", [&] { static_cast<void>(service->ChiffrerBlocSAVDureeLimitee({}, tailles, 16, date)); }},
      {"ChiffrerBlocClient",
       [&] { static_cast<void>(service->ChiffrerBlocClient(SCC_CertificatActuel, {}, tailles, 16, empreinte)); }},
      {"GenererSecretChiffrementSymetrique",
       [&] {
         static_cast<void>(service->GenererSecretChiffrementSymetrique(tailles, 16, SCC_CertificatConfigure, empreinte,
                                                                       chiffreurs, blocClient, blocSAV));
       }},
      {"StrategieNecessiteRechiffrement",
       [&] { static_cast<void>(service->StrategieNecessiteRechiffrement({}, SCC_CertificatActuel)); }},
      {"EstDansUnContexteEmploye", [&] { static_cast<void>(service->EstDansUnContexteEmploye()); }},
      {"DechiffrerBlocSAV", [&] { service->DechiffrerBlocSAV(1, {}, tailles, 16, chiffreurs); }},
  };
  for (const auto& [nom, operation] : operations) {
    SCOPED_TRACE(nom);
    // The message differs from the one given without a session: this caller does have a session,
    // but its rights do not open the operation.
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(operation), u"Droits insuffisants");
  }
  EXPECT_TRUE(secrets->Appels.empty());
}

// An expired support block reaches the remote caller as the manager raised
// it, class and message.
TEST(ServiceChiffrementAsymSecretChiffrementSymetrique, AnExpiredSupportBlockReachesTheRemoteCallerUnchanged) {
  const IPtr<TGestionSessionCourante> sessionCourante = Creer<TGestionSessionCourante>();
  const IPtr<TGestionSecretsEnregistreur> secrets = Creer<TGestionSecretsEnregistreur>();
  // Set before the call, so the manager raises its expiry error as soon as the support block is to
  // be decrypted.
  secrets->SupportPerime = true;
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, IPtr<IGestionDonneesAnnexes>());
  CreerService<TServiceChiffrementAsymSecretChiffrementSymetrique>(
      &services, sessionCourante, IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(secrets));
  const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(kTousTypesClients, &services);
  // A simple session is enough to pass the serving list here. The recorded call at the end
  // confirms that the manager was reached.
  connexion->CoteServeur().SetSession(sessionCourante, Creer<TSessionUtilisateurSimple>());
  TListeProxiesServicesInvocables proxies;
  connexion->ChargerProxies(proxies);
  const IPtr<IServiceChiffrementAsymSecretChiffrementSymetrique> distant =
      proxies.GetService<IServiceChiffrementAsymSecretChiffrementSymetrique>();
  ASSERT_TRUE(distant);
  TypeTableauChiffreurs chiffreurs{};
  // The exception's type is checked as well as its text, so the remote caller can catch this class
  // specifically rather than a general error.
  EXPECT_EQ(MessageLeve<EExceptionBaseSAVPerimee>([&] { distant->DechiffrerBlocSAV(1, {7}, {}, 16, chiffreurs); }),
            u"La date limite d'accès à cette base client en contexte SAV est dépassée.");
  EXPECT_EQ(secrets->Appels, (std::vector<std::string>{"DechiffrerBlocSupport"}));
  // Done by hand because this test builds its connection without TServiceDistant, whose destructor
  // does the same.
  proxies.Vider();
}

}  // namespace
}  // namespace ql::test_ServiceChiffrementAsymSecretChiffrementSymetrique
