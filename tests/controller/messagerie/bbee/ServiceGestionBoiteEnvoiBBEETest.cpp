// The outbox services of the sent-mail base, called as a product
// application calls them: over the invocation layer's in-process
// connection, the senders registered through the authentication service,
// the bodies written into a real single-file store.
#include "controller/messagerie/bbee/ServiceGestionBoiteEnvoiBBEE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "controller/messagerie/bbee/GestionDonneesAnnexesBBEE.h"
#include "controller/messagerie/bbee/GestionUtilisateurConnecteBBEE.h"
#include "controller/messagerie/bbee/ServiceAuthentificationBBEE.h"
#include "data/monofichier/MonoFichierTransactionnel.h"
#include "data/utilitaires/CompressionOctets.h"
#include "framework/base/Encodage.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/messagerie/bbee/BaseServicesBBEEDeTest.h"

namespace ql::test_ServiceGestionBoiteEnvoiBBEE {
namespace {

using L = TypeLoginOffusque;
using M = TypeMotDePasseOffusque;

// The refusal tests compare this text whole, as the exception's message and as the start of a log
// line. It answers a caller who has an issued token but may not read or change the mail asked for.
// The next one answers a caller whose token is zero or was not issued.
constexpr char16_t kNonAutorise[] = u"Vous n'êtes pas autorisé à effectuer cette opération";
constexpr char16_t kNonAuthentifie[] = u"L'accès aux e-mails est interdit aux utilisateurs non authentifiés.";

// Every callback the services answer through, noting what it is told.
class TRappelsNotes
    : public TImplemente<TObjetInterfacable, ICallbackMinimaleServiceBEE, ICallbackAjoutAdresse,
                         ICallbackReinitialisationCompte, ICallbackReceptionListeEmails, ICallbackReceptionInfoEmails,
                         ICallbackReceptionContenuCourrierEnvoye> {
 public:
  TRappelsNotes() : TImplemente(true) {}
  void SurErreur(const String& AMessage) override { Erreurs.push_back(AMessage); }
  // The end is counted first, then the hook runs inside the callback itself, so a test can look at
  // the base at the very moment the end is told rather than after the call has returned.
  void SurFinTraitement() override {
    ++Fins;
    if (AuFinTraitement) AuFinTraitement();
  }
  void SurAjoutAdresse(TypeJetonLoginBBEE AJeton) override { Jetons.push_back(AJeton); }
  void SurReinitialisationCompte(TypeJetonLoginBBEE AJeton) override { Jetons.push_back(AJeton); }
  // Lists, summaries and contents are replaced by each answer, whereas errors, tokens and the
  // count of ends accumulate. A test that reuses the object must clear whatever it wants to
  // observe afresh.
  void SurReceptionListeEmails(const std::vector<String>& AIdentifiants) override { Liste = AIdentifiants; }
  void SurReceptionInfoEmails(const TableauInfoCourriersEnvoyes& AInfoEmails) override { Infos = AInfoEmails; }
  void SurReceptionContenuCourrierEnvoye(const TypeInfoCourrierEnvoye& AInfo) override { Contenu = AInfo; }

  std::vector<String> Erreurs;
  std::vector<TypeJetonLoginBBEE> Jetons;
  std::vector<String> Liste;
  TableauInfoCourriersEnvoyes Infos;
  TypeInfoCourrierEnvoye Contenu;
  int Fins = 0;
  // Empty unless a test sets it, and then run at each later end of processing. A hook that
  // captures locals by reference must not be called once they are gone.
  std::function<void()> AuFinTraitement;
};

// The base with its store, its connected-user manager, the authentication
// and both outbox services served to a client of kind 0x4.
using TMemoireJeton = test::TMemoireJetonBBEEDeTest;

struct TBancBoiteEnvoi {
  // AAvecJetons: the calls carry the caller's token in the base's annex
  // data, from Memoire, as over a channel; otherwise the token is made
  // current on the connected-user manager directly.
  explicit TBancBoiteEnvoi(bool AAvecJetons = false) {
    // The base is lent the address of Stockage, which stays a member of this bench. The destructor
    // sets the pointer back to null before the members are destroyed.
    Base.NetBase->SetMonoFichier(&Stockage);
    // The object published under the interface's identifier is the very one the tests drive
    // through Connecte, so a SetJeton there changes who is connected for the calls that follow.
    Base.Base->GetDictionnaireExtensions().AjouterExtension(IGestionUtilisateurConnecteBBEE::IID, Connecte);
    // Stays null without tokens. With them, the same object is given to the proxy management
    // service and to the connection, so both work on one set of annex data tied to Connecte.
    IPtr<IGestionDonneesAnnexes> annexes;
    if (AAvecJetons) annexes = Creer<TGestionDonneesAnnexesBBEE>(IPtr<IGestionUtilisateurConnecteBBEE>(Connecte));
    // Among the base's services, where the asynchronous twin finds the
    // outbox, with the proxy management a client loads them through.
    CreerService<TServiceGestionProxies>(Base.Services, annexes);
    CreerService<TServiceAuthentification>(Base.Services, Base.Base);
    // Kept as the concrete service, beside the proxy in Boite: tests use it to call in process,
    // without serialising the arguments, and to look into the queue of pending statuses.
    Service = CreerService<TServiceGestionBoiteEnvoiEMail>(Base.Services, Base.NetBase.Get());
    CreerService<TServiceGestionBoiteEnvoiEMailAsync>(Base.Services, Base.Base);
    Connexion = Creer<TConnexionBoucleLocale>(0x4u, Base.Services, annexes);
    if (AAvecJetons) {
      // Only the caller's side of the connection gets this context. It names Memoire under the key
      // of the token memory, so a test changes the token its calls carry simply by writing
      // Memoire->Jeton.
      IPtr<TContexteSerialisation> contexte = Creer<TContexteSerialisation>();
      contexte->SetInterface(kNomMemorisationJetonLoginBBEEContexte, IPtr<IMemorisationJetonLoginBBEE>(Memoire));
      Connexion->CoteAppelant().SetContexteSerialisation(contexte);
    }
    // The proxies must be loaded into the client's list before the three GetService calls below,
    // which look their interfaces up in that list.
    Connexion->ChargerProxies(Proxies);
    Authentification = Proxies.GetService<IServiceAuthentification>();
    Boite = Proxies.GetService<IServiceGestionBoiteEnvoiEMail>();
    BoiteAsync = Proxies.GetService<IServiceGestionBoiteEnvoiEMailAsync>();
  }
  ~TBancBoiteEnvoi() {
    // The client's references go first, then its proxy list, the connection, the service and the
    // served list, and the store is detached last. Left to the reverse order of declaration,
    // Connexion would be released before Proxies, whose entries were loaded through it.
    Authentification = nullptr;
    Boite = nullptr;
    BoiteAsync = nullptr;
    Proxies.Vider();
    Connexion = nullptr;
    Service = nullptr;
    Base.Services->Vider();
    Base.NetBase->SetMonoFichier(nullptr);
  }

  // Registers the address and makes its token current.
  TypeJetonLoginBBEE Inscrire(StringView AAdresse, StringView ACle = u"Clé") {
    // Earlier tokens are dropped so that exactly one answer can be expected below. The callback
    // has already run when AjouterAdresseAsync returns on this connection, so nothing waits for
    // it. Each call replaces the current sender: after registering A then B, the outbox calls are
    // made as B until SetJeton is called again.
    Rappels->Jetons.clear();
    Authentification->AjouterAdresseAsync(L(AAdresse), M(ACle), L(u"Ville ?"), M(u"Brest"), false, L(u"dupont"),
                                          IPtr<ICallbackAjoutAdresse>(Rappels));
    EXPECT_EQ(Rappels->Jetons.size(), 1u);
    // EXPECT_EQ does not leave the function, and the fatal ASSERT forms cannot be used in one that
    // returns a value. The empty case is therefore handled here: it gives token 0, which the
    // services treat as nobody connected.
    const TypeJetonLoginBBEE jeton = Rappels->Jetons.empty() ? 0 : Rappels->Jetons[0];
    Connecte->SetJeton(jeton);
    return jeton;
  }
  uint32_t NumeroEmail(StringView AMessageId) const {
    // Gives 0 for an identifier the base does not hold, which is how the tests check that a mail
    // was rolled back or renamed away.
    return Base.Base->Emails().ChercherNumeroParMessageId(String(AMessageId));
  }
  // Meant for an identifier the base holds: the number found is passed on without a check for 0.
  // It reads the record directly, so it works whoever is connected.
  TypeEmail Email(StringView AMessageId) const { return Base.Base->Emails().GetArticle(NumeroEmail(AMessageId)); }
  bool CorpsPresent(uint32_t AIdent) {
    // Expects the record's Ident, from which the body's path is built, and not its record number
    // as returned by NumeroEmail. The bytes read are dropped; only the success of the reading
    // counts.
    TBytesSfv octets;
    return Stockage.TryLireValeur(CheminCorpsEmailBBEE(AIdent), octets, false);
  }
  std::vector<TypeStatutDestinataire> Statuts(StringView AMessageId) const {
    // Statuses come in the order in which the base returns the mail's recipient records, and are
    // read straight from the tables, without the sender check the services make.
    std::vector<TypeStatutDestinataire> statuts;
    for (const uint32_t n : Base.Base->Destinataires().NumerosParEmail(NumeroEmail(AMessageId)))
      statuts.push_back(Base.Base->Destinataires().Contenu(n)->Statut);
    return statuts;
  }
  const std::vector<String>& Journal() const { return Base.Journal->Lignes; }

  // The order of declaration matters. Stockage takes its path from Dossier, and Connecte is built
  // from Base, so each must follow what it uses. In the other direction, Base is destroyed before
  // the store, and the store before the temporary directory that holds its file.
  TDossierTemporaireTest Dossier;
  TMonoFichierTransactionnel Stockage{mftAutonome, "", (Dossier.Chemin() / "emails.bee").string(), 0};
  test::TBaseServicesBBEE Base;
  IPtr<TGestionUtilisateurConnecteBBEE> Connecte = Creer<TGestionUtilisateurConnecteBBEE>(Base.Base, Base.Jetons);
  IPtr<TRappelsNotes> Rappels = Creer<TRappelsNotes>();
  IPtr<TMemoireJeton> Memoire = Creer<TMemoireJeton>();
  TListeProxiesServicesInvocables Proxies;  // the client's
  IPtr<TConnexionBoucleLocale> Connexion;
  IPtr<TServiceGestionBoiteEnvoiEMail> Service;
  IPtr<IServiceAuthentification> Authentification;
  IPtr<IServiceGestionBoiteEnvoiEMail> Boite;
  IPtr<IServiceGestionBoiteEnvoiEMailAsync> BoiteAsync;
};

TEST(ServiceGestionBoiteEnvoiBBEE, TheContractsReceivedAreTheRecordedOnes) {
  TBancBoiteEnvoi b;
  test::VerifierDescriptionContrat(*b.Base.Services, IServiceGestionBoiteEnvoiEMail::IID,
                                   "contrats/IServiceGestionBoiteEnvoiEMail.bin", 0x4);
  test::VerifierDescriptionContrat(*b.Base.Services, IServiceGestionBoiteEnvoiEMailAsync::IID,
                                   "contrats/IServiceGestionBoiteEnvoiEMailAsync.bin", 0x4);
}

TEST(ServiceGestionBoiteEnvoiBBEE, TheBodyPathSplitsTheIdentInHexadecimal) {
  // The upper 16 bits form one component and each of the two lower bytes another, in upper case
  // and padded with zeros. So 1 gives 0000/00/01, and every path has the same depth and length.
  EXPECT_EQ(CheminCorpsEmailBBEE(0x0001A2F3), u"/CorpsEmail/0001/A2/F3");
  EXPECT_EQ(CheminCorpsEmailBBEE(0xFFFFFFFF), u"/CorpsEmail/FFFF/FF/FF");
  EXPECT_EQ(CheminCorpsEmailBBEE(1), u"/CorpsEmail/0000/00/01");
}

TEST(ServiceGestionBoiteEnvoiBBEE, TwoMailsGiveTwoRecordsOfOneDateSixRecipientsAndTwoBodies) {
  TBancBoiteEnvoi b;
  b.Inscrire(u"moi@exemple.fr");
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<1@x>", u"Un"), test::CourrierBBEEDeTest(u"<2@x>", u"Deux")});
  // An empty log means that no failure was noted. The streamed text is evaluated only if the
  // assertion fails, so Journal()[0] is not reached on an empty log.
  ASSERT_TRUE(b.Journal().empty()) << StringVersUtf8(b.Journal()[0]);
  // The 6 comes from two mails of three recipients each: one direct, one in copy and one in hidden
  // copy.
  EXPECT_EQ(b.Base.Compte(), (std::vector<int32_t>{1, 2, 2, 6, 1}));
  const TypeEmail un = b.Email(u"<1@x>");
  const TypeEmail deux = b.Email(u"<2@x>");
  // The equality is exact: mails recorded by one call share the same date value, and the check
  // against 0 rules out two dates that are equal only because neither was set.
  EXPECT_EQ(un.Date, deux.Date);
  EXPECT_NE(un.Date, 0);
  EXPECT_TRUE(un.EstCompresse);
  EXPECT_EQ(un.NomExpediteur, u"Émetteur");
  EXPECT_EQ(un.NumeroExpediteur, b.Base.Base->Expediteurs().ChercherNumeroParAdresse(L(u"moi@exemple.fr")));
  EXPECT_EQ(b.Statuts(u"<1@x>"), (std::vector<TypeStatutDestinataire>{sdInconnu, sdInconnu, sdInconnu}));
  EXPECT_EQ(b.Statuts(u"<2@x>"), (std::vector<TypeStatutDestinataire>{sdInconnu, sdInconnu, sdInconnu}));
  EXPECT_TRUE(b.CorpsPresent(un.Ident));
  EXPECT_TRUE(b.CorpsPresent(deux.Ident));
  EXPECT_NE(un.Ident, deux.Ident);

  const TableauInfoCourriersEnvoyes infos = b.Boite->DemanderInfoEmails({u"<2@x>"});
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].AdresseExpediteur, u"moi@exemple.fr");
  EXPECT_EQ(infos[0].Sujet, u"Objet");
  // A summary leaves the body out; only DemanderContenuCourrierEnvoye returns it.
  EXPECT_TRUE(infos[0].Contenu.empty());
  // Sorted on a copy, since the order of the addresses is not part of what is checked. The answer
  // itself stays untouched, because the loop below compares its two arrays index by index: entry i
  // of both must name the same recipient. The hidden-copy address is listed for the sender like
  // the others.
  std::vector<String> adresses = infos[0].AdressesDestinataires;
  std::sort(adresses.begin(), adresses.end());
  EXPECT_EQ(adresses, (std::vector<String>{u"anne@exemple.fr", u"basile@exemple.fr", u"cache@exemple.fr"}));
  ASSERT_EQ(infos[0].Destinataires.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(infos[0].Destinataires[i].AdresseDestinataire, infos[0].AdressesDestinataires[i]) << i;
}

// The stored body is the UTF-8 text compressed as a zlib stream, then
// enciphered with AES-128-CBC under the content key and a zero IV: openssl
// and Python's zlib read it back.
TEST(ServiceGestionBoiteEnvoiBBEE, AStoredBodyOpensOutsideOurCodeAndComesBackExactly) {
  TBancBoiteEnvoi b;
  b.Inscrire(u"moi@exemple.fr");
  // The text mixes characters of one, two, three and four UTF-8 bytes, the last being a surrogate
  // pair in UTF-16, so a conversion that loses or splits any of them shows up in the comparison.
  const String texte = u"Subject: Été\r\n\r\nCorps accentué : àéîõü, € et 😀.\r\n";
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<1@x>", texte, u"Sujet accentué")});

  const TBytesSfv chiffre = b.Stockage.LireValeur<TBytesSfv>(CheminCorpsEmailBBEE(b.Email(u"<1@x>").Ident), false);
  const std::filesystem::path entree = b.Dossier.Chemin() / "corps.bin";
  const std::filesystem::path sortie = b.Dossier.Chemin() / "corps.txt";
  // The stream is a temporary, destroyed at the end of this statement. The file is thus flushed
  // and closed before the shell command opens it.
  std::ofstream(entree, std::ios::binary).write(reinterpret_cast<const char*>(chiffre.data()),
                                                static_cast<std::streamsize>(chiffre.size()));
  // openssl takes the key after -K as hexadecimal digits, 32 of them for the 16 bytes of AES-128.
  const std::string cle = StringVersUtf8(TableauOctetsEnHexa(b.Connecte->GetCleChiffrement(), false));
  // openssl removes the block padding itself, and python3 inflates what comes out. Both programs
  // must be on the path for this test to pass. The file names are put in single quotes for the
  // shell.
  const std::string commande = "openssl enc -d -aes-128-cbc -K " + cle + " -iv 00000000000000000000000000000000 -in '" +
                               entree.string() + "' | python3 -c 'import sys, zlib; " +
                               "sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))' > '" +
                               sortie.string() + "'";
  // The status of a pipeline is that of its last command, here python3, where zlib.decompress
  // raises an error on a stream that was truncated or deciphered wrongly.
  ASSERT_EQ(std::system(commande.c_str()), 0) << commande;
  EXPECT_EQ(test::ContenuFichier(sortie), StringVersUtf8(texte));

  const TypeInfoCourrierEnvoye courrier = b.Boite->DemanderContenuCourrierEnvoye(u"<1@x>");
  EXPECT_EQ(courrier.Contenu, texte);
  EXPECT_EQ(courrier.Sujet, u"Sujet accentué");
  EXPECT_EQ(courrier.MessageId, u"<1@x>");
  EXPECT_EQ(courrier.Destinataires.size(), 3u);
  EXPECT_TRUE(b.Journal().empty());
}

// A body written before bodies were compressed is read as it stands; one
// that would inflate past the cap is not opened.
TEST(ServiceGestionBoiteEnvoiBBEE, AnOldUncompressedBodyIsReadAsItIsAndAnOversizedOneIsRefused) {
  TBancBoiteEnvoi b;
  b.Inscrire(u"moi@exemple.fr");
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<ancien@x>", u"remplacé"), test::CourrierBBEEDeTest(u"<bombe@x>", u"remplacé")});
  // Built from the content key of the connected sender, so that the bodies written by hand below
  // open under the same key as those the service writes.
  const IPtr<IChiffreur> chiffreur = CreerChiffreurAES(b.Connecte->GetCleChiffrement());

  const uint32_t ancien = b.NumeroEmail(u"<ancien@x>");
  // The article is a copy: clearing the flag takes effect only through ModifierArticle. The flag
  // has to agree with the stored bytes, since it decides whether the deciphered body is inflated
  // or taken directly as UTF-8 text.
  TypeEmail email = b.Base.Base->Emails().GetArticle(ancien);
  email.EstCompresse = false;
  ASSERT_TRUE(b.Base.Base->Emails().ModifierArticle(ancien, email));
  const String texte = u"Texte brut d'avant la compression, « tel quel »";
  b.Stockage.EcrireValeur<TBytesSfv>(CheminCorpsEmailBBEE(email.Ident),
                                     chiffreur->Chiffrer(TEncoding::UTF8()->GetBytes(texte)), false);
  EXPECT_EQ(b.Boite->DemanderContenuCourrierEnvoye(u"<ancien@x>").Contenu, texte);

  // One byte above the cap, all of the same letter. It compresses to a stream far smaller than the
  // cap, so the stored size gives no hint and the excess appears only on inflating.
  std::vector<uint8_t> bombe(static_cast<size_t>(kTailleMaxCorpsEmailBBEE) + 1, 'a');
  CompresserOctets(bombe, fcoZlib);
  b.Stockage.EcrireValeur<TBytesSfv>(CheminCorpsEmailBBEE(b.Email(u"<bombe@x>").Ident), chiffreur->Chiffrer(bombe),
                                     false);
  // These bodies were written past the service, so the test commits them itself before the call
  // that is expected to fail.
  b.Stockage.Commit();
  EXPECT_EQ(MessageLeve([&] { (void)b.Boite->DemanderContenuCourrierEnvoye(u"<bombe@x>"); }), kNonAutorise);
  // The list leaves out a mail whose body does not open instead of failing as a whole: the record
  // of the oversized mail still exists, yet only the other is named. The omission adds no log line
  // either, as the last one is still that of the refused content request.
  EXPECT_EQ(b.Boite->DemanderListeEmails(), std::vector<String>{u"<ancien@x>"});
  ASSERT_FALSE(b.Journal().empty());
  EXPECT_EQ(b.Journal().back(), String(kNonAutorise) + u" pendant la demande de contenu de l'e-mail <bombe@x>");
}

TEST(ServiceGestionBoiteEnvoiBBEE, SummariesAnswerOnlyTheConnectedSendersMails) {
  TBancBoiteEnvoi b;
  const TypeJetonLoginBBEE autre = b.Inscrire(u"autre@exemple.fr");
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<autre@x>", u"A")});
  b.Inscrire(u"moi@exemple.fr");
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<moi@x>", u"M")});

  // Foreign and unknown identifiers are dropped without an error as long as one mail of the
  // request can be answered. Three are asked for here, one comes back.
  const TableauInfoCourriersEnvoyes infos = b.Boite->DemanderInfoEmails({u"<autre@x>", u"<moi@x>", u"<inconnu@x>"});
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].MessageId, u"<moi@x>");
  // An empty request gets an empty answer, whereas a request in which no mail can be answered is
  // refused.
  EXPECT_TRUE(b.Boite->DemanderInfoEmails({}).empty());
  // A mail of another sender and one that does not exist give the same message and the same log
  // text, so the caller cannot tell from the refusal which identifiers are in use. The 1 in the
  // log is the number of mails asked for.
  for (const std::vector<String>& demande : {std::vector<String>{u"<autre@x>"}, std::vector<String>{u"<inconnu@x>"}}) {
    EXPECT_EQ(MessageLeve([&] { (void)b.Boite->DemanderInfoEmails(demande); }), kNonAutorise);
    EXPECT_EQ(b.Journal().back(), String(kNonAutorise) + u" pendant la demande d'informations de 1 e-mails");
  }
  EXPECT_EQ(MessageLeve([&] { (void)b.Boite->DemanderContenuCourrierEnvoye(u"<autre@x>"); }), kNonAutorise);
  EXPECT_EQ(b.Boite->DemanderListeEmails(), std::vector<String>{u"<moi@x>"});
  b.Connecte->SetJeton(autre);
  EXPECT_EQ(b.Boite->DemanderListeEmails(), std::vector<String>{u"<autre@x>"});
  // Today only, and a range that holds no mail.
  const TDateTime aujourdhui = b.Email(u"<autre@x>").Date;
  // Both bounds are included: a range that starts and ends on the mail's own date still finds it.
  EXPECT_EQ(b.Boite->DemanderListeEmailsParDate(aujourdhui, aujourdhui), std::vector<String>{u"<autre@x>"});
  EXPECT_TRUE(b.Boite->DemanderListeEmailsParDate(aujourdhui - 10, aujourdhui - 5).empty());
}

// One refused mail rolls back every record and body of the call.
TEST(ServiceGestionBoiteEnvoiBBEE, ARefusedMailRollsBackTheWholeCall) {
  TBancBoiteEnvoi b;
  b.Inscrire(u"moi@exemple.fr");
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<1@x>", u"Un")});
  const std::vector<int32_t> avant = b.Base.Compte();
  // The identifier the next mail would get, computed before the call because the refused mail may
  // have used it. The body path built from it must hold nothing afterwards.
  const uint32_t prochainIdent = b.Base.Base->Emails().GetCompteurIdent() + 1;
  // The acceptable mail comes first and the duplicate identifier second, so the refusal concerns a
  // call that also holds a mail which would have been recorded alone.
  EXPECT_THROW(b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<2@x>", u"Deux"), test::CourrierBBEEDeTest(u"<1@x>", u"Doublon")}), Exception);
  EXPECT_EQ(b.Base.Compte(), avant);
  EXPECT_EQ(b.NumeroEmail(u"<2@x>"), 0u);
  EXPECT_FALSE(b.CorpsPresent(prochainIdent));
  ASSERT_FALSE(b.Journal().empty());
  // Only the end of the line is compared. It gives the number of mails in the call, 2, and the
  // sender's address; the error's own text stands before it.
  EXPECT_NE(b.Journal().back().find(u" pendant l'ajout de 2 e-mails pour moi@exemple.fr"), String::npos)
      << StringVersUtf8(b.Journal().back());
}

// Our limits refuse a call before anything is stored.
TEST(ServiceGestionBoiteEnvoiBBEE, OversizedInputIsRefusedBeforeAnythingIsStored) {
  TBancBoiteEnvoi b;
  b.Inscrire(u"moi@exemple.fr");
  const std::vector<int32_t> avant = b.Base.Compte();

  TypeCourrierSmtp grand = test::CourrierBBEEDeTest(u"<grand@x>", u"");
  // The limit counts UTF-8 bytes, not characters. With a cap of 16777216, this makes 8388609
  // letters, well below the cap as a count, but 16777218 bytes once encoded.
  grand.Donnees.assign(static_cast<size_t>(kTailleMaxCorpsEmailBBEE) / 2 + 1, u'é');  // two UTF-8 bytes each
  // The hidden copies are brought to 999, the one already there included. With the one direct
  // recipient and the one in copy that makes 1001, against a limit of 1000. The repeated address
  // is no obstacle: the same mail goes through once a single entry is removed.
  TypeCourrierSmtp foule = test::CourrierBBEEDeTest(u"<foule@x>", u"F");
  // One past the limit over the three kinds.
  foule.Destinataires[gdeEnCopieCachee].resize(static_cast<size_t>(kNombreMaxDestinatairesEmailBBEE) - 1,
                                              {u"", u"x@exemple.fr"});
  // The 501 mails all bear the same identifier, yet the message expected is the one about their
  // number: the count is checked before duplicates are.
  const TypeCourriersSmtp trop(static_cast<size_t>(kNombreMaxEmailsParAppelBBEE) + 1, test::CourrierBBEEDeTest(u"<n@x>", u"N"));
  const struct {
    const char* Cas;
    TypeCourriersSmtp Emails;
    String Message;
  } cas[] = {
      {"body", {test::CourrierBBEEDeTest(u"<ok@x>", u"ok"), grand},
       u"Le corps de l'e-mail <grand@x> est trop grand (16777216 octets au plus)"},
      {"recipients", {foule}, u"Trop de destinataires pour l'e-mail <foule@x> (1000 au plus)"},
      {"mails", trop, u"Trop d'e-mails dans un seul appel (500 au plus)"},
  };
  // In the body case an acceptable mail precedes the oversized one, and it must leave no trace
  // either: the table counts are unchanged, and there is no body under the next identifier.
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    // Called in process: the largest input need not cross the connection.
    EXPECT_EQ(MessageLeve([&] { b.Service->AjouterEmails(c.Emails); }), c.Message);
    EXPECT_EQ(b.Base.Compte(), avant);
    EXPECT_FALSE(b.CorpsPresent(b.Base.Base->Emails().GetCompteurIdent() + 1));
  }
  // At the limits, the call goes through.
  foule.Destinataires[gdeEnCopieCachee].pop_back();
  // Exactly 1000 recipients are accepted, so the limit is inclusive.
  EXPECT_NO_THROW(b.Service->AjouterEmails({foule}));

  // 100001 reports for a recipient that does exist, so only their number can be at fault. The
  // batch is refused whole: nothing is pending afterwards, not even the first 100000.
  const TypeNouveauxStatutsDestinataire statuts(static_cast<size_t>(kNombreMaxStatutsEnAttenteBBEE) + 1,
                                                {u"<foule@x>", u"x@exemple.fr", sdEnvoye});
  EXPECT_EQ(MessageLeve([&] { b.Service->ModifierStatutsDestinataires(statuts); }),
            u"Trop de statuts de destinataires en attente (100000 au plus)");
  EXPECT_EQ(b.Service->GetFileStatuts()->NombreEnAttente(), 0u);
}

TEST(ServiceGestionBoiteEnvoiBBEE, RenamingToAnIdentifierInUseFailsAndChangesNothing) {
  TBancBoiteEnvoi b;
  b.Inscrire(u"moi@exemple.fr");
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<1@x>", u"Un"), test::CourrierBBEEDeTest(u"<2@x>", u"Deux")});
  // Both mails must keep their own identifier after the refusal. An old identifier that is unknown
  // is an error too, unlike a status change for an unknown mail, which is ignored.
  EXPECT_THROW(b.Boite->ModifierMessageId(u"<1@x>", u"<2@x>"), Exception);
  EXPECT_NE(b.NumeroEmail(u"<1@x>"), 0u);
  EXPECT_NE(b.NumeroEmail(u"<1@x>"), b.NumeroEmail(u"<2@x>"));
  EXPECT_THROW(b.Boite->ModifierMessageId(u"<inconnu@x>", u"<3@x>"), Exception);
  b.Boite->ModifierMessageId(u"<1@x>", u"<3@x>");
  EXPECT_EQ(b.NumeroEmail(u"<1@x>"), 0u);
  // The body is filed under the record's Ident and not under the message identifier, so it is
  // found again after the renaming without being moved.
  EXPECT_EQ(b.Boite->DemanderContenuCourrierEnvoye(u"<3@x>").Contenu, u"Un");
}

TEST(ServiceGestionBoiteEnvoiBBEE, AStatusChangesAtOnceCaseIgnoredAndAnUnknownRecipientChangesNothing) {
  TBancBoiteEnvoi b;
  b.Inscrire(u"moi@exemple.fr");
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<1@x>", u"Un")});
  b.Boite->ModifierStatutDestinataire(u"<1@x>", u"BASILE@exemple.fr", sdOuvert);
  // A recipient the mail does not have, and then a mail the base does not have, are both passed
  // over without exception or log line. A mail that exists but belongs to another sender is
  // refused instead.
  b.Boite->ModifierStatutDestinataire(u"<1@x>", u"personne@exemple.fr", sdSpam);
  b.Boite->ModifierStatutDestinataire(u"<inconnu@x>", u"anne@exemple.fr", sdSpam);
  const TableauInfoCourriersEnvoyes infos = b.Boite->DemanderInfoEmails({u"<1@x>"});
  ASSERT_EQ(infos.size(), 1u);
  for (const TypeInfoDestinataire& d : infos[0].Destinataires)
    EXPECT_EQ(d.Statut, d.AdresseDestinataire == u"basile@exemple.fr" ? sdOuvert : sdInconnu)
        << StringVersUtf8(d.AdresseDestinataire);
  EXPECT_TRUE(b.Journal().empty());
}

// For 7 this gives <7@x>. The mails and the count of applied statuses both go through it, so they
// name the same records.
String Identifiant(int AIndice) { return u"<" + Utf8VersString(std::to_string(AIndice)) + u"@x>"; }

// 250 queued reports are applied in idle rounds of 100, 100 and 50.
TEST(ServiceGestionBoiteEnvoiBBEE, QueuedReportsAreAppliedInIdleRoundsOfAHundred) {
  TBancBoiteEnvoi b;
  b.Inscrire(u"moi@exemple.fr");
  TypeCourriersSmtp courriers;
  TypeNouveauxStatutsDestinataire statuts;
  // 84 mails of three recipients make 252, and the cap keeps 250 reports: three for each of the
  // first 83 mails, 249 in all, and one for the last.
  for (int i = 0; i < 84; ++i) {
    const String id = Identifiant(i);
    courriers.push_back(test::CourrierBBEEDeTest(id, u"C"));
    for (const char16_t* adresse : {u"anne@exemple.fr", u"basile@exemple.fr", u"cache@exemple.fr"})
      if (statuts.size() < 250) statuts.push_back({id, adresse, sdEnvoye});
  }
  b.Boite->AjouterEmails(courriers);
  b.Boite->ModifierStatutsDestinataires(statuts);
  // Counts the recipients marked as sent over all the mails by adding each comparison as 0 or 1.
  // It reads the tables, so it sees what was applied and not what is queued.
  const auto appliques = [&] {
    size_t n = 0;
    for (int i = 0; i < 84; ++i)
      for (const TypeStatutDestinataire s : b.Statuts(Identifiant(i))) n += s == sdEnvoye;
    return n;
  };
  EXPECT_EQ(appliques(), 0u);
  // Each idle event raised by hand applies one round of at most 100 reports, hence 100, 200 and
  // then 250, the last round having only 50 left.
  for (const size_t attendu : {100u, 200u, 250u}) {
    (void)TServicesApplication::Invoquer(dsiIdle);
    EXPECT_EQ(appliques(), attendu);
  }
  EXPECT_EQ(b.Service->GetFileStatuts()->NombreEnAttente(), 0u);
  // With nothing left to apply, a further run reports success and logs nothing.
  EXPECT_TRUE(b.Service->GetFileStatuts()->Executer());
  EXPECT_TRUE(b.Journal().empty());
}

// Updates need an issued token and change only the connected sender's mail.
TEST(ServiceGestionBoiteEnvoiBBEE, UpdatesNeedAnIssuedTokenAndTheMailsOwnSender) {
  TBancBoiteEnvoi b;
  const TypeJetonLoginBBEE a = b.Inscrire(u"a@exemple.fr");
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<a@x>", u"A")});
  const TypeJetonLoginBBEE autreB = b.Inscrire(u"b@exemple.fr");

  // B changes neither A's statuses nor A's identifiers.
  EXPECT_EQ(MessageLeve([&] { b.Boite->ModifierStatutDestinataire(u"<a@x>", u"anne@exemple.fr", sdSpam); }),
            kNonAutorise);
  EXPECT_EQ(b.Journal().back(),
            String(kNonAutorise) +
                u" pendant la modification du statut du destinataire anne@exemple.fr de l'e-mail <a@x>");
  EXPECT_EQ(MessageLeve([&] { b.Boite->ModifierMessageId(u"<a@x>", u"<b@x>"); }), kNonAutorise);
  // Queued reports are not checked against the mail's sender when they are handed over: the call
  // succeeds, and the two are discarded when the idle round reaches them, with one log line that
  // counts them.
  b.Boite->ModifierStatutsDestinataires(
      {{u"<a@x>", u"anne@exemple.fr", sdSpam}, {u"<a@x>", u"basile@exemple.fr", sdBounce}});
  (void)TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(b.Journal().back(),
            u"2 statuts de destinataires sur 2 ignorés : e-mails inconnus ou d'un autre expéditeur");

  // A token never issued changes nothing.
  for (const TypeJetonLoginBBEE jeton : {a + autreB + 1000, TypeJetonLoginBBEE{0}}) {
    b.Connecte->SetJeton(jeton);
    EXPECT_EQ(MessageLeve([&] { b.Boite->ModifierStatutDestinataire(u"<a@x>", u"anne@exemple.fr", sdSpam); }),
              kNonAuthentifie);
    EXPECT_EQ(MessageLeve([&] { b.Boite->ModifierMessageId(u"<a@x>", u"<b@x>"); }), kNonAuthentifie);
    EXPECT_EQ(MessageLeve([&] { b.Boite->ModifierStatutsDestinataires({{u"<a@x>", u"anne@exemple.fr", sdSpam}}); }),
              kNonAuthentifie);
    EXPECT_EQ(MessageLeve([&] { (void)b.Boite->DemanderListeEmails(); }), kNonAuthentifie);
  }
  // The batches refused for want of a token must not have been queued, or a later idle round would
  // take them up.
  EXPECT_EQ(b.Service->GetFileStatuts()->NombreEnAttente(), 0u);
  b.Connecte->SetJeton(a);
  EXPECT_EQ(b.Statuts(u"<a@x>"), (std::vector<TypeStatutDestinataire>{sdInconnu, sdInconnu, sdInconnu}));
  EXPECT_NE(b.NumeroEmail(u"<a@x>"), 0u);
}

// Anyone may reset an address and so obtain a token for it, but with a
// fresh content key: the mail recorded before does not open under it.
TEST(ServiceGestionBoiteEnvoiBBEE, AResetGivesItsCallerNoViewOfTheMailRecordedBefore) {
  TBancBoiteEnvoi b;
  const TypeJetonLoginBBEE proprietaire = b.Inscrire(u"moi@exemple.fr");
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<1@x>", u"Un"), test::CourrierBBEEDeTest(u"<2@x>", u"Deux"), test::CourrierBBEEDeTest(u"<3@x>", u"Trois")});

  b.Rappels->Jetons.clear();
  b.Authentification->ReinitialiserCompteAsync(L(u"moi@exemple.fr"), M(u"Clé de l'intrus"), L(u"Chat ?"),
                                               M(u"Félix"), L(u"intrus"),
                                               IPtr<ICallbackReinitialisationCompte>(b.Rappels));
  ASSERT_EQ(b.Rappels->Jetons.size(), 1u);
  b.Connecte->SetJeton(b.Rappels->Jetons[0]);
  // The list is filtered rather than refused: the new token is valid and merely opens none of the
  // earlier mails. Asking for those mails by name is an error.
  EXPECT_TRUE(b.Boite->DemanderListeEmails().empty());
  // The date comes directly from the record, since the services would not give it to this caller.
  const TDateTime jour = b.Email(u"<1@x>").Date;
  EXPECT_TRUE(b.Boite->DemanderListeEmailsParDate(jour, jour).empty());
  EXPECT_EQ(MessageLeve([&] { (void)b.Boite->DemanderInfoEmails({u"<1@x>", u"<2@x>", u"<3@x>"}); }), kNonAutorise);
  EXPECT_EQ(MessageLeve([&] { (void)b.Boite->DemanderContenuCourrierEnvoye(u"<2@x>"); }), kNonAutorise);
  // What the intruder records himself he reads.
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<4@x>", u"Quatre")});
  EXPECT_EQ(b.Boite->DemanderListeEmails(), std::vector<String>{u"<4@x>"});

  // The token issued before the reset still works and goes with the former content key. The
  // separation holds both ways: the owner finds his three mails again, but <4@x>, recorded under
  // the new key for the same address, is absent from his list.
  b.Connecte->SetJeton(proprietaire);
  std::vector<String> liste = b.Boite->DemanderListeEmails();
  std::sort(liste.begin(), liste.end());
  EXPECT_EQ(liste, (std::vector<String>{u"<1@x>", u"<2@x>", u"<3@x>"}));
  EXPECT_EQ(b.Boite->DemanderInfoEmails({u"<1@x>", u"<2@x>", u"<3@x>"}).size(), 3u);
  EXPECT_EQ(b.Boite->DemanderContenuCourrierEnvoye(u"<3@x>").Contenu, u"Trois");
}

// With the base's annex data on the connection, as a product application
// calls: the authentication service, declared with option 256, is reached
// without a token; the outbox calls carry the token of the caller's memory,
// made current for the call only; without one they never reach the service.
TEST(ServiceGestionBoiteEnvoiBBEE, TheCallsCarryTheCallersTokenAndTheAuthenticationNeedsNone) {
  TBancBoiteEnvoi b(true);
  const IPtr<IAvecInfoServiceInvocable> proxy =
      Interroger<IAvecInfoServiceInvocable>(b.Proxies.GetProxy(IServiceAuthentification::IID));
  ASSERT_TRUE(proxy && proxy->GetInfoService());
  EXPECT_EQ(proxy->GetInfoService()->GetAutorisationsSpeciales(), kOptionSansControleModes);

  // The registration is made here without Inscrire, which would set the token on Connecte directly
  // and so hide whether the calls really carry it.
  ASSERT_EQ(b.Memoire->Jeton, 0u);
  b.Authentification->AjouterAdresseAsync(L(u"moi@exemple.fr"), M(u"Clé"), L(u"Ville ?"), M(u"Brest"), false,
                                          L(u"dupont"), IPtr<ICallbackAjoutAdresse>(b.Rappels));
  ASSERT_EQ(b.Rappels->Jetons.size(), 1u) << (b.Rappels->Erreurs.empty() ? "" : StringVersUtf8(b.Rappels->Erreurs[0]));
  // Receiving a token does not connect the caller: until it is put into Memoire, the outbox calls
  // still go out without one and are refused.
  EXPECT_EQ(MessageLeve([&] { (void)b.Boite->DemanderListeEmails(); }), kNonAuthentifie);

  b.Memoire->Jeton = b.Rappels->Jetons[0];
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<1@x>", u"Un")});
  EXPECT_EQ(b.Boite->DemanderListeEmails(), std::vector<String>{u"<1@x>"});
  // The token was current for the calls only.
  TypeJetonLoginBBEE courant = 1;
  bool chargee = true;
  b.Connecte->GetEtat(courant, chargee);
  EXPECT_EQ(courant, 0u);
  // The asynchronous twin answers through the caller's callbacks.
  b.BoiteAsync->AjouterEmails({test::CourrierBBEEDeTest(u"<2@x>", u"Deux")}, IPtr<ICallbackMinimaleServiceBEE>(b.Rappels));
  EXPECT_EQ(b.Rappels->Fins, 1);
  b.BoiteAsync->DemanderContenuCourrierEnvoye(u"<2@x>", IPtr<ICallbackReceptionContenuCourrierEnvoye>(b.Rappels));
  EXPECT_EQ(b.Rappels->Contenu.Contenu, u"Deux");
  EXPECT_TRUE(b.Rappels->Erreurs.empty()) << StringVersUtf8(b.Rappels->Erreurs[0]);

  // A token never issued gets nothing either.
  b.Memoire->Jeton = b.Rappels->Jetons[0] + 1000;
  EXPECT_EQ(MessageLeve([&] { (void)b.Boite->DemanderContenuCourrierEnvoye(u"<1@x>"); }), kNonAuthentifie);
}

TEST(ServiceGestionBoiteEnvoiBBEEAsync, EachOperationAnswersThroughItsCallback) {
  TBancBoiteEnvoi b;
  b.Inscrire(u"moi@exemple.fr");
  const IPtr<TRappelsNotes>& r = b.Rappels;
  b.BoiteAsync->AjouterEmails({test::CourrierBBEEDeTest(u"<1@x>", u"Un"), test::CourrierBBEEDeTest(u"<2@x>", u"Deux")},
                              IPtr<ICallbackMinimaleServiceBEE>(r));
  EXPECT_EQ(r->Fins, 1);
  b.BoiteAsync->DemanderListeEmails(IPtr<ICallbackReceptionListeEmails>(r));
  // The order of the list is not promised, so it is sorted before the comparison.
  std::sort(r->Liste.begin(), r->Liste.end());
  EXPECT_EQ(r->Liste, (std::vector<String>{u"<1@x>", u"<2@x>"}));
  const TDateTime jour = b.Email(u"<1@x>").Date;
  // Cleared so that the two entries expected next can come only from the request by date, not from
  // the list received just before.
  r->Liste.clear();
  b.BoiteAsync->DemanderListeEmailsParDate(jour, jour, IPtr<ICallbackReceptionListeEmails>(r));
  EXPECT_EQ(r->Liste.size(), 2u);
  b.BoiteAsync->DemanderInfoEmails({u"<2@x>"}, IPtr<ICallbackReceptionInfoEmails>(r));
  ASSERT_EQ(r->Infos.size(), 1u);
  EXPECT_EQ(r->Infos[0].MessageId, u"<2@x>");
  b.BoiteAsync->DemanderContenuCourrierEnvoye(u"<1@x>", IPtr<ICallbackReceptionContenuCourrierEnvoye>(r));
  EXPECT_EQ(r->Contenu.Contenu, u"Un");

  // The end is told as soon as the reports are queued, before they apply.
  std::vector<TypeStatutDestinataire> aLaFin;
  // The hook notes the statuses at the instant the end is told. They are still unknown then, which
  // shows that the end means queued and not applied.
  r->AuFinTraitement = [&] { aLaFin = b.Statuts(u"<1@x>"); };
  b.BoiteAsync->ModifierStatutsDestinataires({{u"<1@x>", u"anne@exemple.fr", sdOuvert}},
                                             IPtr<ICallbackMinimaleServiceBEE>(r));
  EXPECT_EQ(r->Fins, 2);
  EXPECT_EQ(aLaFin, (std::vector<TypeStatutDestinataire>{sdInconnu, sdInconnu, sdInconnu}));
  (void)TServicesApplication::Invoquer(dsiIdle);
  // Index 0 is anne, the first recipient recorded for the mail. Her status changes only once the
  // idle round has run.
  EXPECT_EQ(b.Statuts(u"<1@x>")[0], sdOuvert);
  EXPECT_TRUE(r->Erreurs.empty());
}

TEST(ServiceGestionBoiteEnvoiBBEEAsync, FailuresEndInSurErreur) {
  TBancBoiteEnvoi b;
  b.Inscrire(u"autre@exemple.fr");
  b.Boite->AjouterEmails({test::CourrierBBEEDeTest(u"<autre@x>", u"A")});
  b.Inscrire(u"moi@exemple.fr");
  const IPtr<TRappelsNotes>& r = b.Rappels;
  b.BoiteAsync->DemanderContenuCourrierEnvoye(u"<autre@x>", IPtr<ICallbackReceptionContenuCourrierEnvoye>(r));
  // A failure comes back through SurErreur alone. The content callback was not called, so the mail
  // noted still has its empty default identifier.
  EXPECT_EQ(r->Erreurs, std::vector<String>{kNonAutorise});
  EXPECT_TRUE(r->Contenu.MessageId.empty());

  r->Erreurs.clear();
  b.Connecte->SetJeton(0);
  b.BoiteAsync->DemanderListeEmails(IPtr<ICallbackReceptionListeEmails>(r));
  b.BoiteAsync->AjouterEmails({test::CourrierBBEEDeTest(u"<n@x>", u"N")}, IPtr<ICallbackMinimaleServiceBEE>(r));
  // Each call gives one error of its own, and the end of processing is not told for the failed
  // addition: a caller gets either SurErreur or the end, not both.
  EXPECT_EQ(r->Erreurs, (std::vector<String>{kNonAuthentifie, kNonAuthentifie}));
  EXPECT_EQ(r->Fins, 0);
}

}  // namespace
}  // namespace ql::test_ServiceGestionBoiteEnvoiBBEE
