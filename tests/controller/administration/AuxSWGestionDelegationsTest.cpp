/*
 * Checks that certificate thumbprints and public address templates given to the settings object
 * reach the authentication delegation manager behind it. Each test builds its own Montage: calls
 * go in through Aux, and the results are read back from Aux, from the manager and from the lines
 * the manager leaves in a journal in memory.
 */
#include "controller/administration/AuxSWGestionDelegations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/JournalMemoire.h"

namespace ql::test_AuxSWGestionDelegations {
namespace {

// The holder in memory (no settings file).
struct Montage {
  // The order of these fields matters: members are initialised in declaration order, and Gestion
  // takes Journal, then Aux takes Gestion.
  IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<TGestionDelegationDAuthentificationMaitre> Gestion =
      Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, Journal, nullptr);
  IPtr<TAuxSWGestionDelegationsAuthentification> Aux = Creer<TAuxSWGestionDelegationsAuthentification>(Gestion);
};

TEST(AuxSWGestionDelegationsAuthentification, AThumbprintChangeAloneGivesTheManagerTheStoresCertificate) {
  TMagasinsCertificatsDeTest magasins;
  // The certificate has to be in the store before its thumbprint is assigned. The thumbprint is
  // computed from the same file, so the two match.
  magasins.Installer(u"MY", true, "rsa-signature.crt");
  const std::vector<uint8_t> empreinte = CertificatTLSDeTest("rsa-signature.crt")->Empreinte(kAlgorithmeEmpreinteSHA1);
  const std::string hexa = StringVersUtf8(TableauOctetsEnHexa(empreinte, true));
  Montage m;
  // Counts the lines equal to "SetCertificat", which is how the test sees whether an assignment
  // got as far as changing the manager's certificate.
  const auto certificats = [&] {
    return std::count(m.Journal->Lignes.begin(), m.Journal->Lignes.end(), String(u"SetCertificat"));
  };
  m.Aux->AffecterEmpreinteCertificat({});  // the current one: none
  EXPECT_EQ(certificats(), 0);
  m.Aux->AffecterEmpreinteCertificat(empreinte);
  EXPECT_EQ(m.Aux->GetEmpreinteCertificat(), empreinte);
  EXPECT_EQ(StringVersUtf8(TableauOctetsEnHexa(m.Gestion->GetEmpreinteCertificat(), true)), hexa);
  // The thumbprint already held is assigned again: the count stays at 1, so an equal value is not
  // passed on.
  m.Aux->AffecterEmpreinteCertificat(empreinte);
  EXPECT_EQ(certificats(), 1);
  m.Aux->AffecterEmpreinteCertificat({});
  EXPECT_TRUE(m.Aux->GetEmpreinteCertificat().empty());
  EXPECT_EQ(m.Gestion->GetCertificat(), nullptr);
  // A thumbprint the store lacks gives no certificate, which is no change
  // of the certificate but is set all the same.
  m.Aux->AffecterEmpreinteCertificat(std::vector<uint8_t>(20, 0xAB));
  // One line for the real thumbprint, one for clearing it and one for the unknown thumbprint make
  // three, although the certificate is null both before and after the last call.
  EXPECT_EQ(certificats(), 3);
  EXPECT_EQ(m.Gestion->GetCertificat(), nullptr);
}

TEST(AuxSWGestionDelegationsAuthentification, PublicAddressTemplatesGoThroughTheManagerWhichJournalsThem) {
  Montage m;
  EXPECT_EQ(m.Aux->GetUrlPubliqueModele(daSAML), u"");
  m.Aux->SetUrlPubliqueModele(daSAML, u"https://castellan.example.org/saml/{id}");
  EXPECT_EQ(m.Aux->GetUrlPubliqueModele(daSAML), u"https://castellan.example.org/saml/{id}");
  // Templates are kept per kind of delegation: setting the SAML one leaves the CAS one empty.
  EXPECT_EQ(m.Aux->GetUrlPubliqueModele(daCAS), u"");
  // Three reads and one change leave two lines, so reading a template is not journalled.
  EXPECT_EQ(m.Journal->Lignes,
            (std::vector<String>{u"Lecture de la persistance",
                                 u"SetUrlPubliqueModele daSAML : https://castellan.example.org/saml/{id}"}));
}

}  // namespace
}  // namespace ql::test_AuxSWGestionDelegations
