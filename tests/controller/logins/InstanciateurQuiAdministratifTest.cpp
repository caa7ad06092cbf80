#include "controller/logins/InstanciateurQuiAdministratif.h"

#include <gtest/gtest.h>

#include "controller/logins/QuiUTI.h"
#include "controller/logins/RemplisseursSessionConsole.h"

namespace ql::test_InstanciateurQuiAdministratif {
namespace {

// The user base's users of client sessions, the reserved administrators
// excepted, stand for themselves.
TEST(InstanciateurQuiAdministratif, AccepteLesSessionsClientsDesUtilisateursDeLaBase) {
  const IPtr<TInstanciateurQuiAdministratif> instanciateur = Creer<TInstanciateurQuiAdministratif>(nullptr);
  struct TypeCas {
    TypeGenreSession Genre;
    uint8_t GenreUtilisateur;
    int32_t Ident;
    bool Accepte;
  };
  for (const TypeCas& cas : {TypeCas{gsClientExecutable, 0, 12, true}, TypeCas{gsClientHttp, 0, 12, true},
                             TypeCas{gsApplicative, 0, 12, false}, TypeCas{gsApi, 0, 12, false},
                             TypeCas{gsClientExecutable, 1, 12, false},
                             TypeCas{gsClientExecutable, 0, kIdentAdminServeurAnonyme, false},
                             TypeCas{gsClientHttp, 0, kIdentAdminServeurPremiereConnexion, false}}) {
    SCOPED_TRACE(cas.Ident);
    EXPECT_EQ(instanciateur->AccepteSession(cas.Genre, TGUID{}, cas.GenreUtilisateur, cas.Ident), cas.Accepte);
  }
  const std::unique_ptr<TQui> qui = instanciateur->CreerQui(gsClientExecutable, TGUID{}, 0, 12, 0);
  ASSERT_NE(dynamic_cast<TQuiUTI*>(qui.get()), nullptr);
  EXPECT_EQ(qui->GetIdentUtilisateur(), 12u);
}

}  // namespace
}  // namespace ql::test_InstanciateurQuiAdministratif
