// The security notifications' mailer on the controller's user base, as its
// instantiator makes it: notifications created through the base's
// notification service under the application's right, the mails kept by the
// test sender, failures in the real exception journal.
#include "controller/messagerie/GestionNotificationsMailSecurite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/journaux/JournalException.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/InstanciateurBaseUTIKXControleur.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/commun/LectureHtml.h"
#include "tests/commun/VerdictJq.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/messagerie/GestionEnvoiMailDeTest.h"
#include "tests/security/secretsbase/EnveloppeSecretDeTest.h"

namespace ql::test_GestionNotificationsMailSecurite {
namespace {

// The texts and the elements python's html.parser finds in AHtml, in
// order: each text without the blanks and line ends around it, blank ones
// left out.
struct THtmlLu {
  // Texts in document order, an element's text next to its neighbours', with the tags gone: what a
  // reader of the mail would see.
  std::vector<std::string> Textes;
  // Names of the elements met, one entry per element, so a tag that slipped through from a message
  // shows up here.
  std::vector<std::string> Elements;
};
THtmlLu LireHtml(const std::string& AHtml) {
  THtmlLu lu;
  // Each line starts with its kind and a tab: "ELEMENT" plus the tab is 8 characters, "TEXTE" plus
  // the tab is 6, hence the offsets below. Lines of another kind are passed over.
  for (const std::string& ligne : test::LectureHtml(AHtml)) {
    if (ligne.starts_with("ELEMENT\t")) lu.Elements.push_back(ligne.substr(8));
    if (!ligne.starts_with("TEXTE\t")) continue;
    // Trims spaces and carriage returns at both ends. For "TEXTE\t  abc \r" the first kept index
    // is 8 and the last is 10, so the length is 10 + 1 - 8 = 3 and "abc" is stored. A text of
    // blanks alone gives npos and is dropped; otherwise the second search cannot stop before the
    // first, as it meets at least that same character.
    const size_t debut = ligne.find_first_not_of(" \r", 6);
    if (debut != std::string::npos) lu.Textes.push_back(ligne.substr(debut, ligne.find_last_not_of(" \r") + 1 - debut));
  }
  return lu;
}

constexpr TDateTime kExpiration = 46400.0;
// Given to Notifier as input and also expected as the mail's subject. In the two-factor test
// nothing here passes it in: the service has to produce this exact title and message itself, so
// changing either constant alone breaks that test.
const String kTitrePIN = u"Réinitialisation code PIN";
const String kMessagePIN =
    u"Un administrateur a réinitialisé votre code PIN. Veuillez le personnaliser dans la gestion de votre compte.";

class GestionNotificationsMailSecurite : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so the sender and the journal handed over
  // here are the very objects the tests read later. The instantiator receives its collaborators at
  // construction, before it makes the base.
  GestionNotificationsMailSecurite() {
    TypeCollaborateursBaseUTIControleur collaborateurs;
    collaborateurs.ChiffrementSecrets = Creer<test::TEnveloppeDeTest>();
    collaborateurs.GestionEnvoiMail = Envoi;
    collaborateurs.JournalException = Journal;
    Instanciateur = Creer<TInstanciateurBaseUTIKXControleur>(Information, Sessions, nullptr, collaborateurs);
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    Instanciateur->InstancierBase(0, base, netBase);
    // InstancierBase fills the two out parameters; the cast narrows the net base to the user base
    // type. It would give null for another type, and the next line dereferences the result.
    NetBase = IPtr<TNetBaseUTI>(dynamic_cast<TNetBaseUTI*>(netBase.Get()));
    Base = NetBase->GetBaseUTI();
    Fichier.Creer(*NetBase);
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    // Each right is attached to the session under its interface's IID, and the session is made
    // current last, once it carries both. The test bodies, and so Notifier, then run under it.
    session->AjouterExtension(IDroitGestionNotifsApplicatives::IID,
                              Creer<TDroitGestionNotifsApplicativesApplication>());
    session->AjouterExtension(IDroitGestionSecuriteUTI::IID, Creer<TDroitGestionSecuriteUTIApplication>());
    Courante->SetSessionCourante(IPtr<ISessionUtilisateur>(session));
  }
  // Runs before the members are destroyed, so the session made by the constructor is no longer
  // current when the base and the instantiator go away.
  ~GestionNotificationsMailSecurite() override { Courante->SetSessionCourante(nullptr); }

  // A user whose e-mail address is AAdresse (empty: none).
  uint32_t CreerUtilisateur(const String& ANom, const String& AAdresse) {
    TXiUtilisateur& utilisateurs = *Base->GetTable<TXiUtilisateur>();
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(ANom);
    // The address is stored encrypted by the user table itself. With an empty one the field is
    // left as UtilisateurNomme made it, rather than holding an encrypted empty text.
    if (!AAdresse.empty()) utilisateur.Email = utilisateurs.ChiffrerChaineSensible(AAdresse);
    return utilisateurs.CreerArticle(utilisateur);
  }
  // A notification created through the base's service, as the services
  // that notify the users do.
  uint32_t Notifier(TypeGenreNotificationApplicative AGenre, const String& ATitre, const String& AMessage,
                    const std::vector<uint32_t>& ACibles) {
    // The service is given the title and the message already encrypted by the notification table,
    // so the mailer has to get back to the plain text that the tests expect in the mail.
    const TXiNotificationApplicative& notifications = *Base->GetTable<TXiNotificationApplicative>();
    uint32_t numero = 0;
    GetServiceBaseUTI<IServiceNotificationApplicative>(*Base)->Creer(
        AGenre, notifications.ChiffrerChaine(ATitre), notifications.ChiffrerChaine(AMessage), kExpiration, ACibles,
        {}, numero);
    // An EXPECT, since the ASSERT forms return without a value and cannot be used in a function
    // that returns one. The number starts at 0, so a creation that never fills it is reported
    // here.
    EXPECT_NE(numero, 0u);
    return numero;
  }
  // The notification and its targets, as the base holds them.
  std::vector<uint32_t> CiblesEnBase(uint32_t ANumero) const {
    // A notification that is not in the base gives the same empty list as one without targets. The
    // tests compare with lists that hold at least one user, so either case fails them.
    if (Base->GetTable<TXiNotificationApplicative>()->Contenu(ANumero) == nullptr) return {};
    return Base->GetTable<TXiCibleNotificationApplicative>()->GetUtilisateursDeNotification(ANumero);
  }
  // The lines of the exception journal; none when it wrote nothing.
  std::vector<std::string> LignesJournal() const {
    const std::string fichier = StringVersUtf8(Journal->Journal()->GetNomFichier());
    if (fichier.empty() || !std::filesystem::exists(fichier)) return {};
    return tests::LignesFichier(fichier);
  }
  // Keeps the addresses of one kind of recipient, in the mail's order, and drops the display
  // names.
  static std::vector<String> Adresses(const TCourrierHtml& ACourrier, TypeGenreDestinataireEMail AGenre) {
    std::vector<String> adresses;
    for (const TypeNomEtAdresseEMail& destinataire : ACourrier.GetDestinataires(AGenre))
      adresses.push_back(destinataire.Adresse);
    return adresses;
  }

  // Declared first because the journal's path is built from its folder during member
  // initialisation; being first, it is also destroyed last, after the journal and the base.
  tests::TFichierProfilsDeTest Fichier;
  IPtr<IInformationApplication> Information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64, FRANCE, seAucune);
  // Also given to the session manager below, which must therefore stay declared after it and after
  // Information.
  IPtr<TGestionSessionCourante> Courante = Creer<TGestionSessionCourante>();
  IPtr<TGestionSessionsUtilisateurs> Sessions = Creer<TGestionSessionsUtilisateurs>(
      Information, Courante, Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr);
  // Shared with the instantiator: a test changes Possible or ErreurEnvoi here and the mailer meets
  // the new value at its next notification.
  IPtr<test::TGestionEnvoiMailDeTest> Envoi = Creer<test::TGestionEnvoiMailDeTest>();
  IPtr<TJournalException> Journal =
      Creer<TJournalException>(Utf8VersString((Fichier.Dossier.Chemin() / "Journaux").string()) + u"/");
  IPtr<TInstanciateurBaseUTIKXControleur> Instanciateur;
  IPtr<TNetBaseUTI> NetBase;
  // A plain pointer obtained from NetBase, to be used while the fixture holds that one.
  TBaseXiUTI* Base = nullptr;
};

TEST_F(GestionNotificationsMailSecurite, APinResetNotificationGivesOneMailToItsTarget) {
  ASSERT_NE(TGestionNotificationsMailSecurite::De(*Base), nullptr);
  const uint32_t utilisateur = CreerUtilisateur(u"u1", u"jean.dupont@exemple.fr");
  Notifier(GNotifApp_Securite, kTitrePIN, kMessagePIN, {utilisateur});

  // Fatal on failure, because the lines below index the first batch.
  ASSERT_EQ(Envoi->Lots.size(), 1u);
  EXPECT_EQ(Envoi->Lots[0]->GetNom(), Information->NomProduit());
  const std::vector<const TCourrierHtml*> courriers = Envoi->Courriers();
  ASSERT_EQ(courriers.size(), 1u);
  const TCourrierHtml& courrier = *courriers[0];
  EXPECT_EQ(courrier.FObjet, kTitrePIN);
  EXPECT_EQ(Adresses(courrier, gdeDirect), std::vector<String>{u"jean.dupont@exemple.fr"});
  EXPECT_TRUE(courrier.GetDestinataires(gdeEnCopie).empty());
  EXPECT_TRUE(courrier.GetDestinataires(gdeEnCopieCachee).empty());
  ASSERT_TRUE(courrier.EstFinalise());

  // The body: the title, then the message, as text of an HTML document
  // written in ASCII, as its head declares.
  const std::string html = StringVersUtf8(courrier.GetPartieHtml().GetContenu());
  // The title holds "é", so accented letters must leave as character references. The cast matters:
  // where char is signed, the byte 0xC3 is -61 and would pass for a value below 0x80.
  EXPECT_TRUE(std::all_of(html.begin(), html.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  EXPECT_EQ(tests::RemarquesXmllintHtml(html), "") << html;
  // Exactly two texts: a title shown twice or any added wording would fail.
  EXPECT_EQ(LireHtml(html).Textes, (std::vector<std::string>{StringVersUtf8(kTitrePIN), StringVersUtf8(kMessagePIN)}));

  // The same mail once more, this time written out as a message and read back, so that the headers
  // and the body are checked as a recipient's program would find them.
  const test::TCourrielLu message = test::LectureCourriel(test::MessageCourriel(courrier));
  EXPECT_TRUE(message.Defauts.empty()) << ::testing::PrintToString(message.Defauts);
  EXPECT_EQ(message.Valeurs("To"), std::vector<std::string>{"jean.dupont@exemple.fr"});
  EXPECT_EQ(message.Valeurs("Subject"), std::vector<std::string>{StringVersUtf8(kTitrePIN)});
  ASSERT_EQ(message.Parties.size(), 1u);
  EXPECT_EQ(message.Arbre, "text/html");
  const std::string corpsLu(message.Parties[0].Octets.begin(), message.Parties[0].Octets.end());
  EXPECT_EQ(LireHtml(corpsLu).Textes, (std::vector<std::string>{StringVersUtf8(kTitrePIN), StringVersUtf8(kMessagePIN)}));
  EXPECT_TRUE(LignesJournal().empty());
}

// A PIN reset by the two-factor service creates its notification through
// the base's notification service: its target gets the mail, which never
// holds the temporary PIN.
TEST_F(GestionNotificationsMailSecurite, APinResetByTheTwoFactorServiceMailsItsTarget) {
  const uint32_t utilisateur = CreerUtilisateur(u"u1", u"jean.dupont@exemple.fr");
  TXiUtilisateur& utilisateurs = *Base->GetTable<TXiUtilisateur>();
  // A local copy: the PIN and the mode reach the base only through ModifierArticle below. The user
  // thus has a PIN in use before the reset is asked for.
  TypeUtilisateur article = utilisateurs.GetArticle(utilisateur);
  article.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(u"4829"),
                                                        Base->GetFournisseurChiffreurs(), false);
  article.GestionDoubleAuthentification.Mode = MGDA_SaisieCodePIN;
  utilisateurs.ModifierArticle(utilisateur, article);

  const TypeMotDePasseOffusque temporaire =
      GetServiceBaseUTI<IServiceGestionDoubleAuthentification>(*Base)->ReInitialiserCodePIN(utilisateur, false);
  const std::string pin = StringVersUtf8(temporaire.GetValeur());
  // Needed by the last search: find with an empty text returns 0, not npos, and the check on the
  // PIN would then fail for a reason unrelated to the mail.
  ASSERT_FALSE(pin.empty());

  const std::vector<const TCourrierHtml*> courriers = Envoi->Courriers();
  ASSERT_EQ(courriers.size(), 1u);
  EXPECT_EQ(courriers[0]->FObjet, kTitrePIN);
  EXPECT_EQ(Adresses(*courriers[0], gdeDirect), std::vector<String>{u"jean.dupont@exemple.fr"});
  const std::string html = StringVersUtf8(courriers[0]->GetPartieHtml().GetContenu());
  EXPECT_EQ(LireHtml(html).Textes, (std::vector<std::string>{StringVersUtf8(kTitrePIN), StringVersUtf8(kMessagePIN)}));
  EXPECT_EQ(html.find(pin), std::string::npos);
  EXPECT_TRUE(LignesJournal().empty());
}

// The message is the engine's or a service's text, which may hold names
// typed by users: it reaches the mail as text only, its lines kept.
TEST_F(GestionNotificationsMailSecurite, TheMessageReachesTheBodyEscaped) {
  const uint32_t utilisateur = CreerUtilisateur(u"u1", u"a@exemple.fr");
  Notifier(GNotifApp_Securite, u"Opérations sur votre compte <VELMORA>",
           u"Appareil « <script>alert(1)</script> » & Cie\r\n<b>deuxième</b> ligne", {utilisateur});
  ASSERT_EQ(Envoi->Courriers().size(), 1u);
  const std::string html = StringVersUtf8(Envoi->Courriers()[0]->GetPartieHtml().GetContenu());
  // Searched in the raw HTML, as a parser would undo the escapes. It follows the input's end of
  // line: "»" becomes &raquo;, "&" becomes &amp;, and the line break becomes a br element followed
  // by the same CR LF.
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt; &raquo; &amp; Cie<br>\r\n&lt;b&gt;"), std::string::npos)
      << html;
  EXPECT_EQ(tests::RemarquesXmllintHtml(html), "") << html;
  const THtmlLu lu = LireHtml(html);
  // Neither script nor b appears: br is the one element that comes from the message, for its
  // single line break.
  EXPECT_EQ(lu.Elements, (std::vector<std::string>{"html", "head", "meta", "title", "body", "br"}));
  // Parsing restores the typed characters, and the br cuts the message into two texts, after the
  // title.
  EXPECT_EQ(lu.Textes, (std::vector<std::string>{"Opérations sur votre compte <VELMORA>",
                                                 "Appareil « <script>alert(1)</script> » & Cie",
                                                 "<b>deuxième</b> ligne"}));
}

// One mail per target with a usable address, all in one batch, each to its
// own address only; the others are skipped, and a notification none of
// whose targets can be mailed sends nothing.
TEST_F(GestionNotificationsMailSecurite, EachTargetWithAUsableAddressGetsItsOwnMailOfOneBatch) {
  const uint32_t premier = CreerUtilisateur(u"u1", u"un@exemple.fr");
  const uint32_t sansAdresse = CreerUtilisateur(u"u2", u"");
  // An address whose domain has no dot; the mailer is expected to treat it like a missing one.
  const uint32_t malFormee = CreerUtilisateur(u"u3", u"deux@exemple");
  const uint32_t second = CreerUtilisateur(u"u4", u"trois@exemple.fr");
  // Listed out of creation order on purpose of the check below: the fourth user comes before the
  // first, yet the mails are expected as "un", then "trois".
  Notifier(GNotifApp_Securite, kTitrePIN, kMessagePIN, {second, sansAdresse, premier, malFormee});

  ASSERT_EQ(Envoi->Lots.size(), 1u);
  const std::vector<const TCourrierHtml*> courriers = Envoi->Courriers();
  ASSERT_EQ(courriers.size(), 2u);
  EXPECT_EQ(Adresses(*courriers[0], gdeDirect), std::vector<String>{u"un@exemple.fr"});
  EXPECT_EQ(Adresses(*courriers[1], gdeDirect), std::vector<String>{u"trois@exemple.fr"});
  for (const TCourrierHtml* courrier : courriers) {
    EXPECT_EQ(courrier->FObjet, kTitrePIN);
    EXPECT_TRUE(courrier->EstFinalise());
  }
  // Nothing in the body depends on the recipient.
  EXPECT_EQ(courriers[0]->GetContenuHtml(), courriers[1]->GetContenuHtml());

  const uint32_t numero = Notifier(GNotifApp_Securite, kTitrePIN, kMessagePIN, {sansAdresse, malFormee});
  // Still the one batch of the first notification, so the second added none, not even an empty
  // one.
  EXPECT_EQ(Envoi->Lots.size(), 1u);
  EXPECT_EQ(CiblesEnBase(numero), (std::vector<uint32_t>{sansAdresse, malFormee}));
  EXPECT_TRUE(LignesJournal().empty());
}

// What is not mailed is still created in the base, and nothing is
// journalled.
TEST_F(GestionNotificationsMailSecurite, OtherKindsAndAClosedMailBuildNothing) {
  const uint32_t utilisateur = CreerUtilisateur(u"u1", u"a@exemple.fr");
  struct TCas {
    const char* Nom;
    TypeGenreNotificationApplicative Genre;
    bool EnvoiPossible;
  };
  // Each case closes one condition: the first two change the kind while the sender accepts mail,
  // the third keeps the security kind and closes the sender.
  for (const TCas cas : {TCas{"security analysis", GNotifApp_AnalyseSecurite, true},
                         TCas{"maintenance work", GNotifApp_TravauxMaintenance, true},
                         TCas{"mail cannot leave", GNotifApp_Securite, false}}) {
    SCOPED_TRACE(cas.Nom);
    Envoi->Possible = cas.EnvoiPossible;
    const uint32_t numero = Notifier(cas.Genre, kTitrePIN, kMessagePIN, {utilisateur});
    // The batches are not cleared between cases, so one built by an earlier case would show in the
    // later ones too.
    EXPECT_TRUE(Envoi->Lots.empty());
    EXPECT_EQ(CiblesEnBase(numero), std::vector<uint32_t>{utilisateur});
  }
  EXPECT_TRUE(LignesJournal().empty());
}

// A sender that raises: one entry in the exception journal, the
// notification stays, its creator hears of nothing.
TEST_F(GestionNotificationsMailSecurite, ASendingFailureIsJournalledOnceAndTheNotificationStays) {
  const uint32_t utilisateur = CreerUtilisateur(u"u1", u"a@exemple.fr");
  // Possible stays true, so the mailer does go as far as Envoyer, which raises this text.
  Envoi->ErreurEnvoi = u"Serveur SMTP injoignable";
  uint32_t numero = 0;
  // The number is declared outside the macro so that it outlives the statement and can be looked
  // up in the base afterwards.
  EXPECT_NO_THROW(numero = Notifier(GNotifApp_Securite, kTitrePIN, kMessagePIN, {utilisateur}));
  EXPECT_EQ(CiblesEnBase(numero), std::vector<uint32_t>{utilisateur});
  EXPECT_TRUE(Envoi->Lots.empty());
  const std::vector<std::string> lignes = LignesJournal();
  ASSERT_EQ(lignes.size(), 1u);
  // The entry names the mailer's method that handled the notification, then the exception's class;
  // the sender's own text is looked for separately.
  EXPECT_NE(lignes[0].find("[TGestionNotificationsMailSecurite.SurCreationNotificationApplicativeEnBase][Exception]"),
            std::string::npos)
      << lignes[0];
  EXPECT_NE(lignes[0].find("Serveur SMTP injoignable"), std::string::npos) << lignes[0];
}

// The base owns the mailer; once it is freed, its subscription is gone.
TEST_F(GestionNotificationsMailSecurite, AFreedMailerIsNoLongerSubscribed) {
  const uint32_t utilisateur = CreerUtilisateur(u"u1", u"a@exemple.fr");
  const IPtr<IInvocateurMultipleInterface> invocateur =
      Base->GetGestionnaireInvocateursMultiples()->GetInvocateur<INotifNotificationApplicative>();
  // Compared as a difference, since the base may have other subscribers to the same notification.
  const int32_t abonnes = invocateur->NombreAbonnes();
  Base->DeEnregistrerObjet<TGestionNotificationsMailSecurite>(true);
  EXPECT_EQ(TGestionNotificationsMailSecurite::De(*Base), nullptr);
  EXPECT_EQ(invocateur->NombreAbonnes(), abonnes - 1);
  // The sender still accepts mail and the kind is the right one, so the missing batch can come
  // only from the missing subscriber. Notifier also checks that the creation itself still works.
  Notifier(GNotifApp_Securite, kTitrePIN, kMessagePIN, {utilisateur});
  EXPECT_TRUE(Envoi->Lots.empty());
}

// Without a mail sender the instantiator makes no mailer.
TEST(GestionNotificationsMailSecuriteSansEnvoi, TheInstantiatorMakesNoMailerWithoutASender) {
  tests::TFichierProfilsDeTest fichier;
  // The collaborators are left at their defaults, unlike in the fixture, where a sender is filled
  // in.
  const auto instanciateur = Creer<TInstanciateurBaseUTIKXControleur>(
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                     FRANCE, seAucune),
      nullptr, nullptr, TypeCollaborateursBaseUTIControleur{});
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  instanciateur->InstancierBase(0, base, netBase);
  // Asked of a base that was really made, while netBase is still in scope: the absence of a sender
  // prevents the mailer, not the base.
  EXPECT_EQ(TGestionNotificationsMailSecurite::De(*base), nullptr);
}

}  // namespace
}  // namespace ql::test_GestionNotificationsMailSecurite
