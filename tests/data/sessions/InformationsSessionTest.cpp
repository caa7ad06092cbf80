/*
 * Checks the objects that describe a session according to its kind: values given at construction
 * come back through the getters of the matching interface. The client executable's description is
 * the one changed after creation, when it receives its identifier.
 */
#include "data/sessions/InformationsSession.h"

#include <gtest/gtest.h>

namespace ql::test_InformationsSession {
namespace {

constexpr TGUID kIdentifiant = QL_GUID("{1B4D7F20-3C6A-4E85-9A12-D0E3F4A5B6C7}");

TEST(InformationsSessionClientExecutable, SetIdentifiantMakesTheIdentifierKnown) {
  TypeInformationsClientExecutable valeurs;
  valeurs.Produit = PQL_KX;
  valeurs.GenreApplication = KAP_Client;
  valeurs.Version = TypeVersion::Create({18, 0, 2});
  valeurs.IndicateurConnexion = 2;
  valeurs.HoteClient = u"poste7";
  const IPtr<IInformationsSessionClientExecutable> information =
      Creer<TInformationsSessionClientExecutable>(valeurs);
  EXPECT_EQ(information->GetGenreProduit(), PQL_KX);
  EXPECT_EQ(information->GetGenreApplication(), KAP_Client);
  // The three version parts 18, 0 and 2 come back as text joined with dots.
  EXPECT_EQ(information->GetVersion().EnChaine(), u"18.0.2");
  EXPECT_EQ(information->GetIndicateurConnexion(), 2);
  EXPECT_EQ(information->GetHoteClient(), u"poste7");
  // The identifier is null both here, with the flag false, and at the end of this test, with the
  // flag true. Code that needs to know whether one was given must therefore read the flag, not
  // compare with null.
  EXPECT_FALSE(information->GetIdentifiantConnu());
  EXPECT_TRUE(information->GetIdentifiant().EstNul());

  information->SetIdentifiant(kIdentifiant);
  EXPECT_TRUE(information->GetIdentifiantConnu());
  EXPECT_EQ(information->GetIdentifiant(), kIdentifiant);
  // Even the null identifier, once given, is known.
  information->SetIdentifiant(TGUID{});
  EXPECT_TRUE(information->GetIdentifiantConnu());
  EXPECT_TRUE(information->GetIdentifiant().EstNul());
}

TEST(InformationsSession, ApiAndHttpClientKeepTheirOneValue) {
  EXPECT_EQ(Creer<TInformationsSessionApi>(PQL_KX)->GetGenreProduit(), PQL_KX);
  EXPECT_EQ(Creer<TInformationsSessionClientHttp>(u"Enseignant")->GetNomEspace(), u"Enseignant");
  // The version may be built from a single part, here 18.
  const IPtr<IInformationsSessionApplicative> applicative =
      Creer<TInformationsSessionApplicative>(PQL_KX, KAP_Controleur, TypeVersion::Create({18}));
  EXPECT_EQ(applicative->GetGenreProduit(), PQL_KX);
  EXPECT_EQ(applicative->GetGenreApplication(), KAP_Controleur);
}

}  // namespace
}  // namespace ql::test_InformationsSession
