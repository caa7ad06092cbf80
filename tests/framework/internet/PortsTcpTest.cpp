/*
 * Checks how a typed port, given as a number or a service name, is read, classified and validated.
 * Reading yields a category and a number; validation turns these into a verdict and a message for
 * the user. The tables sit on the edges of the ranges, where an off-by-one would show.
 */
#include "framework/internet/PortsTcp.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/Exception.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_PortsTcp {
namespace {

TEST(PortsTcp, CategoriesDesPortsEtDesTextes) {
  struct TCas {
    const char16_t* Texte;
    TypeCategoriePortTcp Categorie;
    uint16_t Port;
  };
  // Each pair of neighbours marks a border: 1023 is still reserved and 1024 registered, 49151
  // registered and 49152 dynamic. Past 65535 the port comes back as 0, not as a wrapped value
  // (65536 + 80 must not pass for 80).
  const TCas cas[] = {
      {u"", kPortTcpNul, 0},          {u"0", kPortTcpNul, 0},
      {u"1", kPortTcpReserve, 1},     {u"1023", kPortTcpReserve, 1023},
      {u"1024", kPortTcpEnregistre, 1024}, {u"49151", kPortTcpEnregistre, 49151},
      {u"49152", kPortTcpDynamique, 49152}, {u"65535", kPortTcpDynamique, 65535},
      {u"65536", kPortTcpHorsLimites, 0}, {u"70000", kPortTcpHorsLimites, 0},
      {u"-1", kPortTcpHorsLimites, 0},  {u"http", kPortTcpReserve, 80},
      {u"https", kPortTcpReserve, 443}, {u"service-inconnu-ql", kPortTcpServiceInconnu, 0},
  };
  for (const TCas& c : cas) {
    // A value no case expects, to show that the port is written even when reading fails.
    uint16_t port = 1234;
    EXPECT_EQ(LirePortTcp(c.Texte, port), c.Categorie) << StringVersUtf8(c.Texte);
    EXPECT_EQ(port, c.Port) << StringVersUtf8(c.Texte);
  }
  EXPECT_EQ(PortTcpDepuisChaine(u"https"), 443);
  EXPECT_EQ(MessageLeve([] { PortTcpDepuisChaine(u"70000"); }), u"70000 n'est pas un numéro de port valide.");
  // The text is quoted as typed, so an empty one leaves the message starting with a space.
  EXPECT_EQ(MessageLeve([] { PortTcpDepuisChaine(u""); }), u" n'est pas un numéro de port valide.");
  // Port 0 stands for "none" and is shown as empty, matching how empty text is read.
  EXPECT_EQ(PortEnChaine(0), u"");
  EXPECT_EQ(PortEnChaine(8080), u"8080");
}

TEST(PortsTcp, VerificationDeLaSaisie) {
  const uint16_t interdits[] = {80, 8080};
  struct TCas {
    const char16_t* Texte;
    bool SansAvertissement;
    bool Interdits;
    bool Resultat;
    String Message;
  };
  const String avertissement80 =
      u"80 est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité avec "
      u"d'autres applications.";
  // A reserved port is accepted with a warning: the result is true and the message is not empty,
  // so callers can't take a message for a refusal. A port on the forbidden list is refused, and
  // that message replaces the warning. Empty text is reported by its number, 0.
  const TCas cas[] = {
      {u"http", false, false, true, avertissement80},
      {u"http", true, false, true, u""},
      {u"80", false, true, false, u"Le port 80 n'est pas autorisé dans ce contexte"},
      {u"8080", false, true, false, u"Le port 8080 n'est pas autorisé dans ce contexte"},
      {u"8080", false, false, true, u""},
      {u"70000", false, false, false, u"70000 n'est pas un numéro de port valide."},
      {u"", false, false, false, u"0 n'est pas un numéro de port valide."},
      {u"service-inconnu-ql", false, false, false,
       u"Impossible de trouver le service service-inconnu-ql. Vérifier l'orthographe ou définir le service."},
  };
  for (const TCas& c : cas) {
    uint16_t port = 0;
    // The initial text shows that the message is cleared when there is nothing to report.
    String message = u"avant";
    const std::span<const uint16_t> liste = c.Interdits ? std::span<const uint16_t>(interdits) : std::span<const uint16_t>();
    EXPECT_EQ(VerifierSaisiePortTcp(c.Texte, c.SansAvertissement, liste, port, message), c.Resultat)
        << StringVersUtf8(c.Texte);
    EXPECT_EQ(message, c.Message) << StringVersUtf8(c.Texte);
  }
}

}  // namespace
}  // namespace ql::test_PortsTcp
