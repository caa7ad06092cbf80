// The CAS sequence's challenge step over a real user base: the user whose
// CAS identifier enciphers the challenge, or nothing and empty outputs.
#include "controller/delegation/cas/LogueurCompletCas.h"

#include <gtest/gtest.h>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"

namespace ql::test_LogueurCompletCas {
namespace {

TEST(LogueurCompletCas, TheChallengeNamesTheUserWhoseCasIdentifierEnciphersIt) {
  test::TBaseServicesUTIDeTest banc;
  uint32_t numero = 0;
  GetServiceUtilisateur(*banc.Base)
      ->Creer(u"", u"Dupont", u"Jeanne", TypeLoginOffusque(u"jeanne"), {FU_UtilisateurBase}, numero);
  GetServiceUtilisateur(*banc.Base)->ModifierIdentifiantCAS(numero, u"jdupont");
  // The outputs are compared with this value, not with numero, which only serves to address the
  // user in the services.
  const uint32_t ident = banc.Base->GetTable<TXiUtilisateur>()->GetIdent(numero);
  // One sequence serves the three attempts, with the accepted one first, so a refusal also shows
  // that no user is carried over from the earlier success.
  TLogueurCompletClientModeAdministratifCas sequence(Creer<TGestionBaseUtilisateursDeTest>(banc.Base), false,
                                                     nullptr);
  // Shorter than an AES block: a challenge need not be a multiple of 16 bytes.
  const std::vector<uint8_t> defi = {0x10, 0x20, 0x30, 0x40};
  const struct {
    const char16_t* Cle;
    // Only the exact identifier counts; the second row differs from the first by case alone.
    bool Reconnu;
  } cas[] = {{u"jdupont", true}, {u"JDUPONT", false}, {u"personne", false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Cle));
    // Each output starts with a value no outcome should leave, such as 0xFF or "?", so an output
    // the call forgot to write would show.
    uint8_t genre = 0xFF;
    uint32_t utilisateur = 1, publie = 1;
    String identite = u"?", identifiantCas = u"?";
    TypeSecretAuthentification secret;
    // A login left over from before must be replaced on success and emptied on refusal.
    secret.Login = TypeLoginOffusque(u"reste");
    EXPECT_EQ(sequence.IdentifierUtilisateurCas(KAP_Client, defi, ChiffreurAESDepuisSecretChaine(c.Cle)->Chiffrer(defi),
                                                ML_ModeAdministratif, genre, utilisateur, publie, identite, secret,
                                                identifiantCas),
              c.Reconnu);
    // On refusal both user identifiers must be 0, not the 1 they started with.
    EXPECT_EQ(utilisateur, c.Reconnu ? ident : 0u);
    EXPECT_EQ(publie, c.Reconnu ? ident : 0u);
    // Expected to be 0 whether or not the user is recognised.
    EXPECT_EQ(genre, 0);
    EXPECT_EQ(identifiantCas, c.Reconnu ? u"jdupont" : u"");
    EXPECT_EQ(identite, c.Reconnu ? u"Dupont Jeanne (jeanne)" : u"");
    if (c.Reconnu)
      EXPECT_EQ(secret.Login.GetValeur(), u"jeanne");
    else
      EXPECT_TRUE(secret.Login.ValeurOffusquee.empty());
  }
}

}  // namespace
}  // namespace ql::test_LogueurCompletCas
