// The results of the tests of the HTTP client configuration: one record per
// address tested, the states a test ends in with their labels, and the state
// of the internet access test.
#pragma once

#include <array>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_RESOURCESTRING(ResultatTestConfigClientsHttp_RS_ErreurComm, u"Échec")
QL_RESOURCESTRING(ResultatTestConfigClientsHttp_RS_AuthProxyNecessaire, u"Authentification nécessaire")
QL_RESOURCESTRING(ResultatTestConfigClientsHttp_RS_ErreurServeur, u"Avertissement")
QL_RESOURCESTRING(ResultatTestConfigClientsHttp_RS_Succes, u"Succès")

// The first two are failures; with the last two the server answered.
QL_ENUMERATION(TypeEtatTestConfigClientsHttp, etcErreurComm, etcAuthProxyNecessaire, etcErreurServeur, etcSucces)

struct TypeResultatTestConfigClientsHttp {
  String UrlTest;
  TypeEtatTestConfigClientsHttp Etat = etcErreurComm;
  String InfoCompl;        // the status code and text of the answer, or the error message
  String Proxy;            // the proxy used; empty when none
  String TracesAutoProxy;  // the automatic proxy search's trace; empty without a script

  // A deep copy: no text shares a buffer with the source.
  TypeResultatTestConfigClientsHttp Dupliquer() const;
};

using TypeTabResultatsTestsConfigClientsHttp = std::vector<TypeResultatTestConfigClientsHttp>;

// Passed to the dialogues that ask a web service for a code.
QL_ENUMERATION(TypeEtatTestAccesInternet, ETAI_AucunTest, ETAI_InternetOK, ETAI_InternetKO)

// The labels of the states in their order, loaded at each call.
std::array<String, 4> GetLibellesEtatsTestConfigClientsHttp();

TypeTabResultatsTestsConfigClientsHttp DupliquerTabResultatsTestsConfigClientsHttp(
    const TypeTabResultatsTestsConfigClientsHttp& ATab);
// The first result whose address is AUrl (case ignored): true and a copy of
// it, else false and an empty record.
[[nodiscard]] bool TryGetResultatTestConfigClientsHttp(const TypeTabResultatsTestsConfigClientsHttp& ATab,
                                                       StringView AUrl, TypeResultatTestConfigClientsHttp& AResultat);
// Whether a test failed (etcErreurComm or etcAuthProxyNecessaire).
[[nodiscard]] bool ContientEchecTestConfigClientsHttp(const TypeTabResultatsTestsConfigClientsHttp& ATab);
// Whether a server answered a test of a secure address ("https://", case
// ignored).
[[nodiscard]] bool ContientServeurHttpsAtteint(const TypeTabResultatsTestsConfigClientsHttp& ATab);

}  // namespace ql
