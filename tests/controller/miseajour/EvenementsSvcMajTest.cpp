// The update service's journal records, read from their elements as the
// update service writes them, asked for their texts, and written back.
#include "controller/miseajour/EvenementsSvcMaj.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controller/miseajour/IntfSvcMaj.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/xml/FSSerialisationXml.h"
#include "platform/xml/XmlDocument.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_EvenementsSvcMaj {
namespace {

using platform::TDocumentXml;
using platform::TNoeudXml;

// A journal element loaded from its text.
class TElementEvenement {
 public:
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow. A text that does not parse is therefore reported and the test goes on with whatever
  // the document then holds.
  explicit TElementEvenement(const std::string& AXml) {
    EXPECT_TRUE(FDocument.ChargerTexte(AXml)) << AXml;
  }
  // The node belongs to the document held here, so callers keep this object in a named local for
  // as long as they use the node.
  TNoeudXml Element() const { return FDocument.ElementRacine(); }

 private:
  TDocumentXml FDocument;
};

// The record an element re-creates.
IPtr<IEvenementJournal> Lire(const std::string& AXml) {
  TElementEvenement element(AXml);
  // The class is chosen from the element's "metainfo" attribute, and the record reads its values
  // at once. It can therefore outlive the local document, which goes away when this function
  // returns.
  IPtr<IInterface> objet = TFSSerialisationXml::DeserialiserDepuisXml(element.Element());
  IPtr<IEvenementJournal> evenement;
  // On failure this reports the element and the function still returns, with a null pointer:
  // callers must check it before use.
  EXPECT_TRUE(Supports<IEvenementJournal>(objet, evenement)) << AXml;
  return evenement;
}

String Texte(const std::string& AXml) {
  IPtr<IEvenementJournal> evenement = Lire(AXml);
  // A missing record becomes a text that no row expects, so the row fails with a readable
  // difference instead of dereferencing null, and the rows after it still run.
  return evenement ? evenement->GetTexte() : String(u"<no record>");
}

// An element's attributes, in order.
std::vector<std::pair<std::string, std::string>> AttributsDe(const TNoeudXml& AElement) {
  // Kept as a list of pairs and not as a map, so that comparing two results also compares the
  // order of the attributes and would show one written twice.
  std::vector<std::pair<std::string, std::string>> attributs;
  for (const TNoeudXml& attribut : AElement.Attributs()) attributs.emplace_back(attribut.Nom(), attribut.Valeur());
  return attributs;
}

// A journal element as XML text, with the exact sentence its record must give. The two tables of
// this type differ in aim: the first has one row per class and is also written back, the second
// varies the values within a class.
struct TCasTexte {
  const char* Element;
  const char16_t* Texte;
};

// For each row the element is loaded, turned into a record, asked for its sentence, then written
// into a new element whose attributes must equal those of the row. The rows are therefore both the
// input and the expected output.
TEST(EvenementsSvcMaj, EachClassReadsItsElementShowsItsTextAndWritesTheSameAttributes) {
  // The attributes must stand in the order the class writes them, with the exact case of their
  // names: "StringErreur" and "CheminExe" start with a capital where most others do not. Values
  // holding markup characters are escaped in the XML and must appear decoded in the sentence:
  // &lt;du&gt; shows as <du>. The hour of the options record is in minutes since midnight: 545 is
  // 9 times 60 plus 5, shown as 9:05.
  const TCasTexte cas[] = {
      {"<EVENT metainfo=\"TEVENEMENTNOUVELLEVERSION\" produit=\"Velmora\" version=\"2025.0.1\"/>",
       u"Velmora – La nouvelle version 2025.0.1 est disponible."},
      {"<EVENT metainfo=\"TEVENEMENTSERVEUROCCUPE\" produit=\"Velmora\"/>",
       u"Velmora : Serveur surchargé - Le téléchargement a été différé car il n'est pas prioritaire."},
      {"<EVENT metainfo=\"TEVENEMENTPLACEDISPONIBLEINSUFFISANTE\" produit=\"Velmora\" placelibre=\"12\" "
       "lecteur=\"D:\"/>",
       u"Velmora : Téléchargement annulé - La place disponible sur le lecteur D: est insuffisante (12 Mo restant)"},
      {"<EVENT metainfo=\"TEVENEMENTFICHIERNONSIGNE\" produit=\"Velmora\"/>",
       u"Velmora : Le fichier reçu n'est pas correctement signé."},
      {"<EVENT metainfo=\"TEVENEMENTFININSTALLATION\" produit=\"Velmora\" chemin=\"/opt/velmora\"/>",
       u"Velmora – Mise à jour réussie dans : /opt/velmora."},
      {"<EVENT metainfo=\"TEVENEMENTDEMINST\" produit=\"Velmora\" chemin=\"/opt/velmora\"/>",
       u"Velmora – Demande d'installation via le produit /opt/velmora."},
      {"<EVENT metainfo=\"TEVENEMENTDEMINSTREENTRANTE\" produit=\"Velmora\" chemin=\"/opt/velmora\"/>",
       u"Velmora – Annulation demande d'installation via le produit /opt/velmora (installation déjà en cours)."},
      {"<EVENT metainfo=\"TEVENEMENTSTOPNT\" servNT=\"QlService\"/>",
       u"Arrêt du service Windows : QlService."},
      {"<EVENT metainfo=\"TEVENEMENTRELANPROC\" processus=\"velmora.exe\"/>",
       u"Relancement du processus velmora.exe."},
      {"<EVENT metainfo=\"TEVENEMENTEFFACTELE\" chemin=\"/opt/velmora\"/>",
       u"Le fichier d'installation suivant a été supprimé : /opt/velmora."},
      {"<EVENT metainfo=\"TEVENEMENTINSTCHANG\" produit=\"Velmora\"/>",
       u"Velmora – Installation annulée : lors de la demande d'installation le produit n'était pas dans la "
       u"version actuelle."},
      {"<EVENT metainfo=\"TEVENEMENTPATHPROCESSUS\" processus=\"velmora.exe\"/>",
       u"velmora.exe – Impossible de faire un open process."},
      {"<EVENT metainfo=\"TEVENEMENTKILLPROC\" processus=\"velmora.exe\"/>",
       u"velmora.exe – Arrêt du processus suite à un échec de fermeture."},
      {"<EVENT metainfo=\"TEVENEMENTECHECKILLPROC\" processus=\"velmora.exe\" exitCode=\"259\"/>",
       u"velmora.exe – L'arrêt du processus a échoué : 259."},
      {"<EVENT metainfo=\"TEVENEMENTDEBUTINST\" produitTelecharge=\"Velmora 2025\" "
       "cheminInstalle=\"/opt/v2025\" param=\"-silencieux\"/>",
       u"Velmora 2025 – Installation de la mise à jour dans : /opt/v2025."},
      {"<EVENT metainfo=\"TEVENEMENTARRETAPP\" nomApplication=\"Castellan\"/>",
       u"Castellan – Demande d'arrêt de l'application."},
      {"<EVENT metainfo=\"TEVENEMENTERRIMP\" erreurProc=\"1603\"/>",
       u"Erreur lors de l'installation : Erreur 1603."},
      {"<EVENT metainfo=\"TEVENEMENTERRPRE\" stringErreur=\"fichier manquant\"/>",
       u"Erreur du programme d'installation : fichier manquant."},
      {"<EVENT metainfo=\"TEVENEMENTERRINSTCREATPROC\" cardinalErreur=\"5\"/>",
       u"Erreur lors de la création du processus de l'installation : 5."},
      {"<EVENT metainfo=\"TEVENEMENTERREURTELEINA\" StringErreur=\"délai\" CheminExe=\"setup.exe\"/>",
       u"Erreur inattendue lors du téléchargement de setup.exe. Message d'erreur : délai"},
      {"<EVENT metainfo=\"TEVENEMENTTIMEOUT\" timeOut=\"600\"/>",
       u"L'installation a échoué : délai dépassé."},
      {"<EVENT metainfo=\"TEVENEMENTENREPROD\" produit=\"Velmora\"/>",
       u"Velmora – Mise à jour automatique : premier référencement."},
      {"<EVENT metainfo=\"TEVENEMENTENRENOUVINSTPROD\" produit=\"Velmora\"/>",
       u"Velmora – Mise à jour automatique : nouveau référencement."},
      {"<EVENT metainfo=\"TEVENEMENTENREMAJPROD\" produit=\"Velmora\"/>",
       u"Velmora – Mise à jour automatique : mise à jour du référencement."},
      {"<EVENT metainfo=\"TEVENEMENTERRCONNEX\" produit=\"Velmora\"/>",
       u"Velmora – Impossible de communiquer avec la mise à jour automatique."},
      {"<EVENT metainfo=\"TEVENEMENTERRNAMEDPIPEMESS\" message=\"refus &lt;du&gt; &quot;produit&quot; &amp; co\"/>",
       u"Erreur de communication : refus <du> \"produit\" & co."},
      {"<EVENT metainfo=\"TEVENEMENTERRNAMEDPIPE\" produit=\"Velmora\" processInfo=\"pid 42\"/>",
       u"Velmora - processus : pid 42."},
      {"<EVENT metainfo=\"TEVENEMENTMEILLVERS\" version=\"2025.0.1\" produit=\"Velmora\"/>",
       u"Velmora – Vérification de la version disponible : version 2025.0.1."},
      {"<EVENT metainfo=\"TEVENEMENTTRACEINFO\" produit=\"Velmora\" version=\"2025.0.1\"/>",
       u"Le produit 2025.0.1 a interrogé le serveur de téléchargement. La réponse est : Velmora."},
      {"<EVENT metainfo=\"TEVENEMENTDOSSIERINACCESSIBLE\" produit=\"Velmora\" dossier=\"/srv/partage\"/>",
       u"Le produit Velmora ne peut pas être mis à jour car le service de mise à jour ne parvient pas à écrire "
       u"dans le dossier /srv/partage."},
      {"<EVENT metainfo=\"TEVENEMENTREFUSARRET\" produit=\"Velmora\" "
       "message=\"refus &lt;du&gt; &quot;produit&quot; &amp; co\" chemin=\"/opt/velmora\"/>",
       u"Velmora - Refus d'installation pour raisons produits : refus <du> \"produit\" & co dans le chemin "
       u"/opt/velmora"},
      {"<EVENT metainfo=\"TEVENEMENTVERSIONEXACTE\" version=\"2025.0.1\" produit=\"Velmora\"/>",
       u"Velmora – La version 2025.0.1 a été trouvée."},
      {"<EVENT metainfo=\"TEVENEMENTFINTELE\" produit=\"Velmora\"/>",
       u"Velmora – Téléchargement de la mise à jour réussi."},
      {"<EVENT metainfo=\"TEVENEMENTDEBTEL\" produit=\"Velmora\" url=\"https://maj.example/v\"/>",
       u"Velmora – Démarrage du téléchargement de la mise à jour (https://maj.example/v)."},
      {"<EVENT metainfo=\"TEVENEMENTCLEAN\" produit=\"Velmora\"/>",
       u"Suppression de l'installation : Velmora."},
      {"<EVENT metainfo=\"TEVENEMENTPERTINTER\"/>",
       u"Pas de connexion internet."},
      {"<EVENT metainfo=\"TEVENEMENTFERMETURE\"/>",
       u"Fermeture du service de mise à jour."},
      {"<EVENT metainfo=\"TEVENEMENTINTEROK\"/>",
       u"Connexion internet établie."},
      {"<EVENT metainfo=\"TEVENEMENTDEGRADATIONPROTOCOLE\"/>",
       u"Échec de la communication en HTTPS, repli vers HTTP."},
      {"<EVENT metainfo=\"TEVENEMENTDEMARRAGE\"/>",
       u"Démarrage de Mise à jour automatique."},
      {"<EVENT metainfo=\"TEVENEMENTCHANGPROX\"/>",
       u"Modification des paramètres de proxy http."},
      {"<EVENT metainfo=\"TEVENEMENTERRTELE\" produit=\"Velmora\" "
       "message=\"refus &lt;du&gt; &quot;produit&quot; &amp; co\"/>",
       u"Velmora – Echec du téléchargement de la mise à jour : refus <du> \"produit\" & co."},
      {"<EVENT metainfo=\"TEVENEMENTTYPEMIMEINVALID\" produit=\"Velmora\" typeMime=\"text/html\" "
       "message=\"refus &lt;du&gt; &quot;produit&quot; &amp; co\"/>",
       u"Velmora – Type MIME Invalide : text/html  - Contenu de la réponse : refus <du> \"produit\" & co"},
      {"<EVENT metainfo=\"TEVENEMENTERRHTTP\" status=\"503\"/>",
       u"Erreur Téléchargement. Erreur http 503."},
      {"<EVENT metainfo=\"TEVENEMENTERRCONNECWINHTTP\" codeErreur=\"-12007\"/>",
       u"Connexion internet impossible. Erreur http -12007."},
      {"<EVENT metainfo=\"TEVENEMENTERRCONNECWINHTTPV2\" messageerreurhttp=\"hôte introuvable\"/>",
       u"Connexion internet impossible. Erreur http \"hôte introuvable\""},
      {"<EVENT metainfo=\"TEVENEMENTERRSOAPSERVEUR\" "
       "message=\"refus &lt;du&gt; &quot;produit&quot; &amp; co\" produit=\"Velmora\"/>",
       u"Velmora – Erreur SOAP : refus <du> \"produit\" & co."},
      {"<EVENT metainfo=\"TEVENEMENTRANGEABSENT\"/>",
       u"Téléchargement par range impossible, le header Content-Range est absent"},
      {"<EVENT metainfo=\"TEVENEMENTRELSERVNT\" servNT=\"QlService\" message=\"\" statut=\"SRSW_Succes\" "
       "raisonarret=\"0\"/>",
       u"Relancement du service Windows QlService : Opération effectuée avec succès"},
      {"<EVENT metainfo=\"TEVENEMENTECHECSERVICENT\" servNT=\"QlService\" message=\"accès refusé\" "
       "statut=\"SEASW_Exception\"/>",
       u"Echec de l'arrêt du service Windows QlService : accès refusé"},
      {"<EVENT metainfo=\"TEVENEMENTCHANGOPT\" produit=\"Velmora\" majAuto=\"True\" heureFixe=\"True\" "
       "horaire=\"545\"/>",
       u"Velmora – Activation de la mise à jour silencieuse à 9:05."},
      {"<EVENT metainfo=\"TEVENEMENTTELECHARGEMENTLANGUE\" natureevenement=\"1\" codehttp=\"404\" "
       "chaineerreur=\"introuvable\" url=\"https://langues.example/en.mo\" fichier=\"\"/>",
       u"Echec téléchargement de https://langues.example/en.mo. Message d'erreur : introuvable (code 404)"},
      {"<EVENT metainfo=\"TEVENEMENTUTILISATIONCACHETELECHARGEMENT\" exeinstallation=\"setup.exe\" "
       "erreur=\"disque plein\" etape=\"3\"/>",
       u"Echec étape 3 utilisation du cache téléchargement de setup.exe (disque plein)"},
      {"<EVENT metainfo=\"TEVENEMENTINSTALLATIONMAJEURE\" produitmajeur=\"Velmora 2026\" erreur=\"\" "
       "chemininstall=\"/opt/v2026\"/>",
       u"Succès installation de Velmora 2026 (/opt/v2026)"},
  };
  // A row added or removed above means changing this number too; it keeps a class from dropping
  // out of the table unnoticed.
  EXPECT_EQ(std::size(cas), 54u);
  for (const TCasTexte& c : cas) {
    SCOPED_TRACE(c.Element);
    // Kept until the end of the turn, because its attributes are compared with the rewritten ones
    // after the record has been read.
    TElementEvenement lu(c.Element);
    IPtr<IInterface> objet = TFSSerialisationXml::DeserialiserDepuisXml(lu.Element());
    IPtr<IEvenementJournal> evenement;
    // A row that gives no record ends the whole test here, since the pointer is used on the next
    // line; a wrong sentence, on the other hand, is reported and the loop goes on.
    ASSERT_TRUE(Supports<IEvenementJournal>(objet, evenement));
    EXPECT_EQ(evenement->GetTexte(), c.Texte);

    // Written again: "metainfo" first, then the attributes in the same
    // order, the empty ones included.
    TDocumentXml document;
    // The caller creates the element and its name; the serialiser then fills it, starting with
    // "metainfo". Starting from a new document ensures that no attribute of the source element can
    // be mistaken for a written one.
    document.SetElementRacine(document.CreerElement("EVENT"));
    TFSSerialisationXml::SerialiserDansXml(document.ElementRacine(), objet);
    // Names, values and order must all match. A number is thus written back as it was read, and an
    // attribute that was given empty must come back empty, not disappear.
    EXPECT_EQ(AttributsDe(document.ElementRacine()), AttributsDe(lu.Element()));
  }
}

// The rows here are read but not written back, so they may leave out attributes or use spellings
// that would not come back unchanged, such as "TRUE" or "-1" for a Boolean.
TEST(EvenementsSvcMaj, TextsFollowTheRecordsValues) {
  // Some sentences depend on several values together. For a service restart that failed, reason 0
  // gives "raison inconnue" and 1056 is quoted; a status the record does not know gives an empty
  // text, as SRSW_Succes does for a failed stop. For the options, majAuto false decides alone,
  // even with a fixed hour; when it is true, heureFixe chooses between the plain sentence and the
  // one with the hour. Minutes take two digits and hours do not: 9 gives 0:09, 600 gives 10:00.
  const TCasTexte cas[] = {
      // The values take the places their placeholders give.
      {"<EVENT metainfo=\"TEVENEMENTTRACEINFO\" produit=\"A\" version=\"B\"/>",
       u"Le produit B a interrogé le serveur de téléchargement. La réponse est : A."},
      {"<EVENT metainfo=\"TEVENEMENTMEILLVERS\" version=\"B\" produit=\"A\"/>",
       u"A – Vérification de la version disponible : version B."},
      // Absent attributes are empty texts and zeros.
      {"<EVENT metainfo=\"TEVENEMENTNOUVELLEVERSION\"/>", u" – La nouvelle version  est disponible."},
      // An exit code that does not read is 0; an unsigned value shows signed.
      {"<EVENT metainfo=\"TEVENEMENTECHECKILLPROC\" processus=\"p\" exitCode=\"3221225477\"/>",
       u"p – L'arrêt du processus a échoué : 0."},
      {"<EVENT metainfo=\"TEVENEMENTECHECKILLPROC\" processus=\"p\" exitCode=\"abc\"/>",
       u"p – L'arrêt du processus a échoué : 0."},
      {"<EVENT metainfo=\"TEVENEMENTERRIMP\" erreurProc=\"-2\"/>", u"Erreur lors de l'installation : Erreur -2."},
      // The restart of a service, by status.
      {"<EVENT metainfo=\"TEVENEMENTRELSERVNT\" servNT=\"S\" statut=\"SRSW_Echec\" raisonarret=\"0\"/>",
       u"Echec du relancement du service Windows S (raison inconnue)"},
      {"<EVENT metainfo=\"TEVENEMENTRELSERVNT\" servNT=\"S\" statut=\"SRSW_Echec\" raisonarret=\"1056\"/>",
       u"Relancement du service Windows S impossible (raison 1056)"},
      {"<EVENT metainfo=\"TEVENEMENTRELSERVNT\" servNT=\"S\" message=\"m\" statut=\"SRSW_Exception\" "
       "raisonarret=\"0\"/>",
       u"Echec du relancement du service Windows S (m)"},
      {"<EVENT metainfo=\"TEVENEMENTRELSERVNT\" servNT=\"S\" statut=\"SRSW_DemarrageLongEnCours\" "
       "raisonarret=\"0\"/>",
       u"Relancement du service Windows S : L'opération tarde à être effectuée."},
      {"<EVENT metainfo=\"TEVENEMENTRELSERVNT\" servNT=\"S\" statut=\"SRSW_Inconnu\" raisonarret=\"0\"/>", u""},
      // The failed stop of a service, by status.
      {"<EVENT metainfo=\"TEVENEMENTECHECSERVICENT\" servNT=\"S\" statut=\"SEASW_Echec\"/>",
       u"Echec de l'arrêt du service Windows S : raison inconnue"},
      {"<EVENT metainfo=\"TEVENEMENTECHECSERVICENT\" servNT=\"S\" statut=\"SEASW_ArretLongEnCours\"/>",
       u"Echec de l'arrêt du service Windows S : L'opération tarde à être effectuée."},
      {"<EVENT metainfo=\"TEVENEMENTECHECSERVICENT\" servNT=\"S\" statut=\"SRSW_Succes\"/>", u""},
      // Update options: Booleans in any case or as numbers, the hour as h:mm.
      {"<EVENT metainfo=\"TEVENEMENTCHANGOPT\" produit=\"P\" majAuto=\"false\" heureFixe=\"True\" horaire=\"9\"/>",
       u"P – Désactivation de la mise à jour automatique."},
      {"<EVENT metainfo=\"TEVENEMENTCHANGOPT\" produit=\"P\" majAuto=\"TRUE\" heureFixe=\"0\" horaire=\"9\"/>",
       u"P – Activation de la mise à jour automatique."},
      {"<EVENT metainfo=\"TEVENEMENTCHANGOPT\" produit=\"P\" majAuto=\"-1\" heureFixe=\"1\" horaire=\"9\"/>",
       u"P – Activation de la mise à jour silencieuse à 0:09."},
      {"<EVENT metainfo=\"TEVENEMENTCHANGOPT\" produit=\"P\" majAuto=\"true\" heureFixe=\"5\" horaire=\"600\"/>",
       u"P – Activation de la mise à jour silencieuse à 10:00."},
      {"<EVENT metainfo=\"TEVENEMENTCHANGOPT\" produit=\"P\" majAuto=\"True\" heureFixe=\"True\" horaire=\"0\"/>",
       u"P – Activation de la mise à jour silencieuse à 0:00."},
      // Language downloads, by kind.
      {"<EVENT metainfo=\"TEVENEMENTTELECHARGEMENTLANGUE\" natureevenement=\"0\" url=\"U\" fichier=\"F\"/>",
       u"Téléchargement réussi de U vers F"},
      {"<EVENT metainfo=\"TEVENEMENTTELECHARGEMENTLANGUE\" natureevenement=\"1\" codehttp=\"\" chaineerreur=\"E\" "
       "url=\"U\"/>",
       u"Echec téléchargement de U. Message d'erreur : E"},
      {"<EVENT metainfo=\"TEVENEMENTTELECHARGEMENTLANGUE\" natureevenement=\"2\" chaineerreur=\"E\"/>",
       u"Erreur inattendue lors du téléchargement de langues supplémentaires. Message d'erreur : E"},
      {"<EVENT metainfo=\"TEVENEMENTTELECHARGEMENTLANGUE\" natureevenement=\"3\" chaineerreur=\"E\"/>", u""},
      // The download cache and major installations.
      {"<EVENT metainfo=\"TEVENEMENTUTILISATIONCACHETELECHARGEMENT\" exeinstallation=\"X\" etape=\"2\"/>",
       u"Réussite utilisation du cache téléchargement de X"},
      {"<EVENT metainfo=\"TEVENEMENTINSTALLATIONMAJEURE\" produitmajeur=\"M\" erreur=\"E\" chemininstall=\"C\"/>",
       u"Echec installation M (E)"},
      {"<EVENT metainfo=\"TEVENEMENTINSTALLATIONMAJEURE\" produitmajeur=\"M\"/>",
       u"Demande d'installation de la nouvelle version majeure M"},
  };
  // The cache and major installation rows turn on which values are empty. A cache record with an
  // error names the step, and without one reports success. A major installation with an error is a
  // failure; with a path and no error it is a success; with neither it is just the request.
  for (const TCasTexte& c : cas) EXPECT_EQ(Texte(c.Element), c.Texte) << c.Element;
}

// The failure comes while the record is being re-created, not later when its text is asked for, so
// a record that exists has values that did convert.
TEST(EvenementsSvcMaj, AValueThatDoesNotConvertFailsTheReading) {
  // The second row leaves "placelibre" out: the missing attribute reads as an empty text, and an
  // empty text is not a number, hence the two quotes with nothing between them in the message. The
  // last two show that a fraction is not rounded to an integer and that "oui" is not taken for
  // true.
  const struct {
    const char* Element;
    const char16_t* Message;
  } cas[] = {
      // Only "exitCode" forgives: another unsigned field above 2147483647 fails.
      {"<EVENT metainfo=\"TEVENEMENTERRIMP\" erreurProc=\"3221225477\"/>",
       u"'3221225477' n'est pas une valeur entière correcte"},
      {"<EVENT metainfo=\"TEVENEMENTPLACEDISPONIBLEINSUFFISANTE\" produit=\"P\" lecteur=\"C:\"/>",
       u"'' n'est pas une valeur entière correcte"},
      {"<EVENT metainfo=\"TEVENEMENTTELECHARGEMENTLANGUE\" natureevenement=\"1.5\"/>",
       u"'1.5' n'est pas une valeur entière correcte"},
      {"<EVENT metainfo=\"TEVENEMENTCHANGOPT\" produit=\"P\" majAuto=\"oui\" heureFixe=\"0\" horaire=\"0\"/>",
       u"'oui' n'est pas une valeur booléenne correcte"},
  };
  for (const auto& c : cas) {
    // Loaded outside the measured call, so a fault in the XML text itself cannot be confused with
    // the conversion error expected next.
    TElementEvenement element(c.Element);
    // The type matters as well as the message: it must be an EConvertError, whose text quotes the
    // value that did not convert.
    EXPECT_EQ(MessageLeve<EConvertError>([&] { TFSSerialisationXml::DeserialiserDepuisXml(element.Element()); }),
              c.Message)
        << c.Element;
  }
}

TEST(EvenementsSvcMaj, AnUnknownNameCreatesNothing) {
  // The name is quoted in the message so that an unreadable journal entry can be traced to its
  // class. An unknown name raises an exception, whereas a missing one, below, quietly gives null:
  // code that reads a journal has to handle both.
  TElementEvenement element("<EVENT metainfo=\"XYZ\" produit=\"P\"/>");
  EXPECT_EQ(MessageLeve<Exception>([&] { TFSSerialisationXml::DeserialiserDepuisXml(element.Element()); }),
            u"Meta info inconnue XYZ");
  // Without "metainfo" there is no record.
  TElementEvenement sansNom("<EVENT produit=\"P\"/>");
  EXPECT_EQ(TFSSerialisationXml::DeserialiserDepuisXml(sansNom.Element()), nullptr);
}

TEST(EvenementsSvcMaj, TheHttpErrorEventIsBuiltWithItsCode) {
  // This record can also be created in code with its value, without an element to read from. The
  // code given to the constructor must reach both the sentence and the written attribute.
  IPtr<TEvenementErrConnecWinHttp> evenement = Creer<TEvenementErrConnecWinHttp>(12029);
  EXPECT_EQ(evenement->GetTexte(), u"Connexion internet impossible. Erreur http 12029.");
  TDocumentXml document;
  document.SetElementRacine(document.CreerElement("EVENT"));
  TFSSerialisationXml::SerialiserDansXml(document.ElementRacine(), IPtr<IInterface>(evenement));
  // The class name is written by the serialiser although nothing here set it; it is what lets the
  // element be read again as the same class.
  EXPECT_EQ(document.ElementRacine().Attribut("metainfo"), "TEVENEMENTERRCONNECWINHTTP");
  // The number is written as decimal text, under the same attribute name the reading table uses.
  EXPECT_EQ(document.ElementRacine().Attribut("codeErreur"), "12029");
}

// XML and the binary formatter do not treat these records alike: the first carries the values, the
// second just the class. Sending a record through a formatter therefore loses its product and
// version.
TEST(EvenementsSvcMaj, AFormatterCarriesTheClassAndNoData) {
  IPtr<IEvenementJournal> evenement =
      Lire("<EVENT metainfo=\"TEVENEMENTNOUVELLEVERSION\" produit=\"P\" version=\"2025.0.1\"/>");
  TBytesStream flux;
  {
    IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    ecrivain->EcrireObjet(IPtr<IInterface>(evenement), TFSTout::Classe());
  }
  // Writing left the position at the end of the stream, so it has to go back to the start before
  // the same stream is read.
  flux.SetPosition(0);
  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  IPtr<IEvenementJournal> relu = Interroger<IEvenementJournal>(lecteur->LireObjet(TFSTout::Classe()));
  ASSERT_NE(relu, nullptr);
  // The sentence is the one an element without attributes gives: nothing before the dash, and two
  // blanks where the version would stand. The source record had P and 2025.0.1, so these were not
  // carried over.
  EXPECT_EQ(relu->GetTexte(), u" – La nouvelle version  est disponible.");
}

// Translates one key while it lives.
class TTraducteurUnTexteSvcMaj : public ITraducteurRessources {
 public:
  // The translator is installed for the whole process, not for one record. The destructor puts
  // back none at all rather than the previous one, so two of these must not be nested: the end of
  // the inner one would also switch off the outer one.
  TTraducteurUnTexteSvcMaj() { InstallerTraducteurRessources(this); }
  ~TTraducteurUnTexteSvcMaj() override { InstallerTraducteurRessources(nullptr); }
  bool Traduire(const char* ACle, String& ATexte) const override {
    // Answering false, with ATexte untouched, tells the caller that there is no translation for
    // this key.
    if (std::string(ACle) != "EvenementsSvcMaj_RS_NouvelleVersion_SS") return false;
    // The numbers give the rank of the value, not its place in the sentence: 0 is the version and
    // 1 the product. With P and 2025.0.1 this gives "P – New version 2025.0.1 is available." A
    // translation may thus change the word order without the code changing.
    ATexte = u"%1:s – New version %0:s is available.";
    return true;
  }
};

TEST(EvenementsSvcMaj, TheTextIsLoadedInTheReadersLanguageAtEachCall) {
  // The same record serves all three checks. It keeps its values and not its sentence, so changing
  // the language changes the text of records that were read earlier.
  IPtr<IEvenementJournal> evenement =
      Lire("<EVENT metainfo=\"TEVENEMENTNOUVELLEVERSION\" produit=\"P\" version=\"2025.0.1\"/>");
  ASSERT_NE(evenement, nullptr);
  EXPECT_EQ(evenement->GetTexte(), u"P – La nouvelle version 2025.0.1 est disponible.");
  {
    // Lives until the end of this block; its destructor removes the translation before the last
    // check.
    TTraducteurUnTexteSvcMaj anglais;
    EXPECT_EQ(evenement->GetTexte(), u"P – New version 2025.0.1 is available.");
  }
  // Back to the first sentence: neither the translated pattern nor the text built from it was kept
  // in the record.
  EXPECT_EQ(evenement->GetTexte(), u"P – La nouvelle version 2025.0.1 est disponible.");
}

}  // namespace
}  // namespace ql::test_EvenementsSvcMaj
