/*
 * Checks which texts may reach the desktop's opener, and in what form. The fixture replaces the
 * opener with one that records its argument and gives a chosen answer, so nothing is really
 * opened. Refusals are then seen as missing records, and for documents also as a false result.
 */
#include "framework/internet/OuvertureDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace ql::test_OuvertureDocument {
namespace {

// Records what would be handed to the desktop's opener.
class OuvertureDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    // The call hands back the opener it replaces. TearDown must reinstall it, since this lambda
    // points into the fixture, which dies after the test.
    FPrecedent = DefinirOuvreurDocument([this](const String& ADocument) {
      FOuverts.push_back(ADocument);
      return FAccepter;
    });
  }
  void TearDown() override { DefinirOuvreurDocument(std::move(FPrecedent)); }

  std::vector<String> FOuverts;
  bool FAccepter = true;
  TOuvreurDocument FPrecedent;
};

TEST_F(OuvertureDocument, UrlsOpenOnlyAsWebOrMailLinks) {
  OuvrirURL(u"https://example.org/a b");
  OuvrirURL(u"www.example.org");
  OuvrirURL(u"MAILTO:secretariat@example.org");
  EXPECT_EQ(FOuverts, (std::vector<String>{u"https://example.org/a b", u"http://www.example.org",
                                           u"MAILTO:secretariat@example.org"}));
  FOuverts.clear();
  for (const char16_t* refuse : {u"file:///etc/passwd", u"javascript:alert(1)", u"", u"  \t ", u"smb://serveur/partage",
                                 u"data:text/html,x"}) {
    OuvrirURL(refuse);
  }
  EXPECT_TRUE(FOuverts.empty());
  // A scheme-less text never names a local file: it is a web address.
  OuvrirURL(u"/etc/passwd");
  EXPECT_EQ(FOuverts, (std::vector<String>{u"http:///etc/passwd"}));
  // A link the opener refuses is not tried again with "http://".
  FOuverts.clear();
  FAccepter = false;
  OuvrirURL(u"https://example.org");
  EXPECT_EQ(FOuverts, (std::vector<String>{u"https://example.org"}));
}

TEST_F(OuvertureDocument, DocumentsAreExistingLocalFilesOrLinks) {
  const std::filesystem::path fichier =
      std::filesystem::temp_directory_path() / ("ouverture-" + std::to_string(std::random_device{}()) + ".txt");
  // The temporary stream closes at the end of the statement, so the file exists before the first
  // call.
  std::ofstream(fichier) << "x";
  const String chemin = Utf8VersString(fichier.string());

  EXPECT_TRUE(OuvrirDocument(chemin));
  EXPECT_TRUE(OuvrirDocument(chemin, u"open"));
  EXPECT_FALSE(OuvrirDocument(chemin, u"print"));  // the desktop's opener has no other operation
  EXPECT_TRUE(OuvrirDocument(u"http://example.org"));
  EXPECT_FALSE(OuvrirDocument(u"/nonexistent/file.pdf"));
  EXPECT_FALSE(OuvrirDocument(u"relatif.txt"));
  EXPECT_FALSE(OuvrirDocument(u"file://" + chemin));
  EXPECT_FALSE(OuvrirDocument(u"-h"));
  EXPECT_FALSE(OuvrirDocument(u""));
  // Three records for three accepted calls: the refused ones never got as far as the opener.
  EXPECT_EQ(FOuverts, (std::vector<String>{chemin, chemin, u"http://example.org"}));
  FAccepter = false;
  // Here the opener itself declines, and its answer becomes the result.
  EXPECT_FALSE(OuvrirDocument(chemin));
  std::filesystem::remove(fichier);
}

}  // namespace
}  // namespace ql::test_OuvertureDocument
