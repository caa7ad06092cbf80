/*
 * Copies, searches and summarises the results of the HTTP configuration tests. Results handed out
 * are deep copies made through Dupliquer, so a caller can keep or change them without touching the
 * source table. The two predicates at the end read the states from opposite sides: one looks for
 * failures, the other for an answer from a server.
 */
#include "comm/http/Type_ResultatTestConfigClientsHttp.h"

#include "framework/base/Comparaisons.h"

namespace ql {

namespace {

String CopieUniqueHttp(const String& ATexte) { return String(ATexte.data(), ATexte.size()); }

}  // namespace

TypeResultatTestConfigClientsHttp TypeResultatTestConfigClientsHttp::Dupliquer() const {
  // These initialisers are positional and must follow the order of the record's fields.
  return {CopieUniqueHttp(UrlTest), Etat, CopieUniqueHttp(InfoCompl), CopieUniqueHttp(Proxy),
          CopieUniqueHttp(TracesAutoProxy)};
}

std::array<String, 4> GetLibellesEtatsTestConfigClientsHttp() {
  // The order is that of the enumeration: the third label belongs to etcErreurServeur, the third
  // state.
  return {ChargerChaineRessource(ResultatTestConfigClientsHttp_RS_ErreurComm),
          ChargerChaineRessource(ResultatTestConfigClientsHttp_RS_AuthProxyNecessaire),
          ChargerChaineRessource(ResultatTestConfigClientsHttp_RS_ErreurServeur),
          ChargerChaineRessource(ResultatTestConfigClientsHttp_RS_Succes)};
}

TypeTabResultatsTestsConfigClientsHttp DupliquerTabResultatsTestsConfigClientsHttp(
    const TypeTabResultatsTestsConfigClientsHttp& ATab) {
  TypeTabResultatsTestsConfigClientsHttp copie;
  copie.reserve(ATab.size());
  for (const TypeResultatTestConfigClientsHttp& resultat : ATab) copie.push_back(resultat.Dupliquer());
  return copie;
}

bool TryGetResultatTestConfigClientsHttp(const TypeTabResultatsTestsConfigClientsHttp& ATab, StringView AUrl,
                                         TypeResultatTestConfigClientsHttp& AResultat) {
  for (const TypeResultatTestConfigClientsHttp& resultat : ATab) {
    if (MemeTexte(resultat.UrlTest, AUrl)) {
      AResultat = resultat.Dupliquer();
      return true;
    }
  }
  // Clears what an earlier call left. The state then reads etcErreurComm, its default, so the
  // returned Boolean is what tells an absent address from a failed test.
  AResultat = {};
  return false;
}

bool ContientEchecTestConfigClientsHttp(const TypeTabResultatsTestsConfigClientsHttp& ATab) {
  for (const TypeResultatTestConfigClientsHttp& resultat : ATab) {
    if (resultat.Etat == etcErreurComm || resultat.Etat == etcAuthProxyNecessaire) return true;
  }
  return false;
}

bool ContientServeurHttpsAtteint(const TypeTabResultatsTestsConfigClientsHttp& ATab) {
  constexpr StringView kSchemaSecurise = u"https://";
  for (const TypeResultatTestConfigClientsHttp& resultat : ATab) {
    // Addresses shorter than the 8 characters of the prefix are ruled out before the comparison.
    if ((resultat.Etat == etcErreurServeur || resultat.Etat == etcSucces) &&
        resultat.UrlTest.size() >= kSchemaSecurise.size() &&
        MemeTexte(StringView(resultat.UrlTest).substr(0, kSchemaSecurise.size()), kSchemaSecurise))
      return true;
  }
  return false;
}

}  // namespace ql
