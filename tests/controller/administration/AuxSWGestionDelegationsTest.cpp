#include "controller/administration/AuxSWGestionDelegations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/JournalMemoire.h"

namespace ql::test_AuxSWGestionDelegations {
namespace {

struct Montage {
  IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<TGestionDelegationDAuthentificationMaitre> Gestion =
      Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, Journal, nullptr);
  IPtr<TAuxSWGestionDelegationsAuthentification> Aux = Creer<TAuxSWGestionDelegationsAuthentification>(Gestion);
};

TEST(AuxSWGestionDelegationsAuthentification, AThumbprintChangeAloneGivesTheManagerTheStoresCertificate) {
  TMagasinsCertificatsDeTest magasins;
  magasins.Installer(u"MY", true, "rsa-signature.crt");
  const std::vector<uint8_t> empreinte = CertificatTLSDeTest("rsa-signature.crt")->Empreinte(kAlgorithmeEmpreinteSHA1);
  const std::string hexa = StringVersUtf8(TableauOctetsEnHexa(empreinte, true));
  Montage m;
  m.Aux->AffecterEmpreinteCertificat({});  // the current one: none
  EXPECT_TRUE(m.Gestion->Appels().empty());
  m.Aux->AffecterEmpreinteCertificat(empreinte);
  EXPECT_EQ(m.Aux->GetEmpreinteCertificat(), empreinte);
  m.Aux->AffecterEmpreinteCertificat(empreinte);
  m.Aux->AffecterEmpreinteCertificat({});
  EXPECT_TRUE(m.Aux->GetEmpreinteCertificat().empty());
  // A thumbprint the store lacks gives no certificate, which is no change.
  m.Aux->AffecterEmpreinteCertificat(std::vector<uint8_t>(20, 0xAB));
  EXPECT_EQ(m.Gestion->Appels(),
            (std::vector<std::string>{"SetCertificat(" + hexa + ")", "SetCertificat(nil)", "SetCertificat(nil)"}));
}

TEST(AuxSWGestionDelegationsAuthentification, PublicAddressTemplatesGoThroughTheManagerWhichJournalsThem) {
  Montage m;
  EXPECT_EQ(m.Aux->GetUrlPubliqueModele(daSAML), u"");
  m.Aux->SetUrlPubliqueModele(daSAML, u"https://castellan.example.org/saml/{id}");
  EXPECT_EQ(m.Aux->GetUrlPubliqueModele(daSAML), u"https://castellan.example.org/saml/{id}");
  EXPECT_EQ(m.Aux->GetUrlPubliqueModele(daCAS), u"");
  EXPECT_EQ(m.Journal->Lignes,
            std::vector<String>{u"SetUrlPubliqueModele daSAML : https://castellan.example.org/saml/{id}"});
  EXPECT_EQ(m.Gestion->Appels(),
            std::vector<std::string>{"SetUrlPubliqueModele(daSAML, https://castellan.example.org/saml/{id})"});
}

}  // namespace
}  // namespace ql::test_AuxSWGestionDelegations
