// The controller's translations script: its keys in the order the fixtures
// list them (tests/fixtures/web/traductions/: the common and security blocks,
// then the controller's), the values the console's pages rely on, the texts
// of a language module, and the whole script run by node.
#include "controller/web/traductions/GestionnaireTraductionControleur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/parametres/UrlAideRenforcerSecurite.h"
#include "framework/application/DictionnaireTraductions.h"
#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CatalogueMsgfmt.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/web/traductions/TraductionsDeTest.h"

namespace ql::test_GestionnaireTraductionControleur {
namespace {

using test::ClesLignesTraductions;
using test::TSectionClesTraductions;

// The sections of both fixtures; those named "HTML <name>" (a key whose
// value is the language module's HTML text of that name) only when AHtml
// names their text.
std::vector<TSectionClesTraductions> SectionsScript(const std::vector<String>& AHtml = {}) {
  std::vector<TSectionClesTraductions> sections;
  // The common file comes first because the script writes its blocks in that order, and the tests
  // compare the keys in order.
  for (const char* fichier : {"cles-communes.txt", "cles-controleur.txt"}) {
    for (TSectionClesTraductions& section : test::LireClesTraductions(fichier)) {
      const bool html = section.Nom.starts_with(u"HTML ");
      // The prefix "HTML " is five characters long, so substr(5) leaves the text's name: "HTML
      // MFicheUrlServeurAdfs" is kept only if AHtml holds MFicheUrlServeurAdfs.
      if (!html || std::find(AHtml.begin(), AHtml.end(), section.Nom.substr(5)) != AHtml.end())
        sections.push_back(std::move(section));
    }
  }
  return sections;
}

std::vector<String> ClesAttendues(const TListeFichiersTraduction& AFichiers, const std::vector<String>& AHtml = {}) {
  // Two filters apply in turn: SectionsScript keeps or drops the HTML sections, then the shared
  // helper chooses by the page's script files.
  return test::ClesAttendues(SectionsScript(AHtml), AFichiers);
}

// A key line's value as the browser reads it: a quoted value's escapes undone
// (CR LF for "\n"), an HTML text between single quotes as it stands.
String ValeurLigne(StringView ALigne) {
  // The first quote followed by a comma and a space ends the key; adding 3 skips those characters
  // and lands on the value's own opening quote.
  const size_t separateur = ALigne.find(u"\", ");
  const StringView reste = separateur == StringView::npos ? StringView() : ALigne.substr(separateur + 3);
  // The 4 removed characters are the opening quote and the closing quote, parenthesis and
  // semicolon. With abc as the text, the rest is 7 characters long and 3 are kept.
  if (reste.starts_with(u'\'') && reste.ends_with(u"');")) return String(reste.substr(1, reste.size() - 4));
  // A line in neither form gives an empty value, the same result as a real empty string.
  // QuotedValues tells them apart for one key by looking for its raw line.
  if (!reste.starts_with(u'"') || !reste.ends_with(u"\");")) return {};
  const StringView echappee = reste.substr(1, reste.size() - 4);
  String valeur;
  for (size_t i = 0; i < echappee.size(); ++i) {
    // A backslash takes the next character with it, so an escaped quote or backslash gives that
    // character alone. A backslash in last place has nothing after it and is copied as it is.
    if (echappee[i] == u'\\' && i + 1 < echappee.size()) {
      ++i;
      // Escaped line breaks become CR LF here, whereas node reads the same escape as a lone line
      // feed; the last test expects that other form.
      valeur += echappee[i] == u'n' ? String(u"\r\n") : String(1, echappee[i]);
    } else {
      valeur += echappee[i];
    }
  }
  return valeur;
}

std::map<String, String> ValeursScript(const String& AScript) {
  std::map<String, String> valeurs;
  // For a key written twice, emplace keeps the first line. The map also sorts its keys, so the
  // order of the script has to be checked with ClesLignesTraductions.
  for (const auto& [cle, ligne] : test::LignesTraductions(AScript)) valeurs.emplace(cle, ValeurLigne(ligne));
  return valeurs;
}

class GestionnaireTraductionControleur : public ::testing::Test {
 protected:
  // Attached catalogues are state shared by the whole process. One left by an earlier test would
  // change the texts read here.
  GestionnaireTraductionControleur() { DetacherCataloguesTraductions(); }
  // The body of a destructor runs before the members are destroyed, so the catalogue is detached
  // while the temporary folder it was made in still exists.
  ~GestionnaireTraductionControleur() override { DetacherCataloguesTraductions(); }

  TCacheTraductionHttp Cache() {
    // The lambda keeps a pointer to the fixture, so the cache must not outlive it. Each call makes
    // a new cache, so a script asked for after a change of language module is not one stored
    // before it.
    return TCacheTraductionHttp([this] { return std::make_unique<TGestionnaireTraductionControleur>(FInformation); });
  }
  String Script(const TListeFichiersTraduction& AFichiers) {
    return Cache().GetContenu(1, u"Console", AFichiers, u"fr");
  }

  // The modules the root block registers, in the order of their lines.
  std::map<String, IPtr<TModuleTraductionHttp>> Modules() const {
    // The manager is a temporary; the pointers copied into the returned map keep the modules
    // usable after it is gone.
    return TGestionnaireTraductionControleur(FInformation).GetModules();
  }

  // Every script file the fixtures name, and every module's file.
  TListeFichiersTraduction TousLesFichiers() {
    TListeFichiersTraduction fichiers;
    // Names are lower-cased because the script looks them up that way, as the password policy test
    // shows. The HTML sections are left out of this list, so a file named by them alone is not
    // collected.
    for (const TSectionClesTraductions& section : SectionsScript())
      for (const String& fichier : section.Fichiers) fichiers.Add(EnMinuscules(fichier));
    for (const auto& [clef, module] : Modules()) fichiers.Add(EnMinuscules(module->GetIdentifiant()));
    return fichiers;
  }

  // Attaches a language module of the default language made of APo's entries.
  void AttacherLangue(const std::string& APo) {
    // An ASSERT that fails here leaves this helper only, and the calling test goes on. Its later
    // checks then fail as well, because no language module is attached.
    ASSERT_TRUE(test::AttacherLangueDeTest(FDossier.Chemin(), EnTetePo("1.0") + APo));
  }

  // Must stay above FInformation, which is initialised from it: members are built in the order of
  // their declaration.
  test::TInformationApplicationEnregistree FEnregistree;
  const IPtr<IInformationApplication> FInformation = FEnregistree.Information;
  TDossierTemporaireTest FDossier;
};

TEST_F(GestionnaireTraductionControleur, APageWithoutScriptFilesGetsTheKeysInTheFixturesOrder) {
  const String script = Script({});
  EXPECT_TRUE(script.starts_with(u"module.exports.trad = function(a){\r\n"));
  // With no script files, the sections that remain are those written for any page, in the common
  // file and then in the controller's.
  EXPECT_EQ(ClesLignesTraductions(script), ClesAttendues({}));
  // The common block's part: the groups written for every page, then the
  // security block.
  std::vector<String> toujours;
  for (const TSectionClesTraductions& section : test::LireClesTraductions("cles-communes.txt"))
    if (section.Toujours()) toujours.push_back(section.Nom);
  // This part reads the fixture and not the script. It pins by name the common sections that carry
  // no file condition, so an edit to the fixture cannot quietly change what the check above
  // expects.
  EXPECT_EQ(toujours, (std::vector<String>{u"1", u"15", u"23", u"27", u"28", u"29", u"34", u"49", u"56",
                                           u"AdminSecurite"}));
}

TEST_F(GestionnaireTraductionControleur, APageWithEveryFileGetsEveryKeyThenTheModuleLines) {
  const TListeFichiersTraduction fichiers = TousLesFichiers();
  std::vector<String> attendues = ClesAttendues(fichiers);
  // The module lines follow the last ordinary key, each as a dollar sign and the module's name, in
  // the order of the map.
  for (const auto& [clef, module] : Modules())
    attendues.push_back(u"$" + module->GetNom());
  EXPECT_EQ(ClesLignesTraductions(Script(fichiers)), attendues);
}

TEST_F(GestionnaireTraductionControleur, ThePasswordPolicyKeysComeOnlyWithTheirScriptFile) {
  const String cleConsulter = u"LienPolitiqueMotDePasse.ConsulterNotrePolitiqueSecuriteMDP";
  const String cle = u"LienPolitiqueMotDePasse.UrlFAQMotDePasse";
  // These lists must not bring the keys in: no file, a name one letter short, and the right name
  // in mixed case. The match is on the whole lower-cased name.
  for (const TListeFichiersTraduction& fichiers :
       {TListeFichiersTraduction{}, TListeFichiersTraduction{u"objetmessage", u"lienpolitiquemotdepass"},
        // The set holds lower-cased names: a name in its own case is not seen.
        TListeFichiersTraduction{u"LienPolitiqueMotDePasse"}}) {
    const std::vector<String> cles = ClesLignesTraductions(Script(fichiers));
    EXPECT_EQ(std::count(cles.begin(), cles.end(), cle), 0);
    EXPECT_EQ(std::count(cles.begin(), cles.end(), cleConsulter), 0);
  }
  const std::vector<String> cles = ClesLignesTraductions(Script({u"lienpolitiquemotdepasse"}));
  EXPECT_EQ(cles, ClesAttendues({u"lienpolitiquemotdepasse"}));
  // The address is the script's last key, so the section bound to this file comes after the
  // controller's other keys.
  EXPECT_EQ(cles.back(), cle);
  EXPECT_EQ(std::count(cles.begin(), cles.end(), cleConsulter), 1);
}

TEST_F(GestionnaireTraductionControleur, QuotedValues) {
  const String titre = FInformation->Titre();
  // The title is part of several expected values below. If it were empty, a text that failed to
  // include it could still match.
  ASSERT_FALSE(titre.empty());
  // Two keys are expected to hold this same text; a later test replaces it once and checks that
  // both change.
  const String urlPubliqueWsFed = u"URL de " + titre + u" pour le serveur Ws-Federation :";
  // Where the title appears it has already been put into the text, while the %s, %d and %0:s
  // markers are expected in the value unreplaced. CR LF in these values stands for an escaped line
  // break in the script.
  const struct {
    const char16_t* Cle;
    String Valeur;
  } cas[] = {
      {u"enetete.ArreterMiseEnService", u"Arrêter la mise en service"},
      {u"entete.EtatEnService", u"Contrôleur en service"},
      {u"entete.EtatArrete", u"Contrôleur arrêté"},
      {u"onglets.listeUtilisateurs.bandeau", u"Utilisateurs VELMORA"},
      {u"listeUtilisateurs.libelle.1", u"Id. connexion"},
      {u"listeUtilisateurs.libelle.4", u"Civ."},
      {u"listeUtilisateurs.libelle.11", u"Tél. port."},
      {u"listeUtilisateurs.hint.1", u"Identifiant de connexion"},
      {u"listeUtilisateurs.hint.2", u""},
      {u"listeUtilisateurs.hint.3", u""},
      {u"listeUtilisateurs.hint.5", u"Indique si l'utilisateur peut être superadministrateur ou Administrateur de base"},
      {u"listeUtilisateurs.hint.7", u""},
      {u"listeUtilisateurs.hint.11", u"Téléphone portable"},
      {u"listeUtilisateurs.hint.utilisateurDesactive",
       u"Permet de désactiver un utilisateur et ainsi lui interdire de se connecter"},
      {u"listeUtilisateurs.XDestinataires", u"%d destinataires"},
      {u"listeUtilisateurs.SurXEmailNonEnvoyes", u"%s / %s e-mails ne seront pas envoyés"},
      {u"listeUtilisateurs.SurXEmailNonEnvoye", u"%s / %s e-mail ne sera pas envoyé"},
      {u"listeUtilisateurs.UtilsSansEMailS", u"%s n'a pas d'adresse e-mail"},
      {u"listeUtilisateurs.UtilsSansEMailP", u"%s n'ont pas d'adresse e-mail"},
      {u"listeUtilisateurs.ConfirmationEMailX", u"Confirmez-vous l'envoi des autres (%s) ?"},
      {u"listeUtilisateurs.confirmationSuppressionUtil", u"Confirmez-vous la suppression de l'utilisateur %s ?"},
      {u"listeUtilisateurs.EMailInvalide", u"%s est un e-mail invalide"},
      {u"listeUtilisateurs.MessageSuppressionSPR",
       u"Suppression partielle !\r\n\r\nVoulez-vous vraiment supprimer la sélection ?\r\n"
       u"L'utilisateur Superviseur ne peut pas être supprimé."},
      {u"affectationProfils.confirmationRetraitUtil", u"Confirmez-vous le retrait de l'utilisateur %s du profil %s ?"},
      {u"pageParametresDeleguerLAuthentification.activerDelegation", u"Définir une délégation %0:s"},
      {u"pageParametresDeleguerLAuthentification.Protocole_S", u"Protocole %s"},
      {u"pageParametresDeleguerLAuthentification.liste.CAS", u"Cas"},
      {u"pageParametresDeleguerLAuthentification.liste.WsFed", u"Ws-Federation"},
      {u"pageParametresDeleguerLAuthentification.liste.EduConnect", u"EduConnect"},
      {u"pageParametresDeleguerLAuthentification.liste.SAML", u"SAML2"},
      {u"pageParametresDeleguerLAuthentification.liste.Aucune", u"Aucune"},
      {u"fenetreParametresCAS.combo1ereConnexion0", u"Avec l'identité de l'utilisateur"},
      {u"fenetreParametresCAS.combo1ereConnexion2", u"Par double authentification"},
      {u"fenetreParametresCAS.combo1ereConnexion3", u"Avec l'identifiant CAS renseigné dans VELMORA"},
      {u"fenetreParametresCAS.lblGroupBoxIdCommun", u"Définition de l'identifiant commun à CAS et VELMORA"},
      {u"fenetreParametresCAS.msgDoDeriv",
       u"L'ensemble des informations permettant de paramétrer l'identification des utilisateurs sont sous la "
       u"responsabilité des administrateurs des ENT.\r\nFaute de connaître les paramètres propres à chaque ENT nous "
       u"ne pouvons pas personnaliser ces informations.\r\nLes valeurs par défaut correspondent aux valeurs les plus "
       u"couramment utilisées."},
      {u"wsfed.UrlPublique", urlPubliqueWsFed},
      {u"wsfed.WsFed_UrlPublique", urlPubliqueWsFed},
      {u"wsfed.LoginDirect",
       u"Autoriser l'authentification directe par " + titre + u" (sans interroger le serveur Ws-Federation) à l'URL :"},
      {u"wsfed.LoginDirectWsFed",
       u"Autoriser l'authentification par le " + titre + u", sans interroger le serveur Ws-Federation"},
      {u"wsfed.ChoixRevedication_S", u"Choix de la revendication pour l'attribut : %0:s"},
      {u"wsfed.Groupes_S", u"Personnalisation des valeurs de l'attribut %s"},
      {u"saml.UrlPublique", u"URL de " + titre + u" pour le serveur Saml :"},
      {u"saml.LoginDirect",
       u"Autoriser l'authentification directe par " + titre + u" (sans interroger le serveur Saml) à l'URL :"},
      {u"LienPolitiqueMotDePasse.UrlFAQMotDePasse",
       GetUrlAideRenforcerSecurite(*FInformation, u"fr", u"ConsoleControleur")},
  };
  // The password file is named so that the last row's key is in the script; without it that key
  // would be missing.
  const std::map<String, String> valeurs = ValeursScript(Script({u"lienpolitiquemotdepasse"}));
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Cle));
    const auto valeur = valeurs.find(c.Cle);
    // ASSERT and not EXPECT, because the next line would otherwise read through the map's end
    // iterator.
    ASSERT_NE(valeur, valeurs.end());
    EXPECT_EQ(valeur->second, c.Valeur);
  }
  // Values that only name their first sentence or what they hold.
  EXPECT_TRUE(valeurs.at(u"upload.succesTransfert")
                  .starts_with(u"La récupération du fichier *.profil s'est déroulée avec succès.\r\n"
                               u"VELMORA a créé pour chaque planning"));
  for (const char16_t* cle : {u"pageParametresDeleguerLAuthentification.ConfirmationSuppressionParametres_S",
                              u"fenetreParametresCAS.titreCorrespondances"})
    EXPECT_NE(valeurs.at(cle).find(u"\"%s\""), String::npos) << StringVersUtf8(cle);
  // An empty value is written as two double quotes with nothing between.
  EXPECT_NE(Script({}).find(u"a(\"listeUtilisateurs.hint.2\", \"\");\r\n"), String::npos);
}

TEST_F(GestionnaireTraductionControleur, TheLinkOfThePasswordRulesReadsBackWithPython) {
  // The address is taken from the script line, so the escaping used by the script is covered along
  // with the link itself.
  const String url = ValeursScript(Script({u"lienpolitiquemotdepasse"})).at(u"LienPolitiqueMotDePasse.UrlFAQMotDePasse");
  // Python's own parser reads the query. strict_parsing turns a malformed field into an error,
  // which the exit code shows, and keep_blank_values keeps a parameter whose value is empty
  // instead of dropping it.
  platform::TProcessusEnfant python(
      "/usr/bin/python3",
      {"python3", "-c",
       "import sys, urllib.parse as u\n"
       "for k, v in u.parse_qsl(u.urlsplit(sys.argv[1]).query, keep_blank_values=True, strict_parsing=True):\n"
       "    print(k + '=' + v)\n",
       StringVersUtf8(url)});
  // The output is read to its end before the exit code is awaited.
  std::vector<std::string> parametres;
  while (const auto ligne = python.LireLigne()) parametres.push_back(*ligne);
  ASSERT_EQ(python.Attendre(), 0);
  // The parser has undone the percent encoding, so these are plain values. The comparison is on a
  // list, so the order of the parameters is fixed too.
  EXPECT_EQ(parametres, (std::vector<std::string>{"produit=VELMORA", "page=comment-renforcer-securite",
                                                  "version=3.2.0.17", "distrib=FRANCE", "lg=fr",
                                                  "flag=ConsoleControleur", "type=LienDocProduit"}));
}

TEST_F(GestionnaireTraductionControleur, HtmlKeysStandWhereTheFixtureListsThemWhenTheLanguageModuleHasThem) {
  // Without a language module, none of the HTML keys may appear, and the other keys keep their
  // places.
  EXPECT_EQ(ClesLignesTraductions(Script({})), ClesAttendues({}));
  // One text alone, then eight together. The first case shows that a key depends on its own text
  // and not on the whole group being there.
  const std::vector<std::vector<String>> cas = {
      {u"MFicheRecuperationUtilisateurs"},
      {u"MFicheRecuperationUtilisateurs", u"MFicheAuthentificationControleur", u"MFicheUrlServeurAdfs",
       u"MFicheAuthentificationControleurAdfs", u"MFicheTelechargerMetadataAdfs", u"MFicheUrlServeurSaml",
       u"MFicheAuthentificationControleurSaml", u"MFicheTelechargerMetadataSaml"},
  };
  for (const std::vector<String>& textes : cas) {
    // Removes the module of the previous round, so that the script reflects this round's texts
    // alone.
    DetacherCataloguesTraductions();
    std::string po;
    for (const String& texte : textes) {
      const std::string nom = StringVersUtf8(texte);
      // The entry carries the context "HTML" and uses the text's name as its identifier. The
      // paragraph built from that name makes each value recognisable.
      po += "msgctxt \"HTML\"\nmsgid \"" + nom + "\"\nmsgstr \"<p>Aide " + nom + "</p>\"\n\n";
    }
    AttacherLangue(po);
    const String script = Script({});
    // The whole key list is compared, so a key in the wrong place fails just as a missing one
    // does.
    EXPECT_EQ(ClesLignesTraductions(script), ClesAttendues({}, textes));
    // This text is in both lists, so its key exists in each round; its value is read from the
    // single-quoted form.
    EXPECT_EQ(ValeursScript(script).at(u"affectationProfils.MFicheRecuperationUtilisateurs"),
              u"<p>Aide MFicheRecuperationUtilisateurs</p>");
  }
}

TEST_F(GestionnaireTraductionControleur, ALanguageModuleReplacingOneTextChangesItsValueAndTheCrc) {
  // Cles is a list because one resource can feed several keys: replacing the WS-Federation address
  // text has to change two of them. In that row the new text holds %0:s, and the expected value
  // shows the title put in its place.
  const struct {
    const char* Ressource;
    const char* Texte;
    std::vector<String> Cles;
    String Valeur;
  } cas[] = {
      {"GestionnaireTraductionControleur_RS_BandeauListeUtilisateurs", "Comptes de VELMORA",
       {u"onglets.listeUtilisateurs.bandeau"}, u"Comptes de VELMORA"},
      // One text read by the user list's columns.
      {"ColonnesListeUtilisateurs_RS_TitreCourtPrenom", "Prén.", {u"listeUtilisateurs.libelle.3"}, u"Prén."},
      // The text both WS-Federation address keys share.
      {"BlocsTraductionDelegation_RS_WsFedUrlPublique", "Adresse de %0:s pour Ws-Federation :",
       {u"wsfed.UrlPublique", u"wsfed.WsFed_UrlPublique"}, u"Adresse de " + FInformation->Titre() + u" pour Ws-Federation :"},
  };
  // The state to compare with is taken before the loop, while no language module is attached.
  const String avant = Script({});
  const String crcAvant = Cache().GetCRC(1, u"Console", {}, u"fr");
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Ressource);
    // Each round replaces one resource, so the module of the round before has to go first.
    DetacherCataloguesTraductions();
    AttacherLangue("msgid \"" + std::string(c.Ressource) + "\"\nmsgstr \"" + c.Texte + "\"\n");
    const String apres = Script({});
    const std::map<String, String> valeurs = ValeursScript(apres);
    for (const String& cle : c.Cles) {
      // Makes sure that the replacement differs from the usual text; otherwise the next check
      // could pass without the module having been read.
      EXPECT_NE(ValeursScript(avant).at(cle), c.Valeur) << StringVersUtf8(cle);
      EXPECT_EQ(valeurs.at(cle), c.Valeur) << StringVersUtf8(cle);
    }
    // A language module may change values, but not which keys are written or their order.
    EXPECT_EQ(ClesLignesTraductions(apres), ClesLignesTraductions(avant));
    // The cache is new, so this checksum is computed from the current texts. It has to differ for
    // each of the three replacements, even when a single key changed.
    EXPECT_NE(Cache().GetCRC(1, u"Console", {}, u"fr"), crcAvant);
  }
}

TEST_F(GestionnaireTraductionControleur, WithoutItsOwnInformationTheBlockReadsTheProcesss) {
  // The manager gets a null information and has to find the one of the process. The script must
  // equal that of Script, whose manager was handed FInformation directly.
  TCacheTraductionHttp cache([] { return std::make_unique<TGestionnaireTraductionControleur>(nullptr); });
  EXPECT_EQ(cache.GetContenu(1, u"Console", {u"lienpolitiquemotdepasse"}, u"fr"),
            Script({u"lienpolitiquemotdepasse"}));
}

// The whole script as the browser's adder builds it.
TEST_F(GestionnaireTraductionControleur, NodeRunsTheWholeScript) {
  std::string sortie;
  // The files of both fixtures and of the modules are named, so node also has to accept the parts
  // of the script that depend on a file. Its output is kept to explain a failure.
  const nlohmann::json objet = test::ExecuterTraductions(FDossier.Chemin(), Script(TousLesFichiers()), &sortie);
  ASSERT_TRUE(objet.is_object()) << sortie;
  // The object is constant, and reading it with square brackets requires the key to exist, so the
  // names used below must be ones the script defines.
  const nlohmann::json& liste = objet["listeUtilisateurs"];
  EXPECT_EQ(liste["hint"]["2"], "");
  EXPECT_EQ(liste["libelle"]["11"], "Tél. port.");
  // Line breaks are lone line feeds here, whereas QuotedValues expects CR LF for the same key:
  // JavaScript reads the escape as one character and ValeurLigne writes two.
  EXPECT_EQ(liste["MessageSuppressionSPR"],
            "Suppression partielle !\n\nVoulez-vous vraiment supprimer la sélection ?\n"
            "L'utilisateur Superviseur ne peut pas être supprimé.");
  EXPECT_EQ(objet["enetete"]["ArreterMiseEnService"], "Arrêter la mise en service");
  EXPECT_EQ(objet["affectationProfils"].count("TitreFenetreAffectaiton"), 1u);
  EXPECT_EQ(objet["wsfed"]["UrlPublique"], objet["wsfed"]["WsFed_UrlPublique"]);
  // Dots in a key make nested objects: the key ending in liste.CAS puts CAS inside an object named
  // liste, next to the other protocols.
  EXPECT_TRUE(objet["pageParametresDeleguerLAuthentification"]["liste"].is_object());
  // Each module's object stands under its name.
  for (const auto& [clef, module] : Modules())
    EXPECT_TRUE(objet.contains("$" + StringVersUtf8(module->GetNom()))) << StringVersUtf8(module->GetNom());
}

}  // namespace
}  // namespace ql::test_GestionnaireTraductionControleur
