/*
 * Checks which rights the application's own session receives. The first test drives the filler by
 * hand on a session that records each addition, asking whether it is concerned, then whether it
 * can be filled, then filling it. The second lets the controller's session manager create the
 * session and looks only at the rights it ends up holding.
 */
#include "controller/logins/RemplisseurSessionApplicative.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/InstanciateurQuiApplication.h"
#include "controller/logins/QuiUTI.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"

namespace ql::test_RemplisseurSessionApplicative {
namespace {

using test::Ajout;

// The application's own session gets its six rights, in this order, at once.
TEST(RemplisseurSessionApplicative, TheApplicationsSessionGetsItsSixRightsInOrder) {
  const IPtr<TRemplisseurSessionApplicative> remplisseur = Creer<TRemplisseurSessionApplicative>();
  const IPtr<test::TSessionEnregistreuse> session =
      test::SessionEnregistreuse(std::make_unique<TQuiApplication>(test::InformationControleurDeTest()));
  ASSERT_TRUE(remplisseur->ConcerneSession(session));
  ASSERT_TRUE(remplisseur->PeutRemplir(session));
  remplisseur->RemplirSession(session);
  // The whole list is compared, so a missing, extra or misplaced right fails. Each entry pairs the
  // class that implements the right with the interface identifier it is registered under.
  EXPECT_EQ(session->Ajouts,
            (std::vector<test::TypeAjoutExtension>{
                Ajout<TDroitGestionServeurApplication>(IDroitGestionServeur::IID),
                Ajout<TDroitGestionSecuriteUTIApplication>(IDroitGestionSecuriteUTI::IID),
                Ajout<TDroitAdministrationUtilisateurs>(IDroitAdministrationUtilisateurs::IID),
                Ajout<TDroitBEE>(IDroitBEE::IID),
                Ajout<TDroitGestionNotifsApplicativesApplication>(IDroitGestionNotifsApplicatives::IID),
                Ajout<TDroitsImportExportBaseProduitApplication>(IDroitsImportExportBaseProduit::IID)}));

  // A user's session is not the application's.
  EXPECT_FALSE(remplisseur->ConcerneSession(test::SessionEnregistreuse(std::make_unique<TQuiUTI>(nullptr, 1))));
}

// Made by the controller's session manager, before any user base is loaded:
// the application's session holds them, and nothing of a user's.
TEST(RemplisseurSessionApplicative, TheControllersApplicationSessionHoldsThemWithoutTheUserBase) {
  test::TSessionsControleurDeTest sessions;
  sessions.Gestion->CreerSessionApplicative();
  const std::vector<IPtr<ISessionUtilisateur>> applicatives = sessions.Gestion->GetSessions({gsApplicative});
  // Asserted before front(), which is undefined on an empty vector. The reference taken next
  // points into this vector, which must outlive it.
  ASSERT_EQ(applicatives.size(), 1u);
  const IPtr<ISessionUtilisateur>& session = applicatives.front();
  for (const TGUID& guid : {IDroitGestionServeur::IID, IDroitGestionSecuriteUTI::IID,
                            IDroitAdministrationUtilisateurs::IID, IDroitBEE::IID,
                            IDroitGestionNotifsApplicatives::IID, IDroitsImportExportBaseProduit::IID})
    EXPECT_TRUE(session->GetExtensions().Connait(guid)) << StringVersUtf8(guid.EnTexte());
  // These belong to a user's session; finding one here would mean the application was filled as a
  // user.
  for (const TGUID& guid : {IDroitsAdministration::IID, IDroitAdministrationServeur::IID,
                            IDroitsAdministrationMetier::IID, IDroitHebergement::IID})
    EXPECT_FALSE(session->GetExtensions().Connait(guid)) << StringVersUtf8(guid.EnTexte());
  // Being registered is not enough: the right is fetched through its interface and must grant the
  // security policy with no user base loaded.
  IPtr<IDroitGestionSecuriteUTI> securite;
  ASSERT_TRUE(session->GetExtensions().TryGet(securite));
  EXPECT_TRUE(securite->PeutGererPolitiqueSecurite());
}

}  // namespace
}  // namespace ql::test_RemplisseurSessionApplicative
