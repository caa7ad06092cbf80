#include "comm/blacklistage/XiIPPosteConnecte.h"

#include <gtest/gtest.h>

#include <vector>

namespace ql::test_XiIPPosteConnecte {
namespace {

TypeIPPosteConnecte Poste(StringView AIp, StringView AIdentifiant, int64_t ATick) {
  TypeIPPosteConnecte poste;
  poste.IP = ChaineEnAdresseIp(AIp);
  poste.IdentifiantMachine = String(AIdentifiant);
  poste.TickcountDernierEvenement = ATick;
  return poste;
}

TEST(XiIPPosteConnecte, KeyOrderTickOrderAndLookUp) {
  IPtr<TXiIPPosteConnecte> table = Creer<TXiIPPosteConnecte>();
  const uint32_t v6 = table->Ajouter(Poste(u"::1", u"", 10));
  const uint32_t ipB = table->Ajouter(Poste(u"10.0.0.2", u"", 30));
  const uint32_t posteMaj = table->Ajouter(Poste(u"10.0.0.2", u"Poste", 20));
  const uint32_t posteMin = table->Ajouter(Poste(u"10.0.0.2", u"poste", 20));
  const uint32_t ipA = table->Ajouter(Poste(u"9.255.255.255", u"", 40));
  // The key is unique.
  EXPECT_EQ(table->Ajouter(Poste(u"10.0.0.2", u"Poste", 99)), 0u);

  // Every IPv4 address before every IPv6 one, bytes in order, the IP entity
  // (empty identifier) first; identifiers differing in case are two rows.
  const std::vector<uint32_t> parCle = table->NumerosParCle();
  ASSERT_EQ(parCle.size(), 5u);
  EXPECT_EQ(parCle[0], ipA);
  EXPECT_EQ(parCle[1], ipB);
  EXPECT_EQ(parCle[4], v6);
  EXPECT_EQ(table->ChercherNumero(ChaineEnAdresseIp(u"10.0.0.2"), u"poste"), posteMin);
  EXPECT_EQ(table->ChercherNumero(ChaineEnAdresseIp(u"10.0.0.2"), u"Poste"), posteMaj);
  EXPECT_EQ(table->ChercherNumero(ChaineEnAdresseIp(u"10.0.0.3"), u""), 0u);

  // Oldest first, equal ticks in key order; a changed tick moves the row.
  std::vector<uint32_t> parTick = table->NumerosParTick();
  EXPECT_EQ(parTick.front(), v6);
  EXPECT_EQ(parTick.back(), ipA);
  EXPECT_TRUE(parTick[1] == posteMaj || parTick[1] == posteMin);
  TypeIPPosteConnecte rajeuni = *table->Contenu(v6);
  rajeuni.TickcountDernierEvenement = 50;
  table->Remplacer(v6, rajeuni);
  EXPECT_EQ(table->NumeroPlusAncien(), table->NumerosParTick().front());
  EXPECT_EQ(table->NumerosParTick().back(), v6);

  const std::vector<TypeIPPosteConnecte> liste = table->ListeIPPostesConnectes();
  ASSERT_EQ(liste.size(), 5u);
  EXPECT_EQ(liste[1], *table->Contenu(ipB));
  table->ViderTable();
  EXPECT_EQ(table->NumeroPlusAncien(), 0u);
}

}  // namespace
}  // namespace ql::test_XiIPPosteConnecte
