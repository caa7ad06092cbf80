// The test of one address under an HTTP client configuration, as a
// treatment of the configuration thread: its worker sends one GET through a
// session built from the configuration under test and tells whether the
// server answered (etcSucces for 200, etcErreurServeur otherwise), whether a
// proxy asked for credentials that are not stored, with a scheme that may
// be sent (etcAuthProxyNecessaire, with that request), or whether the
// request did not get through (etcErreurComm, with the error's text).
//
// The test session hands the two questions of a request to the worker: its
// proxy (the configuration's, or found by the configuration script or by
// discovery, whose trace the result keeps) and a proxy's credentials (the
// configuration thread's stored ones). Only the status and the headers
// decide: the body kept is bounded.
#pragma once

#include <cstddef>
#include <memory>

#include "comm/http/ClientHttp.h"
#include "comm/http/Type_DemandeAuthProxy.h"
#include "comm/http/Type_ResultatTestConfigClientsHttp.h"
#include "comm/http/config/TraitementConfigClientsHttp.h"
#include "comm/http/config/TraitementWpad.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(TraitementTestElemConfigClientsHttp_RS_CodeHttp_SS, u"Code HTTP %0:s (%1:s)")

// The body of a test page kept (bytes); a larger page fails its test.
inline constexpr std::size_t kTailleMaxCorpsTestConfigClientsHttp = 1 << 20;
// The extra headers of a test request.
inline constexpr char16_t kEntetesTestConfigClientsHttp[] = u"Accept: text/html\r\nAccept-Language: fr-FR";

struct ITraitementTestElemConfigClientsHttp : virtual ITraitementConfigClientsHttp {
  static constexpr TGUID IID = QL_GUID("{1458CBCE-F65D-49B6-9606-67FCF6EA3CA2}");

  virtual String GetUrlTest() = 0;
  // Copies, meaningful once finished.
  virtual TypeResultatTestConfigClientsHttp GetResultat() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

class TThreadTestElemConfigClientsHttp : public TThreadTraitementConfigClientsHttp {
 public:
  // AConfig: a copy without credentials. Started at once unless ADemarrer
  // is false.
  TThreadTestElemConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig, const TypeConfigClientsHttp& AConfig,
                                   String AUrlTest, TypeSourceWpad ASourceWpad, bool ADemarrer = true);
  ~TThreadTestElemConfigClientsHttp() override;

  // Once Fini.
  const TypeResultatTestConfigClientsHttp& Resultat() const { return FResultat; }
  const TypeTabDemandesAuthProxy& TabDemandesAuthProxy() const { return FTabDemandesAuthProxy; }

 protected:
  void Travailler() override;

 private:
  friend class TSessionClientsHttpTest;
  // The session's two hooks, on this thread.
  [[nodiscard]] bool TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool AHttps,
                                 const IPtr<IReveilThread>& AReveil, String& AProxy);
  [[nodiscard]] bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes, uint32_t APremierSchema,
                                         TypeInfoAuthHttp& AInfoAuth);

  const TypeConfigClientsHttp FConfig;
  const String FUrlTest;
  const TypeSourceWpad FSourceWpad;
  TypeResultatTestConfigClientsHttp FResultat;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
  // Fetches a configuration script, directly; made when one is needed.
  std::unique_ptr<TSessionClientsHttp> FSessionScripts;
};

// The session of a test request: its proxy and its proxy credentials come
// from the test's worker.
class TSessionClientsHttpTest : public TSessionClientsHttp {
 public:
  TSessionClientsHttpTest(const TypeInfoCreationSessionClientsHttp& AInfoCreation,
                          TThreadTestElemConfigClientsHttp& AThreadTest);

  bool TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool ASecurise, const IPtr<IReveilThread>& AReveil,
                   String& AProxy) override;
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes, uint32_t APremierSchema,
                           TypeInfoAuthHttp& AInfoAuth) override;

 private:
  TThreadTestElemConfigClientsHttp& FThreadTest;
};

class TTraitementTestElemConfigClientsHttp
    : public TImplemente<TTraitementConfigClientsHttp, ITraitementTestElemConfigClientsHttp> {
  QL_CLASSE(TTraitementTestElemConfigClientsHttp, TTraitementConfigClientsHttp)

 public:
  // With AReserve (which outlives the treatment), the worker starts once it
  // has a place there; without, at once.
  TTraitementTestElemConfigClientsHttp(IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig,
                                       const TypeConfigClientsHttp& AConfig, String AUrlTest,
                                       TypeSourceWpad ASourceWpad = {},
                                       TReserveTravauxConfigClientsHttp* AReserve = nullptr);

  String GetUrlTest() override { return FUrlTest; }
  TypeResultatTestConfigClientsHttp GetResultat() override { return FResultat.Dupliquer(); }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return FTabDemandesAuthProxy; }

 protected:
  void TraiterEtape(TypeConfigClientsHttp& AConfig) override;

 private:
  const String FUrlTest;
  TReserveTravauxConfigClientsHttp* const FReserve;
  bool FDemarre;
  TThreadPossede<TThreadTestElemConfigClientsHttp> FThread;
  TypeResultatTestConfigClientsHttp FResultat;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};

}  // namespace ql
