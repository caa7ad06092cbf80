/*
 * Writes and reads the login entries that the delegated login services publish, with one template
 * body for the three protocols. Serialiser and Deserialiser both start with the base class part,
 * then handle a 32-bit count and the entries, each through the shared field functions. Both
 * directions must keep the same order, since each value is read back by its position.
 */
#include "security/login/ConfigurationGestionnaireLogin.h"

#include <utility>

#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

namespace {

// The constructor of the one constant object below declares the four classes' meta-information
// during static initialisation, so no explicit call is needed.
struct TInitialisationConfigurationGestionnaireLogin {
  TInitialisationConfigurationGestionnaireLogin() {
    QL_DECLARER_META_INFO_CLASSE(TConfigurationGestionnaireLogin);
    QL_DECLARER_META_INFO_CLASSE(TConfigurationGestionnaireLoginCAS);
    QL_DECLARER_META_INFO_CLASSE(TConfigurationGestionnaireLoginSaml);
    QL_DECLARER_META_INFO_CLASSE(TConfigurationGestionnaireLoginWsFed);
  }
} const InitialisationConfigurationGestionnaireLogin;

// The setting and the modes go by their type information: bytes for the
// binary formatter, names for the others.
void EcrireConfigurationLogin(IFormatter& AFormateur, const TypeConfigurationLogin& AEntree) {
  AFormateur.EcrireString(AEntree.UrlLogin);
  AFormateur.EcrireString(AEntree.DomaineUrlService);
  AFormateur.GetMethodesParametrees()->Ecrire(&AEntree.LoginAlternatif, 0, TypeInfo<TypeAuthentificationControleur>());
  AFormateur.EcrireGUID(AEntree.IdentifiantDelegation);
  AFormateur.GetMethodesParametrees()->Ecrire(&AEntree.ModesDeLogin, 0, TypeInfo<TypeModesDeLogin>());
}

// Mirrors EcrireConfigurationLogin field by field; a field added, moved or dropped in one only
// would shift what follows.
void LireConfigurationLogin(IFormatter& AFormateur, TypeConfigurationLogin& AEntree) {
  AEntree.UrlLogin = AFormateur.LireString();
  AEntree.DomaineUrlService = AFormateur.LireString();
  AFormateur.GetMethodesParametrees()->Lire(&AEntree.LoginAlternatif, 0, TypeInfo<TypeAuthentificationControleur>());
  AEntree.IdentifiantDelegation = AFormateur.LireGUID();
  AFormateur.GetMethodesParametrees()->Lire(&AEntree.ModesDeLogin, 0, TypeInfo<TypeModesDeLogin>());
}

}  // namespace

template <class TEntree>
void TConfigurationGestionnaireLoginDe<TEntree>::Serialiser(IFormatter& AFormateur,
                                                            TypeClasseFormatSerialisation AFormat) {
  TConfigurationGestionnaireLogin::Serialiser(AFormateur, AFormat);
  // Two entries give the count 2 followed by ten values, five for each entry; an empty list gives
  // the count 0 alone.
  AFormateur.EcrireInteger(static_cast<int32_t>(FConfigurations.size()));
  for (const TEntree& entree : FConfigurations) EcrireConfigurationLogin(AFormateur, entree);
}

template <class TEntree>
void TConfigurationGestionnaireLoginDe<TEntree>::Deserialiser(IFormatter& AFormateur,
                                                              TypeClasseFormatSerialisation AFormat) {
  TConfigurationGestionnaireLogin::Deserialiser(AFormateur, AFormat);
  const int32_t nombre = LireNombreElements(AFormateur);
  // Entries are made as their bytes are read, never ahead of them.
  std::vector<TEntree> lues;
  // An exception midway leaves the loop with only the local list filled, so FConfigurations keeps
  // its former entries.
  for (int32_t i = 0; i < nombre; ++i) {
    TEntree entree;
    LireConfigurationLogin(AFormateur, entree);
    lues.push_back(std::move(entree));
  }
  FConfigurations = std::move(lues);
}

// The template bodies above are visible in this source only, and the header declares these
// instantiations extern; a new entry type needs its line in both places, or its users fail to
// link.
template class TConfigurationGestionnaireLoginDe<TypeConfigurationLoginCas>;
template class TConfigurationGestionnaireLoginDe<TypeConfigurationLoginSaml>;
template class TConfigurationGestionnaireLoginDe<TypeConfigurationLoginWsFed>;

}  // namespace ql
