#include "comm/administration/ErreursActivationDesactivationServeur.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationErreursActivationDesactivationServeur {
  TInitialisationErreursActivationDesactivationServeur() {
    QL_DECLARER_META_INFO_CLASSE(EErreurActivationDesactivationServeur);
    QL_DECLARER_META_INFO_CLASSE(EErreurActivationServeur);
    QL_DECLARER_META_INFO_CLASSE(EErreurNonRecuperableActivationServeur);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceParametresSecuriteIncorrects);
    QL_DECLARER_META_INFO_CLASSE(EErreurMiseEnServiceMdPAdminNonValide);
  }
} const InitialisationErreursActivationDesactivationServeur;

}  // namespace

}  // namespace ql
