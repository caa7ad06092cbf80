/*
 * Checks that the messages for administrators survive serialisation and describe the notification
 * expected of them. A table pairs a factory with the title, caption, display modes and date
 * awaited; one test makes each message, sends it through the binary and the text formatters by way
 * of the write and read helpers, then asks it for its section and properties. Two further tests
 * cover the drive part taken from a path and a drive count larger than the data behind it.
 */
#include "controller/messagerie/notifications/MessagesAdministrateur.h"

#include <gtest/gtest.h>

#include <functional>

#include "controller/administration/ListeMessagesAEnvoyer.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/texte/FluxTexte.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"

namespace ql::test_MessagesAdministrateur {
namespace {

// Read from the same kind of millisecond clock before and after a call, it gives the two bounds
// between which a date set during that call must fall.
TDateTime Maintenant() { return HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false); }

// The message's bytes in the binary formatter's form.
std::vector<uint8_t> OctetsBinaires(const IPtr<IResultat>& AMessage) {
  // The formatter is a temporary that is gone at the end of its statement, before the bytes are
  // taken from the stream.
  TBytesStream flux;
  CreerFormateurBinaire(flux, nullptr)->EcrireObjet(AMessage, TFSTout::Classe());
  return flux.Bytes();
}

IPtr<IResultat> RelireBinaire(const IPtr<IResultat>& AMessage) {
  TBytesStream flux(OctetsBinaires(AMessage));
  const IPtr<IInterface> objet = CreerFormateurBinaire(flux, nullptr)->LireObjet(TFSTout::Classe());
  // A reader that stops early or leaves a field behind is caught here, even when the object it
  // returns looks right.
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  return Interroger<IResultat>(objet);
}

// The message's text in the saved lists' form.
String TexteListe(const IPtr<IResultat>& AMessage) {
  TBytesStream flux;
  Creer<TFormateurTexteMessages>(flux)->EcrireObjet(AMessage, TFSTout::Classe());
  String texte;
  LireTexteFlux(flux, texte, nullptr);
  return texte;
}

// Writes and reads through one stream with two formatters, the second knowing nothing of the
// first, so that the text alone carries the message.
IPtr<IResultat> RelireTexte(const IPtr<IResultat>& AMessage) {
  TBytesStream flux;
  Creer<TFormateurTexteMessages>(flux)->EcrireObjet(AMessage, TFSTout::Classe());
  // Writing left the position at the end of the stream; without going back, the reader would find
  // nothing.
  flux.Seek(0, soBeginning);
  const IPtr<TFormateurTexteMessages> lecteur = Creer<TFormateurTexteMessages>(flux);
  const IPtr<IInterface> objet = lecteur->LireObjet(TFSTout::Classe());
  // Plays the part that the comparison of position and size plays in the binary helper: no text
  // may remain after the object.
  EXPECT_TRUE(lecteur->ToutLu());
  return Interroger<IResultat>(objet);
}

// The seconds and the half second are there to be kept by the formatters but dropped from the
// captions, which show 14:35 only.
TDateTime Le3Mars1435() { return EncoderDate(2025, 3, 3) + EncoderHeure(14, 35, 12, 500); }

// Shared ending of the two captions of TMessageClientIncompatible.
const char16_t kConseil[] =
    u"Il est vivement conseillé de désinstaller cette application ou de modifier ses paramètres de connexion.";

// One row of the table. Creer is a factory rather than a ready message, so each message is built
// inside the loop that checks it; Nom is both the class name and the notification identifier
// expected.
struct TCasMessage {
  const char* Nom;
  std::function<IPtr<IResultat>()> Creer;
  String Titre;
  String Caption;
  TypeModalitesAffichage Affichage;
  TDateTime Date;  // 0: the time of the description
};

// The inputs hold markup characters and line ends on purpose. The titles of the archive and backup
// failures keep them raw, while the captions, and the title of TMessageMiseAJourClientSpecifique,
// show them escaped, as in &lt;Pro&gt;. A class with an optional part has a second row where that
// part is empty.
std::vector<TCasMessage> CasMessages() {
  return {
      {"TMessageEchecArchivage", [] { return Creer<TMessageEchecArchivage>(u"<base> & co"); },
       u"Echec de l'archivage du <base> & co", u"", {affZone}, 0},
      {"TMessageEchecSauvegarde", [] { return Creer<TMessageEchecSauvegarde>(u"a & <b>\r\n\"c\""); },
       u"Echec de la sauvegarde de a & <b>\r\n\"c\"", u"", {affZone}, 0},
      {"TMessageMiseAJourClientSurDisqueDistant",
       [] {
         // The spaces, tab and line end around the name are expected to vanish from the caption,
         // and the path to be cut down to its drive, C:.
         return Creer<TMessageMiseAJourClientSurDisqueDistant>(u" \tClient <Pro>\r\n", u"-", u"2025.1",
                                                               u"C:\\Programmes\\Client", Le3Mars1435());
       },
       u"Une application client à mettre à jour",
       u"Un Client &lt;Pro&gt; installé sur un autre ordinateur n'est pas dans la bonne version.<br />Il s'agit "
       u"d'un client partagé installé sur C:.<br /><br />Nous vous conseillons d'installer la mise à jour 2025.1 sur "
       u"cet autre poste.",
       {affZone}, 0},
      {"TMessageMiseAJourClientSpecifique",
       [] {
         // This row is the one with a date of its own: the notification takes the day of the
         // connection, midnight of 3 March, and the caption gives the time.
         return Creer<TMessageMiseAJourClientSpecifique>(u"Client \"Pro\"", u"2024.3", u"2025.1", u"POSTE-1",
                                                         Le3Mars1435());
       },
       u"Une application Client &quot;Pro&quot; à mettre à jour",
       u"Le Client &quot;Pro&quot; installé sur POSTE-1 s'est connecté le 03/03/2025 à 14:35 au serveur.<br />Sa "
       u"version (2024.3) était antérieure à celle du serveur (2025.1), nous vous conseillons de procéder à sa mise "
       u"à jour.",
       {affZone}, EncoderDate(2025, 3, 3)},
      {"TMessageClientIncompatible",
       [] { return Creer<TMessageClientIncompatible>(u"Serveur <A>", u"Client", u"-", u"POSTE", 0.0); },
       u"Tentative de connexion",
       String(u"L'application Client a tenté de se connecter au Serveur &lt;A&gt; depuis le poste &quot;POSTE&quot;"
              u".<br />") +
           kConseil,
       {affZone}, 0},
      {"TMessageClientIncompatible",
       [] { return Creer<TMessageClientIncompatible>(u"Serveur", u"", u"-", u"POSTE", 0.0); },
       u"Tentative de connexion",
       String(u"Une application a tenté de se connecter au Serveur depuis le poste &quot;POSTE&quot;.<br />") +
           kConseil,
       {affZone}, 0},
      {"TMessageReinitialisationProfils", [] { return Creer<TMessageReinitialisationProfils>(); },
       u"Réinitialisation utilisateurs",
       u"Suite à une erreur, vos utilisateurs administratifs ont dû être supprimés.", {affZone, affPopup}, 0},
      {"TMessageEspaceDisqueInsuffisant",
       [] {
         // 5000000000 is beyond 32 bits, so a narrower field anywhere between constructor,
         // formatters and caption would change the number.
         return Creer<TMessageEspaceDisqueInsuffisant>(u"Client & co", 5000000000,
                                                       std::vector<String>{u"C:", u"\\\\srv\\partage"});
       },
       u"Espace disque insuffisant",
       u"Pour assurer son fonctionnement, Client &amp; co nécessite 5000000000 Mo d'espace disque disponible.<br />"
       u"Certains lecteurs du poste où est installé cette application ne remplissent pas ces conditions : C:, "
       u"\\\\srv\\partage.",
       {affZone}, 0},
      {"TMessageEspaceDisqueInsuffisant",
       [] { return Creer<TMessageEspaceDisqueInsuffisant>(u"", 0, std::vector<String>{}); },
       u"Espace disque insuffisant",
       u"Pour assurer son fonctionnement,  nécessite 0 Mo d'espace disque disponible.<br />Certains lecteurs du "
       u"poste où est installé cette application ne remplissent pas ces conditions : .",
       {affZone}, 0},
      {"TMessageEchecImportExportAuto", [] { return Creer<TMessageEchecImportExportAuto>(u"échec 1\r\néchec <2>"); },
       u"Echec des import/export automatiques", u"échec 1<br />échec &lt;2&gt;", {affZone}, 0},
      {"TMessageCorrectionDroitsProfils", [] { return Creer<TMessageCorrectionDroitsProfils>(u"droits \"x\" & y"); },
       u"Réinitialisation des autorisations", u"droits &quot;x&quot; &amp; y", {affZone, affPopup}, 0},
  };
}

// One row per class: read back equal through both formatters, and each
// describes its notification of the section "Administration".
TEST(MessagesAdministrateur, EachMessageReadsBackEqualAndDescribesItsNotification) {
  // Rows of the same class are told apart in a failure only by their texts, as the trace shows the
  // class name.
  for (const TCasMessage& c : CasMessages()) {
    SCOPED_TRACE(c.Nom);
    const IPtr<IResultat> message = c.Creer();
    // The dynamic class is asked, not the interface, because the formatters must rebuild the same
    // class and not merely something that answers IResultat.
    EXPECT_EQ(StringVersUtf8(dynamic_cast<TObject&>(*message).ClassType()->ClassName()), c.Nom);
    EXPECT_EQ(message->GetTexte(), u"");
    // Equal in each formatter's form: the text one keeps date-times to
    // the millisecond.
    const IPtr<IResultat> reluBinaire = RelireBinaire(message);
    const IPtr<IResultat> reluTexte = RelireTexte(message);
    ASSERT_NE(reluBinaire, nullptr);
    ASSERT_NE(reluTexte, nullptr);
    EXPECT_EQ(StringVersUtf8(dynamic_cast<TObject&>(*reluBinaire).ClassType()->ClassName()), c.Nom);
    EXPECT_EQ(StringVersUtf8(dynamic_cast<TObject&>(*reluTexte).ClassType()->ClassName()), c.Nom);
    // The messages are compared through what they write: a field lost in reading gives other bytes
    // when written again.
    EXPECT_EQ(OctetsBinaires(reluBinaire), OctetsBinaires(message));
    EXPECT_EQ(TexteListe(reluTexte), TexteListe(message));

    IPtr<IGestionCentraleNotification> notification;
    ASSERT_TRUE(Supports<IGestionCentraleNotification>(message, notification));
    TypeInfosSection section;
    TNotificationProps props;
    // The two clock readings enclose the call, for the rows whose date is the moment of the
    // description.
    const TDateTime avant = Maintenant();
    notification->DecrireNotification(section, props);
    const TDateTime apres = Maintenant();
    EXPECT_EQ(section.Section, secAdministration);
    EXPECT_EQ(section.TitleCaption, u"Administration");
    EXPECT_EQ(section.TitleIcon, 0xF114);
    EXPECT_EQ(section.Color, 7191547);
    EXPECT_EQ(props.FType, nUnique);
    EXPECT_EQ(props.FCompteur, 1);
    // The identifier depends on the class and not on the content, so two messages of one class
    // share it.
    EXPECT_EQ(StringVersUtf8(props.FId), c.Nom);
    EXPECT_EQ(props.FTitle, c.Titre);
    EXPECT_EQ(props.FCaption, c.Caption);
    EXPECT_EQ(props.FAffichage, c.Affichage);
    EXPECT_EQ(props.FAction, abnFermer);
    EXPECT_EQ(props.FSourceGeneration, sceBaseProduit);
    EXPECT_FALSE(props.FOnBtnClick);
    // Zero marks a row without a fixed date. An equality there would fail, as the clock may move
    // on between two readings.
    if (c.Date != 0) {
      EXPECT_EQ(props.FDate, c.Date);
    } else {
      EXPECT_GE(props.FDate, avant);
      EXPECT_LE(props.FDate, apres);
    }
  }
}

// A letter and its colon make the drive, as does a server with its share. A server without share
// is kept whole, and a path with neither form gives an empty text.
TEST(MessagesAdministrateur, TheDrivePartOfAPathIsItsLetterOrItsServerAndShare) {
  const std::pair<const char16_t*, const char16_t*> cas[] = {
      {u"C:\\Programmes\\Client", u"C:"},
      {u"d:", u"d:"},
      {u"\\\\serveur\\partage\\dossier\\client.exe", u"\\\\serveur\\partage"},
      {u"\\\\serveur\\partage", u"\\\\serveur\\partage"},
      {u"\\\\serveur", u"\\\\serveur"},
      {u"/opt/client", u""},
      {u"Programmes\\Client", u""},
      {u"", u""},
  };
  for (const auto& [chemin, lecteur] : cas) EXPECT_EQ(PartieLecteurChemin(chemin), lecteur) << StringVersUtf8(chemin);

  // In the shared client's text, neither gives an empty drive.
  TypeInfosSection section;
  TNotificationProps props;
  // From \\srv\clients\x the caption keeps server and share and drops the folder x.
  Creer<TMessageMiseAJourClientSurDisqueDistant>(u"Client", u"-", u"1", u"\\\\srv\\clients\\x", 0.0)
      ->DecrireNotification(section, props);
  EXPECT_NE(props.FCaption.find(u"installé sur \\\\srv\\clients."), String::npos) << StringVersUtf8(props.FCaption);
  // A relative path has no drive part, so the sentence keeps its place empty and the full stop
  // follows the space directly.
  Creer<TMessageMiseAJourClientSurDisqueDistant>(u"Client", u"-", u"1", u"clients", 0.0)
      ->DecrireNotification(section, props);
  EXPECT_NE(props.FCaption.find(u"installé sur .<br />"), String::npos) << StringVersUtf8(props.FCaption);
}

// Drives read back are bounded by the data: a count beyond it is refused
// before anything is kept.
TEST(MessagesAdministrateur, AHostileDriveCountIsRefused) {
  TBytesStream flux;
  {
    // The stream is written by hand, field by field, in the order Deserialiser reads it, and ends
    // right after the count: 2000000000 drives are announced and none follows. The scope releases
    // the writer before the stream is rewound.
    const IPtr<IBinaryFormatter> formateur = CreerFormateurBinaire(flux, nullptr);
    formateur->EcrireInteger(0);
    formateur->EcrireString(u"A");
    formateur->EcrireInt64(1);
    formateur->EcrireInteger(2000000000);
  }
  flux.Seek(0, soBeginning);
  const IPtr<TMessageEspaceDisqueInsuffisant> message = Creer<TMessageEspaceDisqueInsuffisant>();
  EXPECT_THROW(message->Deserialiser(*CreerFormateurBinaire(flux, nullptr), TFSTout::Classe()), EReadError);
  // The list stays empty after the exception, so the count led neither to a partial list nor to
  // empty entries.
  EXPECT_TRUE(message->L().empty());
}

}  // namespace
}  // namespace ql::test_MessagesAdministrateur
