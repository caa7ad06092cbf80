// A user-base file whose Boolean byte holds neither 0 nor 1 (a damaged or
// hostile file) stops the load with the table's message, nothing of the
// table loaded: no code reads such a byte as a bool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"

namespace ql::test_FichierProfilsBooleens {
namespace {

using tests::TFichierProfilsDeTest;
using tests::TInstanciateurBaseUTIFichierDeTest;
using tests::TOctetsFichierUTI;

// A policy whose minimum size marks where its record lies in the file.
constexpr int32_t kTailleMarque = 0x5A6B7C1D;

TEST(FichierProfilsBooleens, ABooleanNeitherZeroNorOneStopsTheLoad) {
  TFichierProfilsDeTest fichier;
  {
    const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
    fichier.Creer(*base);
    TXiPolitiqueSecurite* politiques = base->GetBaseUTI()->GetTable<TXiPolitiqueSecurite>();
    TypePolitiqueSecurite politique;
    politique.GenreIndividuAuthentifiable = GIAU_Professeur;
    politique.TailleMinMotDePasse = kTailleMarque;
    politique.AutoriserReInitialisationMotDePasse = true;
    politique.PolitiqueChangementMotDePassePerime = PCMPP_Aucune;
    politiques->CreerArticle(politique);
    ASSERT_EQ(tests::FichierProfils(*base).EcrireBase(nullptr, 0, 0, 0, false), nullptr);
  }
  const TOctetsFichierUTI octets = fichier.Lire();
  const uint8_t marque[] = {0x1D, 0x7C, 0x6B, 0x5A};
  const auto trouve = std::search(octets.begin(), octets.end(), std::begin(marque), std::end(marque));
  ASSERT_NE(trouve, octets.end());
  // After the size: the options set (1 byte), the date (8), then the
  // Boolean.
  const size_t booleen = static_cast<size_t>(trouve - octets.begin()) + 4 + 1 + 8;
  ASSERT_EQ(octets[booleen], 1);
  struct TCas {
    const char* Nom;
    size_t Position;
    uint8_t Valeur;
    bool Refuse;
  };
  const TCas cas[] = {{"a Boolean of 50", booleen, 50, true},
                      {"a Boolean of 0", booleen, 0, false}};
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TOctetsFichierUTI modifies = octets;
    modifies[c.Position] = c.Valeur;
    fichier.Ecrire(modifies);
    const IPtr<TNetBaseUTI> lue = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
    const String echec = fichier.EchecOuverture(*lue);
    if (!c.Refuse) {
      EXPECT_EQ(StringVersUtf8(echec), "");
      continue;
    }
    EXPECT_NE(echec.find(u"LireArticle POLITIQUESECURITE : booléen invalide"), String::npos)
        << StringVersUtf8(echec);
    EXPECT_EQ(lue->GetBaseUTI()->GetTable<TXiPolitiqueSecurite>()->GetNbArticles(), 0);
  }
}

}  // namespace
}  // namespace ql::test_FichierProfilsBooleens
