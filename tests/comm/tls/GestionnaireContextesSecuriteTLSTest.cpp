/*
 * Runs the TLS context manager against its numbering and ownership rules, then exercises the
 * exchange checks that take a certificate. Contexts come into being through GetContexte called
 * with number 0, and later calls find them by number and owner. The fixture installs the test
 * authorities before building the manager, and gtest gives each case a fresh fixture, so contexts
 * never carry over from one case to the next. Refusals are compared by message text, because
 * callers see them as exceptions.
 */
#include "comm/tls/GestionnaireContextesSecuriteTLS.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_GestionnaireContextesSecuriteTLS {
namespace {

constexpr TGUID kProprietaireA = QL_GUID("{0B1C9F0E-5B0A-4C55-9E43-7A3C2B1D0E01}");
constexpr TGUID kProprietaireB = QL_GUID("{0B1C9F0E-5B0A-4C55-9E43-7A3C2B1D0E02}");
const String kContexteDUnTiers =
    u"Erreur de sécurité : tentative d'utilisation d'un contexte de sécurité créé pour un tiers.";

class GestionnaireContextesSecuriteTLS : public ::testing::Test {
 protected:
  void SetUp() override {
    FMagasins.InstallerAutorites();
    FGestionnaire = std::make_unique<TGestionnaireContextesSecuriteTLS>(
        CreerInfoIdentificationTLSServeur(CertificatTLSDeTest("serveur.exemple.pem"), false, 0x1001C));
  }

  // The number goes in as 0, which asks for a new context, and comes back through the reference as
  // the key for later calls. The returned pointer is dropped on exit, so afterwards the test
  // reaches the context by its number.
  uint32_t Nouveau(const TGUID& AProprietaire) {
    uint32_t numero = 0;
    const IPtr<IContexteSecuriteTLS> contexte = FGestionnaire->GetContexte(AProprietaire, numero, true);
    EXPECT_NE(numero, 0u);
    EXPECT_EQ(contexte->GetEtat(), kEtatTLSNegociation);
    return numero;
  }
  // Only EListError counts as absence. Another exception, such as a refusal of the owner, escapes
  // and fails the test, so ask with the owner that created the number.
  bool Existe(const TGUID& AProprietaire, uint32_t ANumero) {
    try {
      FGestionnaire->GetContexte(AProprietaire, ANumero, false);
      return true;
    } catch (const EListError&) {
      return false;
    }
  }

  // Declared before the manager so that it is destroyed after it.
  TMagasinsCertificatsDeTest FMagasins;
  std::unique_ptr<TGestionnaireContextesSecuriteTLS> FGestionnaire;
};

TEST_F(GestionnaireContextesSecuriteTLS, ContextesParNumeroEtProprietaire) {
  uint32_t numero = Nouveau(kProprietaireA);
  const IPtr<IContexteSecuriteTLS> contexte = FGestionnaire->GetContexte(kProprietaireA, numero, false);
  // Creation asked with a number: a look-up.
  const uint32_t avant = numero;
  EXPECT_EQ(FGestionnaire->GetContexte(kProprietaireA, numero, true), contexte);
  EXPECT_EQ(numero, avant);
  // Another owner is refused; the entry stays.
  EXPECT_EQ(MessageLeve([&] { FGestionnaire->GetContexte(kProprietaireB, numero, true); }), kContexteDUnTiers);
  EXPECT_EQ(FGestionnaire->GetContexte(kProprietaireA, numero, false), contexte);
  // Only one context was created, so the next number belongs to nobody.
  uint32_t inconnu = numero + 1;
  EXPECT_EQ(MessageLeve<EListError>([&] { FGestionnaire->GetContexte(kProprietaireA, inconnu, false); }),
            u"Élément introuvable");
  FGestionnaire->LibererContexte(numero);
  // Releasing a number that is already gone must pass without an exception. The local pointer
  // still holds the context object, so the check below is about the manager's entry, not the
  // object's life.
  FGestionnaire->LibererContexte(numero);
  EXPECT_FALSE(Existe(kProprietaireA, numero));
}

TEST_F(GestionnaireContextesSecuriteTLS, LibererLesContextesDUnProprietaire) {
  const uint32_t a[] = {Nouveau(kProprietaireA), Nouveau(kProprietaireA), Nouveau(kProprietaireA)};
  const uint32_t b = Nouveau(kProprietaireB);
  FGestionnaire->LibererContextes(kProprietaireA);
  for (uint32_t numero : a) EXPECT_FALSE(Existe(kProprietaireA, numero));
  EXPECT_TRUE(Existe(kProprietaireB, b));
}

TEST_F(GestionnaireContextesSecuriteTLS, TesterEchangeTLS) {
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("serveur.exemple.pem");
  TesterEchangeTLS(u"serveur.exemple", certificat);
  TesterCertificatPourUrl(u"https://127.0.0.1:8443/Castellan", certificat);
  // Same certificate as above, but a server name it was not accepted for. Only the text up to the
  // code is compared; what follows the dash is left open.
  EXPECT_TRUE(MessageLeve([&] { TesterEchangeTLS(u"autre.exemple", certificat); })
                  .starts_with(u"Impossible de sécuriser l'échange avec TLS (0x80090322 - "));
  // Refused before any TLS work: a certificate without key would fail it.
  for (StringView url : {u"http://serveur.exemple/", u"serveur.exemple"})
    EXPECT_EQ(MessageLeve([&] { TesterCertificatPourUrl(url, CertificatTLSDeTest("serveur.exemple.crt")); }),
              u"L'URL doit commencer par https://");
  // A root the client does not trust.
  EXPECT_TRUE(MessageLeve([&] { TesterEchangeTLS(u"autosigne", CertificatTLSDeTest("autosigne.pem")); })
                  .starts_with(u"Impossible de sécuriser l'échange avec TLS (0x80090325 - "));
}

}  // namespace
}  // namespace ql::test_GestionnaireContextesSecuriteTLS
