// The response codings, chosen by the compressor manager from a client's
// Accept-Encoding as the controller registers them (gzip, then deflate), and
// their bytes read back by the outside tools: gzip for the gzip coding,
// python3's zlib with raw window bits for the deflate one.
#include "tests/commun/ContenuFichier.h"
#include "web/http/CompresseurHttp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/utilitaires/CompressionOctets.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/framework/archives/OutilsZipTest.h"
#include "tests/web/http/EchangeConnexionHttpDeTest.h"
#include "web/http/GestionnaireCompresseursHttp.h"

namespace ql::test_CompresseurHttp {
namespace {

// About 20 KiB of a page, compressible as pages are.
std::vector<uint8_t> PageHtml() {
  std::string texte = "<!DOCTYPE html><html><head><title>Planning</title></head><body><table>";
  for (int i = 0; texte.size() < 20 * 1024; ++i)
    texte += "<tr><td class=\"cours\">Cours " + std::to_string(i) + "</td><td>Salle " + std::to_string(i * 7 % 97) +
             "</td></tr>";
  texte += "</table></body></html>";
  return {texte.begin(), texte.end()};
}

void EcrireOctets(const std::filesystem::path& AChemin, const std::vector<uint8_t>& AOctets) {
  std::ofstream(AChemin, std::ios::binary)
      .write(reinterpret_cast<const char*>(AOctets.data()), static_cast<std::streamsize>(AOctets.size()));
}

std::vector<uint8_t> LireOctets(const std::filesystem::path& AChemin) { return test::OctetsFichier(AChemin); }

// The manager as the controller fills it: gzip first, then deflate.
TGestionnaireCompresseursHttp Gestionnaire(bool AActif) {
  TGestionnaireCompresseursHttp gestionnaire;
  gestionnaire.AjouterCompresseur(Creer<TCompresseurGZip>());
  gestionnaire.AjouterCompresseur(Creer<TCompresseurDeflate>());
  gestionnaire.SetActif(AActif);
  return gestionnaire;
}

struct TReponse {
  bool Accepte = false;
  std::vector<uint8_t> Octets;
  String Format;
  bool Compresse = false;
};

TReponse Coder(const TGestionnaireCompresseursHttp& AGestionnaire, const std::vector<uint8_t>& ACorps,
               StringView AAcceptEncoding) {
  TReponse reponse;
  reponse.Accepte = AGestionnaire.CompresserStream(ACorps, AAcceptEncoding, reponse.Octets, reponse.Format,
                                                   reponse.Compresse);
  return reponse;
}

TEST(CompresseurHttp, TheAcceptedEntriesChooseTheCoding) {
  const std::vector<uint8_t> page = PageHtml();
  struct TCas {
    const char16_t* AcceptEncoding;
    bool Actif;
    bool Accepte;
    const char16_t* Format;  // empty: sent as it is
  };
  const TCas cas[] = {
      // The order of the entries decides, not the order of the compressors.
      {u"gzip, deflate", true, true, u"gzip"},
      {u"deflate, gzip", true, true, u"deflate"},
      {u"deflate;q=1, gzip;q=0.5", true, true, u"deflate"},
      {u"GZip", true, true, u"gzip"},
      // A refused gzip leaves the wildcard to deflate.
      {u"gzip;q=0, *", true, true, u"deflate"},
      // The wildcard alone goes to the first compressor, named by its coding.
      {u"*", true, true, u"gzip"},
      {u"identity", true, true, u""},
      {u"identity, gzip;q=0.5", true, true, u""},
      // No header, or only unknown codings: the identity is implied.
      {u"", true, true, u""},
      {u"br", true, true, u""},
      // Every coding refused, the wildcard still stands for the identity.
      {u"gzip;q=0, deflate;q=0, *", true, true, u""},
      // Nothing acceptable: the answer is refused.
      {u"br, identity;q=0", true, false, u""},
      {u"gzip;q=0, deflate;q=0, *, identity;q=0", true, false, u""},
      {u"*;q=0", true, false, u""},
      // The manager off: no coding applies, the identity still answers.
      {u"gzip", false, true, u""},
      {u"*", false, true, u""},
      {u"gzip, identity;q=0", false, false, u""},
      {u"*, identity;q=0", false, false, u""},
  };
  for (const TCas& c : cas) {
    const std::string nom = StringVersUtf8(c.AcceptEncoding) + (c.Actif ? "" : " (off)");
    const TReponse reponse = Coder(Gestionnaire(c.Actif), page, c.AcceptEncoding);
    EXPECT_EQ(reponse.Accepte, c.Accepte) << nom;
    EXPECT_EQ(reponse.Format, String(c.Format)) << nom;
    EXPECT_EQ(reponse.Compresse, !reponse.Format.empty()) << nom;
    if (!reponse.Accepte) {
      EXPECT_TRUE(reponse.Octets.empty()) << nom;
    } else if (!reponse.Compresse) {
      EXPECT_EQ(reponse.Octets, page) << nom;
    } else {
      EXPECT_LT(reponse.Octets.size(), page.size() / 4) << nom;
      std::vector<uint8_t> lu = reponse.Octets;
      DecompresserOctets(lu, reponse.Format == u"gzip" ? fcoGZip : fcoDeflateBrut);
      EXPECT_EQ(lu, page) << nom;
    }
  }
}

// An empty body is sent as it is, whatever the client accepts, even when it
// accepts nothing.
TEST(CompresseurHttp, AnEmptyBodyIsNeverCompressed) {
  for (const char16_t* acceptEncoding : {u"gzip", u"deflate", u"*", u"br, identity;q=0"}) {
    const TReponse reponse = Coder(Gestionnaire(true), {}, acceptEncoding);
    EXPECT_TRUE(reponse.Accepte) << StringVersUtf8(acceptEncoding);
    EXPECT_FALSE(reponse.Compresse) << StringVersUtf8(acceptEncoding);
    EXPECT_TRUE(reponse.Format.empty()) << StringVersUtf8(acceptEncoding);
    EXPECT_TRUE(reponse.Octets.empty()) << StringVersUtf8(acceptEncoding);
  }
}

TEST(CompresseurHttp, EachCodingHandlesItsNameAndTheWildcard) {
  const IPtr<ICompresseurHttp> gzip = Creer<TCompresseurGZip>();
  const IPtr<ICompresseurHttp> deflate = Creer<TCompresseurDeflate>();
  EXPECT_EQ(gzip->GetNomFormat(), u"gzip");
  EXPECT_EQ(deflate->GetNomFormat(), u"deflate");
  for (const char16_t* format : {u"gzip", u"GZIP", u"*"}) EXPECT_TRUE(gzip->GereFormat(format));
  for (const char16_t* format : {u"deflate", u"Deflate", u"*"}) EXPECT_TRUE(deflate->GereFormat(format));
  for (const char16_t* format : {u"deflate", u"x-gzip", u"gzip ", u"identity", u"", u"**"})
    EXPECT_FALSE(gzip->GereFormat(format)) << StringVersUtf8(format);
  EXPECT_FALSE(deflate->GereFormat(u"gzip"));

  // The wildcard is answered only by a coding the client did not name, even
  // refused; other names and the wildcard itself do not count.
  TListeFormatsCompressionHttp formats;
  formats.Ajouter(TFormatCompressionHttp::Create(u"*", 1));
  formats.Ajouter(TFormatCompressionHttp::Create(u"br", 1));
  EXPECT_TRUE(gzip->PeutRepondreJoker(formats));
  formats.Ajouter(TFormatCompressionHttp::Create(u"GZIP", 0));
  EXPECT_FALSE(gzip->PeutRepondreJoker(formats));
  EXPECT_TRUE(deflate->PeutRepondreJoker(formats));
}

// The gzip coding is read by gzip itself; the deflate coding is raw DEFLATE,
// read by python3's zlib with window bits -15 and refused as a zlib stream.
TEST(CompresseurHttp, TheOutsideToolsReadTheCodedBodies) {
  const std::vector<uint8_t> page = PageHtml();
  TDossierTemporaireTest dossier;

  const TReponse gzip = Coder(Gestionnaire(true), page, u"gzip, deflate");
  ASSERT_EQ(gzip.Format, u"gzip");
  EcrireOctets(dossier.Chemin() / "page.gz", gzip.Octets);
  const TSortieCommandeZip gunzip =
      ExecuterCommandeZip({"sh", "-c", "gzip -dc \"$1\" > \"$1.out\"", "sh", (dossier.Chemin() / "page.gz").string()});
  EXPECT_EQ(gunzip.Statut, 0);
  EXPECT_EQ(LireOctets(dossier.Chemin() / "page.gz.out"), page);

  const TReponse deflate = Coder(Gestionnaire(true), page, u"deflate;q=1, gzip;q=0.5");
  ASSERT_EQ(deflate.Format, u"deflate");
  EcrireOctets(dossier.Chemin() / "page.deflate", deflate.Octets);
  const TSortieCommandeZip python = ExecuterPythonZip(
      "import sys, zlib\n"
      "d = open(sys.argv[1], 'rb').read()\n"
      "open(sys.argv[2], 'wb').write(zlib.decompress(d, -15))\n"
      "try:\n"
      "    zlib.decompress(d)\n"
      "    print('en-tete zlib')\n"
      "except zlib.error:\n"
      "    print('brut')\n",
      {(dossier.Chemin() / "page.deflate").string(), (dossier.Chemin() / "page.deflate.out").string()});
  EXPECT_EQ(python.Statut, 0);
  EXPECT_EQ(python.Lignes, std::vector<std::string>{"brut"});
  EXPECT_EQ(LireOctets(dossier.Chemin() / "page.deflate.out"), page);
}

// 3 MiB of text with some repetition, as a large generated script has.
std::vector<uint8_t> GrosCorps() {
  std::vector<uint8_t> corps;
  corps.reserve(3u << 20);
  uint32_t graine = 12345;
  while (corps.size() < (3u << 20)) {
    graine = graine * 1103515245u + 12345u;
    const std::string ligne = "var v" + std::to_string(graine % 5000) + " = f(" + std::to_string(graine >> 16) + ");\n";
    corps.insert(corps.end(), ligne.begin(), ligne.end());
  }
  corps.resize(3u << 20);
  return corps;
}

// A body larger than the copy blocks goes whole: unchanged when no coding
// applies, and coded in one piece that Python's gzip and zlib modules read
// back.
TEST(CompresseurHttp, ALargeBodyIsCopiedOrCodedWhole) {
  const std::vector<uint8_t> corps = GrosCorps();
  for (const auto& [acceptEncoding, actif] : {std::pair{u"br", true}, std::pair{u"gzip", false}}) {
    const TReponse reponse = Coder(Gestionnaire(actif), corps, acceptEncoding);
    EXPECT_TRUE(reponse.Accepte);
    EXPECT_FALSE(reponse.Compresse);
    EXPECT_TRUE(reponse.Octets == corps) << StringVersUtf8(acceptEncoding);
  }
  TDossierTemporaireTest dossier;
  EcrireOctets(dossier.Chemin() / "corps", corps);
  const struct {
    const char16_t* AcceptEncoding;
    const char* Lecture;
  } cas[] = {
      {u"gzip", "gzip.decompress(d)"},
      {u"deflate", "zlib.decompress(d, -15)"},
      {u"*", "gzip.decompress(d)"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.AcceptEncoding));
    const TReponse reponse = Coder(Gestionnaire(true), corps, c.AcceptEncoding);
    ASSERT_TRUE(reponse.Compresse);
    EXPECT_LT(reponse.Octets.size(), corps.size() / 2);
    EcrireOctets(dossier.Chemin() / "code", reponse.Octets);
    const TSortieCommandeZip python = ExecuterPythonZip(
        std::string("import sys, gzip, zlib\n"
                    "d = open(sys.argv[1], 'rb').read()\n"
                    "print('egal' if ") +
            c.Lecture + " == open(sys.argv[2], 'rb').read() else 'different')\n",
        {(dossier.Chemin() / "code").string(), (dossier.Chemin() / "corps").string()});
    EXPECT_EQ(python.Statut, 0);
    EXPECT_EQ(python.Lignes, std::vector<std::string>{"egal"});
  }
}

// The manager reads the client's codings from the exchange's request.
TEST(CompresseurHttp, TheExchangeGivesTheAcceptedCodings) {
  const std::vector<uint8_t> page = PageHtml();
  const struct {
    std::vector<std::pair<std::string, std::string>> Entetes;
    bool Accepte;
    const char16_t* Format;
  } cas[] = {
      {{{"Accept-Encoding", "deflate;q=1, gzip;q=0.5"}}, true, u"deflate"},
      {{}, true, u""},
      {{{"Accept-Encoding", "br"}}, true, u""},
      {{{"Accept-Encoding", "br, identity;q=0"}}, false, u""},
  };
  for (const auto& c : cas) {
    const IPtr<TEchangeConnexionHttp> echange = test::EchangeDeTest({.Entetes = c.Entetes});
    TReponse reponse;
    reponse.Accepte =
        Gestionnaire(true).CompresserStream(page, *echange, reponse.Octets, reponse.Format, reponse.Compresse);
    EXPECT_EQ(reponse.Accepte, c.Accepte);
    EXPECT_EQ(reponse.Format, c.Format);
  }
}

// Counts its codings; its form is the bytes reversed.
class TCompresseurCompteDeTest final : public TImplemente<TObjetInterfacable, ICompresseurHttp> {
 public:
  TCompresseurCompteDeTest() : TImplemente(true) {}
  bool GereFormat(StringView AFormat) override { return AFormat == u"compte"; }
  bool PeutRepondreJoker(const TListeFormatsCompressionHttp&) override { return false; }
  void Compresser(std::vector<uint8_t>& AOctets) override {
    ++Codages;
    std::reverse(AOctets.begin(), AOctets.end());
  }
  String GetNomFormat() override { return u"compte"; }
  int Codages = 0;
};

TEST(CompresseurHttp, TheSameBodyIsCodedOnceWhileItsFormIsKept) {
  TGestionnaireCompresseursHttp gestionnaire = Gestionnaire(true);
  const IPtr<TCompresseurCompteDeTest> compte = Creer<TCompresseurCompteDeTest>();
  gestionnaire.AjouterCompresseur(compte);
  const std::vector<uint8_t> page = PageHtml();
  std::vector<uint8_t> inverse(page.rbegin(), page.rend());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Coder(gestionnaire, page, u"compte").Octets, inverse);
  EXPECT_EQ(compte->Codages, 1);
  // The same bytes under another coding, and other bytes, are coded.
  const TReponse gzip = Coder(gestionnaire, page, u"gzip");
  EXPECT_EQ(gzip.Format, u"gzip");
  std::vector<uint8_t> lu = gzip.Octets;
  DecompresserOctets(lu, fcoGZip);
  EXPECT_EQ(lu, page);
  std::vector<uint8_t> autre = page;
  autre.back() = '!';
  EXPECT_EQ(Coder(gestionnaire, autre, u"compte").Octets, std::vector<uint8_t>(autre.rbegin(), autre.rend()));
  EXPECT_EQ(compte->Codages, 2);
  // Past the kept forms the oldest is coded again; a body past the bound
  // is coded each time.
  for (int i = 0; i < static_cast<int>(kFormesCodeesGardeesHttp); ++i) {
    std::vector<uint8_t> encore = page;
    encore[0] = static_cast<uint8_t>('a' + i);
    static_cast<void>(Coder(gestionnaire, encore, u"compte"));
  }
  EXPECT_EQ(Coder(gestionnaire, page, u"compte").Octets, inverse);
  EXPECT_EQ(compte->Codages, 3 + static_cast<int>(kFormesCodeesGardeesHttp));
  const std::vector<uint8_t> grand(kTailleMaxFormeCodeeGardeeHttp + 1, 'x');
  for (int i = 0; i < 2; ++i) static_cast<void>(Coder(gestionnaire, grand, u"compte"));
  EXPECT_EQ(compte->Codages, 5 + static_cast<int>(kFormesCodeesGardeesHttp));
}

}  // namespace
}  // namespace ql::test_CompresseurHttp
