/*
 * Exercises the CAS configuration object through its creation, comparison, copy, XML form and
 * binary form. The tests build configurations through the instantiator, then give them a common
 * sample record to compare, write and read back. Equality is not symmetric for the mailed errors,
 * so several tests compare that set separately after a round trip. The last test goes through the
 * factory's shared registry and a parameter file, reading an old section and checking how it was
 * rewritten.
 */
#include "controller/delegation/cas/ParametresDelegationCas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/delegation/cadre/ProtocoleDelegationDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_ParametresDelegationCas {
namespace {

// The two identifiers differ so that a test notices if the configuration's own identifier and that
// of its source are swapped.
const TGUID kIdEssai = QL_GUID("{6D1E2F30-4152-4637-8899-AABBCCDDEEFF}");
const TGUID kSourceEssai = QL_GUID("{0A0B0C0D-1E1F-4A4B-8C8D-9E9F00112233}");

// Goes through the instantiator, as the last test does by way of the factory, then narrows the
// result to the concrete class. The reference form of dynamic_cast throws std::bad_cast on another
// class instead of giving a null pointer.
IPtr<TParametresDelegationCas> Configuration(StringView ANom = u"ENT") {
  const IPtr<IParametresDelegationAuthentification> parametres =
      Creer<TInstanciateurParametresDelegationCas>()->Instancier(kIdEssai, ANom, kSourceEssai);
  return IPtr<TParametresDelegationCas>(&dynamic_cast<TParametresDelegationCas&>(*parametres));
}

// The sample record: the defaults first, then a text, a flag, an attribute name, a filter list and
// the set of mailed errors. Tests call it again to get the expected values, so it must return the
// same content each time.
TypeParamAuthCas Rempli() {
  TypeParamAuthCas param;
  param.Initialiser();
  param.UrlServeurCas = u"https://cas.example/cas";
  param.LoginDirect = true;
  param.NomsAttributs[aucNom] = u"sn";
  // Two values in this order; the comparison test reverses them and repeats one.
  param.FiltresCategories[pucPersonnelsTechniques].Valeurs = {u"National_9", u"Agent"};
  param.ErreursAEnvoyer = {eCAS_IdentifiantSujet, eCAS_PersonnelVSEtDirection, eEduConnect_ErreurQuorlane};
  return param;
}

TEST(ParametresDelegationCas, LInstanciateurNommeCASUneConfigurationSansNom) {
  // Instancier replaces an empty name with the protocol's, while a given name such as "ENT 2" is
  // kept.
  const IPtr<TParametresDelegationCas> sansNom = Configuration(u"");
  EXPECT_EQ(sansNom->GetNom(), u"CAS");
  EXPECT_EQ(sansNom->GetProtocole(), daCAS);
  EXPECT_EQ(sansNom->GetIdParametres(), kIdEssai);
  EXPECT_EQ(sansNom->GetIdSourceIdentifiant(), kSourceEssai);
  // The record already has its default attribute names, although the test did not initialise it.
  EXPECT_EQ(sansNom->GetParamAuthCas().NomsAttributs[aucIdProduit], u"idScrivane");
  EXPECT_EQ(Configuration(u"ENT 2")->GetNom(), u"ENT 2");

  // The registry's form: empty, of this class.
  const IPtr<IInterface> vide = Creer<TInstanciateurParametresDelegationCas>()->InstancierInterface();
  const auto parametres = Interroger<IParametresDelegationAuthentificationCAS>(vide);
  ASSERT_NE(parametres, nullptr);
  // InstancierInterface leaves the name empty, unlike Instancier, which would have put "CAS"
  // there.
  EXPECT_EQ(parametres->GetNom(), u"");
  EXPECT_EQ(parametres->GetProtocole(), daCAS);
}

TEST(ParametresDelegationCas, LAccesInviteEtLeLoginDirectSontCeuxDuRecord) {
  const IPtr<TParametresDelegationCas> parametres = Configuration();
  // The setter of the common interface writes into the CAS record, so there is one value and not
  // two to keep in step.
  parametres->SetAccesInviteSansDelegation(true);
  EXPECT_TRUE(parametres->GetParamAuthCas().AccesInviteSansCAS);
  EXPECT_FALSE(parametres->EstLoginDirect());
  // Changing one field means taking a copy of the record, editing it and setting it back whole.
  // Starting from a fresh record instead would lose the guest access set just above.
  TypeParamAuthCas param = parametres->GetParamAuthCas();
  param.LoginDirect = true;
  parametres->SetParamAuthCas(param);
  EXPECT_TRUE(parametres->EstLoginDirect());
  EXPECT_TRUE(parametres->GetAccesInviteSansDelegation());
}

TEST(ParametresDelegationCas, ElementCompletAllerRetour) {
  const IPtr<TParametresDelegationCas> ecrit = Configuration();
  ecrit->SetParamAuthCas(Rempli());
  ecrit->SetActif(true);
  platform::TDocumentXml document;
  // EcrireXML fills an element that already exists, so the document needs its root first.
  ASSERT_TRUE(document.ChargerTexte("<Parametres/>"));
  ecrit->EcrireXML(document.ElementRacine(), true);
  const std::string xml = document.ElementRacine().Xml();
  EXPECT_NE(xml.find("<UrlServeurCas>https://cas.example/cas</UrlServeurCas>"), std::string::npos) << xml;

  // Incomplete: the common part only.
  platform::TDocumentXml incomplet;
  ASSERT_TRUE(incomplet.ChargerTexte("<Parametres/>"));
  ecrit->EcrireXML(incomplet.ElementRacine(), false);
  EXPECT_EQ(incomplet.ElementRacine().Xml().find("UrlServeurCas"), std::string::npos);

  // Created under another name so that the "ENT" found below can only come from the element.
  const IPtr<TParametresDelegationCas> lu = Configuration(u"autre");
  EXPECT_FALSE(lu->LireXML(document.ElementRacine(), 3));
  EXPECT_TRUE(lu->GetActif());
  EXPECT_EQ(lu->GetNom(), u"ENT");
  EXPECT_TRUE(lu->EstIdentique(ecrit));
  // Needed beside EstIdentique, which accepts an argument with more mailed errors than its
  // receiver: a reading that lost some of them would still pass the check above.
  EXPECT_EQ(lu->GetParamAuthCas().ErreursAEnvoyer, Rempli().ErreursAEnvoyer);
}

TEST(ParametresDelegationCas, ActiverAuthDUnElementDeVersion2) {
  // All three elements carry Actif="true", yet in version 2 the ActiverAuth node decides. The last
  // case has no such node and must come out inactive, so the attribute is not used as a fallback.
  for (const auto& [texte, actif] : std::vector<std::pair<std::string, bool>>{
           {"<ActiverAuth>true</ActiverAuth>", true}, {"<ActiverAuth>false</ActiverAuth>", false}, {"", false}}) {
    SCOPED_TRACE(texte);
    platform::TDocumentXml document;
    ASSERT_TRUE(document.ChargerTexte("<Parametres Protocole=\"daCAS\" Id=\"" + StringVersUtf8(kSourceEssai.EnTexte()) +
                                      "\" Nom=\"ENT\" Actif=\"true\">" + texte + "</Parametres>"));
    const IPtr<TParametresDelegationCas> lu = Configuration(u"");
    // The version is given by the caller and not read from the element; passing 2 is what selects
    // the older rule.
    static_cast<void>(lu->LireXML(document.ElementRacine(), 2));
    EXPECT_EQ(lu->GetActif(), actif);
  }
}

TEST(ParametresDelegationCas, EstIdentique) {
  const IPtr<TParametresDelegationCas> une = Configuration();
  une->SetParamAuthCas(Rempli());
  // Applies one change to a copy of the sample and compares. The unchanged configuration is the
  // receiver and the changed one the argument, and that direction matters for the mailed errors.
  const auto comparer = [&](auto AModifier) {
    const IPtr<TParametresDelegationCas> autre = Configuration();
    TypeParamAuthCas param = Rempli();
    AModifier(param);
    autre->SetParamAuthCas(param);
    return une->EstIdentique(autre);
  };
  EXPECT_TRUE(comparer([](TypeParamAuthCas&) {}));
  // The order of a filter's values does not count.
  EXPECT_TRUE(comparer([](TypeParamAuthCas& P) {
    P.FiltresCategories[pucPersonnelsTechniques].Valeurs = {u"Agent", u"National_9"};
  }));
  // The number of values does count: with "Agent" twice there are three values against two, so a
  // comparison as plain sets would be wrong.
  EXPECT_FALSE(comparer([](TypeParamAuthCas& P) {
    P.FiltresCategories[pucPersonnelsTechniques].Valeurs = {u"Agent", u"National_9", u"Agent"};
  }));
  EXPECT_FALSE(comparer([](TypeParamAuthCas& P) {
    P.FiltresCategories[pucPersonnelsTechniques].Valeurs = {u"Agent"};
  }));
  EXPECT_FALSE(comparer([](TypeParamAuthCas& P) { P.NomsAttributs[aucNom] = u"nom"; }));
  // Addresses are compared with their case: /cas and /CAS are two different servers here.
  EXPECT_FALSE(comparer([](TypeParamAuthCas& P) { P.UrlServeurCas = u"https://cas.example/CAS"; }));
  EXPECT_FALSE(comparer([](TypeParamAuthCas& P) { P.DirectPasDeReponse = true; }));
  // Removing an error that the receiver mails breaks the equality, while adding one, as below,
  // does not. The receiver's set has to be contained in the argument's.
  EXPECT_FALSE(comparer([](TypeParamAuthCas& P) { P.ErreursAEnvoyer.Exclure(eCAS_PersonnelVSEtDirection); }));
  // The mailed errors of this one are among the other's.
  EXPECT_TRUE(comparer([](TypeParamAuthCas& P) { P.ErreursAEnvoyer.Inclure(eCAS_Conf_RNE); }));

  const auto autreProtocole = Creer<test::TParametresDelegationDeTest>(nullptr);
  autreProtocole->SetProtocole(daSAML);
  // Comparing with another protocol is treated as a misuse and throws, whereas Correspond simply
  // answers false for it.
  EXPECT_THROW(static_cast<void>(une->EstIdentique(autreProtocole)), Exception);
}

TEST(ParametresDelegationCas, CorrespondSurLeMemeServeur) {
  // One row of the table. The first configuration keeps the same three addresses throughout, so a
  // row gives the two standard flags and the addresses of the second.
  struct TCas {
    const char* Nom;
    bool StandardA;
    bool StandardB;
    const char16_t* ServeurB;
    const char16_t* LoginB;
    const char16_t* ValidationB;
    bool Attendu;
  };
  // Two standard configurations match on the server address alone, two non-standard ones on the
  // login and validation addresses alone. The first row therefore matches although its login
  // addresses differ, and the fifth although its servers do. A mixed pair does not match, even
  // with all three addresses equal, as in the third and fourth rows.
  const std::vector<TCas> cas = {
      {"standards, meme serveur, logins differents", true, true, u"https://cas.example/cas", u"https://x/login",
       u"https://x/serviceValidate", true},
      {"standards, autre serveur", true, true, u"https://cas2.example/cas", u"https://cas.example/login",
       u"https://cas.example/serviceValidate", false},
      {"standard et non standard", true, false, u"https://cas.example/cas", u"https://cas.example/login",
       u"https://cas.example/serviceValidate", false},
      {"non standard et standard", false, true, u"https://cas.example/cas", u"https://cas.example/login",
       u"https://cas.example/serviceValidate", false},
      {"non standards, memes adresses, serveurs differents", false, false, u"https://autre",
       u"https://cas.example/login", u"https://cas.example/serviceValidate", true},
      {"non standards, autre validation", false, false, u"https://cas.example/cas", u"https://cas.example/login",
       u"https://cas.example/proxyValidate", false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const IPtr<TParametresDelegationCas> a = Configuration();
    TypeParamAuthCas pa = Rempli();
    pa.ConfigStandard = c.StandardA;
    pa.UrlLoginCas = u"https://cas.example/login";
    pa.UrlValidationCas = u"https://cas.example/serviceValidate";
    a->SetParamAuthCas(pa);
    // The name differs from the first configuration's, so the rows that expect a match also show
    // that the name takes no part in it.
    const IPtr<TParametresDelegationCas> b = Configuration(u"B");
    TypeParamAuthCas pb = Rempli();
    pb.ConfigStandard = c.StandardB;
    pb.UrlServeurCas = c.ServeurB;
    pb.UrlLoginCas = c.LoginB;
    pb.UrlValidationCas = c.ValidationB;
    b->SetParamAuthCas(pb);
    EXPECT_EQ(a->Correspond(b), c.Attendu);
  }
  const auto autreProtocole = Creer<test::TParametresDelegationDeTest>(nullptr);
  autreProtocole->SetProtocole(daSAML);
  EXPECT_FALSE(Configuration()->Correspond(autreProtocole));
}

TEST(ParametresDelegationCas, CopierDepuisPrendLeRecord) {
  const IPtr<TParametresDelegationCas> source = Configuration(u"source");
  source->SetParamAuthCas(Rempli());
  // The copy takes the record and keeps its own name. EstIdentique still holds between "copie" and
  // "source", so it does not look at the name either.
  const IPtr<TParametresDelegationCas> copie = Configuration(u"copie");
  copie->CopierDepuis(source);
  EXPECT_TRUE(copie->EstIdentique(source));
  EXPECT_EQ(copie->GetNom(), u"copie");
}

// No stream is given, so the formatter writes to a memory stream of its own, which Octets then
// reads.
IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }

// The cast is unchecked and holds only for a formatter made by Ecrivain; one from Lecteur has a
// stream of another class.
std::vector<uint8_t> Octets(const IPtr<IBinaryFormatter>& AEcrivain) {
  return static_cast<TMemoryStream*>(AEcrivain->GetFlux())->Bytes();
}

IPtr<IBinaryFormatter> Lecteur(const std::vector<uint8_t>& AOctets) {
  return Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
}

// As a remote call carries it: the class's registry entry makes it, and the
// record crosses whole, filters and mailed errors included.
TEST(ParametresDelegationCas, FormeBinaireAllerRetour) {
  const IPtr<TParametresDelegationCas> ecrit = Configuration();
  ecrit->SetParamAuthCas(Rempli());
  const auto ecrivain = Ecrivain();
  // The object is written with its class, which lets LireObjet create the right one without being
  // given a target.
  ecrivain->EcrireObjet(IPtr<IInterface>(ecrit), TFSTout::Classe());
  const auto lecteur = Lecteur(Octets(ecrivain));
  const IPtr<IInterface> objet = lecteur->LireObjet(TFSTout::Classe());
  // Reading must end exactly at the last byte. Anything left over would mean that the writer and
  // the reader disagree on the layout, and in a longer message the next value would be read from
  // the wrong place.
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), lecteur->GetFlux()->GetSize());
  const auto lu = Interroger<IParametresDelegationAuthentificationCAS>(objet);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->GetIdParametres(), kIdEssai);
  EXPECT_TRUE(lu->EstIdentique(ecrit));
  EXPECT_EQ(lu->GetParamAuthCas().FiltresCategories, Rempli().FiltresCategories);
  // EstIdentique would not notice mailed errors lost on the way, hence this direct comparison.
  EXPECT_EQ(lu->GetParamAuthCas().ErreursAEnvoyer, Rempli().ErreursAEnvoyer);
}

// What a peer sends after the common part: one "Cas" document, nothing
// after it, filters bounded; a refused text leaves the record as it was.
TEST(ParametresDelegationCas, FormesBinairesHostiles) {
  std::string tropDeValeurs = "<Cas><FiltresEleves>";
  // The loop runs up to and including the limit, which gives one value more than allowed: the
  // smallest list that must be refused.
  for (size_t i = 0; i <= kNombreMaxValeursFiltreCas; ++i) tropDeValeurs += "<Valeur>v</Valeur>";
  tropDeValeurs += "</FiltresEleves></Cas>";
  // In order: a second root, text after the root, a root of another name, no text at all, too many
  // values, then the one well-formed record that shows the others fail for their content.
  const std::vector<std::pair<std::string, bool>> textes = {
      {"<Cas><UrlServeurCas>https://autre</UrlServeurCas></Cas><Cas/>", false},
      {"<Cas><UrlServeurCas>https://autre</UrlServeurCas></Cas>reste", false},
      {"<Autre><UrlServeurCas>https://autre</UrlServeurCas></Autre>", false},
      {"", false},
      {tropDeValeurs, false},
      {"<Cas><UrlServeurCas>https://autre</UrlServeurCas></Cas>", true},
  };
  for (const auto& [texte, accepte] : textes) {
    // The trace is cut at 80 characters because the text with too many values is long.
    SCOPED_TRACE(texte.substr(0, 80));
    const IPtr<TParametresDelegationCas> base = Configuration();
    const auto ecrivain = Ecrivain();
    // The qualified call bypasses the override and writes the common part alone. The text written
    // next then stands exactly where the CAS part would put its own document.
    base->TParametresDelegationAuthentification::Serialiser(*ecrivain, TFSTout::Classe());
    ecrivain->EcrireString(Utf8VersString(texte));
    const IPtr<TParametresDelegationCas> lu = Configuration();
    lu->SetParamAuthCas(Rempli());
    const auto lecteur = Lecteur(Octets(ecrivain));
    if (accepte) {
      lu->Deserialiser(*lecteur, TFSTout::Classe());
      EXPECT_EQ(lu->GetParamAuthCas().UrlServeurCas, u"https://autre");
    } else {
      EXPECT_ANY_THROW(lu->Deserialiser(*lecteur, TFSTout::Classe()));
      EXPECT_EQ(lu->GetParamAuthCas().UrlServeurCas, u"https://cas.example/cas");
    }
  }
}

// Through the holder, with the instantiator the composition root registers:
// a version-2 section is read (its "ActiverAuth" and the older filter name
// included) and rewritten as version 3 with the record's nodes.
TEST(ParametresDelegationCas, LeDetenteurLitEtReecritLeRecordDansSaSection) {
  // The factory's registrations are static and outlive a test, so they are cleared first to drop
  // what others left, and again at the end.
  TFabriqueDelegationAuthentification::Nettoyer();
  TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(daCAS,
                                                                     Creer<TInstanciateurParametresDelegationCas>());
  test::TFichierParametresDeTest fichier;
  // The section has no Actif attribute and no mailed errors, and it uses the old FiltresPersonnels
  // node, so the values checked below have to come from the conversion or from defaults.
  fichier.Ecrire("<ROOT VERSION=\"1.0\"><DelegationDAuthentification VERSION=\"2\"><EntityId>urn:essai</EntityId>"
                 "<Parametres Protocole=\"daCAS\" Id=\"" + StringVersUtf8(kSourceEssai.EnTexte()) +
                 "\" Nom=\"ENT\"><ActiverAuth>true</ActiverAuth><UrlServeurCas>https://cas.example/cas"
                 "</UrlServeurCas><FiltresPersonnels><Valeur>National_4</Valeur></FiltresPersonnels></Parametres>"
                 "</DelegationDAuthentification></ROOT>");
  {
    // The holder lives only in this block; the file is examined once it has been destroyed.
    const auto gestion = Creer<TGestionDelegationDAuthentificationMaitre>(fichier.Ouvrir(),
                                                                          Creer<tests::TJournalMemoire>(), nullptr);
    // A fatal check, because front() on an empty list would be undefined.
    ASSERT_EQ(gestion->GetTousLesParametres().size(), 1u);
    const auto cas = Interroger<IParametresDelegationAuthentificationCAS>(gestion->GetTousLesParametres().front());
    ASSERT_NE(cas, nullptr);
    EXPECT_TRUE(cas->GetActif());
    EXPECT_EQ(cas->GetParamAuthCas().UrlServeurCas, u"https://cas.example/cas");
    // The old staff filter lands in the administrative staff category, and the file gets it back
    // under the new node name.
    EXPECT_EQ(cas->GetParamAuthCas().FiltresCategories[pucPersonnelsAdministratifs].Valeurs,
              std::vector<String>{u"National_4"});
  }
  const std::string parametres = "/*/DelegationDAuthentification/Parametres";
  EXPECT_EQ(fichier.LireXPath("string(/*/DelegationDAuthentification/@VERSION)"), "3");
  EXPECT_EQ(fichier.LireXPath("string(" + parametres + "/@Actif)"), "true");
  EXPECT_EQ(fichier.LireXPath("string(" + parametres + "/UrlServeurCas)"), "https://cas.example/cas");
  EXPECT_EQ(fichier.LireXPath("string(" + parametres + "/FiltresPersonnelsAdministratifs/Valeur)"), "National_4");
  // The old section lists no mailed errors, so these 13 nodes are the record's defaults, written
  // out in full.
  EXPECT_EQ(fichier.LireXPath("count(" + parametres + "/ErreursAEnvoyer/TypeErreurCAS)"), "13");
  TFabriqueDelegationAuthentification::Nettoyer();
}

}  // namespace
}  // namespace ql::test_ParametresDelegationCas
