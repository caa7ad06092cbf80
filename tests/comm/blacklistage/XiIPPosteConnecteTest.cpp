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

TypeIPPosteConnecte Etat(StringView AIp, StringView AIdentifiant, bool AEnBlackListe, uint32_t ASuspensions) {
  TypeIPPosteConnecte poste = Poste(AIp, AIdentifiant, 0);
  poste.EnBlackListe = AEnBlackListe;
  poste.NombreSuspension = ASuspensions;
  return poste;
}

// The blacklisting and suspension orders: their own field first, then the
// address (IPv4 before IPv6), then the identifier; a search gives the first
// field only. Rows follow a change of their state.
TEST(XiIPPosteConnecte, BlacklistAndSuspensionOrdersTieByAddressThenIdentifier) {
  IPtr<TXiIPPosteConnecte> table = Creer<TXiIPPosteConnecte>();
  const uint32_t v6 = table->Ajouter(Etat(u"::2", u"", true, 2));
  const uint32_t b = table->Ajouter(Etat(u"10.0.0.2", u"b", true, 2));
  const uint32_t a = table->Ajouter(Etat(u"10.0.0.2", u"a", true, 2));
  const uint32_t libre = table->Ajouter(Etat(u"10.0.0.1", u"z", false, 5));
  const uint32_t ip = table->Ajouter(Etat(u"10.0.0.3", u"", false, 0));

  const struct {
    const char* Nom;
    std::vector<uint32_t> Obtenus, Attendus;
  } cas[] = {
      {"blacklisted", table->NumerosEnBlackListe(true), {a, b, v6}},
      {"not blacklisted", table->NumerosEnBlackListe(false), {libre, ip}},
      {"by suspensions", table->NumerosParSuspension(), {ip, a, b, v6, libre}},
      {"two suspensions", table->NumerosDeSuspension(2), {a, b, v6}},
      {"three suspensions", table->NumerosDeSuspension(3), {}},
  };
  for (const auto& c : cas) EXPECT_EQ(c.Obtenus, c.Attendus) << c.Nom;

  TypeIPPosteConnecte suspendu = *table->Contenu(ip);
  suspendu.EnBlackListe = true;
  suspendu.NombreSuspension = 9;
  ASSERT_TRUE(table->Remplacer(ip, suspendu));
  EXPECT_EQ(table->NumerosEnBlackListe(true), (std::vector<uint32_t>{a, b, ip, v6}));
  EXPECT_EQ(table->NumerosParSuspension().back(), ip);
  EXPECT_EQ(table->NumerosEnBlackListe(false), std::vector<uint32_t>{libre});
  // The key order and its search by the whole key are unchanged.
  EXPECT_EQ(table->NumerosParCle(), (std::vector<uint32_t>{libre, a, b, ip, v6}));
  EXPECT_EQ(table->ChercherNumero(ChaineEnAdresseIp(u"10.0.0.2"), u"b"), b);
}

}  // namespace
}  // namespace ql::test_XiIPPosteConnecte
