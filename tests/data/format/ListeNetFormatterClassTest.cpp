/*
 * Checks how a registry of formatter classes picks a class for a file and how it judges a file's
 * header. Files are made in memory by FichierUtilisateurs from a test file object, then handed to
 * a registry either as bytes through VerifierOctets or as a named file on disk. Two registries,
 * one for signature 341 and one for signature 333, show that a registry recognises its own kind
 * and refuses the other. The locked-file case needs a second process, which runs the disabled test
 * near the end and talks to its parent through standard input and a ready signal.
 */
#include "data/format/ListeNetFormatterClass.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "data/format/NetFormatterBaseBBEE.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/fichiers/FichierNetBaseDeTest.h"

namespace ql::test_ListeNetFormatterClass {
namespace {

using TOctets = std::vector<uint8_t>;
using tests::TFichierNetBaseDeTest;

// Must spell the suite and test name of the disabled test below exactly, since the child process
// is started with it. The DISABLED_ prefix keeps an ordinary run from executing that test, which
// would wait on standard input.
constexpr char kRoleVerrou[] = "ListeNetFormatterClassEnfant.DISABLED_TientLeFichierEnExclusivite";

// A kind of base of the test's own (signature 341, product code 5) whose
// formatter refuses, once a header is read, a file written by a product
// other than its own or 0.
class TNetFormatterProduitDeTest : public TNetDatabaseFormatter {
  QL_CLASSE(TNetFormatterProduitDeTest, TNetDatabaseFormatter)

 public:
  using TNetDatabaseFormatter::TNetDatabaseFormatter;

 protected:
  // The exception leaves through LireEntete, before the file object receives the header. A file of
  // product 4 is refused because 4 is neither 5 nor 0; products 5 and 0 pass.
  void ApresLectureEntete() override {
    const uint8_t produit = GetProduitEcrivain();
    if (produit != GetClasse().CodeProduit() && produit != 0)
      throw EExceptionLectureStream(Creer<TErreur>(String(u"produit refusé")));
  }
};
using TClasseNetFormatterProduitDeTest = TClasseNetDatabaseFormatter<TNetFormatterProduitDeTest, 341, 5>;

// ASource is the secret source that the registry gives back from GetSourceSecret; when it is left
// out, null is passed on.
IPtr<IListeNetFormatterClass> RegistreUtilisateurs(IPtr<IInterface> ASource = nullptr) {
  return TListeNetFormatterClass::Creer<TListeNetFormatterClassUnique<TClasseNetFormatterProduitDeTest>>(
      std::move(ASource));
}
IPtr<IListeNetFormatterClass> RegistreBBEE() {
  return TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseBBEE>(nullptr);
}

// A user-base file (signature 341) written from AFichier.
TOctets FichierUtilisateurs(TFichierNetBaseDeTest& AFichier, TDateTime ADateLimite = 0) {
  return tests::EcrireFichierNetDeTest(AFichier, {}, ADateLimite);
}

void EcrireSurDisque(const std::filesystem::path& AChemin, const TOctets& AOctets) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file, so it can be opened again as soon as the function returns. Binary mode keeps newline
  // bytes from being translated.
  std::ofstream(AChemin, std::ios::binary)
      .write(reinterpret_cast<const char*>(AOctets.data()), static_cast<std::streamsize>(AOctets.size()));
}

// A check on the bytes AOctets with the stream's position at 5 (or its end),
// which must be the same afterwards.
int32_t VerifierOctets(IListeNetFormatterClass& ARegistre, const TOctets& AOctets, uint8_t AGenre = 0,
                       TypeResultatVerificationEntete* AResultat = nullptr) {
  TBytesStream flux(AOctets);
  const IPtr<IFormatter> formateur = CreerFormateurBinaire(flux, nullptr);
  // Capped at the size so that the start position lies inside short inputs too: 5 for a full file,
  // 1 for a single byte, 0 for none. Starting away from 0 also shows that the check goes to the
  // header by itself.
  const int64_t position = std::min<int64_t>(5, flux.GetSize());
  flux.SetPosition(position);
  TypeResultatVerificationEntete resultat;
  const int32_t code = ARegistre.VerifierEnteteFormatter(AGenre, *formateur, u".profil", resultat);
  EXPECT_EQ(flux.GetPosition(), position);
  if (AResultat) *AResultat = resultat;
  return code;
}

TEST(ListeNetFormatterClass, EachRegistryWritesAndReadsWithItsOneClass) {
  const IPtr<IInterface> source = Creer<TContexteSerialisation>();
  const IPtr<IListeNetFormatterClass> utilisateurs = RegistreUtilisateurs(source);
  EXPECT_EQ(utilisateurs->GetSourceSecret().Get(), source.Get());
  const TClasseNetFormatter* classe = utilisateurs->GetClasseEcrivain();
  ASSERT_NE(classe, nullptr);
  EXPECT_EQ(classe->MotSignature(), 341);
  EXPECT_EQ(classe->CodeProduit(), 5);
  EXPECT_EQ(classe->Nom(), u"TNetFormatterProduitDeTest");
  EXPECT_EQ(classe->Encodage(), TEncoding::UTF8());
  EXPECT_EQ(classe->ValeurSansNom(), 0);
  EXPECT_TRUE(classe->GereEnteteBase());
  // The registry is a temporary released after this statement, so the lines below rely on the
  // class object staying valid without it.
  const TClasseNetFormatter* bbee = RegistreBBEE()->GetClasseEcrivain();
  EXPECT_EQ(bbee->MotSignature(), 333);
  EXPECT_EQ(bbee->CodeProduit(), 0);

  // The registry's formatter writes and reads the file; the file object's
  // open file takes UTF-8.
  IPtr<TFichierNetBaseDeTest> fichier = Creer<TFichierNetBaseDeTest>();
  const TOctets octets = FichierUtilisateurs(*fichier);
  TBytesStream flux(octets);
  const IPtr<IFormatter> ouvert = CreerFormateurBinaire(flux, nullptr);
  // The registry is given just the file object below, so the open formatter has to be set here
  // first for it to have a header to look at.
  fichier->Ouvert = ouvert.Get();
  EXPECT_EQ(utilisateurs->GetClasseLecteurFichier(*fichier), classe);
  EXPECT_EQ(RegistreBBEE()->GetClasseLecteurFichier(*fichier), nullptr);
  const std::unique_ptr<TNetFormatter> lecteur = classe->CreerSurFichier(*fichier, *ouvert, source);
  EXPECT_EQ(lecteur->GetSourceSecret().Get(), source.Get());
  EXPECT_EQ(lecteur->GetFichier(), fichier.Get());
  // A null result means the header was read with nothing to report; the count then shows that the
  // file object received it once.
  EXPECT_NO_THROW(EXPECT_EQ(lecteur->LireEntete(0), nullptr));
  EXPECT_EQ(fichier->EntetesRecus, 1);
}

TEST(ListeNetFormatterClass, FilesTooShortOrOfAnotherKindAreRecognisedByNoClass) {
  const IPtr<IListeNetFormatterClass> utilisateurs = RegistreUtilisateurs();
  IPtr<TFichierNetBaseDeTest> fichier = Creer<TFichierNetBaseDeTest>();
  const TOctets octets = FichierUtilisateurs(*fichier);
  // 0x55 is the low byte of 341 (0x0155), so the second input is a signature cut in half: a
  // correct first byte must not be enough for a match.
  for (const TOctets& court : {TOctets{}, TOctets{0x55}}) {
    TBytesStream flux(court);
    const IPtr<IFormatter> formateur = CreerFormateurBinaire(flux, nullptr);
    EXPECT_EQ(utilisateurs->GetClasseLecteurFormatter(*formateur, u""), nullptr);
    EXPECT_EQ(VerifierOctets(*utilisateurs, court), kEnteteNetBaseInvalide);
  }
  EXPECT_EQ(VerifierOctets(*RegistreBBEE(), octets), kEnteteNetBaseInvalide);
  TypeResultatVerificationEntete resultat;
  EXPECT_EQ(VerifierOctets(*utilisateurs, octets, 0, &resultat), kEnteteNetBaseValide);
  EXPECT_EQ(resultat.Classe, &TClasseNetFormatterProduitDeTest::Classe());
  EXPECT_EQ(resultat.VersionDonnees, fichier->Version);
  EXPECT_EQ(resultat.CodeProduit, 5);
  EXPECT_TRUE(resultat.GestionSecret);
}

TEST(ListeNetFormatterClass, HeaderCheckCodesAndThePositionIsRestored) {
  const IPtr<IListeNetFormatterClass> utilisateurs = RegistreUtilisateurs();
  IPtr<TFichierNetBaseDeTest> fichier = Creer<TFichierNetBaseDeTest>();

  // A header that reads but holds no usable version.
  fichier->Version = TypeVersion();
  EXPECT_EQ(VerifierOctets(*utilisateurs, FichierUtilisateurs(*fichier)), kEnteteNetBaseInvalide);
  fichier->Version = TypeVersion::Create({0, 4});
  EXPECT_EQ(VerifierOctets(*utilisateurs, FichierUtilisateurs(*fichier)), kEnteteNetBaseInvalide);
  // Back to a usable version, so that the cuts below fail for their missing bytes and not for the
  // version.
  fichier->Version = TypeVersion::Create({3, 1});

  // A damaged header, cut anywhere in it.
  const TOctets octets = FichierUtilisateurs(*fichier);
  // Each number is the count of bytes kept: 2 leaves just the signature, 3 adds the version byte,
  // 10 stops inside the integer that starts at offset 8. The file must be at least 90 bytes long
  // for the iterator arithmetic to be valid.
  for (const size_t coupe : {2u, 3u, 10u, 40u, 90u})
    EXPECT_EQ(VerifierOctets(*utilisateurs, TOctets(octets.begin(), octets.begin() + coupe)), kEnteteNetBaseInvalide)
        << coupe;

  // A client base opened in support context after its access date limit.
  const TOctets perime = FichierUtilisateurs(*fichier, 1.0);
  // The same bytes are checked twice, so the kind argument alone makes the difference: the limit
  // of 1.0 counts in support context and is ignored with kind 0.
  EXPECT_EQ(VerifierOctets(*utilisateurs, perime, kGenreEnteteContexteSAV), kEnteteNetBaseSAVPerimee);
  EXPECT_EQ(VerifierOctets(*utilisateurs, perime, 0), kEnteteNetBaseValide);
}

TEST(ListeNetFormatterClass, AClassMayRefuseAFileOfAnotherProductAfterItsHeader) {
  IPtr<TFichierNetBaseDeTest> fichier = Creer<TFichierNetBaseDeTest>();
  // The signature stays 341, so the class still fits the file; it is the product number that
  // ApresLectureEntete turns down.
  fichier->Produit = 4;
  const TOctets octets = FichierUtilisateurs(*fichier);
  TBytesStream flux(octets);
  const IPtr<IFormatter> ouvert = CreerFormateurBinaire(flux, nullptr);
  const std::unique_ptr<TNetFormatter> lecteur =
      TClasseNetFormatterProduitDeTest::Classe().CreerSurFichier(*fichier, *ouvert, nullptr);
  EXPECT_EQ(MessageLeve<EExceptionLectureStream>([&] { static_cast<void>(lecteur->LireEntete(0)); }),
            u"produit refusé");
  EXPECT_EQ(fichier->EntetesRecus, 0);
}

// Holds the file named on its first input line open exclusively until its
// input ends.
TEST(ListeNetFormatterClassEnfant, DISABLED_TientLeFichierEnExclusivite) {
  std::string chemin;
  std::getline(std::cin, chemin);
  // Opened before PRET is sent, so a parent that has read PRET can count on the lock being held.
  // The second getline then blocks; once it returns, the destructor of fichier closes the file and
  // releases the lock.
  TFileStream fichier(Utf8VersString(chemin), fmOpenReadWrite | fmShareExclusive);
  test::SignalerAuParent("PRET");
  std::string fin;
  std::getline(std::cin, fin);
}

TEST(ListeNetFormatterClass, NamedFilesMissingLockedOrReadable) {
  TDossierTemporaireTest dossier;
  const std::filesystem::path chemin = dossier.Chemin() / "base.profil";
  const String nom = Utf8VersString(chemin.string());
  const IPtr<IListeNetFormatterClass> utilisateurs = RegistreUtilisateurs();
  TypeResultatVerificationEntete resultat;
  // Asked before the file is written: a missing file gives its own code and not an exception.
  EXPECT_EQ(utilisateurs->VerifierEnteteFichier(0, nom, resultat), kEnteteNetBaseAbsent);

  IPtr<TFichierNetBaseDeTest> fichier = Creer<TFichierNetBaseDeTest>();
  EcrireSurDisque(chemin, FichierUtilisateurs(*fichier));
  EXPECT_EQ(utilisateurs->VerifierEnteteFichier(0, nom, resultat), kEnteteNetBaseValide);
  EXPECT_EQ(resultat.VersionDonnees, fichier->Version);

  // The parent waits for PRET before checking, and after closing the child's input it waits for
  // the child's exit before checking again. Without either wait the result would depend on which
  // process runs first.
  auto enfant = test::LancerRoleEnfant(kRoleVerrou);
  enfant->EcrireEntree(chemin.string() + "\n");
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "PRET");
  EXPECT_EQ(utilisateurs->VerifierEnteteFichier(0, nom, resultat), kEnteteNetBaseNonOuvert);
  enfant->FermerEntree();
  EXPECT_EQ(enfant->Attendre(), 0);
  EXPECT_EQ(utilisateurs->VerifierEnteteFichier(0, nom, resultat), kEnteteNetBaseValide);
}

}  // namespace
}  // namespace ql::test_ListeNetFormatterClass
