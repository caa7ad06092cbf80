// The SOAP run time on the test port, called through the invoker: every
// carried kind round-trips, arrays empty or absent read as empty, plain and
// typed faults, enumeration names in any ASCII case and by ordinal, unknown
// port or operation, a nil object parameter, one service object per call,
// and the registries' description of the port.
#include "web/http/soap/InvocateurSoap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <limits>
#include <string>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/xml/XmlDocument.h"
#include "tests/web/http/soap/PortSoapDeTest.h"
#include "web/http/soap/CodecSoap.h"

namespace ql::test_InvocateurSoap {
namespace {

using test::TFicheSoapDeTest;
using test::TSousFicheSoapDeTest;

// The service namespace in UTF-8, shared by the requests and the XPath selections so that both
// name the same elements.
const std::string kNs = StringVersUtf8(test::kEspaceNomsSoapDeTest);

// Builds the action from prefix, port and operation. For EchoFiche it gives
// "urn:SvcAdminControleur-PortPortSoapDeTest#EchoFiche"; the doubled "Port" is right, since the
// port's own name begins with it.
String Action(const std::string& AOperation) {
  return String(test::kPrefixeActionSoapDeTest) + u"-Port" + test::kNomPortSoapDeTest + u"#" +
         Utf8VersString(AOperation);
}

// The request envelope of AOperation whose wrapper holds AParametres;
// with AParDom, a comment in its body, so that it is read by the DOM rather
// than as a simple document.
std::string Requete(const std::string& AOperation, const std::string& AParametres, bool AParDom = false) {
  // Two prefixes are bound to the one namespace: the parameters typed by hand use "t", those
  // written by the encoder use "tns". AParametres is inserted as it stands, so the caller must
  // have escaped its texts.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>" +
         std::string(AParDom ? "<!-- DOM -->" : "") + "<t:" + AOperation + " xmlns:t=\"" + kNs + "\" xmlns:tns=\"" + kNs +
         "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
         AParametres + "</t:" + AOperation + "></env:Body></env:Envelope>";
}

// Each helper builds on the one before: Appeler exchanges bytes, AppelerOperation loads the answer
// as a document, Retour reduces it to one text. Tests pick the level that shows what they check.
class InvocateurSoap : public ::testing::Test {
 protected:
  // Runs once for the suite, not per test: the port goes into the registries shared by the
  // process, which the last test of this fixture reads back.
  static void SetUpTestSuite() { test::EnregistrerPortSoapDeTest(); }

  // Takes the action and the envelope separately, so a test can pair an action with the wrapper of
  // another operation or with text that is not XML.
  std::string Appeler(const String& AAction, const std::string& ARequete) {
    TFluxLectureOctets requete(reinterpret_cast<const uint8_t*>(ARequete.data()),
                               static_cast<int64_t>(ARequete.size()));
    TMemoryStream reponse;
    FInvocateur->Dispatcher(u"/PortSoapDeTest", AAction, requete, reponse);
    const std::vector<uint8_t> octets = reponse.Bytes();
    return std::string(octets.begin(), octets.end());
  }

  // The answer of AOperation, loaded.
  platform::TDocumentXml AppelerOperation(const std::string& AOperation, const std::string& AParametres,
                                          bool AParDom = false) {
    const std::string texte = Appeler(Action(AOperation), Requete(AOperation, AParametres, AParDom));
    platform::TDocumentXml document;
    // A non-fatal check, as a function returning a value cannot use the ASSERT form. The answer's
    // text is printed, since the selections that follow would find nothing.
    EXPECT_TRUE(document.ChargerTexte(texte)) << texte;
    // These prefixes belong to the selections on this document, so the XPath expressions hold
    // whatever prefixes the answer itself uses.
    document.EspacesNomsSelection().Declarer("env", "http://www.w3.org/2003/05/soap-envelope");
    document.EspacesNomsSelection().Declarer("t", kNs);
    return document;
  }

  // The text of the answer's "return" element ("<fault: message>" for a
  // fault).
  std::string Retour(const std::string& AOperation, const std::string& AParametres, bool AParDom = false) {
    const platform::TDocumentXml document = AppelerOperation(AOperation, AParametres, AParDom);
    // A fault becomes an ordinary text, so a test can expect one by comparison, and an unexpected
    // fault shows its message in the failed comparison.
    if (document.SelectionnerNoeud("//env:Fault")) return "<fault: " + document.SelectionnerNoeud("//env:Text").Texte() + ">";
    // The path is absolute and names the operation's own wrapper, so a "return" placed elsewhere
    // or under another operation's response is not accepted.
    const platform::TNoeudXml retour = document.SelectionnerNoeud("/env:Envelope/env:Body/t:" + AOperation + "Response/t:return");
    EXPECT_TRUE(retour) << AOperation;
    return retour.Texte();
  }

  IPtr<TInvocateurSoap> FInvocateur = Creer<TInvocateurSoap>();
};

TEST_F(InvocateurSoap, EverySimpleKindRoundTrips) {
  struct TCas {
    std::string Operation;
    std::string Parametres;
    std::string Attendu;
  };
  // What comes back is the canonical form, not the text sent: "1" becomes "true", "+17" becomes
  // "17", "-1.5E300" becomes "-1.5e+300", and "CSBLEUMARINE" takes its declared case. A carriage
  // return sent as "&#13;" escapes the parser's line-end normalisation and must be escaped again
  // in the answer, or it would be read here as a line feed. A nil text and an absent one both give
  // an empty text.
  const TCas cas[] = {
      {"EchoTexte", "<t:ATexte>Ada &amp; &lt;Cie&gt; é€😀</t:ATexte>", "Ada & <Cie> é€😀"},
      {"EchoTexte", "<t:ATexte>a\r\nb</t:ATexte>", "a\nb"},  // the parser normalises line ends
      {"EchoTexte", "<t:ATexte>a&#13;b</t:ATexte>", "a\rb"},
      {"EchoTexte", "<t:ATexte xsi:nil=\"true\"/>", ""},
      {"EchoTexte", "", ""},
      {"EchoBooleen", "<t:ABooleen>1</t:ABooleen>", "true"},
      {"EchoBooleen", "<t:ABooleen> false </t:ABooleen>", "false"},
      {"EchoEntier", "<t:AEntier>-2147483648</t:AEntier>", "-2147483648"},
      {"EchoEntier", "<t:AEntier>+17</t:AEntier>", "17"},
      {"EchoNonSigne", "<t:ANonSigne>4294967295</t:ANonSigne>", "4294967295"},
      {"EchoCourt", "<t:ACourt>65535</t:ACourt>", "65535"},
      {"ReelEnTexte", "<t:AReel>0.1</t:AReel>", "0.1"},
      {"ReelEnTexte", "<t:AReel>-1.5E300</t:AReel>", "-1.5e+300"},
      {"ReelEnTexte", "<t:AReel>INF</t:AReel>", "INF"},
      {"ReelEnTexte", "<t:AReel>NaN</t:AReel>", "NaN"},
      {"EchoOctets", "<t:AOctets>AAEC/w==</t:AOctets>", "AAEC/w=="},
      {"EchoOctets", "<t:AOctets/>", ""},
      {"EchoCouleur", "<t:ACouleur>csBleuMarine</t:ACouleur>", "csBleuMarine"},
      {"EchoCouleur", "<t:ACouleur>CSBLEUMARINE</t:ACouleur>", "csBleuMarine"},
      {"EchoCouleur", "<t:ACouleur>csvert</t:ACouleur>", "csVert"},
      {"EchoNiveau", "<t:ANiveau>2</t:ANiveau>", "2"},
      {"Doubler", "<t:ATotal>21</t:ATotal>", "42"},
  };
  // Read as a simple document and by the DOM, alike.
  for (const bool parDom : {false, true}) {
    for (const TCas& c : cas) {
      EXPECT_EQ(Retour(c.Operation, c.Parametres, parDom), c.Attendu) << c.Operation << " " << c.Parametres << parDom;
    }
  }
}

TEST_F(InvocateurSoap, BadValuesAreSenderFaultsWithTheirMessage) {
  struct TCas {
    std::string Operation;
    std::string Parametres;
    std::string Message;
  };
  // The numbers lie just past their type: 2147483648 is one above the signed 32-bit maximum, 65536
  // one above the 16-bit one. "0x10" must fail although C's own conversion would read it, and 30
  // February has the right shape but is no date. For the enumeration passed by ordinal, a name is
  // refused as well as the ordinal 3.
  const TCas cas[] = {
      {"EchoEntier", "<t:AEntier>2147483648</t:AEntier>", "La valeur \"2147483648\" de l'élément AEntier est incorrecte."},
      {"EchoEntier", "<t:AEntier>12abc</t:AEntier>", "La valeur \"12abc\" de l'élément AEntier est incorrecte."},
      {"EchoNonSigne", "<t:ANonSigne>-1</t:ANonSigne>", "La valeur \"-1\" de l'élément ANonSigne est incorrecte."},
      {"EchoCourt", "<t:ACourt>65536</t:ACourt>", "La valeur \"65536\" de l'élément ACourt est incorrecte."},
      {"EchoBooleen", "<t:ABooleen>oui</t:ABooleen>", "La valeur \"oui\" de l'élément ABooleen est incorrecte."},
      {"ReelEnTexte", "<t:AReel>0x10</t:AReel>", "La valeur \"0x10\" de l'élément AReel est incorrecte."},
      {"EchoDateHeure", "<t:ADate>2026-02-30T00:00:00Z</t:ADate>",
       "La valeur \"2026-02-30T00:00:00Z\" de l'élément ADate est incorrecte."},
      {"EchoOctets", "<t:AOctets>@@</t:AOctets>", "La valeur \"@@\" de l'élément AOctets est incorrecte."},
      {"EchoCouleur", "<t:ACouleur>csJaune</t:ACouleur>", "csJaune n'est pas un TypeCouleurSoapDeTest"},
      {"EchoCouleur", "<t:ACouleur>csrouge\xC4\xB0</t:ACouleur>", "csrougeİ n'est pas un TypeCouleurSoapDeTest"},
      {"EchoNiveau", "<t:ANiveau>3</t:ANiveau>", "3 n'est pas un TypeNiveauSoapDeTestSvcW"},
      {"EchoNiveau", "<t:ANiveau>nsBas</t:ANiveau>", "nsBas n'est pas un TypeNiveauSoapDeTestSvcW"},
  };
  for (const bool parDom : {false, true}) {
    for (const TCas& c : cas) {
      const platform::TDocumentXml document = AppelerOperation(c.Operation, c.Parametres, parDom);
      EXPECT_EQ(document.SelectionnerNoeud("//env:Text").Texte(), c.Message) << c.Parametres << parDom;
      // The code is Sender because the request is at fault. An operation that raises by itself
      // gives Receiver, as the test on Echouer checks.
      EXPECT_EQ(document.SelectionnerNoeud("//env:Code/env:Value").Texte(), "env:Sender") << c.Parametres << parDom;
    }
  }
}

// In the machine's time zone (set here): a text with an offset or "Z" is
// the instant it names, one without is the local time itself; the answer
// carries the local offset, "Z" when it is zero.
TEST_F(InvocateurSoap, ADateTimeIsReadInLocalTimeAndWrittenWithItsOffset) {
  struct TCas {
    const char* Fuseau;
    std::string Envoye;
    std::string Rendu;
  };
  // Paris is two hours ahead of UTC in June and one in January. So 05:30 at -04:30 is 10:00 UTC
  // and comes back as 12:00+02:00, while 13:00 in January without offset stays 13:00 and gains
  // +01:00. Digits past the millisecond are dropped: .1234567 gives .123. Blanks around the text
  // are ignored.
  const TCas cas[] = {
      {"Europe/Paris", "2026-06-01T10:00:00.250Z", "2026-06-01T12:00:00.250+02:00"},
      {"Europe/Paris", "2026-06-01T05:30:00-04:30", "2026-06-01T12:00:00.000+02:00"},
      {"Europe/Paris", "2026-01-15T13:00:00", "2026-01-15T13:00:00.000+01:00"},
      {"Europe/Paris", "2026-01-15T13:00:00.1234567", "2026-01-15T13:00:00.123+01:00"},
      {"UTC", "2026-06-01T12:00:00+02:00", "2026-06-01T10:00:00.000Z"},
      {"UTC", " 2026-06-01T10:00:00 ", "2026-06-01T10:00:00.000Z"},
      {"America/New_York", "2026-12-31T23:59:59.999Z", "2026-12-31T18:59:59.999-05:00"},
  };
  const char* avant = std::getenv("TZ");
  // The value is copied before the loop, as setenv may invalidate the pointer that getenv
  // returned. The optional keeps a variable that was unset apart from one that was empty.
  const std::optional<std::string> fuseauInitial = avant ? std::optional<std::string>(avant) : std::nullopt;
  for (const TCas& c : cas) {
    setenv("TZ", c.Fuseau, 1);
    // Makes the C library take up the new TZ before the call converts any time.
    tzset();
    EXPECT_EQ(Retour("EchoDateHeure", "<t:ADate>" + c.Envoye + "</t:ADate>"), c.Rendu) << c.Fuseau << " " << c.Envoye;
  }
  // The zone belongs to the whole process, so it is put back for the tests that follow. The loop
  // uses non-fatal checks, so a failed comparison still reaches this point.
  if (fuseauInitial)
    setenv("TZ", fuseauInitial->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  // Shapes that are no xsd:dateTime.
  for (const char* texte : {"2026-06-01", "2026-06-01T10:00", "2026-06-01T24:00:00", "2026-06-01T10:00:00+1:00",
                            "2026-06-01T10:00:00+15:00", "2026-06-01T10:00:00.Z", "2026-13-01T10:00:00",
                            "2026-06-01 10:00:00", "+2026-06-01T10:00:00"}) {
    // The conversion is called directly, without a request, so the refusal is its own. Among the
    // shapes refused are the hour 24, an offset with a one-digit hour, an offset of 15 hours, a
    // fraction without digits and a leading sign.
    TDateTime valeur = 0;
    EXPECT_FALSE(TryTexteXsdEnDateHeure(texte, valeur)) << texte;
  }
}

TEST_F(InvocateurSoap, ArraysEmptyOrAbsentReadAsEmpty) {
  for (const bool parDom : {false, true}) {
    // The count shows what the operation received. The line breaks and blanks around the item in
    // the next check must not count as items, and an empty element and a missing one both give 0.
    EXPECT_EQ(Retour("CompterEntiers", "<t:AEntiers><t:item>1</t:item><t:item>2</t:item></t:AEntiers>", parDom), "2");
    EXPECT_EQ(Retour("CompterEntiers", "<t:AEntiers>\n  <t:item>1</t:item>\n</t:AEntiers>", parDom), "1");
    EXPECT_EQ(Retour("CompterEntiers", "<t:AEntiers/>", parDom), "0");
    EXPECT_EQ(Retour("CompterEntiers", "", parDom), "0");
    const platform::TDocumentXml vide = AppelerOperation("EchoTextes", "", parDom);
    const platform::TNoeudXml retour = vide.SelectionnerNoeud("//t:EchoTextesResponse/t:return");
    // Fatal, because the next line uses the node. An empty result still has its "return" element,
    // merely without children.
    ASSERT_TRUE(retour);
    EXPECT_FALSE(retour.AEnfants());
    // A nil item and a blank one keep their places, so three items come back; dropping either
    // would shift the positions of those after it.
    const platform::TDocumentXml trois = AppelerOperation(
        "EchoTextes", "<t:ATextes><t:item>a</t:item><t:item xsi:nil=\"true\"/><t:item> </t:item></t:ATextes>", parDom);
    EXPECT_EQ(trois.SelectionnerNoeuds("//t:return/t:item").size(), 3u);
    EXPECT_EQ(trois.SelectionnerNoeud("//t:return").Texte(), "a");
  }
  // A value holding elements reads as their texts, whichever reader takes
  // it (text beside them sends it to the DOM).
  EXPECT_EQ(Retour("EchoTexte", "<t:ATexte><t:a>x</t:a> <t:b>y</t:b></t:ATexte>"), "xy");
  EXPECT_EQ(Retour("EchoTexte", "<t:ATexte>w<t:a>x</t:a></t:ATexte>"), "wx");
}

// A record with every kind, nested objects and arrays, encoded by the
// encoder into the request, echoed, and decoded from the answer.
TEST_F(InvocateurSoap, ARemotableRecordRoundTripsWithItsNestedObjectsAndArrays) {
  // The values are chosen to expose a conversion through too narrow a type: 4000000000 does not
  // fit a signed 32-bit integer, nor 65000 a signed 16-bit one. The octets include 0 and 255, and
  // an empty label sits between two others.
  TFicheSoapDeTest fiche;
  fiche.Nom = u"Fiche <1> & é";
  fiche.Actif = true;
  fiche.Entier = -7;
  fiche.NonSigne = 4000000000u;
  fiche.Court = 65000;
  fiche.Reel = 3.0e-7;
  fiche.Date.Valeur = HorodatageUtcMsEnDateTime(Iso8601EnHorodatageUtcMs(u"2025-12-31T23:59:59.123Z"), false);
  fiche.Octets = {0, 1, 254, 255};
  fiche.Couleur = test::csVert;
  fiche.Niveau = test::nsHaut;
  fiche.Etiquettes = {u"un", u"", u"trois"};
  fiche.Principale = std::make_unique<TSousFicheSoapDeTest>();
  fiche.Principale->Libelle = u"principale";
  fiche.Principale->Valeur = 1;
  fiche.Annexes.push_back(std::make_unique<TSousFicheSoapDeTest>());
  // A null object inside an array must travel as an item of its own, so that the array comes back
  // with two places and the second one null.
  fiche.Annexes.push_back(nullptr);
  fiche.Annexes[0]->Libelle = u"annexe";
  // The record holds another of its own type, so its description refers to itself; the encoder and
  // the decoder must follow the objects and stop where the pointer is null.
  fiche.Suivante = std::make_unique<TFicheSoapDeTest>();
  fiche.Suivante->Nom = u"suivante";

  // The encoder is given the address of a unique_ptr, matching the type described to it, whereas
  // fiche is a local object. The copy is what gets sent, and fiche stays as the reference for the
  // comparisons.
  std::unique_ptr<TFicheSoapDeTest> envoyee = test::CopierFicheSoapDeTest(fiche);
  std::string parametres;
  TEncodeurSoap encodeur(parametres);
  // The descriptor and the pointer must speak of the same type. The element is appended to
  // parametres and named after the operation's parameter, which is how the decoding finds it.
  encodeur.Ecrire("AFiche", TypeSoap<std::unique_ptr<TFicheSoapDeTest>>(), &envoyee);
  // The DOM reads the same request alike.
  EXPECT_EQ(Appeler(Action("EchoFiche"), Requete("EchoFiche", parametres, true)),
            Appeler(Action("EchoFiche"), Requete("EchoFiche", parametres)));
  const std::string texte = Appeler(Action("EchoFiche"), Requete("EchoFiche", parametres));
  platform::TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte(texte)) << texte;
  document.EspacesNomsSelection().Declarer("t", kNs);
  const platform::TNoeudXml reponse = document.SelectionnerNoeud("//t:EchoFicheResponse");
  ASSERT_TRUE(reponse) << texte;
  std::unique_ptr<TFicheSoapDeTest> relue;
  TDecodeurSoap decodeur(texte.size());
  // Decodes with the library's own decoder, from the wrapper node down to its "return" child, so
  // the two halves of the codec are checked against each other through a real call.
  decodeur.LireEnfant(reponse, "return", TypeSoap<std::unique_ptr<TFicheSoapDeTest>>(), &relue);
  ASSERT_TRUE(relue);
  EXPECT_EQ(relue->Nom, fiche.Nom);
  EXPECT_EQ(relue->Actif, fiche.Actif);
  EXPECT_EQ(relue->Entier, fiche.Entier);
  EXPECT_EQ(relue->NonSigne, fiche.NonSigne);
  EXPECT_EQ(relue->Court, fiche.Court);
  // An exact comparison on purpose: the text written for 3.0e-7 must read back as the same double.
  EXPECT_EQ(relue->Reel, fiche.Reel);
  // Dates are compared as whole milliseconds, the precision their text carries, rather than by
  // their raw values.
  EXPECT_EQ(DateTimeEnHorodatageUtcMs(relue->Date.Valeur, false), DateTimeEnHorodatageUtcMs(fiche.Date.Valeur, false));
  EXPECT_EQ(relue->Octets, fiche.Octets);
  EXPECT_EQ(relue->Couleur, fiche.Couleur);
  EXPECT_EQ(relue->Niveau, fiche.Niveau);
  EXPECT_EQ(relue->Etiquettes, fiche.Etiquettes);
  ASSERT_TRUE(relue->Principale);
  EXPECT_EQ(relue->Principale->Libelle, u"principale");
  EXPECT_EQ(relue->Principale->Valeur, 1);
  // Fatal, since the lines below index the array and would go past its end if an item had been
  // lost.
  ASSERT_EQ(relue->Annexes.size(), 2u);
  ASSERT_TRUE(relue->Annexes[0]);
  EXPECT_EQ(relue->Annexes[0]->Libelle, u"annexe");
  EXPECT_FALSE(relue->Annexes[1]);
  ASSERT_TRUE(relue->Suivante);
  EXPECT_EQ(relue->Suivante->Nom, u"suivante");
  // The inner record set just its name, so its own object fields must come back null and not as
  // empty objects.
  EXPECT_FALSE(relue->Suivante->Principale);
  EXPECT_FALSE(relue->Suivante->Suivante);
}

TEST_F(InvocateurSoap, FaultsCarryTheMessageAndATypedFaultItsDetail) {
  const platform::TDocumentXml simple = AppelerOperation("Echouer", "<t:AMessage>Rien ne va &lt;plus&gt;</t:AMessage>");
  EXPECT_EQ(simple.SelectionnerNoeud("//env:Text").Texte(), "Rien ne va <plus>");
  // The operation was reached and raised, hence Receiver, where a value that cannot be read gives
  // Sender.
  EXPECT_EQ(simple.SelectionnerNoeud("//env:Code/env:Value").Texte(), "env:Receiver");
  // A plain exception has no Detail element; its message is all that the client gets.
  EXPECT_FALSE(simple.SelectionnerNoeud("//env:Detail"));

  const platform::TDocumentXml typee =
      AppelerOperation("ChangerMotDePasse", "<t:AMotDePasse>x</t:AMotDePasse><t:ACriteres>5</t:ACriteres>");
  EXPECT_EQ(typee.SelectionnerNoeud("//env:Text").Texte(), "Le mot de passe ne respecte pas les critères.");
  // The detail holds an element named after the exception's type, with its field inside: the
  // criteria value 5 sent in the call comes back there, next to the general message.
  EXPECT_EQ(typee.SelectionnerNoeud("//env:Detail/t:ECriteresMdpSoapDeTest/t:CriteresMdpEnEchec").Texte(), "5");
  // A procedure answers its empty wrapper.
  const platform::TDocumentXml acceptee = AppelerOperation("ChangerMotDePasse", "<t:ACriteres>0</t:ACriteres>");
  EXPECT_FALSE(acceptee.SelectionnerNoeud("//env:Fault"));
  // The predicate asks for a response wrapper without any child element, so a stray "return" on a
  // procedure would fail here.
  EXPECT_TRUE(acceptee.SelectionnerNoeud("//t:ChangerMotDePasseResponse[not(*)]"));
}

// The fault names the parameter, and the last check shows the limit of the rule: an object that is
// present with a single field is accepted, the other fields being left out.
TEST_F(InvocateurSoap, ANilOrAbsentObjectParameterIsRefusedBeforeTheCall) {
  EXPECT_EQ(Retour("NomFiche", "<t:AFiche xsi:nil=\"true\"/>"), "<fault: Paramètre AFiche absent>");
  EXPECT_EQ(Retour("NomFiche", ""), "<fault: Paramètre AFiche absent>");
  EXPECT_EQ(Retour("NomFiche", "<t:AFiche><t:Nom>n</t:Nom></t:AFiche>"), "n");
}

TEST_F(InvocateurSoap, UnknownPortOrOperationAnswersAFault) {
  const std::string requete = Requete("EchoEntier", "<t:AEntier>1</t:AEntier>");
  // Four ways to miss: an unknown port, an unknown operation, an empty operation name, and the
  // bare operation name without prefix or port. The last one shows that the operation is not
  // looked up by its name alone. The message must quote the action as it was received.
  for (const String& action : {String(u"urn:SvcAdminControleur-PortInconnu#EchoEntier"),
                              String(u"urn:SvcAdminControleur-PortPortSoapDeTest#Inconnue"),
                              String(u"urn:SvcAdminControleur-PortPortSoapDeTest#"), String(u"EchoEntier")}) {
    const std::string texte = Appeler(action, requete);
    EXPECT_NE(texte.find("Aucune opération n'est enregistrée pour l'action SOAP " + StringVersUtf8(action) + "."),
              std::string::npos)
        << texte;
    EXPECT_NE(texte.find("env:Sender"), std::string::npos);
  }
  // The wrapper must be the operation's, in the service namespace.
  EXPECT_NE(Appeler(Action("EchoTexte"), requete).find("ne contient pas l'élément EchoTexte"), std::string::npos);
}

TEST_F(InvocateurSoap, OneServiceObjectLivesForEachCall) {
  // The counter is static and the tests before this one have already added to it, so the checks
  // are made relative to its value here.
  const int crees = test::TSWPortSoapDeTest::Crees;
  EXPECT_EQ(Retour("EchoEntier", "<t:AEntier>1</t:AEntier>"), "1");
  EXPECT_EQ(Retour("Echouer", "<t:AMessage>x</t:AMessage>"), "<fault: x>");
  EXPECT_EQ(test::TSWPortSoapDeTest::Crees, crees + 2);
  // Reached after a normal answer and a raising operation, so the service object must be destroyed
  // on both paths. Unlike the count of creations, this one is absolute.
  EXPECT_EQ(test::TSWPortSoapDeTest::Vivants, 0);
  // An envelope that does not decode creates none.
  static_cast<void>(Appeler(Action("EchoEntier"), "<pas"));
  // Still two: decoding comes before the creation of the service object, so a request that cannot
  // be read costs none.
  EXPECT_EQ(test::TSWPortSoapDeTest::Crees, crees + 2);
}

TEST_F(InvocateurSoap, TheRegistriesDescribeThePort) {
  const TInterfaceSoap* port = RegistreInvocationSoap().Chercher(test::ISWPortSoapDeTest::IID);
  // Fatal, as everything below goes through this pointer; the same holds for the other lookups
  // checked this way in the test.
  ASSERT_TRUE(port);
  EXPECT_EQ(port->Nom, "ISWPortSoapDeTest");
  EXPECT_EQ(port->NomPort(), u"PortSoapDeTest");
  EXPECT_EQ(port->Encodage, u"UTF-8");
  EXPECT_TRUE(port->Options.Contient(ioDocument) && port->Options.Contient(ioHasNamespace));
  EXPECT_EQ(port->ActionSoap("EchoFiche"), u"urn:SvcAdminControleur-PortPortSoapDeTest#EchoFiche");
  const TOperationSoap* changer = port->Operation("ChangerMotDePasse");
  ASSERT_TRUE(changer);
  // The parameters listed are those of the call alone. A procedure has a null result descriptor,
  // not a descriptor of some empty type.
  ASSERT_EQ(changer->Parametres.size(), 2u);
  EXPECT_EQ(changer->Parametres[1].Nom, "ACriteres");
  EXPECT_EQ(changer->Parametres[1].Type->Nom, "int");
  EXPECT_EQ(changer->Resultat, nullptr);
  ASSERT_EQ(changer->Fautes.size(), 1u);
  EXPECT_EQ(changer->Fautes[0]->Nom, "ECriteresMdpSoapDeTest");
  const TOperationSoap* echo = port->Operation("EchoFiche");
  ASSERT_TRUE(echo && echo->Resultat);
  EXPECT_EQ(echo->Resultat->Genre, TypeGenreSoap::gsClasse);
  // This flag marks a parameter whose value goes back to the caller, which is why Doubler, sent
  // 21, answers 42 although the value is a parameter.
  EXPECT_EQ(port->Operation("Doubler")->Parametres[0].Retour, true);

  const TTypeRemotableSoap* fiche = RegistreTypesSoap().Chercher(TypeSoap<std::unique_ptr<TFicheSoapDeTest>>());
  ASSERT_TRUE(fiche);
  EXPECT_EQ(fiche->NomXml, u"TFicheSoapDeTest");
  // Compared as an ordered list: adding, removing or moving a field of the record changes the
  // result.
  std::vector<std::string_view> champs;
  for (const TChampSoap& champ : fiche->Type->Champs) champs.push_back(champ.Nom);
  EXPECT_EQ(champs, (std::vector<std::string_view>{"Nom", "Actif", "Entier", "NonSigne", "Court", "Reel", "Date",
                                                   "Octets", "Couleur", "Niveau", "Etiquettes", "Principale",
                                                   "Annexes", "Suivante"}));
  // Positions count from zero in the list above, so 10 is Etiquettes, an array of strings, and 9
  // is Niveau. Inserting a field before them shifts these indexes.
  EXPECT_EQ(fiche->Type->Champs[10].Type()->Genre, TypeGenreSoap::gsTableau);
  EXPECT_EQ(fiche->Type->Champs[10].Type()->Element()->Nom, "string");
  // An enumeration passed by ordinal describes itself as "int", which agrees with the calls above
  // where "2" is accepted and "nsBas" refused.
  EXPECT_TRUE(fiche->Type->Champs[9].Type()->ParOrdinal);
  EXPECT_EQ(fiche->Type->Champs[9].Type()->Nom, "int");
  const TTypeRemotableSoap* couleur = RegistreTypesSoap().Chercher(TypeSoap<test::TypeCouleurSoapDeTest>());
  ASSERT_TRUE(couleur);
  EXPECT_EQ(couleur->Type->Enumeration->NomValeur(2), u"csBleuMarine");
}

// Texts are escaped for element content; what XML cannot hold is refused
// rather than written into a document no client could read.
TEST(EncodeurSoap, TextsAreEscapedAndCharactersXmlCannotHoldRefused) {
  struct TCas {
    std::string Texte;
    std::string Ecrit;  // empty: refused
  };
  // A carriage return is written as "&#13;" because a parser would turn a bare one into a line
  // feed; "a\r\r\nb" thus keeps both. Quotes need no escape in element content. U+FFFD is valid
  // XML while U+FFFE and U+FFFF, its neighbours, are not. The text with a NUL gives its length, as
  // the literal alone would end at that byte.
  const TCas cas[] = {
      {"a<b>&c\"d'", "a&lt;b&gt;&amp;c\"d'"},
      {"l1\r\nl2\tx", "l1&#13;\nl2\tx"},
      {"\r", "&#13;"},
      {"a\r\r\nb\n\rc", "a&#13;&#13;\nb\n&#13;c"},
      {"\xEF\xBF\xBD\xF0\x9F\x98\x80", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {std::string("a\0b", 3), ""},
      {"a\x1F", ""},
      {"\xEF\xBF\xBE", ""},
      {"x\xEF\xBF\xBF", ""},
  };
  for (const TCas& c : cas) {
    std::string sortie;
    if (c.Ecrit.empty()) {
      EXPECT_THROW(TEncodeurSoap::AjouterTexteEchappe(sortie, c.Texte), Exception) << c.Texte;
    } else {
      TEncodeurSoap::AjouterTexteEchappe(sortie, c.Texte);
      EXPECT_EQ(sortie, c.Ecrit);
    }
  }
}

// A text value is written in UTF-8 straight into the answer: the bytes are
// those of the text in UTF-8 escaped as above (a lone surrogate as U+FFFD),
// in an answer grown over many values after what it held already, and a
// text XML cannot hold is refused as above. ASCII runs go eight units at a
// time: the texts put what stops a run (an escape, a tab, a character past
// ASCII) inside, at the end of and after such blocks.
TEST(EncodeurSoap, TextValuesAreTheirUtf8EscapedWhateverTheAnswersSize) {
  // Positions matter more than the words. In "abcdefg<ijklmnop" the escape is the eighth unit, the
  // last of a block; in "abcdefgh>" it is the ninth, just after one; in "0123456789abcdef<" it
  // follows two whole blocks. One text joins two surrogate halves that must come out as a single
  // character. A literal is split after \x7F so that the letters behind it are not read as more
  // hexadecimal digits.
  const std::vector<String> textes = {
      u"", u"Prénom", u"a<b>&c", u"l1\r\nl2\tx", String(1, u'\xD800') + u"x", u"x" + String(1, u'\xDFFF'),
      u"\U0001F600 \u00e9t\u00e9", String(300, u'\u20AC'), u"fin>", u"abcdefghijklmnopq", u"abcdefg<ijklmnop",
      u"abcdefghijklmno&", u"abcdefgh>", u"abcdefg\tijklmnop\n", u"abcdefghij\x7F~ !", u"abcdefghé",
      u"abcdefgh\r\n", u"abcdefghijklmnop" + String(1, u'\xD83D') + u"\xDE00" + u"xyz",
      u"0123456789@[]^_`{|}" + String(1, u'\xD800'), u"0123456789abcde&", u"0123456789abcdef<",
      u"0123456789abcdef0123456789abcde>", u"0123456789abcdef0123456789abcdef\t", u"0123456789\x7F" u"abcdef0123456789z",
      u"0123456789abcdef\xE9", u"0123456789abcdef0123456789abcdef0123456789"};
  std::vector<String> valeurs;
  // Cycling through the texts puts each of them after many different lengths of output, so growth
  // of the buffer falls at varied places.
  for (int i = 0; i < 2000; ++i) valeurs.push_back(textes[static_cast<size_t>(i) % textes.size()]);
  std::string sortie = "<tns:debut>";
  TEncodeurSoap(sortie).Ecrire("liste", TypeSoap<std::vector<String>>(), &valeurs);
  std::string attendu = "<tns:debut><tns:liste>";
  for (const String& valeur : valeurs) {
    attendu += "<tns:item>";
    // The expected bytes come from the escaping function checked by the previous test, applied to
    // the text converted to UTF-8 first. The value encoder must reach the same bytes without that
    // intermediate step.
    TEncodeurSoap::AjouterTexteEchappe(attendu, StringVersUtf8(valeur));
    attendu += "</tns:item>";
  }
  attendu += "</tns:liste>";
  EXPECT_EQ(sortie, attendu);

  // The same bytes written by a port itself, its names known when compiling
  // or not.
  std::string direct = "<tns:debut>";
  {
    TEncodeurSoap encodeur(direct);
    // The writer works on the encoder declared just above and both end with the inner block, so
    // direct is compared after they are gone. Opening and closing the list is left to the caller
    // here, and the names must match.
    TEncodeurSoap::TEcritureDirecte ecriture(encodeur);
    ecriture.Ouvrir("liste");
    // A name held in a variable, passed as a string_view, takes the form for names not known when
    // compiling; the literal "item" takes the other one.
    const std::string item = "item";
    for (size_t k = 0; k < valeurs.size(); ++k) {
      const std::string utf8 = StringVersUtf8(valeurs[k]);
      // Spreads the values over three ways of writing. Value 2, "a<b>&c", is ASCII and goes
      // through TexteAscii; value 5 ends in a lone surrogate, so it is not ASCII and, being odd,
      // is written with the name in a view. TexteAscii needs this test first, as its precondition
      // is ASCII text.
      if (k % 3 == 2 && EstAsciiSoap(utf8))
        ecriture.TexteAscii("item", utf8);
      else if (k % 2 == 0)
        ecriture.Texte("item", valeurs[k]);
      else
        ecriture.Texte(std::string_view(item), valeurs[k]);
    }
    ecriture.Fermer(std::string_view("liste"));
    ecriture.TexteAscii("vide", std::string_view());
    ecriture.Booleen("vrai", true);
    ecriture.Booleen(std::string_view("faux"), false);
    ecriture.Booleen("faux", false);
  }
  EXPECT_EQ(direct, attendu + "<tns:vide></tns:vide><tns:vrai>true</tns:vrai><tns:faux>false</tns:faux><tns:faux>false</tns:faux>");

  // The byte past ASCII is put last in a block of eight, first after one block, first after two,
  // and at the very start. 0x7F, in the check that follows, is still ASCII.
  for (const std::string& texte : {std::string("0123456\x80"), std::string("01234567\xC3\xA9"),
                                   std::string("0123456789abcdef\xFF"), std::string("\xE2\x82\xAC" "0123456789abcdef")})
    EXPECT_FALSE(EstAsciiSoap(texte)) << texte;
  EXPECT_TRUE(EstAsciiSoap("0123456789abcdef0123456789abcdef\x7F"));

  // The forbidden character is placed in short texts and beyond one, two or three blocks of eight,
  // since a fast pass over plain runs must still stop at it.
  for (const String& refuse : {String(u"a\x1F"), String(u"x\uFFFE"), String(u"\uFFFF"), String(u"abcdefgh\x1Fijk"),
                               String(u"abcdefghijklmnopq\x01"), String(u"0123456789abcdef0123456789\x02")}) {
    std::string ecrit = "<tns:debut>";
    EXPECT_THROW(TEncodeurSoap(ecrit).Ecrire("t", TypeSoap<String>(), &refuse), Exception);
    // The opening tag is already in the output when the exception leaves: nothing is rolled back,
    // so after a refusal the caller cannot send what the string holds.
    EXPECT_TRUE(ecrit.starts_with("<tns:debut><tns:t>")) << ecrit;
    const std::string utf8 = StringVersUtf8(refuse);
    // U+FFFE and U+FFFF are not ASCII and would break the precondition of TexteAscii, so just the
    // control characters are tried there.
    if (EstAsciiSoap(utf8)) {
      std::string ascii;
      TEncodeurSoap encodeur(ascii);
      TEncodeurSoap::TEcritureDirecte ecriture(encodeur);
      EXPECT_THROW(ecriture.TexteAscii("t", utf8), Exception);
    }
  }
}

// An answer written by blocks is, its blocks in order then what the output
// holds at the end, the bytes written whole, whatever its texts; each block
// holds a block's room at most unless one value is larger, and an answer
// within one block hands none.
TEST(EncodeurSoap, AnAnswerByBlocksIsTheWholeOne) {
  struct TCas {
    String Texte;
    size_t Nombre;
    bool ParBlocs;
  };
  // One item of "b" takes 10 bytes of opening tag, 1 of text and 11 of closing tag, 22 in all, so
  // 3/20 of a block's size in items fills about 3.3 blocks. The text three blocks long covers a
  // value that cannot fit in one, and "court" ten times an answer that hands over none.
  const TCas cas[] = {{u"un texte assez long pour remplir des blocs entiers", 8000, true},
                      {u"b", 3 * kTailleBlocSoap / 20, true},
                      {u"é<&>\t", 12000, true},
                      {String(3 * kTailleBlocSoap, u'x'), 2, true},
                      {u"court", 10, false}};
  for (const TCas& c : cas) {
    const std::vector<String> valeurs(c.Nombre, c.Texte);
    std::string entiere = "<tns:debut>";
    TEncodeurSoap(entiere).Ecrire("liste", TypeSoap<std::vector<String>>(), &valeurs);
    std::vector<std::vector<uint8_t>> blocs;
    // The function receives each full block by value and keeps it, in order of arrival. It refers
    // to blocs, which must therefore outlive the encoding.
    TSortieBlocsSoap sortie([&blocs](std::vector<uint8_t> ABloc) { blocs.push_back(std::move(ABloc)); });
    // A block's room taken ahead, as the run time takes it.
    std::vector<uint8_t> reste = {'<', 't', 'n', 's', ':', 'd', 'e', 'b', 'u', 't', '>'};
    // The bytes already in the buffer must open the first block, as the start of an envelope
    // would, and the reservation must come before the encoder starts to write.
    reste.reserve(kTailleBlocSoap);
    TEncodeurSoap(reste, &sortie).Ecrire("liste", TypeSoap<std::vector<String>>(), &valeurs);
    EXPECT_EQ(sortie.BlocsRemis(), c.ParBlocs) << c.Nombre;
    std::string recue;
    for (const std::vector<uint8_t>& bloc : blocs) {
      // The bound is checked just for texts shorter than a block; a single larger value is allowed
      // to exceed it.
      if (c.Texte.size() < kTailleBlocSoap) EXPECT_LE(bloc.size(), kTailleBlocSoap);
      recue.append(reinterpret_cast<const char*>(bloc.data()), bloc.size());
    }
    // What stays in the buffer is the end of the answer and goes after the blocks handed over.
    // When there were none, it is the whole answer.
    recue.append(reinterpret_cast<const char*>(reste.data()), reste.size());
    EXPECT_EQ(recue, entiere) << c.Nombre;
  }
}

// The element budget counts each "<" that may open an element, wherever it
// lies (the last byte too), and no end tag, comment, declaration or
// processing instruction.
TEST(DecodeurSoap, TheElementBudgetCountsTheTagsThatMayOpenElements) {
  struct TCas {
    std::string Texte;
    int32_t Budget;
    bool Refuse;
  };
  const std::string texteLong(5000, 'x');
  // The first text opens a, b and c: a budget of 3 passes and 2 is refused, so the limit itself is
  // allowed. In "<a/><" the final "<" counts although nothing follows it, making 2. The
  // 5000-character runs put a tag far from the start, and the last case shows that length alone
  // uses up no budget.
  const TCas cas[] = {{"<a><b/><c>x</c></a>", 3, false},
                      {"<a><b/><c>x</c></a>", 2, true},
                      {"<?xml version='1.0'?><!-- c --><a></a>", 1, false},
                      {"<a/><", 1, true},
                      {"<a/><", 2, false},
                      {"", 0, false},
                      {"<a>" + texteLong + "<b/>" + texteLong, 1, true},
                      {"<a>" + texteLong + "</a>" + texteLong, 1, false}};
  for (const TCas& c : cas) {
    const std::span<const uint8_t> octets(reinterpret_cast<const uint8_t*>(c.Texte.data()), c.Texte.size());
    if (c.Refuse) {
      EXPECT_THROW(VerifierBudgetElementsSoap(octets, c.Budget), EDecodageSoap) << c.Texte.substr(0, 40);
    } else {
      EXPECT_NO_THROW(VerifierBudgetElementsSoap(octets, c.Budget)) << c.Texte.substr(0, 40);
    }
  }
}

// Registries of their own: what a registration refuses, and what a second
// registration of an interface keeps.
TEST(RegistresSoap, ARegistrationIsRefusedOrKeptAsItsStepsSay) {
  // Local registries, so the refusals and second registrations tried here leave the shared ones as
  // the other tests need them.
  TRegistreInvocationSoap invocations;
  // Turns an exception into its message, and its absence into "(rien)", so that a refusal that did
  // not happen shows up as a readable difference.
  const auto message = [](auto AFonction) {
    try {
      AFonction();
    } catch (const Exception& e) {
      return e.Message();
    }
    return String(u"(rien)");
  };
  // The order is part of the contract: options can be attached to an interface that is already
  // registered, and are refused before that.
  EXPECT_EQ(message([&] { invocations.EnregistrerOptionsInvocation(test::ISWPortSoapDeTest::IID, {ioDocument}); }),
            u"L'interface " + test::ISWPortSoapDeTest::IID.EnTexte() + u" n'est pas enregistrée.");
  invocations.EnregistrerInterface<test::ISWPortSoapDeTest>(u"urn:a");
  invocations.EnregistrerOptionsInvocation(test::ISWPortSoapDeTest::IID, {ioDocument, ioHasNamespace});
  // The action is a template: "%operationName%" stands for the operation's name, which is how
  // "urn:P-PortX#Doubler" is recognised further down.
  invocations.EnregistrerActionSoapParDefaut(test::ISWPortSoapDeTest::IID, u"urn:P-PortX#%operationName%");
  invocations.EnregistrerFaute<test::ECriteresMdpSoapDeTest>(test::ISWPortSoapDeTest::IID, "ChangerMotDePasse");
  // A fault type is attached to one operation, so the operation must exist in the interface by
  // that name.
  EXPECT_EQ(message([&] {
              invocations.EnregistrerFaute<test::ECriteresMdpSoapDeTest>(test::ISWPortSoapDeTest::IID, "Inconnue");
            }),
            u"L'interface ISWPortSoapDeTest n'a pas d'opération Inconnue.");
  // Again, under another namespace: the other steps stay.
  const TInterfaceSoap& port = invocations.EnregistrerInterface<test::ISWPortSoapDeTest>(u"urn:b");
  EXPECT_EQ(invocations.Interfaces().size(), 1u);
  EXPECT_EQ(port.EspaceNoms, u"urn:b");
  EXPECT_TRUE(port.Options.Contient(ioHasNamespace));
  // The port's name is read from the action template, between "-Port" and "#", not from the
  // interface's name.
  EXPECT_EQ(port.NomPort(), u"X");
  EXPECT_EQ(port.Operation("ChangerMotDePasse")->Fautes.size(), 1u);
  const TInterfaceSoap* trouvee = nullptr;
  const TOperationSoap* operation = nullptr;
  EXPECT_TRUE(invocations.TrouverAction(u"urn:P-PortX#Doubler", trouvee, operation));
  EXPECT_EQ(operation->Nom, "Doubler");
  // The match is on the whole action: another case, an empty operation, another port or a trailing
  // "#" each make it fail.
  for (const char16_t* action : {u"urn:P-PortX#doubler", u"urn:P-PortX#", u"urn:P-PortY#Doubler", u"urn:P-PortX#Doubler#"})
    EXPECT_FALSE(invocations.TrouverAction(action, trouvee, operation)) << StringVersUtf8(action);

  TRegistreTypesSoap types;
  // This enumeration travels by ordinal and is described as "int", so there is no named type to
  // register.
  EXPECT_EQ(message([&] { types.EnregistrerClasse<test::TypeNiveauSoapDeTestSvcW>(u"urn:a"); }),
            u"Le type int n'est ni une classe ni une énumération.");
  // Registering again replaces the entry. The second call gives no XML name, so "Fiche" is not
  // kept and the type's own name takes its place.
  types.EnregistrerClasse<TFicheSoapDeTest>(u"urn:a", u"Fiche");
  types.EnregistrerClasse<TFicheSoapDeTest>(u"urn:b");
  ASSERT_EQ(types.Types().size(), 1u);
  EXPECT_EQ(types.Types()[0].NomXml, u"TFicheSoapDeTest");
  // The search by class information must return the address of the registry's own entry, not of a
  // copy.
  EXPECT_EQ(types.ChercherClasse(TFicheSoapDeTest::ClassInfo()), &types.Types()[0]);
  // Without a port name in its action, the interface's name tells it.
  TRegistreInvocationSoap autres;
  // With no action registered, "ISWPortSoapDeTest" loses its "ISW" prefix and gives
  // "PortSoapDeTest".
  EXPECT_EQ(autres.EnregistrerInterface<test::ISWPortSoapDeTest>(u"urn:a").NomPort(), u"PortSoapDeTest");
}

}  // namespace
}  // namespace ql::test_InvocateurSoap
