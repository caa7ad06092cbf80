/*
 * Covers the machine-wide default proxy configuration, which is written to and read from a
 * registry store on disk, and the notice sent when the clients' configuration changes. The fixture
 * points the data folder at a temporary directory, so the tests work on a store of their own. A
 * damaged store must surface as a WinHTTP exception, on reading as on writing.
 */
#include "comm/http/Type_InfoProxyHttp.h"

#include <gtest/gtest.h>

#include <fstream>

#include "comm/http/I_AbonneChangementConfigClientsHttp.h"
#include "framework/application/DossiersApplication.h"
#include "framework/application/ObjRegistre.h"
#include "framework/internet/ExceptionWinhttp.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "platform/systeme/MagasinRegistre.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_Type_InfoProxyHttp {
namespace {

// FDossier must stay declared before FDonnees, whose initializer uses its path. Members are
// destroyed in reverse, so the variable's object goes before the folder's. GoogleTest builds a new
// fixture for each test, hence no stored value carries over.
class Type_InfoProxyHttp : public ::testing::Test {
 protected:
  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, FDossier.Chemin().c_str()};
};

TEST_F(Type_InfoProxyHttp, DefaultConfigurationKeptInTheMachineStore) {
  // Nothing stored: no proxy.
  EXPECT_EQ(GetConfigProxyParDefaut(), (TypeInfoProxyHttp{WINHTTP_ACCESS_TYPE_NO_PROXY, u"", u""}));

  const TypeInfoProxyHttp info{WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"http=p:3128;https=q:443", u"<local>;*.exemple.fr"};
  SetConfigProxyParDefaut(info);
  EXPECT_EQ(GetConfigProxyParDefaut(), info);
  // Each field counts in the equality, texts compared exactly.
  EXPECT_NE(GetConfigProxyParDefaut(), (TypeInfoProxyHttp{info.GenreConfig, u"HTTP=p:3128;https=q:443", info.PasDeProxyPour}));
  EXPECT_NE(GetConfigProxyParDefaut(), (TypeInfoProxyHttp{WINHTTP_ACCESS_TYPE_NO_PROXY, info.ServeurProxy, info.PasDeProxyPour}));

  // Storing a default-made value must read back equal to it, in place of the proxies stored
  // before.
  SetConfigProxyParDefaut({});
  EXPECT_EQ(GetConfigProxyParDefaut(), TypeInfoProxyHttp{});
}

TEST_F(Type_InfoProxyHttp, DamagedStoreRaisesTheClientError) {
  {  // a value of another type
    // The inner block destroys the store object before the configuration is read. The value
    // written is a number in text form, so its type is what gets refused.
    platform::TMagasinRegistre magasin(StringVersUtf8(DossierRegistreMachine()));
    magasin.CreerClef(StringVersUtf8(kClefConfigProxyParDefaut));
    magasin.EcrireValeur(StringVersUtf8(kClefConfigProxyParDefaut), StringVersUtf8(kValeurGenreConfigProxy),
                         {platform::REG_SZ, OctetsTexteRegistre(u"3")});
  }
  try {
    GetConfigProxyParDefaut();
    // Reached only if no exception came. The try block is used in place of EXPECT_THROW because
    // the code and message are checked too.
    ADD_FAILURE() << "nothing raised";
  } catch (const EExceptionWinhttp& e) {
    EXPECT_EQ(e.Code(), uint32_t{platform::ERROR_BADDB});
    EXPECT_EQ(e.Message(), MessageErreurWinhttp(platform::ERROR_BADDB, u"WinHttpGetDefaultProxyConfiguration"));
  }
  {  // a store that is not one
    // The temporary stream is closed at the end of the statement, so the lone "{" is on disk
    // before the reads below. Opening it also wiped the store written above.
    std::ofstream(StringVersUtf8(DossierRegistreMachine()) + "/" + platform::kNomFichierMagasinRegistre) << "{";
  }
  EXPECT_THROW(GetConfigProxyParDefaut(), EExceptionWinhttp);
  EXPECT_THROW(SetConfigProxyParDefaut({}), EExceptionWinhttp);
}

// Counts its notices in an integer owned by the test, held by reference, so that integer must
// outlive the subscriber.
class TAbonneConfigEssai : public TImplemente<TObjetInterfacable, IAbonneChangementConfigClientsHttp> {
 public:
  explicit TAbonneConfigEssai(int& ACompte) : TImplemente(true), FCompte(ACompte) {}
  void SurChangementConfig() override { ++FCompte; }

 private:
  int& FCompte;
};

TEST_F(Type_InfoProxyHttp, ConfigurationChangeReachesEverySubscriber) {
  // Declared before the invoker, so the counters are still alive when it is destroyed.
  int a = 0, b = 0;
  auto invocateur = TInvocateurMultiple::CreerInvocateur<IAbonneChangementConfigClientsHttp>(geiPoursuivre);
  invocateur->AjouterAbonne(IPtr<IAbonneChangementConfigClientsHttp>(Creer<TAbonneConfigEssai>(a)));
  invocateur->AjouterAbonne(IPtr<IAbonneChangementConfigClientsHttp>(Creer<TAbonneConfigEssai>(b)));
  // One call on the interface obtained from the invoker is passed on to both subscribers, once
  // each. The test keeps no pointer to them and sees the calls through its counters.
  invocateur->InvocateurDe<IAbonneChangementConfigClientsHttp>()->SurChangementConfig();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

}  // namespace
}  // namespace ql::test_Type_InfoProxyHttp
