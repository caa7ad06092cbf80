/*
 * Checks a delegation configuration through its XML form, its binary form, its comparisons and the
 * decorations attached to it. Configuration builds a known daCAS instance, which the tests alter,
 * write and compare. Written XML is judged by xmllint and the name digest by md5sum, so the
 * expected results do not come from the code under test. Reading XML is covered for versions 2 and
 * 3, which take the identifiers from different places. The rule met most often is that of the
 * forced entity id: a stored value can be switched off without being lost. Failed binary readings
 * must leave the object untouched.
 */
#include "controller/delegation/cadre/ParametresDelegationAuthentification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/delegation/cadre/ProtocoleDelegationDeTest.h"

namespace ql::test_ParametresDelegationAuthentification {
namespace {

using test::TAdaptateurEspacesDeTest;
using test::TParametresDelegationDeTest;

// The version 2 test puts these two in exchanged places in its XML, so that reading one identifier
// for the other cannot go unnoticed.
const TGUID kIdEssai = QL_GUID("{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}");
const TGUID kSourceEssai = QL_GUID("{0A0B0C0D-1E1F-4A4B-8C8D-9E9F00112233}");

// A "Parametres" element of a new document.
struct TElementParametres {
  // Declared before Element, which is a node of this document, so that it is destroyed after it.
  platform::TDocumentXml Document;
  platform::TNoeudXml Element;

  TElementParametres() {
    EXPECT_TRUE(Document.ChargerTexte("<Parametres/>"));
    Element = Document.ElementRacine();
  }
  explicit TElementParametres(const std::string& AXml) {
    EXPECT_TRUE(Document.ChargerTexte(AXml)) << AXml;
    Element = Document.ElementRacine();
  }
};

// What xmllint answers for an XPath expression over the XML text.
std::string XPathXmllint(const std::string& AXml, const std::string& AXPath) {
  TDossierTemporaireTest dossier;
  const std::filesystem::path fichier = dossier.Chemin() / "parametres.xml";
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before xmllint opens it.
  std::ofstream(fichier, std::ios::binary) << AXml;
  platform::TProcessusEnfant xmllint("/usr/bin/xmllint", {"xmllint", "--nonet", "--xpath", AXPath, fichier.string()},
                                     true);
  // Only the first line of the answer is kept, which suits the boolean expressions used here: they
  // print true or false. No output at all gives an empty string, which fails the comparison with
  // "true".
  const std::optional<std::string> ligne = xmllint.LireLigne();
  EXPECT_EQ(xmllint.Attendre(), 0) << AXPath;
  return ligne.value_or("");
}

// The starting point of most tests: protocol daCAS, both identifiers and a name with an accent,
// but inactive, without modes, spaces or forced entity id. The adapter gives spaces their names
// and may be null, in which case spaces are neither written nor read in XML.
IPtr<TParametresDelegationDeTest> Configuration(IPtr<IGenreEspaceAdaptateur> AAdaptateur = nullptr) {
  const auto parametres = Creer<TParametresDelegationDeTest>(std::move(AAdaptateur));
  parametres->SetProtocole(daCAS);
  parametres->Initialiser(kIdEssai, u"Académie", kSourceEssai);
  return parametres;
}

// Each written form as xmllint reads it: the attributes always there, the
// optional ones only when they say something, the children only when
// complete.
TEST(ParametresDelegationAuthentification, WrittenElementsAsXmllintReadsThem) {
  struct TCas {
    const char* Nom;
    bool Actif;
    TypeModesDeLogin Modes;
    const char* EntityId;    // set, then
    bool DesactiverEntityId;  // set again to empty
    bool Complet;
    bool AvecAdaptateur;
    TypeOrdinauxEspaces Espaces;
    // XPath expressions that must each be true of the written document. Absence is tested with
    // count(...)=0, because comparing a missing attribute with any text is simply false and would
    // not tell it from a wrong value.
    std::vector<std::string> Verites;
  };
  const std::string base = "boolean(/Parametres[@Protocole='daCAS' and @Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' "
                           "and @Nom='Académie'])";
  // The spaces cases rely on the names of the test adapter: 1 is Eleves, 200 is Direction and 7
  // has no name. The set {200, 7, 1} is therefore written as 'Eleves Direction', and {7} alone
  // leaves no attribute rather than an empty one. The second case sets space 1 without an adapter
  // and expects no attribute either.
  const TCas cas[] = {
      {"inactive, without modes", false, {}, "", false, false, false, {},
       {base, "count(/Parametres/@Actif)=0", "count(/Parametres/@Modes)=0", "count(/Parametres/*)=0",
        "count(/Parametres/@Espaces)=0"}},
      {"active with two modes, complete", true, {ML_ModeAdministratif, ML_VieScolaire}, "urn:force", false, true, false,
       {1},
       {base, "/Parametres/@Actif='true'", "/Parametres/@Modes='ML_ModeAdministratif ML_VieScolaire'",
        "/Parametres/IdSourceIdentifiant='{0A0B0C0D-1E1F-4A4B-8C8D-9E9F00112233}'",
        "/Parametres/EntityIdForce='urn:force' and /Parametres/EntityIdForce/@Actif='true'",
        "count(/Parametres/@Espaces)=0"}},
      {"forced entity id deactivated", false, {ML_ModeEnseignant}, "urn:force", true, true, false, {},
       {"/Parametres/EntityIdForce='urn:force' and /Parametres/EntityIdForce/@Actif='false'",
        "/Parametres/@Modes='ML_ModeEnseignant'", "count(/Parametres/@Actif)=0"}},
      {"not complete: no child", true, {}, "urn:force", false, false, false, {},
       {"count(/Parametres/*)=0", "/Parametres/@Actif='true'"}},
      {"spaces by name in ascending ordinal, unnamed ones left out", false, {}, "", false, false, true, {200, 7, 1},
       {"/Parametres/@Espaces='Eleves Direction'"}},
      {"only unnamed spaces: no attribute", false, {}, "", false, false, true, {7}, {"count(/Parametres/@Espaces)=0"}},
  };
  for (const TCas& c : cas) {
    const auto parametres = Configuration(c.AvecAdaptateur ? Creer<TAdaptateurEspacesDeTest>() : nullptr);
    parametres->SetActif(c.Actif);
    parametres->SetModesDeLogin(c.Modes);
    parametres->SetEspaces(c.Espaces);
    // An empty text in the table means that no forced entity id is set at all, which differs from
    // setting one and then switching it off below.
    if (*c.EntityId != '\0') {
      EXPECT_TRUE(parametres->SetEntityIdForce(Utf8VersString(c.EntityId)));
    }
    // Setting an empty value returns false and makes the getter empty, but the stored text stays.
    // That is why the matching case still expects urn:force in the XML, with Actif at false.
    if (c.DesactiverEntityId) {
      EXPECT_FALSE(parametres->SetEntityIdForce(u""));
      EXPECT_EQ(parametres->GetEntityIdForce(), u"");
      EXPECT_FALSE(parametres->GetRenseigne());
    }
    TElementParametres element;
    parametres->EcrireXML(element.Element, c.Complet);
    const std::string xml = element.Document.EnTexte(false);
    // The message gives the case, the expression and the whole document, as several expressions
    // are checked in the same loop.
    for (const std::string& verite : c.Verites) EXPECT_EQ(XPathXmllint(xml, verite), "true") << c.Nom << ": " << verite << "\n" << xml;
  }
}

// A stored forced entity id is kept when an empty one is set, and a new one
// does not replace it; CopierDepuis copies it through the same rule.
TEST(ParametresDelegationAuthentification, ForcedEntityIdKeepsItsStoredValue) {
  const auto parametres = Configuration();
  EXPECT_EQ(parametres->GetEntityIdForce(), u"");
  EXPECT_TRUE(parametres->SetEntityIdForce(u"urn:premier"));
  // The result is true because a forced entity id is active after the call, not because the value
  // was taken: the next line still finds urn:premier.
  EXPECT_TRUE(parametres->SetEntityIdForce(u"urn:second"));
  EXPECT_EQ(parametres->GetEntityIdForce(), u"urn:premier");
  EXPECT_TRUE(parametres->GetRenseigne());
  // The copy has no forced entity id of its own yet, so it can take the one of the source. Had it
  // already stored one, the same rule would have kept the old value.
  const auto copie = Configuration();
  // Gives the copy a server to lose: unlike the forced entity id, this setting is simply replaced
  // by that of the source.
  copie->Serveur = u"ancien";
  parametres->Serveur = u"https://cas.example.org";
  copie->CopierDepuis(parametres);
  EXPECT_EQ(copie->GetEntityIdForce(), u"urn:premier");
  EXPECT_EQ(copie->Serveur, u"https://cas.example.org");
  EXPECT_EQ(copie->GetNom(), u"Académie") << "the name is not copied";
}

// The MD5 digest of the UTF-8 bytes, as md5sum computes it.
std::vector<uint8_t> Md5sum(const std::string& AOctets) {
  platform::TProcessusEnfant md5sum("/usr/bin/md5sum", {"md5sum"}, true);
  EXPECT_TRUE(md5sum.EcrireEntree(AOctets));
  // md5sum answers only once its input has ended. Without closing it here, the reading of the next
  // line would wait forever.
  md5sum.FermerEntree();
  const std::string ligne = md5sum.LireLigne().value_or("");
  EXPECT_EQ(md5sum.Attendre(), 0);
  std::vector<uint8_t> octets;
  // The line holds 32 hexadecimal digits followed by a file name, so reading stops at 32. Two
  // digits make one byte, "c3" giving 195. The test on i + 1 stops at a short or empty line, and
  // the caller then notices that there are not 16 bytes.
  for (size_t i = 0; i + 1 < ligne.size() && i < 32; i += 2)
    octets.push_back(static_cast<uint8_t>(std::stoi(ligne.substr(i, 2), nullptr, 16)));
  return octets;
}

// In version 2 the configuration's own identifier is the MD5 of its name in UTF-8, and the Id
// attribute holds the identifier source. The IdSourceIdentifiant child, present in this XML, must
// then have no effect. The accents in the name make a digest taken over another encoding fail.
TEST(ParametresDelegationAuthentification, VersionTwoTakesItsIdentifierFromTheNamesDigest) {
  const std::string xml =
      "<Parametres Protocole='daCAS' Id='{0A0B0C0D-1E1F-4A4B-8C8D-9E9F00112233}' Nom='Académie de Créteil' "
      "Actif='true' Modes='ML_ModeAdministratif'><IdSourceIdentifiant>{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}"
      "</IdSourceIdentifiant></Parametres>";
  const std::vector<uint8_t> attendu = Md5sum("Académie de Créteil");
  ASSERT_EQ(attendu.size(), 16u);
  TGUID premier{};
  // Read twice into separate objects to show that the identifier depends on the name alone and is
  // not drawn anew at each reading.
  for (int lecture = 0; lecture < 2; ++lecture) {
    TElementParametres element(xml);
    const auto parametres = Creer<TParametresDelegationDeTest>(nullptr);
    EXPECT_FALSE(parametres->LireXML(element.Element, 2));
    // The digest is compared through EnOctets, so the order in which the GUID gives its bytes is
    // part of what is checked: it must be that of md5sum's output.
    const std::array<uint8_t, 16> octets = parametres->GetIdParametres().EnOctets();
    EXPECT_EQ(std::vector<uint8_t>(octets.begin(), octets.end()), attendu);
    EXPECT_EQ(parametres->GetIdSourceIdentifiant(), kSourceEssai) << "the Id attribute is the identifier source";
    EXPECT_FALSE(parametres->GetActif()) << "version 2 leaves the active flag to the protocol";
    EXPECT_EQ(parametres->GetModesDeLogin(), TypeModesDeLogin{ML_ModeAdministratif});
    if (lecture == 0) premier = parametres->GetIdParametres();
    EXPECT_EQ(parametres->GetIdParametres(), premier);
  }
  // The free function must give the same identifier as the reading of version 2, so that an
  // identifier can be worked out from a name without any XML.
  EXPECT_EQ(IdParametresDepuisNom(u"Académie de Créteil"), premier);

  // The same XML read as version 3 gives the opposite roles: Id is the configuration's identifier,
  // the child element is the source, and the active flag is taken from the attribute.
  TElementParametres element(xml);
  const auto version3 = Creer<TParametresDelegationDeTest>(nullptr);
  EXPECT_FALSE(version3->LireXML(element.Element, 3));
  EXPECT_EQ(version3->GetIdParametres(), kSourceEssai);
  EXPECT_EQ(version3->GetIdSourceIdentifiant(), kIdEssai);
  EXPECT_TRUE(version3->GetActif());
}

TEST(ParametresDelegationAuthentification, ReadCases) {
  struct TCas {
    const char* Nom;
    const char* Xml;
    bool AvecAdaptateur;
    TypeDelegationAuthentification Protocole;
    String NomLu;
    TypeModesDeLogin Modes;
    TypeOrdinauxEspaces Espaces;
    String EntityIdForce;
    // Expected from GetRenseigne, which is true only when a forced entity id is both stored and
    // active.
    bool EntityIdRenseigne;
  };
  // The first two cases show that without a known protocol the rest is not read: name, modes and
  // identifier stay empty although the XML gives them. In the others, unknown words and doubled
  // blanks in a list are skipped without losing the words after them, so 'Eleves Inconnu
  // Direction' gives {1, 200}. A forced entity id counts as active unless its flag says otherwise.
  const TCas cas[] = {
      {"unknown protocol", "<Parametres Protocole='daKerberos' Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Nom='x' "
       "Modes='ML_ModeEnseignant'/>", false, daAucune, u"", {}, {}, u"", false},
      {"no protocol", "<Parametres Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Nom='x'/>", false, daAucune, u"", {}, {},
       u"", false},
      {"modes with two blanks and an unknown word",
       "<Parametres Protocole='daSAML' Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Nom='s' "
       "Modes='ML_ModeEnseignant  Inconnu ML_VieScolaire'/>",
       false, daSAML, u"s", {ML_ModeEnseignant, ML_VieScolaire}, {}, u"", false},
      {"spaces without adapter are ignored",
       "<Parametres Protocole='daCAS' Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Nom='e' Espaces='Eleves Parents'/>",
       false, daCAS, u"e", {}, {}, u"", false},
      {"spaces the adapter refuses are skipped",
       "<Parametres Protocole='daCAS' Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Nom='e' "
       "Espaces='Eleves Inconnu  Direction'/>",
       true, daCAS, u"e", {}, {1, 200}, u"", false},
      {"forced entity id without flag is active",
       "<Parametres Protocole='daCAS' Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Nom='f'>"
       "<EntityIdForce>urn:f</EntityIdForce></Parametres>",
       false, daCAS, u"f", {}, {}, u"urn:f", true},
      {"forced entity id switched off by its flag",
       "<Parametres Protocole='daCAS' Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Nom='f'>"
       "<EntityIdForce Actif='false'>urn:f</EntityIdForce></Parametres>",
       false, daCAS, u"f", {}, {}, u"", false},
      {"forced entity id switched on by 1",
       "<Parametres Protocole='daCAS' Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Nom='f'>"
       "<EntityIdForce Actif='1'>urn:f</EntityIdForce></Parametres>",
       false, daCAS, u"f", {}, {}, u"urn:f", true},
  };
  for (const TCas& c : cas) {
    TElementParametres element(c.Xml);
    const auto parametres = Creer<TParametresDelegationDeTest>(c.AvecAdaptateur ? Creer<TAdaptateurEspacesDeTest>() : nullptr);
    // The result is false for the unknown protocols too, so it cannot be used to tell whether a
    // configuration was recognised; the protocol left at daAucune does that.
    EXPECT_FALSE(parametres->LireXML(element.Element, 3)) << c.Nom;
    EXPECT_EQ(parametres->GetProtocole(), c.Protocole) << c.Nom;
    EXPECT_EQ(parametres->GetNom(), c.NomLu) << c.Nom;
    if (c.Protocole == daAucune) {
      EXPECT_TRUE(parametres->GetIdParametres().EstNul()) << c.Nom;
    }
    EXPECT_EQ(parametres->GetModesDeLogin(), c.Modes) << c.Nom;
    EXPECT_EQ(parametres->GetEspaces(), c.Espaces) << c.Nom;
    EXPECT_EQ(parametres->GetEntityIdForce(), c.EntityIdForce) << c.Nom;
    EXPECT_EQ(parametres->GetRenseigne(), c.EntityIdRenseigne) << c.Nom;
  }
  // A forced entity id switched off is still written, with its flag false.
  TElementParametres eteint(cas[6].Xml);
  // The getter answers an empty text for this configuration, so only writing it again can show
  // that urn:f was kept. The element is picked by its position in the table: a case inserted
  // before it would change which one is tested.
  const auto parametres = Creer<TParametresDelegationDeTest>(nullptr);
  EXPECT_FALSE(parametres->LireXML(eteint.Element, 3));
  TElementParametres ecrit;
  parametres->EcrireXML(ecrit.Element, true);
  EXPECT_EQ(XPathXmllint(ecrit.Document.EnTexte(false), "/Parametres/EntityIdForce[@Actif='false']='urn:f'"), "true");
}

// A malformed GUID raises to the reader of the settings; a list naming more
// parts than a set of spaces holds is refused whole rather than read in part.
TEST(ParametresDelegationAuthentification, MalformedIdentifiersAndOversizedListsRaise) {
  const auto element = [](const std::string& AAttributs, const std::string& AEnfants = "") {
    return "<Parametres Protocole='daCAS' Nom='n' " + AAttributs + ">" + AEnfants + "</Parametres>";
  };
  std::string modes, espaces;
  // Builds lists of exactly the permitted number of names, 256 according to the message checked
  // below. They repeat a single name, so the limit bears on the words of the list and not on the
  // distinct values they give. Each name is preceded by a blank, and neither that leading blank
  // nor the trailing ones of the accepted case count as words.
  for (int i = 0; i < kNombreMaxNomsListeDelegation; ++i) {
    modes += " ML_ModeEnseignant";
    espaces += " Parents";
  }
  struct TCas {
    std::string Xml;
    bool Leve;
  };
  // The first three identifiers are wrong by a missing digit, by missing braces and by a malformed
  // source in a child element. The lists then go in pairs: 256 names are accepted, one more
  // raises. For the modes the extra word is Inconnu, so an unknown word counts towards the limit
  // even though it would otherwise be skipped.
  const TCas cas[] = {
      {element("Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F}'"), true},
      {element("Id='1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0'"), true},
      {element("Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}'", "<IdSourceIdentifiant>{zz}</IdSourceIdentifiant>"), true},
      {element("Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Modes='" + modes + "  '"), false},
      {element("Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Modes='" + modes + " Inconnu'"), true},
      {element("Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Espaces='" + espaces + "'"), false},
      {element("Id='{1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0}' Espaces='" + espaces + " Eleves'"), true},
  };
  for (const TCas& c : cas) {
    TElementParametres lu(c.Xml);
    // An adapter is given because, without one, the Espaces attribute is ignored and the oversized
    // list of spaces would not be put to the test.
    const auto parametres = Creer<TParametresDelegationDeTest>(Creer<TAdaptateurEspacesDeTest>());
    if (c.Leve)
      EXPECT_THROW(static_cast<void>(parametres->LireXML(lu.Element, 3)), EConvertError) << c.Xml.substr(0, 120);
    else
      EXPECT_NO_THROW(static_cast<void>(parametres->LireXML(lu.Element, 3))) << c.Xml.substr(0, 120);
  }
  // Takes the case with 257 modes by its position in the table, so inserting a case before it
  // would change the message obtained. No adapter is needed, as modes do not go through it.
  TElementParametres trop(cas[4].Xml);
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(Creer<TParametresDelegationDeTest>(nullptr)->LireXML(trop.Element, 3)); }),
            u"L'attribut Modes contient plus de 256 éléments.");
}

// With no stream given, the formatter writes into its own memory stream, from which Octets takes
// the bytes.
IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }

// Valid only for a formatter made by Ecrivain, as the cast to the memory stream is not checked.
std::vector<uint8_t> Octets(const IPtr<IBinaryFormatter>& AEcrivain) {
  return static_cast<TMemoryStream*>(AEcrivain->GetFlux())->Bytes();
}

IPtr<IBinaryFormatter> Lecteur(const std::vector<uint8_t>& AOctets) {
  return Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
}

// The five values cross, the forced entity id only when active; the flag,
// spaces and modes stay behind; the protocol's own setting follows them.
TEST(ParametresDelegationAuthentification, BinaryFormCarriesTheFiveValues) {
  for (const bool actif : {true, false}) {
    const auto ecrit = Configuration();
    ecrit->Serveur = u"https://cas.example.org";
    // The active flag, mode and space are set so that their absence after reading means something:
    // were they left at their defaults, the last checks of the loop would pass even if the values
    // had crossed.
    ecrit->SetActif(true);
    ecrit->SetModesDeLogin({ML_ModeAdministratif});
    ecrit->SetEspaces({3});
    static_cast<void>(ecrit->SetEntityIdForce(u"urn:forcé"));
    // Switches the stored value off. The XML would still carry it with a false flag, but the
    // binary form must give an empty text, so the stored value is lost to the receiver.
    if (!actif) static_cast<void>(ecrit->SetEntityIdForce(u""));
    const auto ecrivain = Ecrivain();
    ecrit->Serialiser(*ecrivain, TFSTout::Classe());
    const auto lecteur = Lecteur(Octets(ecrivain));
    const auto lu = Creer<TParametresDelegationDeTest>(nullptr);
    lu->Deserialiser(*lecteur, TFSTout::Classe());
    // Bytes left over would mean that the protocol's own setting, written after the common values,
    // was not read back, and would shift whatever follows in the stream.
    EXPECT_EQ(lecteur->GetFlux()->GetPosition(), lecteur->GetFlux()->GetSize());
    EXPECT_EQ(lu->GetProtocole(), daCAS);
    EXPECT_EQ(lu->GetIdParametres(), kIdEssai);
    EXPECT_EQ(lu->GetNom(), u"Académie");
    EXPECT_EQ(lu->GetIdSourceIdentifiant(), kSourceEssai);
    EXPECT_EQ(lu->GetEntityIdForce(), actif ? u"urn:forcé" : u"");
    EXPECT_EQ(lu->Serveur, u"https://cas.example.org");
    EXPECT_FALSE(lu->GetActif());
    EXPECT_TRUE(lu->GetModesDeLogin().EstVide());
    EXPECT_TRUE(lu->GetEspaces().EstVide());
  }

  // Through the class's registry entry, as a remote call carries it.
  const auto ecrit = Configuration();
  ecrit->Serveur = u"s";
  const auto ecrivain = Ecrivain();
  // Here the reader is not told which class to create: LireObjet must find it from what
  // EcrireObjet wrote, whereas the loop above calls Deserialiser on an object already made.
  ecrivain->EcrireObjet(IPtr<IInterface>(ecrit), TFSTout::Classe());
  const auto lecteur = Lecteur(Octets(ecrivain));
  const IPtr<IInterface> objet = lecteur->LireObjet(TFSTout::Classe());
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), lecteur->GetFlux()->GetSize());
  const auto lu = Interroger<IParametresDelegationAuthentification>(objet);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->GetIdParametres(), kIdEssai);
  EXPECT_TRUE(lu->EstIdentique(ecrit));
}

// A peer's truncated form or protocol outside the enumeration raises and
// leaves the configuration as it was.
TEST(ParametresDelegationAuthentification, HostileBinaryFormsLeaveTheConfigurationUnchanged) {
  // Uses the base class and not the test protocol, so the bytes end with the common values and the
  // last byte cut below belongs to them.
  const auto ecrit = Creer<TParametresDelegationAuthentification>(nullptr);
  ecrit->SetProtocole(daWsFed);
  ecrit->Initialiser(kIdEssai, u"Académie", kSourceEssai);
  static_cast<void>(ecrit->SetEntityIdForce(u"urn:e"));
  const auto ecrivain = Ecrivain();
  ecrit->Serialiser(*ecrivain, TFSTout::Classe());
  std::vector<uint8_t> octets = Octets(ecrivain);
  const auto lire = [](const std::vector<uint8_t>& AOctets) {
    const auto lu = Creer<TParametresDelegationAuthentification>(nullptr);
    // The name, protocol and forced entity id are checked after the failure because the form
    // carries another value for each of them. Deserialiser must therefore read and check the whole
    // before assigning anything.
    lu->SetNom(u"avant");
    const auto lecteur = Lecteur(AOctets);
    EXPECT_ANY_THROW(lu->Deserialiser(*lecteur, TFSTout::Classe())) << AOctets.size();
    EXPECT_EQ(lu->GetNom(), u"avant");
    EXPECT_EQ(lu->GetProtocole(), daAucune);
    EXPECT_EQ(lu->GetEntityIdForce(), u"");
  };
  // Cuts the form near its end, in its middle and in its first bytes, so the failure occurs at
  // different stages of the reading. These run before the protocol is altered, so only the length
  // is at fault.
  for (const size_t taille : {octets.size() - 1, octets.size() / 2, size_t{3}})
    lire(std::vector<uint8_t>(octets.begin(), octets.begin() + static_cast<std::ptrdiff_t>(taille)));
  ASSERT_EQ(octets[0], static_cast<uint8_t>(daWsFed)) << "the protocol's ordinal comes first, little-endian";
  // As the ordinal is little-endian, changing its first byte is enough to make it 9, which is
  // outside the enumeration. The form is otherwise complete, so the refusal can come only from the
  // protocol.
  octets[0] = 9;
  lire(octets);
}

// The name plays no part in either comparison, but the protocol's own setting does: changing
// Serveur is enough to make EstIdentique false. Between two protocols the methods differ, as
// EstIdentique raises and names both while Correspond just answers false. A caller that may mix
// protocols has to use Correspond or check the protocol first.
TEST(ParametresDelegationAuthentification, IdenticalAcrossProtocolsRaisesWithBothNames) {
  const auto cas = Configuration();
  const auto autreCas = Configuration();
  autreCas->SetNom(u"autre");
  EXPECT_TRUE(cas->EstIdentique(autreCas));
  EXPECT_TRUE(cas->Correspond(autreCas));
  autreCas->Serveur = u"ailleurs";
  EXPECT_FALSE(cas->EstIdentique(autreCas));
  const auto saml = Configuration();
  saml->SetProtocole(daSAML);
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(cas->EstIdentique(saml)); }), u"Protocole incorrect :daCAS <> daSAML");
  EXPECT_FALSE(cas->Correspond(saml));
}

// A decoration without the container interface.
class TSansConteneur final : public TImplemente<TObjetInterfacable, IDecorationParametresAvecUrlDeService> {
 public:
  TSansConteneur() : TImplemente(true) {}
  void EcrireXml(const platform::TNoeudXml&) override { ++Ecritures; }
  void LireXml(const platform::TNoeudXml&) override {}
  String GetUrlDeService() override { return u"https://sans"; }
  void SetUrlDeService(StringView) override {}
  // Counts the calls to EcrireXml, so the test can show that this decoration was never asked to
  // write.
  int Ecritures = 0;

 protected:
  bool ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) override {
    // Denies IAvecConteneur and leaves other identifiers to the base class, so the object remains
    // a decoration in every other respect.
    return AIID != IAvecConteneur::IID && TImplemente::ObtenirInterface(AIID, AReponse);
  }
};

// Decorations are found on the configuration by their interface and written
// once each, in the order of addition, with the complete form only; a second
// one under the same identifier and one without container are left out.
TEST(ParametresDelegationAuthentification, DecorationsJoinOnceAndWriteWithTheCompleteForm) {
  const auto parametres = Configuration();
  const auto url = Creer<TDecorationParametresAvecUrlDeService>();
  url->SetUrlDeService(u"https://premiere");
  parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, url);
  const auto seconde = Creer<TDecorationParametresAvecUrlDeService>();
  seconde->SetUrlDeService(u"https://seconde");
  parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, seconde);
  const auto sans = Creer<TSansConteneur>();
  parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID, sans);
  // Not attached under an identifier it does not answer.
  parametres->AjouterDecoration(IDecorationParametresAvecEntityId::IID, Creer<TDecorationParametresAvecUrlDeService>());

  // The configuration is queried for an interface that its decoration provides, so callers need
  // not know that a separate object answers.
  EXPECT_EQ(Interroger<IDecorationParametresAvecUrlDeService>(IPtr<IInterface>(parametres))->GetUrlDeService(),
            u"https://premiere");
  EXPECT_FALSE(Supports<IDecorationParametresAvecCertificat>(IPtr<IInterface>(parametres)));
  EXPECT_FALSE(Supports<IDecorationParametresAvecEntityId>(IPtr<IInterface>(parametres)));
  // The decoration answers the configuration's interfaces too.
  EXPECT_EQ(Interroger<IParametresDelegationAuthentification>(IPtr<IInterface>(url))->GetNom(), u"Académie");

  // The same configuration is written twice, so the absence of UrlDeService here is due to the
  // incomplete form and not to a decoration that failed to attach.
  TElementParametres partiel;
  parametres->EcrireXML(partiel.Element, false);
  EXPECT_EQ(XPathXmllint(partiel.Document.EnTexte(false), "count(/Parametres/UrlDeService)=0"), "true");
  TElementParametres complet;
  parametres->EcrireXML(complet.Element, true);
  // The count guards against the second decoration being written as well: comparing the text alone
  // would be true as soon as one of several elements matched.
  EXPECT_EQ(XPathXmllint(complet.Document.EnTexte(false),
                         "count(/Parametres/UrlDeService)=1 and /Parametres/UrlDeService='https://premiere'"),
            "true");
  // Checked after both writings, so it covers the complete form, the one in which attached
  // decorations are written.
  EXPECT_EQ(sans->Ecritures, 0);

  // Read back, the decoration already there reads itself.
  const auto relu = Configuration();
  relu->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, Creer<TDecorationParametresAvecUrlDeService>());
  EXPECT_FALSE(relu->LireXML(complet.Element, 3));
  EXPECT_EQ(Interroger<IDecorationParametresAvecUrlDeService>(IPtr<IInterface>(relu))->GetUrlDeService(),
            u"https://premiere");
}

}  // namespace
}  // namespace ql::test_ParametresDelegationAuthentification
