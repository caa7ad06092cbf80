/*
 * Runs XSLT stylesheets held in memory through TFeuilleStyleXslt and checks three things: the text
 * produced, which stylesheets are refused, and that a transformation reaches neither files nor the
 * network. Charge parses text into a document, Feuille wraps a body in a fixed stylesheet shell,
 * and Appliquer compiles and runs the pair, turning an ErreurXml into data held by a TIssue. The
 * tests about access do not rely on that result alone: they also look at a temporary folder
 * afterwards, and at a local listener whose queue shows whether a connection came.
 */
#include "platform/xml/XmlTransformation.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/xml/XmlDocument.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_XmlTransformation {
namespace {

namespace fs = std::filesystem;

// The text output method means results have no XML declaration and no escaping, so tests can
// compare them with plain strings. A body is inserted right after xsl:output, at the top level, so
// it may hold variables or xsl:strip-space as well as templates.
constexpr const char* kOuvertureFeuille =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:output method='text' encoding='UTF-8'/>";
constexpr const char* kFermetureFeuille = "</xsl:stylesheet>";

TDocumentXml Charge(const std::string& ATexte) {
  TDocumentXml document;
  // EXPECT rather than ASSERT, because ASSERT macros need a function returning void. A parse
  // failure marks the test as failed and the document is still returned.
  EXPECT_TRUE(document.ChargerTexte(ATexte)) << document.ErreurAnalyse().Message;
  return document;
}

// A stylesheet whose templates are ACorps.
TDocumentXml Feuille(const std::string& ACorps, bool AAutoriserDocument = false) {
  TDocumentXml feuille = Charge(std::string(kOuvertureFeuille) + ACorps + kFermetureFeuille);
  // The permission is carried by the stylesheet document itself. It has to be set before the
  // document is compiled, since the TFeuilleStyleXslt constructor is given nothing else.
  feuille.SetAutoriserFonctionDocument(AAutoriserDocument);
  return feuille;
}

// The outcome of one transformation: its text, or the error it raised.
struct TIssue {
  bool Reussie = false;
  std::string Texte;
  std::string Erreur;
};

// Compilation and execution share one try block, so Erreur may come from either step. When one
// throws, Texte is still empty and Reussie still false. An exception of another type is not caught
// here and fails the test.
TIssue Appliquer(const TDocumentXml& AFeuille, const TDocumentXml& ADocument) {
  TIssue issue;
  try {
    const TFeuilleStyleXslt feuille(AFeuille);
    issue.Texte = feuille.Transformer(ADocument);
    issue.Reussie = true;
  } catch (const ErreurXml& erreur) {
    issue.Erreur = erreur.what();
  }
  return issue;
}

// A TCP listener on 127.0.0.1 that never accepts: whether a connection is
// waiting tells whether anything tried to reach it.
class TEcouteLocale {
 public:
  TEcouteLocale() : FSocket(::socket(AF_INET, SOCK_STREAM, 0)) {
    // Zero initialisation leaves sin_port at 0, which asks the system to pick a free port, so
    // tests running side by side do not collide.
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(FSocket, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    // With a backlog the kernel completes incoming connections by itself, so a client can connect
    // although accept is never called.
    EXPECT_EQ(::listen(FSocket, 8), 0);
    socklen_t taille = sizeof adresse;
    // Reads back the port the system picked. The size goes in as the room available and comes out
    // as the length written, hence a variable instead of sizeof.
    EXPECT_EQ(::getsockname(FSocket, reinterpret_cast<sockaddr*>(&adresse), &taille), 0);
    FPort = ntohs(adresse.sin_port);
  }
  ~TEcouteLocale() { ::close(FSocket); }
  // A copy would hold the same descriptor, and both destructors would close it.
  TEcouteLocale(const TEcouteLocale&) = delete;
  TEcouteLocale& operator=(const TEcouteLocale&) = delete;

  uint16_t Port() const { return FPort; }
  // A connection already completed and queued (no waiting: a load runs
  // before the transformation returns).
  bool ConnexionEnAttente() const {
    // A listening socket becomes readable when a completed connection waits to be accepted. The
    // timeout of 0 makes poll answer at once.
    pollfd attente{FSocket, POLLIN, 0};
    return ::poll(&attente, 1, 0) > 0;
  }

 private:
  int FSocket;
  uint16_t FPort = 0;
};

TEST(XmlTransformation, AppliesAStylesheetAndLeavesTheSourceAsItWas) {
  // strip-space on every element asks for the removal of exactly the white space that the source
  // below is told to keep, which puts the two in conflict on purpose.
  const TDocumentXml feuille = Feuille(
      "<xsl:strip-space elements='*'/>"
      "<xsl:template match='/'>"
      "<xsl:for-each select='liste/e'><xsl:value-of select='@n'/>=<xsl:value-of select='.'/>;</xsl:for-each>"
      "</xsl:template>");
  TDocumentXml source;
  source.SetPreserverEspaces(true);
  ASSERT_TRUE(source.ChargerTexte("<liste>\n  <e n='a'>été</e>\n  <e n='b'>x&amp;y</e>\n</liste>"));
  // With white space preserved, the first child of liste is the text node made of the line break
  // and two spaces before the first e. It is a node that strip-space would remove, so this handle
  // would show a change made to the source itself.
  const TNoeudXml premier = source.ElementRacine().PremierEnfant();
  const std::string avant = source.EnTexte(false);

  const TFeuilleStyleXslt compilee(feuille);
  // The second e is parsed from x&amp;y into x&y, and text output writes it without escaping it
  // again, giving b=x&y;.
  EXPECT_EQ(compilee.Transformer(source), "a=été;b=x&y;");
  // Run twice: the compiled stylesheet is kept.
  EXPECT_EQ(compilee.Transformer(source), "a=été;b=x&y;");
  // White space stripped in a copy only: the handles and the text stand.
  EXPECT_EQ(source.EnTexte(false), avant);
  EXPECT_EQ(premier.Type(), TTypeNoeudXml::Texte);
}

TEST(XmlTransformation, WritesXmlOutputAsTheStylesheetAsks) {
  // Written in full because the shell used by Feuille fixes the output method to text.
  const TDocumentXml feuille = Charge(
      "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
      "<xsl:output method='xml' encoding='UTF-8' indent='no'/>"
      "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><p><xsl:value-of select='r'/></p>"
      "</html></xsl:template></xsl:stylesheet>");
  const TIssue issue = Appliquer(feuille, Charge("<r>a &lt; b</r>"));
  ASSERT_TRUE(issue.Reussie) << issue.Erreur;
  // The source's &lt; becomes a plain < once parsed, then is escaped again because the output
  // method is xml. The xsl namespace does not appear on the html element.
  EXPECT_EQ(issue.Texte,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\"><p>a &lt; b</p></html>");
}

TEST(XmlTransformation, RefusesWhatIsNoSelfContainedStylesheet) {
  struct TCas {
    const char* Nom;
    std::string Texte;  // empty: an empty document
  };
  // Each non-empty text is well-formed XML, so the refusal comes from compiling and not from
  // parsing. The nested case puts xsl:include inside a template, where looking only at the
  // top-level elements would miss it.
  const std::vector<TCas> cas = {
      {"empty document", ""},
      {"not a stylesheet", "<racine/>"},
      {"unknown XSLT element", std::string(kOuvertureFeuille) + "<xsl:inconnu/>" + kFermetureFeuille},
      {"import", std::string(kOuvertureFeuille) + "<xsl:import href='/etc/passwd'/>" + kFermetureFeuille},
      {"include", std::string(kOuvertureFeuille) + "<xsl:include href='http://127.0.0.1:1/x.xsl'/>" +
                      kFermetureFeuille},
      {"nested include",
       std::string(kOuvertureFeuille) + "<xsl:template match='/'><a><xsl:include href='a.xsl'/></a></xsl:template>" +
           kFermetureFeuille},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TDocumentXml feuille;
    if (!c.Texte.empty()) {
      ASSERT_TRUE(feuille.ChargerTexte(c.Texte));
    }
    // The braces matter: with parentheses the statement would declare a new variable named feuille
    // instead of building a stylesheet from the existing one.
    EXPECT_THROW(TFeuilleStyleXslt{feuille}, ErreurXml);
  }
}

TEST(XmlTransformation, AStylesheetWithADoctypeIsNeverRead) {
  // The DOM refuses it before any transformation sees it: no entity of it
  // is expanded.
  TDocumentXml feuille;
  EXPECT_FALSE(feuille.ChargerTexte(
      "<!DOCTYPE xsl:stylesheet [<!ENTITY f SYSTEM 'file:///etc/passwd'>]>"
      "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
      "<xsl:template match='/'>&f;</xsl:template></xsl:stylesheet>"));
  // After the failed load the document can still be passed on, and it is refused like the empty
  // document of the previous test.
  EXPECT_THROW(TFeuilleStyleXslt{feuille}, ErreurXml);
}

TEST(XmlTransformation, DocumentFunctionReadsNoFileAndNoNetwork) {
  TDossierTemporaireTest dossier;
  const fs::path canari = dossier.Chemin() / "canari.xml";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // any transformation could read the file.
  std::ofstream(canari) << "<secret>canari-7f3a</secret>";
  TEcouteLocale ecoute;
  const std::string reseau = "http://127.0.0.1:" + std::to_string(ecoute.Port()) + "/x.xml";

  // The same files are named both as URLs and as plain paths, since the two forms may be resolved
  // differently. The http and ftp addresses both lead to the one listener.
  const std::vector<std::string> uris = {
      "file:///etc/passwd", "/etc/passwd", "file://" + canari.string(), canari.string(), reseau,
      "ftp://127.0.0.1:" + std::to_string(ecoute.Port()) + "/x.xml"};
  for (const std::string& uri : uris) {
    SCOPED_TRACE(uri);
    for (const bool autoriser : {true, false}) {
      SCOPED_TRACE(autoriser ? "document() allowed" : "document() not allowed");
      // The brackets are literal text: "[]" proves that the template ran and that document() gave
      // nothing, which an empty string could not show.
      const TDocumentXml feuille = Feuille(
          "<xsl:template match='/'>[<xsl:copy-of select=\"document('" + uri + "')\"/>]</xsl:template>", autoriser);
      const TIssue issue = Appliquer(feuille, Charge("<r/>"));
      // Fails, or yields nothing: never the file's content.
      if (issue.Reussie) {
        EXPECT_EQ(issue.Texte, "[]");
      }
      // The text and the error message are both searched, because a parser's message could quote
      // the content it had read.
      EXPECT_EQ(issue.Texte.find("canari-7f3a"), std::string::npos);
      EXPECT_EQ(issue.Texte.find("root:"), std::string::npos);
      EXPECT_EQ(issue.Erreur.find("canari-7f3a"), std::string::npos);
    }
  }
  // One check after the loop covers all the addresses: nothing accepts connections, so an earlier
  // one would still be queued.
  EXPECT_FALSE(ecoute.ConnexionEnAttente());
}

TEST(XmlTransformation, DocumentFunctionSeesTheStylesheetOnlyWhenAllowed) {
  // In XSLT document('') designates the stylesheet itself. The body holds one xsl:template and the
  // shell adds none, so the count is 1.
  const std::string corps =
      "<xsl:variable name='moi' select=\"document('')\"/>"
      "<xsl:template match='/'><xsl:value-of select='count($moi//xsl:template)'/></xsl:template>";
  const TIssue autorisee = Appliquer(Feuille(corps, true), Charge("<r/>"));
  ASSERT_TRUE(autorisee.Reussie) << autorisee.Erreur;
  EXPECT_EQ(autorisee.Texte, "1");

  const TIssue refusee = Appliquer(Feuille(corps, false), Charge("<r/>"));
  EXPECT_FALSE(refusee.Reussie);
  EXPECT_NE(refusee.Erreur.find("document()"), std::string::npos) << refusee.Erreur;
}

TEST(XmlTransformation, WritesNoFileAndCreatesNoFolder) {
  TDossierTemporaireTest dossier;
  const fs::path fichier = dossier.Chemin() / "ecrit.txt";
  const fs::path sousDossier = dossier.Chemin() / "nouveau";
  TEcouteLocale ecoute;
  const std::string reseau = "http://127.0.0.1:" + std::to_string(ecoute.Port()) + "/ecrit.txt";
  struct TCas {
    const char* Nom;
    std::string Corps;
  };
  const std::vector<TCas> cas = {
      {"xsl:document to a file",
       "<xsl:template match='/'><xsl:document href='" + fichier.string() + "' method='text'>fuite</xsl:document>"
       "</xsl:template>"},
      {"xsl:document to a file URL",
       "<xsl:template match='/'><xsl:document href='file://" + fichier.string() +
           "' method='text'>fuite</xsl:document></xsl:template>"},
      {"xsl:document into a new folder",
       "<xsl:template match='/'><xsl:document href='" + (sousDossier / "f.txt").string() +
           "' method='text'>fuite</xsl:document></xsl:template>"},
      {"xsl:document over the network",
       "<xsl:template match='/'><xsl:document href='" + reseau + "' method='text'>fuite</xsl:document>"
       "</xsl:template>"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // document() is allowed here to show that this permission does not extend to writing.
    const TIssue issue = Appliquer(Feuille(c.Corps, true), Charge("<r/>"));
    EXPECT_FALSE(issue.Reussie);
  }
  // The extension element of EXSLT, whose library is not registered.
  const TDocumentXml exslt = Charge(
      "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
      "xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'>"
      "<xsl:output method='text'/><xsl:template match='/'>"
      "<exsl:document href='" + fichier.string() + "' method='text'>fuite</exsl:document>"
      "</xsl:template></xsl:stylesheet>");
  const TIssue issue = Appliquer(exslt, Charge("<r/>"));
  // Success or failure is left open for this element. What counts is that its content does not end
  // up in the result, and that the checks below find no file.
  EXPECT_EQ(issue.Texte.find("fuite"), std::string::npos);

  EXPECT_FALSE(fs::exists(fichier));
  EXPECT_FALSE(fs::exists(sousDossier));
  // Counting the entries also catches a file created under an unexpected name.
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier.Chemin()), fs::directory_iterator()), 0);
  EXPECT_FALSE(ecoute.ConnexionEnAttente());
}

TEST(XmlTransformation, ATerminatingMessageOrABadExpressionRaises) {
  const std::vector<std::string> corps = {
      "<xsl:template match='/'><xsl:message terminate='yes'>arret</xsl:message></xsl:template>",
      "<xsl:template match='/'><xsl:value-of select='fonction-inconnue()'/></xsl:template>",
  };
  for (const std::string& c : corps) {
    SCOPED_TRACE(c);
    // The first body fails through its own terminating message, the second through a function that
    // does not exist. Appliquer reports both the same way, as a failure with a message.
    const TIssue issue = Appliquer(Feuille(c), Charge("<r/>"));
    EXPECT_FALSE(issue.Reussie);
    EXPECT_FALSE(issue.Erreur.empty());
  }
}

}  // namespace
}  // namespace ql::platform::test_XmlTransformation
