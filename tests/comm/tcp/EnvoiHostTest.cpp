/*
 * Checks how the client and server host records become XML bytes and are read back from them.
 * Documents are either written by the records themselves or assembled as text, so the reader also
 * meets input that the writer would not produce. Written bytes are parsed again with the XML class
 * as well as with the record's own reader, which keeps a matching mistake in writer and reader
 * from passing unseen. Many cases first fill the receiving record with unusual values, because
 * what a read resets, keeps or replaces is part of what is checked. The tests share constants and
 * helpers but no mutable state, so their order does not matter.
 */
#include "comm/tcp/EnvoiHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/tcp/Type_GenreProcess.h"
#include "framework/base/GUID.h"
#include "platform/xml/XmlDocument.h"

namespace ql::test_EnvoiHostTest {
namespace {

using Octets = std::vector<uint8_t>;

// Copies by iterators and not as a C string, so zero bytes inside the text are kept; the binary
// case further down depends on this.
Octets OctetsDe(const std::string& ATexte) { return Octets(ATexte.begin(), ATexte.end()); }

// A client document holding AElements under its root.
Octets Document(const std::string& AElements) {
  // The XML declaration must come first, since a text starting directly with the root is not
  // recognised as a host document. AElements is inserted as it stands, so callers pass markup that
  // is already escaped.
  return OctetsDe("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>" + AElements + "</Root>");
}

// What a client needs at the least: its product, its kind and its host.
const std::string kElementsRequis =
    "<GenreProduit>PQL_KX</GenreProduit><GenreApplication>KAP_Client</GenreApplication><Host>h</Host>";

// The names of the root's child elements, in order, and the root's name first.
std::vector<std::string> Elements(const Octets& AOctets) {
  platform::TDocumentXml document;
  // EXPECT is used because a Google Test ASSERT can't appear in a function that returns a value;
  // after a failed load the function still goes on.
  EXPECT_TRUE(document.ChargerOctets(AOctets.data(), AOctets.size()));
  std::vector<std::string> noms{document.ElementRacine().Nom()};
  // Repeated elements stay repeated, so a version of four numbers shows up as four NumeroVersion
  // entries.
  for (const platform::TNoeudXml& enfant : document.ElementRacine().Enfants()) noms.push_back(enfant.Nom());
  return noms;
}

// The text of the root's first child element ANom.
std::string TexteElement(const Octets& AOctets, std::string_view ANom) {
  platform::TDocumentXml document;
  EXPECT_TRUE(document.ChargerOctets(AOctets.data(), AOctets.size()));
  // Returned by value, so the text outlives the local document. For a repeated element such as
  // NumeroVersion this gives just the first number.
  return document.ElementRacine().PremierElement(ANom).Texte();
}

TEST(EnvoiHost, AClientRecordKeepsEveryExchangedField) {
  TEnvoiHostClient client;
  client.FGenreProduit = PQL_Reserve3;
  // Set only to show that it is not exchanged: no element carries it, and the record read back has
  // an empty name.
  client.FNomApplication = u"pas échangé";
  client.FGenreApplication = KAP_AdminRelais;
  // Holds the largest 32-bit value and a zero in the middle; each number needs its own element, or
  // the zero could vanish and shift the 17.
  client.FVersion = TypeVersion::Create({2025, 4294967295u, 0, 17});
  client.FStrVersion = u"2025 (bêta)";
  client.FPaysDeDistribution = MAROC;
  client.FVersionWindows = u"Version=6.1.0;ServicePack=Debian";
  client.FIdSession = u"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}";
  client.FTailleBufferReception = -1;
  client.FTailleBufferEmission = 32768;
  // The accent, angle brackets and ampersand make the round trip depend on UTF-8 conversion and
  // XML escaping.
  client.FHost = u"poste-é <1> & co";
  client.FIdPoste = u"{ID}";
  client.FOptions = {OL_AccesParTokenSAV, OL_RetablissementConnexion};
  client.FAdresseServeurDistant = u"10.0.0.4";
  client.FPortServeurDistant = 65535;
  // Set to true so that the false read back below proves the flag did not travel.
  client.FViaRelais = true;
  client.FConnexionInterne = false;
  client.FProcessId = 4294967295u;
  client.FNomUtilisateur = u"poste\\dupont";
  const Octets octets = client.Serialiser(VHC_HostClient);
  // The declaration has to be at the very first byte, because the reader does not accept even one
  // blank before it.
  ASSERT_EQ(std::string(octets.begin(), octets.begin() + 5), "<?xml");
  // The elements in their order, the user's name last; whether the client
  // came through a relay is the server's to say.
  EXPECT_EQ(Elements(octets),
            (std::vector<std::string>{"Root", "GenreProduit", "GenreApplication", "GenreProcess", "NumeroVersion",
                                      "NumeroVersion", "NumeroVersion", "NumeroVersion", "StrVersion",
                                      "PaysDistribution", "VersionWindows", "Host", "IdPoste", "Options", "IdSession",
                                      "TailleBufferReception", "TailleBufferEmission", "AdresseDistant", "PortDistant",
                                      "ConnexionInterne", "ProcessId", "NomUtilisateur"}));
  // The process kind is derived from the application kind and is coarser: read alone, this name
  // gives KAP_AdminControleur. Reading back KAP_AdminRelais below therefore shows that
  // GenreApplication wins when both elements are present.
  EXPECT_EQ(TexteElement(octets, "GenreProcess"), "GP_AdminClientControleur");
  EXPECT_EQ(TexteElement(octets, "ConnexionInterne"), "false");

  TEnvoiHostClient lu;
  // A fresh record receives the bytes, so the values compared below can't be left over from the
  // sender.
  ASSERT_TRUE(lu.Deserialiser(octets));
  EXPECT_EQ(lu.FVersionDeserialisation, VHC_HostClient);
  EXPECT_EQ(lu.FGenreProduit, PQL_Reserve3);
  EXPECT_EQ(lu.FNomApplication, u"");
  EXPECT_EQ(lu.FGenreApplication, KAP_AdminRelais);
  EXPECT_EQ(lu.FVersion, client.FVersion);
  EXPECT_EQ(lu.FStrVersion, client.FStrVersion);
  EXPECT_EQ(lu.FPaysDeDistribution, MAROC);
  EXPECT_EQ(lu.FVersionWindows, client.FVersionWindows);
  EXPECT_EQ(lu.FIdSession, client.FIdSession);
  EXPECT_EQ(lu.FTailleBufferReception, -1);
  EXPECT_EQ(lu.FTailleBufferEmission, 32768);
  EXPECT_EQ(lu.FHost, client.FHost);
  EXPECT_EQ(lu.FIdPoste, u"{ID}");
  EXPECT_EQ(lu.FOptions, client.FOptions);
  EXPECT_EQ(lu.FAdresseServeurDistant, u"10.0.0.4");
  EXPECT_EQ(lu.FPortServeurDistant, 65535);
  EXPECT_FALSE(lu.FViaRelais);
  EXPECT_FALSE(lu.FConnexionInterne);
  EXPECT_EQ(lu.FProcessId, 4294967295u);
  EXPECT_EQ(lu.FNomUtilisateur, u"poste\\dupont");
}

// What an older or terser client leaves out.
TEST(EnvoiHost, MissingElementsReadAsTheirDefaults) {
  // Filled with values that differ from the defaults, so the checks show that a read resets
  // missing elements and does not merely leave them alone. For example, a reception size of 1
  // becomes 65536.
  TEnvoiHostClient premier;
  premier.FTailleBufferReception = 1;
  premier.FConnexionInterne = false;
  premier.FPortServeurDistant = 9;
  premier.FIdPoste = u"ancien";
  premier.FOptions = {OL_MiseAJour};
  // An empty IdSession counts as a missing one: an identifier is generated. The second record
  // below omits the element altogether and gets the same treatment.
  ASSERT_TRUE(premier.Deserialiser(Document(kElementsRequis + "<IdSession/>")));
  EXPECT_EQ(premier.FTailleBufferReception, 65536);
  EXPECT_EQ(premier.FTailleBufferEmission, 65536);
  EXPECT_TRUE(premier.FConnexionInterne);
  EXPECT_EQ(premier.FPortServeurDistant, 0);
  EXPECT_EQ(premier.FProcessId, 0u);
  EXPECT_EQ(premier.FIdPoste, u"");
  EXPECT_TRUE(premier.FOptions.EstVide());
  EXPECT_TRUE(premier.FVersion.EstVide());
  // A fresh identifier in registry form, another for each record.
  ASSERT_EQ(premier.FIdSession.size(), 38u);
  // The 38 characters are 32 hexadecimal digits, 4 hyphens and 2 braces. Converting to a TGUID and
  // back must give the same text, which also checks its letter case.
  EXPECT_EQ(TGUID::DepuisTexte(premier.FIdSession).EnTexte(), premier.FIdSession);
  TEnvoiHostClient second;
  ASSERT_TRUE(second.Deserialiser(Document(kElementsRequis)));
  EXPECT_EQ(second.FIdSession.size(), 38u);
  EXPECT_NE(second.FIdSession, premier.FIdSession);
}

// Which elements make the read succeed, and what the kind, product, country
// and version become. A name that is no value of its type leaves the marker.
TEST(EnvoiHost, TheElementsDecideTheResult) {
  // These markers differ from the values preset in the loop, so a name that was read but not
  // recognised can be told from an element that was absent.
  const TypeProduitQuorlane produitHors = kValeurHorsEnumerationHost<TypeProduitQuorlane>;
  const TypeGenreApplicationQuorlane genreHors = kValeurHorsEnumerationHost<TypeGenreApplicationQuorlane>;
  const TypePaysDistribution paysHors = kValeurHorsEnumerationHost<TypePaysDistribution>;
  const std::string produit = "<GenreProduit>PQL_KX</GenreProduit>";
  const std::string host = "<Host>h</Host>";
  const struct {
    std::string Elements;
    // Expected return of Deserialiser. False does not mean an untouched record: the fields that
    // could be read are still expected to be filled.
    bool Lu;
    TypeProduitQuorlane Produit;
    TypeGenreApplicationQuorlane Genre;
    // Expected numbers after the read. An unreadable number becomes 0 and reading continues, so
    // 2025, x, 3 gives {2025, 0, 3} and a failure; -1 and 4294967296 are out of range and also
    // give 0. An empty element is skipped without failing, so it adds no number.
    std::vector<uint32_t> Version;
    TypePaysDistribution Pays;
  } cas[] = {
      {kElementsRequis, true, PQL_KX, KAP_Client, {}, BELGIQUE},
      {produit + "<GenreProcess>GP_AdminClientControleur</GenreProcess>" + host, true, PQL_KX, KAP_AdminControleur,
       {}, BELGIQUE},
      {produit + "<GenreApplication>kap_relais</GenreApplication><GenreProcess>GP_Client</GenreProcess>" + host, true,
       PQL_KX, KAP_Relais, {}, BELGIQUE},
      {produit + "<GenreProcess>GP_Autre</GenreProcess>" + host, true, PQL_KX, KAP_Indefini, {}, BELGIQUE},
      {produit + host, false, PQL_KX, KAP_Surveillant, {}, BELGIQUE},
      {"<GenreApplication>KAP_Client</GenreApplication>" + host, false, PQL_Reserve2, KAP_Client, {}, BELGIQUE},
      {produit + "<GenreApplication>KAP_Client</GenreApplication>", false, PQL_KX, KAP_Client, {}, BELGIQUE},
      {"<GenreProduit>PQL_Inconnu</GenreProduit><GenreApplication>KAP_</GenreApplication>" + host +
           "<PaysDistribution>ATLANTIDE</PaysDistribution>",
       true, produitHors, genreHors, {}, paysHors},
      {"<GenreProduit/><GenreApplication/><PaysDistribution/>" + host, true, produitHors, genreHors, {}, paysHors},
      {kElementsRequis + "<PaysDistribution>USA</PaysDistribution>", true, PQL_KX, KAP_Client, {}, USA},
      {kElementsRequis + "<NumeroVersion>2025</NumeroVersion><NumeroVersion>4294967295</NumeroVersion>", true, PQL_KX,
       KAP_Client, {2025, 4294967295u}, BELGIQUE},
      {kElementsRequis + "<NumeroVersion>2025</NumeroVersion><NumeroVersion>x</NumeroVersion><NumeroVersion>3"
                         "</NumeroVersion>",
       false, PQL_KX, KAP_Client, {2025, 0, 3}, BELGIQUE},
      {kElementsRequis + "<NumeroVersion>-1</NumeroVersion>", false, PQL_KX, KAP_Client, {0}, BELGIQUE},
      {kElementsRequis + "<NumeroVersion>4294967296</NumeroVersion>", false, PQL_KX, KAP_Client, {0}, BELGIQUE},
      {kElementsRequis + "<NumeroVersion/><NumeroVersion>7</NumeroVersion>", true, PQL_KX, KAP_Client, {7},
       BELGIQUE},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Elements);
    TEnvoiHostClient host;
    // Preset values reveal what a missing element does: product, kind and country keep theirs,
    // while the version {9} is cleared to an empty one. With neither GenreApplication nor
    // GenreProcess, the kind stays KAP_Surveillant and the read fails.
    host.FGenreProduit = PQL_Reserve2;
    host.FGenreApplication = KAP_Surveillant;
    host.FVersion = TypeVersion::Create({9});
    host.FPaysDeDistribution = BELGIQUE;
    EXPECT_EQ(host.Deserialiser(Document(c.Elements)), c.Lu);
    EXPECT_EQ(host.FGenreProduit, c.Produit);
    EXPECT_EQ(host.FGenreApplication, c.Genre);
    EXPECT_EQ(host.FVersion.Numeros, c.Version);
    EXPECT_EQ(host.FPaysDeDistribution, c.Pays);
    EXPECT_EQ(EstValeurEnumerationHost(host.FGenreProduit), c.Produit != produitHors);
  }
}

// A marker field is written as an empty element and reads back as the marker;
// what writes it never uses it as a table position.
TEST(EnvoiHost, AFieldOutsideItsEnumerationTravelsAsAnEmptyElement) {
  TEnvoiHostClient client;
  client.FGenreProduit = kValeurHorsEnumerationHost<TypeProduitQuorlane>;
  client.FGenreApplication = kValeurHorsEnumerationHost<TypeGenreApplicationQuorlane>;
  client.FPaysDeDistribution = kValeurHorsEnumerationHost<TypePaysDistribution>;
  const Octets octets = client.Serialiser(VHC_HostClient);
  EXPECT_EQ(TexteElement(octets, "GenreProduit"), "");
  // The process kind has a name of its own for an unknown kind, so this element is not empty
  // although GenreApplication carries the marker.
  EXPECT_EQ(TexteElement(octets, "GenreProcess"), "GP_Inconnu");
  TEnvoiHostClient lu;
  // An element that is present but empty satisfies the reader, unlike a missing one. The host was
  // never set either, and that does not make the read fail.
  ASSERT_TRUE(lu.Deserialiser(octets));
  EXPECT_FALSE(EstValeurEnumerationHost(lu.FGenreProduit));
  EXPECT_FALSE(EstValeurEnumerationHost(lu.FGenreApplication));
  EXPECT_FALSE(EstValeurEnumerationHost(lu.FPaysDeDistribution));
}

// Bytes that cannot be a host document leave the record as it was; a
// document that does not load leaves the fields but says the form was read.
TEST(EnvoiHost, WhatIsNoHostDocumentLeavesTheRecordAsItWas) {
  // The length is given because the literal contains zero bytes; without it the string would end
  // after the first byte. The hexadecimal escape before the h stops there, since h is not a
  // hexadecimal digit.
  std::string ancienne("\x03\x00\x00\x00\x05h\x00\x00", 8);
  const struct {
    std::string Texte;
    // True for the texts that begin exactly with the XML declaration: the form is then noted even
    // though loading fails afterwards.
    bool FormeLue;
  } cas[] = {
      {"", false},
      {"<?", false},
      {ancienne, false},
      {"<Root><Host>a</Host></Root>", false},
      {" <?xml version=\"1.0\"?><Root/>", false},
      {"<?xml version=\"1.0\"?><Root><Host>a</Host>", true},
      {"<?xml version=\"1.0\"?><Root/><Root/>", true},
      {"<?xml version=\"1.0\"?><!DOCTYPE Root [<!ENTITY e \"x\">]><Root>" + kElementsRequis + "<IdPoste>&e;</IdPoste>"
       "</Root>",
       true},
      {"<?xml version=\"1.0\" encoding=\"EBCDIC-inconnu\"?><Root>" + kElementsRequis + "</Root>", true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Texte);
    TEnvoiHostClient host;
    host.FHost = u"inchangé";
    // 7 is not the default of 65536, so a reader that reset its fields before finding the document
    // unusable would be caught here.
    host.FTailleBufferReception = 7;
    EXPECT_FALSE(host.Deserialiser(OctetsDe(c.Texte)));
    EXPECT_EQ(host.FHost, u"inchangé");
    EXPECT_EQ(host.FTailleBufferReception, 7);
    EXPECT_EQ(host.FVersionDeserialisation, c.FormeLue ? VHC_HostClient : VHC_HostClientOldSV);
    // The server record gets the same bytes and must refuse them too, keeping its product.
    TEnvoiHostServeurMinimal serveur;
    serveur.FGenreProduit = PQL_Reserve1;
    EXPECT_FALSE(serveur.Deserialiser(OctetsDe(c.Texte)));
    EXPECT_EQ(serveur.FGenreProduit, PQL_Reserve1);
  }
}

// A text larger than a record can be, or with more markup than a record
// has (many fields, deep nesting), is refused before it is parsed.
TEST(EnvoiHost, HostileSizesAreRefusedBeforeParsing) {
  // Every text starts with the required elements, so a refusal can only come from what is added
  // after them.
  const auto avecChamps = [](const std::string& AChamp, size_t ANombre) {
    std::string texte = "<?xml version=\"1.0\"?><Root>" + kElementsRequis;
    for (size_t i = 0; i < ANombre; ++i) texte += AChamp;
    return texte + "</Root>";
  };
  std::string profond;
  // One field nested 5000 levels deep, closed in full below so that the text stays well formed and
  // its markup is the only reason to refuse it.
  for (int i = 0; i < 5000; ++i) profond += "<a>";
  for (int i = 0; i < 5000; ++i) profond += "</a>";
  const struct {
    std::string Texte;
    // The pairs bracket the limits: 100 extra elements pass and 300 do not; 90000 characters of
    // text pass and 102400 do not.
    bool Lu;
  } cas[] = {
      {avecChamps("<x/>", 100), true},
      {avecChamps("<x/>", 300), false},
      {avecChamps(profond, 1), false},
      {avecChamps("<IdPoste>" + std::string(90000, 'p') + "</IdPoste>", 1), true},
      {avecChamps("<IdPoste>" + std::string(102400, 'p') + "</IdPoste>", 1), false},
  };
  for (const auto& c : cas) {
    TEnvoiHostClient host;
    // Prints the size on failure, as the text itself may run to some hundred thousand characters.
    EXPECT_EQ(host.Deserialiser(OctetsDe(c.Texte)), c.Lu) << c.Texte.size();
    EXPECT_EQ(host.FHost, c.Lu ? u"h" : u"");
  }
}

TEST(EnvoiHost, OnlyTheCurrentFormsAreWritten) {
  TEnvoiHostClient client;
  client.FHost = u"h";
  // A form that is no longer written gives an empty result and not an exception, so a caller has
  // to check for emptiness before sending.
  for (const TypeVersionHostClient forme : {VHC_HostClientOldSV, VHC_HostClientAvant2012, VHC_HostClientAvant2013})
    EXPECT_TRUE(client.Serialiser(forme).empty()) << int(forme);
  EXPECT_FALSE(client.Serialiser(VHC_HostClient).empty());
  TEnvoiHostServeurMinimal serveur;
  for (const TypeVersionHostServeur forme :
       {VHS_HostServeurOldSV1, VHS_HostServeur1, VHS_HostServeurOldSV, VHS_HostServeur2, VHS_HostServeur3})
    EXPECT_TRUE(serveur.Serialiser(forme).empty()) << int(forme);
  for (const TypeVersionHostServeur forme : {VHS_HostServeur4, VHS_HostServeurDer})
    EXPECT_EQ(Elements(serveur.Serialiser(forme))[0], "Root") << int(forme);
}

TEST(EnvoiHost, OptionsAreWrittenAsTheirTexts) {
  // Pins the bit layout: this option alone is the value 2, so it sits at bit position 1.
  EXPECT_EQ((TypeOptionsLancement{OL_AccesParTokenSAV}).Bits, 2);
  const struct {
    TypeOptionsLancement Options;
    const char16_t* Texte;
  } cas[] = {
      {{}, u";"},
      {{OL_MiseAJour, OL_RetablissementConnexion}, u";MAJ;RCNX;"},
      {{OL_AccesParTokenSAV}, u";SAV;"},
      {{OL_RetablissementConnexion, OL_AccesParTokenSAV, OL_MiseAJour}, u";MAJ;SAV;RCNX;"},
  };
  for (const auto& c : cas) {
    // The text follows the order of the options and not that of the initialiser: RCNX, SAV, MAJ
    // still gives ;MAJ;SAV;RCNX;. The empty set is a single semicolon.
    EXPECT_EQ(TexteOptionsLancement(c.Options), c.Texte);
    EXPECT_EQ(OptionsLancementDepuisTexte(c.Texte), c.Options);
    TEnvoiHostClient client;
    client.FOptions = c.Options;
    // Repeats the comparison through the document, where the text is UTF-8 and must be converted
    // before comparing.
    EXPECT_EQ(Utf8VersString(TexteElement(client.Serialiser(VHC_HostClient), "Options")), c.Texte);
  }
  // Outer semicolons are optional on reading, and empty or unknown pieces are ignored. SAV
  // followed by a blank is not recognised, so that option is absent from the result.
  EXPECT_EQ(OptionsLancementDepuisTexte(u"RCNX;maj;;SAV ;AUTRE;MAJ"),
            (TypeOptionsLancement{OL_MiseAJour, OL_RetablissementConnexion}));
  EXPECT_EQ(TexteOptionLancement(OL_AccesParTokenSAV), u"SAV");
  // A value that names no option gives an empty text.
  EXPECT_EQ(TexteOptionLancement(static_cast<TypeOptionLancement>(3)), u"");
}

// The server says its product, kind, version and country; a client reads
// back only the product and the version.
TEST(EnvoiHost, TheServerRecordCarriesItsProductAndVersion) {
  TEnvoiHostServeurMinimal serveur;
  serveur.FGenreProduit = PQL_KX;
  serveur.FGenreApplication = KAP_Controleur;
  serveur.FVersion = TypeVersion::Create({2025, 1, 4});
  serveur.FPaysDeDistribution = CANADA;
  const Octets octets = serveur.Serialiser(VHS_HostServeurDer);
  EXPECT_EQ(Elements(octets), (std::vector<std::string>{"Root", "GenreProduit", "GenreApplication", "NumeroVersion",
                                                        "NumeroVersion", "NumeroVersion", "PaysDistribution"}));
  EXPECT_EQ(TexteElement(octets, "PaysDistribution"), "CANADA");
  TEnvoiHostServeurMinimal lu;
  ASSERT_TRUE(lu.Deserialiser(octets));
  EXPECT_EQ(lu.FVersionDeserialisation, VHS_HostServeurDer);
  EXPECT_EQ(lu.FGenreProduit, PQL_KX);
  EXPECT_EQ(lu.FVersion, serveur.FVersion);
  // The sender had KAP_Controleur and CANADA. The different values here are the reading record's
  // own, since these two elements are written but not taken over.
  EXPECT_EQ(lu.FGenreApplication, KAP_Monoposte);
  EXPECT_EQ(lu.FPaysDeDistribution, FRANCE);

  TEnvoiHostServeurMinimal sansProduit;
  EXPECT_FALSE(sansProduit.Deserialiser(Document("<NumeroVersion>2025</NumeroVersion>")));
  // A missing product fails the read, yet the version found is still stored.
  EXPECT_EQ(sansProduit.FVersion, TypeVersion::Create({2025}));
  TEnvoiHostServeurMinimal mauvaiseVersion;
  // Each element holds one whole number, so a dotted version is refused; the product read beside
  // it is kept.
  EXPECT_FALSE(mauvaiseVersion.Deserialiser(Document("<GenreProduit>PQL_KX</GenreProduit><NumeroVersion>2025.1"
                                                     "</NumeroVersion>")));
  EXPECT_EQ(mauvaiseVersion.FGenreProduit, PQL_KX);
}

TEST(EnvoiHost, TheServerAnswersInTheFormMatchingTheClients) {
  const std::pair<TypeVersionHostClient, TypeVersionHostServeur> cas[] = {
      {VHC_HostClientOldSV, VHS_HostServeurOldSV},
      {VHC_HostClientAvant2012, VHS_HostServeur2},
      {VHC_HostClientAvant2013, VHS_HostServeur2},
      {VHC_HostClient, VHS_HostServeurDer},
  };
  // Both intermediate client forms map to the same server form. Of the answers listed, only
  // VHS_HostServeurDer is one that Serialiser writes; for the others it returns no bytes.
  for (const auto& [client, serveur] : cas)
    EXPECT_EQ(TEnvoiHostServeurMinimal::GetVersionDepuisClient(client), serveur) << int(client);
}

}  // namespace
}  // namespace ql::test_EnvoiHostTest
