/*
 * Checks how a service finds an extension in the current user's session and what it raises when
 * there is none. The fixture gives the service a session provider, and a test makes a session
 * current through a scoped TSessionCouranteTemporaire before calling the service. The service
 * reads the session at the time of the call, so the same instance answers differently as scopes
 * open and close. The last part sends a call through the proxy list and compares the reply bytes.
 */
#include "framework/invocation/services/ServiceInvocableAvecSession.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"

namespace ql::test_ServiceInvocableAvecSession {
namespace {

struct IDroitAdministrer : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3E9F6B21-C40A-4D58-B7E3-12A6D9F08C54}");
  virtual String Origine() = 0;
};

// The origin text is a marker: reading it back tells which of the session's two extension
// containers supplied the object.
class TDroitAdministrer : public TImplemente<TObjetInterfacable, IDroitAdministrer> {
 public:
  explicit TDroitAdministrer(String AOrigine) : TImplemente(true), FOrigine(std::move(AOrigine)) {}
  String Origine() override { return FOrigine; }

 private:
  String FOrigine;
};

// A service whose methods check the caller's right to administer.
class TServiceAdministration : public TServiceInvocableAvecSession {
 public:
  using TServiceInvocableAvecSession::TServiceInvocableAvecSession;

  // The result is dereferenced without a nil test because a missing extension raises
  // EExceptionDroitsInsuffisants instead of returning nil.
  String Administrer() { return GetExtensionSession<IDroitAdministrer>()->Origine(); }

 protected:
  // With no proxy declared, nothing in the list holds this service; the test's own reference keeps
  // it alive.
  void DeclarerProxies() override {}
};

class ServiceInvocableAvecSession : public ::testing::Test {
 protected:
  void SetUp() override {
    FGestion = Creer<TGestionSessionCourante>();
    // Created but not made current: a test that needs it current must open a
    // TSessionCouranteTemporaire itself.
    FSession = Creer<TSessionUtilisateurSimple>();
    FService = CreerService<TServiceAdministration>(&FListe, FGestion);
  }

  // Declared first so that it is destroyed last, after the service that was given its address.
  TListeProxiesServicesInvocables FListe;
  IPtr<TGestionSessionCourante> FGestion;
  IPtr<TSessionUtilisateurSimple> FSession;
  IPtr<TServiceAdministration> FService;
};

// Checks the message as well as the type, which EXPECT_THROW alone would not do. An exception of
// another type is not caught here and fails the test through the framework.
void AttendreDroitsInsuffisants(const std::function<void()>& AAppel) {
  try {
    AAppel();
    ADD_FAILURE() << "EExceptionDroitsInsuffisants attendue";
  } catch (const EExceptionDroitsInsuffisants& e) {
    EXPECT_EQ(e.Message(), u"Droits insuffisants");
  }
}

TEST_F(ServiceInvocableAvecSession, LooksInTheVolatileExtensionsFirst) {
  struct TCas {
    const char* Nom;
    bool DansVolatiles;
    bool DansPermanentes;
    const char16_t* Attendu;  // nil: not found
  };
  // All four combinations of the two containers. The last row settles the order: both hold the
  // extension and "volatile" must win.
  const TCas cas[] = {
      {"aucune", false, false, nullptr},
      {"volatile seule", true, false, u"volatile"},
      {"permanente seule", false, true, u"permanente"},
      {"les deux", true, true, u"volatile"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // A new session for each row, so that extensions added for one case cannot be found by the
    // next.
    IPtr<ISessionUtilisateur> session = Creer<TSessionUtilisateurSimple>();
    if (c.DansVolatiles) {
      session->GetExtensionsVolatiles().AjouterExtension(IDroitAdministrer::IID,
                                                         Creer<TDroitAdministrer>(u"volatile"));
    }
    if (c.DansPermanentes) {
      session->GetExtensions().AjouterExtension(IDroitAdministrer::IID, Creer<TDroitAdministrer>(u"permanente"));
    }
    TSessionCouranteTemporaire courante(FGestion, session);

    // Starts non-nil on purpose: in the "aucune" case the nil check below then proves that a
    // failed search clears its output argument.
    IPtr<IInterface> extension = Creer<TDroitAdministrer>(u"à effacer");
    const bool trouve = FService->TryGetExtensionSession(IDroitAdministrer::IID, extension);
    EXPECT_EQ(trouve, c.Attendu != nullptr);
    if (c.Attendu == nullptr) {
      EXPECT_FALSE(extension);
      // The same absence that makes TryGetExtensionSession return false must raise here, both
      // directly and from within a service method.
      AttendreDroitsInsuffisants([&] { FService->GetExtensionSession(IDroitAdministrer::IID); });
      AttendreDroitsInsuffisants([&] { FService->Administrer(); });
    } else {
      IPtr<IDroitAdministrer> droit;
      ASSERT_TRUE(Supports<IDroitAdministrer>(extension, droit));
      EXPECT_EQ(droit->Origine(), c.Attendu);
      EXPECT_EQ(FService->Administrer(), c.Attendu);
    }
  }
}

TEST_F(ServiceInvocableAvecSession, WithoutSessionNoRightIsFound) {
  // The session does hold the right, so the failures below can only come from its not being
  // current.
  FSession->GetExtensions().AjouterExtension(IDroitAdministrer::IID, Creer<TDroitAdministrer>(u"permanente"));
  // The session is not current: the provider gives none.
  EXPECT_FALSE(FService->GetSession());
  IPtr<IDroitAdministrer> droit;
  EXPECT_FALSE(FService->TryGetExtensionSession<IDroitAdministrer>(droit));
  AttendreDroitsInsuffisants([&] { FService->Administrer(); });

  // Nor with no provider at all.
  IPtr<TServiceAdministration> sansFournisseur = CreerService<TServiceAdministration>(&FListe, nullptr);
  EXPECT_FALSE(sansFournisseur->GetSession());
  AttendreDroitsInsuffisants([&] { sansFournisseur->Administrer(); });
}

TEST_F(ServiceInvocableAvecSession, ReadsTheSessionOfTheRequestInProgress) {
  IPtr<ISessionUtilisateur> autre = Creer<TSessionUtilisateurSimple>();
  {
    TSessionCouranteTemporaire requete(FGestion, FSession);
    EXPECT_EQ(FService->GetSession(), FSession);
    {
      // A call served while the first one is in progress.
      TSessionCouranteTemporaire imbriquee(FGestion, autre);
      EXPECT_EQ(FService->GetSession(), autre);
    }
    // Closing the inner scope must bring back the session that was current before it, not leave
    // none.
    EXPECT_EQ(FService->GetSession(), FSession);
  }
  EXPECT_FALSE(FService->GetSession());
}

struct IServiceSupervision : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A7C5D2E8-40B1-4F63-9D0E-8B27F14C6A35}");
  virtual int32_t Niveau() = 0;
};
QL_SERVICE_INVOCABLE(IServiceSupervision, (Niveau))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceSupervision)

// A remotely callable service, declared as every service is, whose method
// needs the right to administer.
class TServiceSupervision : public TImplemente<TServiceInvocableAvecSession, IServiceSupervision> {
 public:
  using TImplemente::TImplemente;
  int32_t Niveau() override {
    // Called only for its exception: the result is dropped, and without the right the return below
    // is never reached.
    GetExtensionSession<IDroitAdministrer>();
    return 42;
  }

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceSupervision>(), kTousTypesClients, false));
  }
};

TEST_F(ServiceInvocableAvecSession, ARemoteCallWithoutTheRightAnswersTheRightsException) {
  // The returned reference is dropped; the proxy declared in the list keeps the service alive for
  // the calls below.
  CreerService<TServiceSupervision>(&FListe, FGestion);
  TSessionCouranteTemporaire requete(FGestion, FSession);
  // The method number that selects Niveau in InvoquerService.
  constexpr int32_t kNiveau = 3;

  // The exception must leave InvoquerService with its own type, not be turned into a reply.
  EXPECT_THROW(FListe.InvoquerService(IServiceSupervision::IID, kNiveau, {}, {}, nullptr, nullptr, 0),
               EExceptionDroitsInsuffisants);

  // Added to the session that is already current: the next call sees the right without a new scope
  // or a new service.
  FSession->GetExtensions().AjouterExtension(IDroitAdministrer::IID, Creer<TDroitAdministrer>(u"permanente"));
  const std::vector<uint8_t> reponse =
      FListe.InvoquerService(IServiceSupervision::IID, kNiveau, {}, {}, nullptr, nullptr, 0);
  // The int32_t result travels as four bytes, lowest first: 42 gives 42, 0, 0, 0.
  EXPECT_EQ(reponse, (std::vector<uint8_t>{42, 0, 0, 0}));
}

TEST_F(ServiceInvocableAvecSession, VerifierDroitRaisesOnlyForAMissingRight) {
  EXPECT_NO_THROW(TServiceInvocableAvecSession::VerifierDroit(true));
  AttendreDroitsInsuffisants([] { TServiceInvocableAvecSession::VerifierDroit(false); });
}

}  // namespace
}  // namespace ql::test_ServiceInvocableAvecSession
