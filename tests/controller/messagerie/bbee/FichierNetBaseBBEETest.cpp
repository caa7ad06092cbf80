/*
 * Tests the file form of the base: a whole write, commands journalled behind it, reopening,
 * refusal of newer data versions, reading of older ones, repair of broken references and
 * publication after opening. TBaseFichierBBEE ties an instantiator, a net base and its file
 * together; a test calls Creer for a new file or Ouvrir for an existing one, and both go through
 * Charger, which makes the services and turns journalling on. RemplirBBEE then adds records
 * through those services. A writing base must be destroyed before the same path is opened again,
 * hence the inner scopes in the tests.
 */
#include "controller/messagerie/bbee/InstanciateurBaseBBEE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "controller/messagerie/bbee/GestionJetonsLoginBBEE.h"
#include "controller/messagerie/bbee/GestionUtilisateurConnecteBBEE.h"
#include "controller/messagerie/bbee/I_ServicesBEE.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "framework/base/Exception.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/FixtureDoree.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_FichierNetBaseBBEE {
namespace {

// Drops what it receives: the tests here look at files and records, but the base still gets a
// journal among its extensions.
class TJournalBEEMuet : public TImplemente<TObjetInterfacable, IJournalisationBEE> {
 public:
  TJournalBEEMuet() : TImplemente(true) {}
  void Ecrire(StringView) override {}
  void EcrireFormat(TPatternExecution, std::initializer_list<TVarRec>) override {}
};

std::vector<uint8_t> LireOctets(const std::filesystem::path& AChemin) {
  // Binary mode and stream-buffer iterators give the bytes unchanged, with no skipping of white
  // space. A file that cannot be opened yields an empty vector, which the size assertions of the
  // layout test would catch.
  std::ifstream flux(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
}
void EcrireOctets(const std::filesystem::path& AChemin, const std::vector<uint8_t>& AOctets) {
  // Truncation makes the new bytes replace the old content entirely, and the stream closes on
  // return, so the file can be opened straight afterwards.
  std::ofstream flux(AChemin, std::ios::binary | std::ios::trunc);
  flux.write(reinterpret_cast<const char*>(AOctets.data()), static_cast<std::streamsize>(AOctets.size()));
}

// A value obfuscated with a fixed salt, so that a written file does not vary.
template <class TValeur>
TValeur Fixe(StringView ATexte, uint8_t ASel, TCompareOptions AMode) {
  TValeur valeur;
  const std::string utf8 = StringVersUtf8(ATexte);
  valeur.ValeurOffusquee = OffusquerOctetsAvecSel(std::span(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()),
                                                  {ASel, 1, 2, 3});
  valeur.ModeComparaison = AMode;
  return valeur;
}
TypeLoginOffusque Login(StringView ATexte, uint8_t ASel) {
  return Fixe<TypeLoginOffusque>(ATexte, ASel, TCompareOptions{coIgnoreCase});
}
TypeMotDePasseOffusque MotDePasse(StringView ATexte, uint8_t ASel) {
  // The empty option set leaves out the case-insensitive flag used for logins.
  return Fixe<TypeMotDePasseOffusque>(ATexte, ASel, TCompareOptions{});
}

// A sent-mail base made by its instantiator on the file "emails.bee" of a
// folder, with its record services.
struct TBaseFichierBBEE {
  explicit TBaseFichierBBEE(const std::filesystem::path& AChemin) : Nom(Utf8VersString(AChemin.string())) {
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    Instanciateur->InstancierBase(0, base, netBase);
    // InstancierBase hands back the general type; the cast relies on this instantiator producing a
    // TNetBaseBBEE. Base, taken from it next, is a borrowed pointer.
    NetBase = IPtr<TNetBaseBBEE>(static_cast<TNetBaseBBEE*>(netBase.Get()));
    Base = NetBase->GetBaseBBEE();
    // The ql:: qualifier is required: inside this struct the plain name Creer finds the member
    // function below, not the factory.
    Base->GetDictionnaireExtensions().AjouterExtension(IJournalisationBEE::IID, ql::Creer<TJournalBEEMuet>());
    Fichier = IPtr<TFichierNetBaseBBEE>(dynamic_cast<TFichierNetBaseBBEE*>(NetBase->GetFichier().Get()));
    // This only gives the file its name. Creer or Ouvrir must follow before there is any content
    // to work with.
    LeverSiErreur(Fichier->SetNomFichier(Nom, true));
  }
  ~TBaseFichierBBEE() {
    // Charger may have published this base through the instantiator, so the publication is
    // withdrawn first, then the services are emptied, all while the base still exists.
    Instanciateur->PublierBase(nullptr, false);
    NetBase->GetInterlocuteur()->GetServices()->Vider();
    NetBase->SetTransactionCourante(nullptr);
  }
  static void LeverSiErreur(const IPtr<IResultat>& AResultat) {
    // A null result counts as success, and so does a result that carries messages without being an
    // error.
    if (AResultat && AResultat->EstErreur()) throw Exception(AResultat->GetTexte());
  }
  // The base loaded: its services made, journalling on.
  void Charger() {
    // The services come first, then the loaded state, then the writer, and the switch last. From
    // that point on, changes made through the base are journalled to the file.
    Instanciateur->CompleterBase(*NetBase);
    NetBase->InclureEtat(kEtatNetBaseChargee);
    NetBase->SetEcrivainDirect(NetBase->CreerEcrivainCommandesFichier(), Notifiant);
    NetBase->SetEcritureCommandesActive(true);
  }
  void Creer() {
    NetBase->SetVersionDonnees(VersionCouranteBaseBBEE(), false);
    // A fixed identifier, like the fixed salts, keeps the written bytes comparable with the stored
    // fixture.
    NetBase->SetIdentifiant(u"{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}");
    // The base is still empty when it is written whole here, so records added after Creer reach
    // the file as commands and not as part of this write.
    LeverSiErreur(Fichier->CreerFichier(GOF_LectureEcriture));
    LeverSiErreur(Fichier->EcrireBase(nullptr, 0, 0, 0, false));
    Charger();
  }
  IPtr<IResultat> Ouvrir() {
    // The result is returned and not thrown, and Charger runs even when it reports errors, so a
    // test can still examine what was read. An exception from the read skips Charger.
    IPtr<IResultat> resultat = LireBaseDepuisFichiers(*NetBase, *Fichier, Nom, {}, false);
    Charger();
    return resultat;
  }

  String Nom;
  // Declared ahead of NetBase and Fichier, so that it is there when the constructor body uses it
  // and is released after them.
  IPtr<TInstanciateurBaseBBEE> Instanciateur = ql::Creer<TInstanciateurBaseBBEE>(nullptr, 8196, nullptr);
  IPtr<tests::TNotifiantTrans> Notifiant = ql::Creer<tests::TNotifiantTrans>();
  IPtr<TNetBaseBBEE> NetBase;
  TBaseXiBBEE* Base = nullptr;
  IPtr<TFichierNetBaseBBEE> Fichier;
};

// One record in each table, with fixed salts.
void RemplirBBEE(TBaseXiBBEE& ABase) {
  uint32_t expediteur = 0, cle = 0, email = 0, destinataire = 0, question = 0;
  // Parents come before children: the sender's number is needed by the key, the mail and the
  // question, and the mail's number by the recipient.
  GetServiceBBEE<IServiceExpediteur>(ABase)->Creer(Login(u"jean@exemple.fr", 1), true, expediteur);
  GetServiceBBEE<IServiceCleChiffrement>(ABase)->Creer(expediteur, MotDePasse(u"AB12", 2), MotDePasse(u"CD34", 3),
                                                      cle);
  GetServiceBBEE<IServiceEmail>(ABase)->Creer(expediteur, u"<m1@exemple.fr>", u"Bonjour", 45000.5, u"Jean", true,
                                             email);
  // The service took the subject as plain text, so its salt was not chosen here. The record is
  // read, given a subject with a fixed salt and written back through ModifierArticle.
  TypeEmail lu = ABase.Emails().GetArticle(email);
  lu.Sujet = Login(u"Bonjour", 4);
  ABase.Emails().ModifierArticle(email, lu);
  GetServiceBBEE<IServiceDestinataire>(ABase)->Creer(email, u"marie@exemple.fr", u"Marie", gdeEnCopieCachee,
                                                    destinataire);
  // The address gets a fixed salt in the same way. The status is changed too, so that reading back
  // sdOuvert shows that a modification, and not just a creation, survived.
  TypeDestinataire d = ABase.Destinataires().GetArticle(destinataire);
  d.AdresseDestinataire = Login(u"marie@exemple.fr", 5);
  d.Statut = sdOuvert;
  ABase.Destinataires().ModifierArticle(destinataire, d);
  GetServiceBBEE<IServiceQuestionSecrete>(ABase)->Creer(expediteur, Login(u"Ville ?", 6), Login(u"dupont", 7),
                                                       question);
}

TEST(FichierNetBaseBBEE, AWrittenBaseAndItsJournalReadBack) {
  TDossierTemporaireTest dossier;
  const std::filesystem::path chemin = dossier.Chemin() / "emails.bee";
  {
    TBaseFichierBBEE ecrite(chemin);
    ecrite.Creer();
    RemplirBBEE(*ecrite.Base);  // journalled after the whole write
  }
  TBaseFichierBBEE lue(chemin);
  const IPtr<IResultat> resultat = lue.Ouvrir();
  // The result may be null; the streamed text is evaluated only when the assertion fails, and then
  // the result is known to exist.
  ASSERT_FALSE(resultat && resultat->EstErreur()) << StringVersUtf8(resultat->GetTexte());
  TBaseXiBBEE& base = *lue.Base;
  // The address is searched in another case than it was written in, so this checks the comparison
  // mode as well as the record. The recipient search below does the same.
  const uint32_t expediteur = base.Expediteurs().ChercherNumeroParAdresse(TypeLoginOffusque(u"JEAN@exemple.fr"));
  ASSERT_NE(expediteur, 0u);
  EXPECT_TRUE(base.Expediteurs().GetArticle(expediteur).EstPartagee);
  EXPECT_NE(base.ClesChiffrement().ChercherNumero(expediteur, TypeMotDePasseOffusque(u"AB12")), 0u);
  const uint32_t email = base.Emails().ChercherNumeroParMessageId(u"<m1@exemple.fr>");
  ASSERT_NE(email, 0u);
  const TypeEmail lu = base.Emails().GetArticle(email);
  // Record numbers are looked up again in the reopened base and compared with each other, never
  // with the numbers of the writing base.
  EXPECT_EQ(lu.NumeroExpediteur, expediteur);
  EXPECT_TRUE(lu.EstCompresse);
  EXPECT_TRUE(lu.AUnePieceJointe);
  EXPECT_EQ(lu.Date, 45000.5);
  const uint32_t destinataire = base.Destinataires().ChercherNumero(email, TypeLoginOffusque(u"Marie@Exemple.fr"));
  ASSERT_NE(destinataire, 0u);
  EXPECT_EQ(base.Destinataires().GetArticle(destinataire).Statut, sdOuvert);
  EXPECT_EQ(base.Destinataires().GetArticle(destinataire).GenreDestinataire, gdeEnCopieCachee);
  EXPECT_EQ(base.QuestionsSecretes().NumerosParExpediteur(expediteur).size(), 1u);
}

// The whole write of a filled base, its layout pinned; a newer stamp
// refused.
TEST(FichierNetBaseBBEE, TheFileLayoutIsPinnedAndANewerVersionIsRefused) {
  TDossierTemporaireTest dossier;
  const std::filesystem::path chemin = dossier.Chemin() / "emails.bee";
  {
    TBaseFichierBBEE ecrite(chemin);
    ecrite.Creer();
    RemplirBBEE(*ecrite.Base);
    // With commands off, the file is created again and the filled base written in one go, so the
    // records lie in the tables of the whole write and not in commands behind an empty one.
    ecrite.NetBase->SetEcritureCommandesActive(false);
    TBaseFichierBBEE::LeverSiErreur(ecrite.Fichier->CreerFichier(GOF_LectureEcriture));
    TBaseFichierBBEE::LeverSiErreur(ecrite.Fichier->EcrireBase(nullptr, 0, 0, 0, false));
  }
  std::vector<uint8_t> octets = LireOctets(chemin);
  // The header's secret block (after the 48-byte base header and the
  // 16-byte marker, behind its length) is drawn at each write: zeroed.
  constexpr size_t kPositionBlocSecret = 0x24 + 48 + 16;
  // The block's length sits at 0x24 + 48 + 16 = 100 and takes four bytes, so the drawn content
  // starts at 104.
  ASSERT_GT(octets.size(), kPositionBlocSecret + 4);
  uint32_t tailleBloc = 0;
  std::memcpy(&tailleBloc, octets.data() + kPositionBlocSecret, sizeof tailleBloc);
  // The length comes from the file itself, so it is checked against the file's size before the
  // fill below uses it.
  ASSERT_LE(kPositionBlocSecret + 4 + tailleBloc, octets.size());
  // The zeroing is done on a copy because the untouched bytes are written back further down as a
  // file to open.
  std::vector<uint8_t> stable = octets;
  std::fill_n(stable.begin() + kPositionBlocSecret + 4, tailleBloc, uint8_t{0});
  test::ComparerFixtureDoree("base_bbee/emails_1020.bee", stable);

  // The data version: four numbers after the signature, the header's
  // version, the writer and the count.
  constexpr size_t kPositionVersion = 2 + 1 + 1 + 12 + 4;
  // The stamp starts at 2 + 1 + 1 + 12 + 4 = 20 and its four 32-bit numbers cover bytes 20 to 35.
  // Nothing else in the file is altered, so the refusal can come only from the version.
  ASSERT_GT(octets.size(), kPositionVersion + 16);
  const std::array<uint32_t, 4> plusRecente = {1, 1, 0, 0};
  std::memcpy(octets.data() + kPositionVersion, plusRecente.data(), sizeof plusRecente);
  EcrireOctets(chemin, octets);
  TBaseFichierBBEE lue(chemin);
  IPtr<IResultat> resultat;
  String message;
  // The refusal may arrive as an exception or as an error result whose explanation lies in a
  // sub-result; both ways end in the same message variable.
  try {
    resultat = lue.Ouvrir();
  } catch (const Exception& e) {
    message = e.Message();
  }
  if (resultat && resultat->EstErreur()) {
    message = resultat->GetTexte();
    for (const IPtr<IResultat>& sous : resultat->GetTousLesSousResultats()) message += u"\n" + sous->GetTexte();
  }
  EXPECT_NE(message.find(u"La base que vous souhaitez ouvrir a été enregistrée avec une version supérieure"),
            String::npos)
      << StringVersUtf8(message);
  // A refused file must leave no record behind in the base.
  EXPECT_TRUE(lue.Base->EstVide());
}

TEST(FichierNetBaseBBEE, CommandsSurviveOnlyTheAllowedConversions) {
  struct TCas {
    TypeVersion Donnees, Courante;
    bool Lisibles;
  };
  const auto v = [](std::initializer_list<uint32_t> ANumeros) { return TypeVersion::Create(ANumeros); };
  const TCas cas[] = {
      {v({1, 0, 0, 0}), v({1, 0, 1, 0}), true},  {v({1, 0, 0, 0}), v({1, 0, 2, 0}), true},
      {v({1, 0, 1, 0}), v({1, 0, 2, 0}), true},  {v({1, 0, 1, 0}), v({1, 0, 1, 0}), false},
      {v({1, 0, 2, 0}), v({1, 0, 2, 0}), false}, {v({0, 9, 0, 0}), v({1, 0, 2, 0}), false},
      {v({1, 0, 0, 0}), v({1, 1, 0, 0}), false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Donnees.EnChaine() + u" -> " + c.Courante.EnChaine()));
    EXPECT_EQ(TNetBaseBBEE::CommandesLisiblesApresConversion(c.Donnees, c.Courante), c.Lisibles);
  }
}

// Verification deletes what references a missing record, as a load leaves
// it from a file whose stored Ident names no record.
TEST(FichierNetBaseBBEE, VerificationDeletesRecordsWithABrokenReference) {
  TDossierTemporaireTest dossier;
  TBaseFichierBBEE b(dossier.Chemin() / "emails.bee");
  b.Creer();
  RemplirBBEE(*b.Base);
  // The two broken records go straight into their tables, since they must carry parent numbers,
  // 999 and 998, that no record has.
  TypeDestinataire orphelin;
  orphelin.NumeroEmail = 999;
  orphelin.AdresseDestinataire = TypeLoginOffusque(u"x@exemple.fr");
  const uint32_t destinataire = b.Base->Destinataires().AjouterArticle(&orphelin);
  TypeEmail sansExpediteur;
  sansExpediteur.NumeroExpediteur = 998;
  sansExpediteur.MessageId = u"<orphelin@exemple.fr>";
  const uint32_t email = b.Base->Emails().AjouterArticle(&sansExpediteur);
  ASSERT_NE(destinataire, 0u);
  ASSERT_NE(email, 0u);
  const IPtr<TVerificateurBaseBBEE> verificateur = b.Instanciateur->CreerVerificateur(*b.NetBase);
  // Without the correction option, verification only reports: there is a result, and the orphan
  // recipient is still in its table.
  const IPtr<IResultat> constat = verificateur->Verifier(CreerOptionsVerification(kOptionVerificationForcee, {}));
  ASSERT_TRUE(constat);
  EXPECT_TRUE(b.Base->Destinataires().ArticleExiste(destinataire));
  // As the verification at the end of a load runs: before the journal is
  // written to (a broken record has no stored form to journal).
  b.NetBase->SetEcritureCommandesActive(false);
  static_cast<void>(
      verificateur->Verifier(CreerOptionsVerification(kOptionVerificationForcee | kOptionVerificationCorriger, {})));
  EXPECT_FALSE(b.Base->Destinataires().ArticleExiste(destinataire));
  EXPECT_FALSE(b.Base->Emails().ArticleExiste(email));
  // Each of these tables held one sound record and one broken one, so a count of 1 shows that the
  // records from RemplirBBEE were spared.
  EXPECT_EQ(b.Base->Emails().GetNbArticles(), 1);
  EXPECT_EQ(b.Base->Destinataires().GetNbArticles(), 1);
}

// The texts of a result and of all its sub-results, one a line.
String TexteComplet(const IPtr<IResultat>& AResultat) {
  // A null result gives an empty text, so callers need not test for it first.
  if (!AResultat) return {};
  String texte = AResultat->GetTexte();
  for (const IPtr<IResultat>& sous : AResultat->GetTousLesSousResultats()) texte += u"\n" + sous->GetTexte();
  return texte;
}

// The fixture files of the independent writer (tests/fixtures/base_bbee.py),
// each copied into a folder and opened there.
struct TFixtureBBEE {
  explicit TFixtureBBEE(const char* AFixture) {
    // Tests journal onto the file they open, so they work on a copy and the fixture stays as it
    // is.
    std::filesystem::copy_file(DossierFixtures() / "base_bbee" / AFixture, Chemin);
  }
  TDossierTemporaireTest Dossier;
  // Built from Dossier, which must therefore stay declared before it. Both are ready when the
  // constructor body copies the file.
  std::filesystem::path Chemin = Dossier.Chemin() / "emails.bee";
};

// A 2019.0.0.1 file holds data 1.0.0.0: its mails in the older layout, read
// uncompressed; what is journalled onto it reads back; its broken references
// go at verification.
TEST(FichierNetBaseBBEE, AFileStamped2019ReadsAsVersion1000ThroughTheOlderMailLayout) {
  TFixtureBBEE fixture("emails_2019001.bee");
  {
    TBaseFichierBBEE b(fixture.Chemin);
    static_cast<void>(b.Ouvrir());  // the broken references are reported, the records kept
    EXPECT_EQ(TypeVersion::Comparer(b.NetBase->GetVersionFichierLu(), TypeVersion::Create({1, 0, 0, 0})), 0)
        << StringVersUtf8(b.NetBase->GetVersionFichierLu().EnChaine());
    ASSERT_EQ(b.Base->Expediteurs().GetNbArticles(), 2);
    const uint32_t email = b.Base->Emails().ChercherNumeroParMessageId(u"<m2@exemple.fr>");
    ASSERT_NE(email, 0u);
    const TypeEmail lu = b.Base->Emails().GetArticle(email);
    EXPECT_FALSE(lu.EstCompresse);
    EXPECT_EQ(lu.Date, 45001.25);
    EXPECT_TRUE(lu.Sujet.MemeValeurQue(TypeLoginOffusque(u"RELANCE")));
    const uint32_t recipient =
        b.Base->Destinataires().ChercherNumero(email, TypeLoginOffusque(u"marie@exemple.fr"));
    ASSERT_NE(recipient, 0u);
    EXPECT_EQ(b.Base->Destinataires().GetArticle(recipient).Statut, sdBounce);
    EXPECT_EQ(b.Base->Destinataires().GetArticle(recipient).DerniereErreur, u"boîte pleine");
    EXPECT_EQ(b.Base->ClesChiffrement().NumerosParExpediteur(lu.NumeroExpediteur).size(), 2u);

    // Commands are turned off before the repair, since the broken records it deletes could not be
    // journalled.
    b.NetBase->SetEcritureCommandesActive(false);
    const IPtr<TVerificateurBaseBBEE> verificateur = b.Instanciateur->CreerVerificateur(*b.NetBase);
    static_cast<void>(
        verificateur->Verifier(CreerOptionsVerification(kOptionVerificationForcee | kOptionVerificationCorriger, {})));
    EXPECT_EQ(b.Base->Emails().ChercherNumeroParMessageId(u"<orphelin@exemple.fr>"), 0u);
    EXPECT_EQ(b.Base->Emails().GetNbArticles(), 2);
    EXPECT_EQ(b.Base->Destinataires().GetNbArticles(), 3);
    // A null result means that nothing is left to report: the repair removed all that the
    // verification checks for.
    EXPECT_FALSE(static_cast<bool>(verificateur->Verifier(CreerOptionsVerification(kOptionVerificationForcee, {}))));
  }
  {
    // A clean copy: a change journalled onto the old file is read back.
    TFixtureBBEE propre("emails_2019001.bee");
    {
      // This scope ends the first opening before the file is read again, so the new sender can
      // come only from the file.
      TBaseFichierBBEE b(propre.Chemin);
      static_cast<void>(b.Ouvrir());
      uint32_t numero = 0;
      GetServiceBBEE<IServiceExpediteur>(*b.Base)->Creer(TypeLoginOffusque(u"nouveau@exemple.fr"), false, numero);
    }
    TBaseFichierBBEE relue(propre.Chemin);
    static_cast<void>(relue.Ouvrir());
    EXPECT_NE(relue.Base->Expediteurs().ChercherNumeroParAdresse(TypeLoginOffusque(u"nouveau@exemple.fr")), 0u);
    // The fixture holds 2 senders and the journalled command adds 1. The count of 3 shows that the
    // command was applied once, on top of the old records.
    EXPECT_EQ(relue.Base->Expediteurs().GetNbArticles(), 3);
  }
}

TEST(FichierNetBaseBBEE, AFileOfVersion1010ReadsMailsThroughTheCurrentLayout) {
  TFixtureBBEE fixture("emails_1010.bee");
  TBaseFichierBBEE b(fixture.Chemin);
  // The result is not examined; the assertions below judge the opening by the version read and the
  // records found.
  static_cast<void>(b.Ouvrir());
  EXPECT_EQ(TypeVersion::Comparer(b.NetBase->GetVersionFichierLu(), TypeVersion::Create({1, 0, 1, 0})), 0);
  const uint32_t email = b.Base->Emails().ChercherNumeroParMessageId(u"<m1@exemple.fr>");
  ASSERT_NE(email, 0u);
  EXPECT_TRUE(b.Base->Emails().GetArticle(email).EstCompresse);
  EXPECT_TRUE(b.Base->Emails().GetArticle(email).AUnePieceJointe);
  EXPECT_EQ(b.Base->Destinataires().NumerosParEmail(email).size(), 2u);
  EXPECT_EQ(b.Base->QuestionsSecretes().GetNbArticles(), 1);
}

TEST(FichierNetBaseBBEE, AFileOfVersion1100IsRefusedAsNewer) {
  TFixtureBBEE fixture("emails_1100.bee");
  TBaseFichierBBEE b(fixture.Chemin);
  String message;
  try {
    // TexteComplet is needed because the refusal may be worded in a sub-result; the catch below
    // covers a refusal that is thrown.
    message = TexteComplet(b.Ouvrir());
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_NE(message.find(u"La base que vous souhaitez ouvrir a été enregistrée avec une version supérieure"),
            String::npos)
      << StringVersUtf8(message);
  EXPECT_TRUE(b.Base->EstVide());
}

// The completion after opening: services for every base; annex data and
// publication for the current base only, one base published at a time.
TEST(FichierNetBaseBBEE, CompletionPublishesOnlyOneCurrentBaseWithItsAnnexData) {
  // One instantiator serves the three bases because it is what remembers the published base.
  // Declared first, it is also destroyed after them.
  const IPtr<TInstanciateurBaseBBEE> instanciateur = Creer<TInstanciateurBaseBBEE>(nullptr, 8196, nullptr);
  struct TBaseInstanciee {
    TBaseInstanciee(TInstanciateurBaseBBEE& AInstanciateur, int32_t AGenre) {
      TBaseXi* base = nullptr;
      IPtr<TNetBase> netBase;
      AInstanciateur.InstancierBase(AGenre, base, netBase);
      NetBase = IPtr<TNetBaseBBEE>(static_cast<TNetBaseBBEE*>(netBase.Get()));
      NetBase->GetBaseBBEE()->GetDictionnaireExtensions().AjouterExtension(IJournalisationBEE::IID,
                                                                           Creer<TJournalBEEMuet>());
    }
    ~TBaseInstanciee() {
      // Unlike TBaseFichierBBEE, this destructor does not withdraw the publication, so the test
      // does it itself at its end.
      NetBase->GetInterlocuteur()->GetServices()->Vider();
      NetBase->SetTransactionCourante(nullptr);
    }
    IPtr<IGestionDonneesAnnexes> Annexes() const {
      return NetBase->GetInterlocuteur()->GetGestionDonneesAnnexes();
    }
    IPtr<TNetBaseBBEE> NetBase;
  };
  // Genre 0 marks the bases that completion tries to publish, and genre 1 the one it leaves
  // unpublished. Two bases of genre 0 are needed to provoke the conflict checked at the end.
  TBaseInstanciee courante(*instanciateur, 0);
  TBaseInstanciee anterieure(*instanciateur, 1);
  TBaseInstanciee autre(*instanciateur, 0);
  const IPtr<TGestionJetonsLoginBBEE> jetons = Creer<TGestionJetonsLoginBBEE>(nullptr);
  // The token and connected-user managers go to this base alone, and before CompleterBase, because
  // the services it adds depend on them.
  courante.NetBase->GetBaseBBEE()->GetDictionnaireExtensions().AjouterExtension(IGestionJetonsLoginBBEE::IID, jetons);
  courante.NetBase->GetBaseBBEE()->GetDictionnaireExtensions().AjouterExtension(
      IGestionUtilisateurConnecteBBEE::IID, Creer<TGestionUtilisateurConnecteBBEE>(courante.NetBase->GetBaseBBEE(), jetons));
  // Taken before completion, so the later comparison shows that a base of genre 1 keeps the annex
  // data it had.
  const IPtr<IGestionDonneesAnnexes> avant = anterieure.Annexes();

  instanciateur->CompleterBase(*courante.NetBase);
  EXPECT_EQ(instanciateur->GetBasePubliee(), courante.NetBase.Get());
  EXPECT_TRUE(static_cast<bool>(courante.Annexes()));
  instanciateur->CompleterBase(*anterieure.NetBase);
  EXPECT_EQ(anterieure.Annexes(), avant);
  EXPECT_EQ(instanciateur->GetBasePubliee(), courante.NetBase.Get());
  // Both bases must have the record services, while the last three checks expect b == &courante:
  // true for the current base and false for the earlier one.
  for (TBaseInstanciee* b : {&courante, &anterieure}) {
    IPtr<IInterface> service;
    EXPECT_TRUE(b->NetBase->GetBaseBBEE()->TryGetService(IServiceExpediteur::IID, service));
    EXPECT_TRUE(b->NetBase->GetBaseBBEE()->TryGetService(IServiceQuestionSecrete::IID, service));
    // The authentication service only where tokens can be issued.
    EXPECT_EQ(b->NetBase->GetBaseBBEE()->TryGetService(IServiceAuthentification::IID, service), b == &courante);
    // The outbox and its twin only on the current base, with its connected sender.
    EXPECT_EQ(b->NetBase->GetBaseBBEE()->TryGetService(IServiceGestionBoiteEnvoiEMail::IID, service), b == &courante);
    EXPECT_EQ(b->NetBase->GetBaseBBEE()->TryGetService(IServiceGestionBoiteEnvoiEMailAsync::IID, service),
              b == &courante);
  }
  // The base courante is still published at this point, so completing a second one of genre 0 must
  // raise the resource message about two publications.
  EXPECT_EQ(MessageLeve([&] { instanciateur->CompleterBase(*autre.NetBase); }),
            ChargerChaineRessource(InstanciateurBase_RS_PublicationDeuxBases));
  // Withdrawn while courante is still alive, since the instantiator outlives the bases and would
  // otherwise keep pointing at a destroyed one.
  instanciateur->PublierBase(nullptr, false);
}

}  // namespace
}  // namespace ql::test_FichierNetBaseBBEE
