// The controller's translations script: its keys in the order the fixture
// lists them (tests/fixtures/web/traductions/), the values the console's
// pages rely on, the texts of a language module, and the whole script run by
// node.
#include "controller/web/traductions/GestionnaireTraductionControleur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "controller/parametres/UrlAideRenforcerSecurite.h"
#include "framework/application/DictionnaireTraductions.h"
#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "framework/texte/CatalogueMO.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CatalogueMsgfmt.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/web/traductions/TraductionsDeTest.h"

namespace ql::test_GestionnaireTraductionControleur {
namespace {

// One section of a key fixture: the script files that show it ("*": every
// page), then its keys. A section named "HTML <name>" holds a key whose
// value is the language module's HTML text of that name.
struct TSectionCles {
  std::string Nom;
  std::vector<std::string> Fichiers;
  std::vector<std::string> Cles;
};

std::vector<TSectionCles> LireFixtureCles(const std::string& ANom) {
  std::ifstream lecture(DossierFixtures() / "web" / "traductions" / ANom);
  EXPECT_TRUE(lecture.is_open()) << ANom;
  std::vector<TSectionCles> sections;
  for (std::string ligne; std::getline(lecture, ligne);) {
    if (ligne.empty() || ligne[0] == '#') continue;
    if (ligne[0] != '[') {
      EXPECT_FALSE(sections.empty()) << ligne;
      if (!sections.empty()) sections.back().Cles.push_back(ligne);
      continue;
    }
    const size_t crochet = ligne.find(']');
    TSectionCles& section = sections.emplace_back();
    section.Nom = ligne.substr(1, crochet - 1);
    std::istringstream fichiers(ligne.substr(crochet + 1));
    for (std::string fichier; fichiers >> fichier;) section.Fichiers.push_back(fichier);
  }
  return sections;
}

std::string Minuscules(const std::string& ATexte) { return StringVersUtf8(EnMinuscules(Utf8VersString(ATexte))); }

// The fixture's keys for a page with AFichiers (lower-cased names), HTML keys
// only when AHtml names their text.
std::vector<std::string> ClesAttendues(const std::vector<TSectionCles>& ASections,
                                       const TListeFichiersTraduction& AFichiers,
                                       const std::vector<std::string>& AHtml = {}) {
  std::vector<std::string> cles;
  for (const TSectionCles& section : ASections) {
    const bool ecrite = std::any_of(section.Fichiers.begin(), section.Fichiers.end(), [&](const std::string& AFichier) {
      return AFichier == "*" || AFichiers.Contains(Utf8VersString(Minuscules(AFichier)));
    });
    const bool html = section.Nom.starts_with("HTML ");
    if (!ecrite || (html && std::find(AHtml.begin(), AHtml.end(), section.Nom.substr(5)) == AHtml.end())) continue;
    cles.insert(cles.end(), section.Cles.begin(), section.Cles.end());
  }
  return cles;
}

// A key line of the script: its key and its value as the browser reads it
// (a key line's escapes undone, CR LF for "\n"; an HTML line's text as written).
struct TLigneScript {
  std::string Cle;
  String Valeur;
};

String ValeurLue(StringView AEchappee) {
  String valeur;
  for (size_t i = 0; i < AEchappee.size(); ++i) {
    if (AEchappee[i] == u'\\' && i + 1 < AEchappee.size()) {
      ++i;
      valeur += AEchappee[i] == u'n' ? String(u"\r\n") : String(1, AEchappee[i]);
    } else {
      valeur += AEchappee[i];
    }
  }
  return valeur;
}

// The script's lines at depth 0, in order: key lines and module lines ("$").
std::vector<TLigneScript> LignesScript(const String& AScript) {
  std::vector<TLigneScript> lignes;
  const StringView texte = AScript;
  for (size_t debut = 0; debut < texte.size();) {
    const size_t fin = std::min(texte.find(u"\r\n", debut), texte.size());
    const StringView ligne = texte.substr(debut, fin - debut);
    debut = fin + 2;
    if (!ligne.starts_with(u"a(\"")) continue;
    const size_t finCle = ligne.find(u'"', 3);
    const StringView reste = ligne.substr(finCle + 3);
    TLigneScript lue{StringVersUtf8(ligne.substr(3, finCle - 3)), {}};
    if (reste.starts_with(u'"') && reste.ends_with(u"\");"))
      lue.Valeur = ValeurLue(reste.substr(1, reste.size() - 4));
    else if (reste.starts_with(u'\'') && reste.ends_with(u"');"))
      lue.Valeur = String(reste.substr(1, reste.size() - 4));
    lignes.push_back(std::move(lue));
  }
  return lignes;
}

std::vector<std::string> ClesScript(const String& AScript) {
  std::vector<std::string> cles;
  for (const TLigneScript& ligne : LignesScript(AScript)) cles.push_back(ligne.Cle);
  return cles;
}

std::map<std::string, String> ValeursScript(const String& AScript) {
  std::map<std::string, String> valeurs;
  for (TLigneScript& ligne : LignesScript(AScript)) valeurs.emplace(ligne.Cle, std::move(ligne.Valeur));
  return valeurs;
}

class GestionnaireTraductionControleur : public ::testing::Test {
 protected:
  GestionnaireTraductionControleur() { DetacherCataloguesTraductions(); }
  ~GestionnaireTraductionControleur() override { DetacherCataloguesTraductions(); }

  TCacheTraductionHttp Cache() {
    return TCacheTraductionHttp([this] { return std::make_unique<TGestionnaireTraductionControleur>(FInformation); });
  }
  String Script(const TListeFichiersTraduction& AFichiers) {
    return Cache().GetContenu(1, u"Console", AFichiers, u"fr");
  }

  // The modules the root block registers, in the order of their lines.
  std::map<String, IPtr<TModuleTraductionHttp>> Modules() const {
    return TGestionnaireTraductionControleur(FInformation).GetModules();
  }

  // Every script file the fixtures name, and every module's file.
  TListeFichiersTraduction TousLesFichiers() {
    TListeFichiersTraduction fichiers;
    for (const TSectionCles& section : FSections)
      for (const std::string& fichier : section.Fichiers)
        if (fichier != "*") fichiers.Add(Utf8VersString(Minuscules(fichier)));
    for (const auto& [clef, module] : Modules())
      fichiers.Add(EnMinuscules(module->GetIdentifiant()));
    return fichiers;
  }

  // Attaches a language module of the default language made of APo's entries.
  void AttacherLangue(const std::string& APo) {
    const std::filesystem::path catalogue = CompilerCatalogueMsgfmt(FDossier.Chemin(), "langue", EnTetePo("1.0") + APo);
    ASSERT_FALSE(catalogue.empty());
    AttacherCatalogueTraductions(std::make_shared<const TCatalogueMO>(Utf8VersString(catalogue.string())));
  }

  test::TInformationApplicationEnregistree FEnregistree;
  const IPtr<IInformationApplication> FInformation = FEnregistree.Information;
  const std::vector<TSectionCles> FSections = LireFixtureCles("cles-controleur.txt");
  TDossierTemporaireTest FDossier;
};

TEST_F(GestionnaireTraductionControleur, APageWithoutScriptFilesGetsTheKeysInTheFixturesOrder) {
  const String script = Script({});
  EXPECT_TRUE(script.starts_with(u"module.exports.trad = function(a){\r\n"));
  EXPECT_EQ(ClesScript(script), ClesAttendues(FSections, {}));
}

TEST_F(GestionnaireTraductionControleur, APageWithEveryFileGetsEveryKeyThenTheModuleLines) {
  const TListeFichiersTraduction fichiers = TousLesFichiers();
  std::vector<std::string> attendues = ClesAttendues(FSections, fichiers);
  for (const auto& [clef, module] : Modules())
    attendues.push_back("$" + StringVersUtf8(module->GetNom()));
  EXPECT_EQ(ClesScript(Script(fichiers)), attendues);
}

TEST_F(GestionnaireTraductionControleur, ThePasswordPolicyLinkComesOnlyWithItsScriptFile) {
  const std::string cle = "LienPolitiqueMotDePasse.UrlFAQMotDePasse";
  for (const TListeFichiersTraduction& fichiers :
       {TListeFichiersTraduction{}, TListeFichiersTraduction{u"objetmessage", u"lienpolitiquemotdepass"},
        // The set holds lower-cased names: a name in its own case is not seen.
        TListeFichiersTraduction{u"LienPolitiqueMotDePasse"}}) {
    const std::vector<std::string> cles = ClesScript(Script(fichiers));
    EXPECT_EQ(std::count(cles.begin(), cles.end(), cle), 0);
  }
  const std::vector<std::string> cles = ClesScript(Script({u"lienpolitiquemotdepasse"}));
  EXPECT_EQ(cles, ClesAttendues(FSections, {u"lienpolitiquemotdepasse"}));
  EXPECT_EQ(cles.back(), cle);
}

TEST_F(GestionnaireTraductionControleur, QuotedValues) {
  const String titre = FInformation->Titre();
  ASSERT_FALSE(titre.empty());
  const String urlPubliqueWsFed = u"URL de " + titre + u" pour le serveur Ws-Federation :";
  const struct {
    const char* Cle;
    String Valeur;
  } cas[] = {
      {"enetete.ArreterMiseEnService", u"Arrêter la mise en service"},
      {"entete.EtatEnService", u"Contrôleur en service"},
      {"entete.EtatArrete", u"Contrôleur arrêté"},
      {"onglets.listeUtilisateurs.bandeau", u"Utilisateurs VELMORA"},
      {"listeUtilisateurs.libelle.1", u"Id. connexion"},
      {"listeUtilisateurs.libelle.4", u"Civ."},
      {"listeUtilisateurs.libelle.11", u"Tél. port."},
      {"listeUtilisateurs.hint.1", u"Identifiant de connexion"},
      {"listeUtilisateurs.hint.2", u""},
      {"listeUtilisateurs.hint.3", u""},
      {"listeUtilisateurs.hint.5", u"Indique si l'utilisateur peut être superadministrateur ou Administrateur de base"},
      {"listeUtilisateurs.hint.7", u""},
      {"listeUtilisateurs.hint.11", u"Téléphone portable"},
      {"listeUtilisateurs.hint.utilisateurDesactive",
       u"Permet de désactiver un utilisateur et ainsi lui interdire de se connecter"},
      {"listeUtilisateurs.XDestinataires", u"%d destinataires"},
      {"listeUtilisateurs.SurXEmailNonEnvoyes", u"%s / %s e-mails ne seront pas envoyés"},
      {"listeUtilisateurs.SurXEmailNonEnvoye", u"%s / %s e-mail ne sera pas envoyé"},
      {"listeUtilisateurs.UtilsSansEMailS", u"%s n'a pas d'adresse e-mail"},
      {"listeUtilisateurs.UtilsSansEMailP", u"%s n'ont pas d'adresse e-mail"},
      {"listeUtilisateurs.ConfirmationEMailX", u"Confirmez-vous l'envoi des autres (%s) ?"},
      {"listeUtilisateurs.confirmationSuppressionUtil", u"Confirmez-vous la suppression de l'utilisateur %s ?"},
      {"listeUtilisateurs.EMailInvalide", u"%s est un e-mail invalide"},
      {"listeUtilisateurs.MessageSuppressionSPR",
       u"Suppression partielle !\r\n\r\nVoulez-vous vraiment supprimer la sélection ?\r\n"
       u"L'utilisateur Superviseur ne peut pas être supprimé."},
      {"affectationProfils.confirmationRetraitUtil", u"Confirmez-vous le retrait de l'utilisateur %s du profil %s ?"},
      {"pageParametresDeleguerLAuthentification.activerDelegation", u"Définir une délégation %0:s"},
      {"pageParametresDeleguerLAuthentification.Protocole_S", u"Protocole %s"},
      {"pageParametresDeleguerLAuthentification.liste.CAS", u"Cas"},
      {"pageParametresDeleguerLAuthentification.liste.WsFed", u"Ws-Federation"},
      {"pageParametresDeleguerLAuthentification.liste.EduConnect", u"EduConnect"},
      {"pageParametresDeleguerLAuthentification.liste.SAML", u"SAML2"},
      {"pageParametresDeleguerLAuthentification.liste.Aucune", u"Aucune"},
      {"fenetreParametresCAS.combo1ereConnexion0", u"Avec l'identité de l'utilisateur"},
      {"fenetreParametresCAS.combo1ereConnexion2", u"Par double authentification"},
      {"fenetreParametresCAS.combo1ereConnexion3", u"Avec l'identifiant CAS renseigné dans VELMORA"},
      {"fenetreParametresCAS.lblGroupBoxIdCommun", u"Définition de l'identifiant commun à CAS et VELMORA"},
      {"fenetreParametresCAS.msgDoDeriv",
       u"L'ensemble des informations permettant de paramétrer l'identification des utilisateurs sont sous la "
       u"responsabilité des administrateurs des ENT.\r\nFaute de connaître les paramètres propres à chaque ENT nous "
       u"ne pouvons pas personnaliser ces informations.\r\nLes valeurs par défaut correspondent aux valeurs les plus "
       u"couramment utilisées."},
      {"wsfed.UrlPublique", urlPubliqueWsFed},
      {"wsfed.WsFed_UrlPublique", urlPubliqueWsFed},
      {"wsfed.LoginDirect",
       u"Autoriser l'authentification directe par " + titre + u" (sans interroger le serveur Ws-Federation) à l'URL :"},
      {"wsfed.LoginDirectWsFed",
       u"Autoriser l'authentification par le " + titre + u", sans interroger le serveur Ws-Federation"},
      {"wsfed.ChoixRevedication_S", u"Choix de la revendication pour l'attribut : %0:s"},
      {"wsfed.Groupes_S", u"Personnalisation des valeurs de l'attribut %s"},
      {"saml.UrlPublique", u"URL de " + titre + u" pour le serveur Saml :"},
      {"saml.LoginDirect",
       u"Autoriser l'authentification directe par " + titre + u" (sans interroger le serveur Saml) à l'URL :"},
      {"LienPolitiqueMotDePasse.UrlFAQMotDePasse",
       GetUrlAideRenforcerSecurite(*FInformation, u"fr", u"ConsoleControleur")},
  };
  const std::map<std::string, String> valeurs = ValeursScript(Script({u"lienpolitiquemotdepasse"}));
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cle);
    const auto valeur = valeurs.find(c.Cle);
    ASSERT_NE(valeur, valeurs.end());
    EXPECT_EQ(valeur->second, c.Valeur);
  }
  // Values that only name their first sentence or what they hold.
  EXPECT_TRUE(valeurs.at("upload.succesTransfert")
                  .starts_with(u"La récupération du fichier *.profil s'est déroulée avec succès.\r\n"
                               u"VELMORA a créé pour chaque planning"));
  for (const char* cle : {"pageParametresDeleguerLAuthentification.ConfirmationSuppressionParametres_S",
                          "fenetreParametresCAS.titreCorrespondances"})
    EXPECT_NE(valeurs.at(cle).find(u"\"%s\""), String::npos) << cle;
  // An empty value is written as two double quotes with nothing between.
  EXPECT_NE(Script({}).find(u"a(\"listeUtilisateurs.hint.2\", \"\");\r\n"), String::npos);
}

TEST_F(GestionnaireTraductionControleur, TheLinkOfThePasswordRulesReadsBackWithPython) {
  const String url = ValeursScript(Script({u"lienpolitiquemotdepasse"})).at("LienPolitiqueMotDePasse.UrlFAQMotDePasse");
  platform::TProcessusEnfant python(
      "/usr/bin/python3",
      {"python3", "-c",
       "import sys, urllib.parse as u\n"
       "for k, v in u.parse_qsl(u.urlsplit(sys.argv[1]).query, keep_blank_values=True, strict_parsing=True):\n"
       "    print(k + '=' + v)\n",
       StringVersUtf8(url)});
  std::vector<std::string> parametres;
  while (const auto ligne = python.LireLigne()) parametres.push_back(*ligne);
  ASSERT_EQ(python.Attendre(), 0);
  EXPECT_EQ(parametres, (std::vector<std::string>{"produit=VELMORA", "page=comment-renforcer-securite",
                                                  "version=3.2.0.17", "distrib=FRANCE", "lg=fr",
                                                  "flag=ConsoleControleur", "type=LienDocProduit"}));
}

TEST_F(GestionnaireTraductionControleur, HtmlKeysStandWhereTheFixtureListsThemWhenTheLanguageModuleHasThem) {
  EXPECT_EQ(ClesScript(Script({})), ClesAttendues(FSections, {}));
  const std::vector<std::vector<std::string>> cas = {
      {"MFicheRecuperationUtilisateurs"},
      {"MFicheRecuperationUtilisateurs", "MFicheAuthentificationControleur", "MFicheUrlServeurAdfs",
       "MFicheAuthentificationControleurAdfs", "MFicheTelechargerMetadataAdfs", "MFicheUrlServeurSaml",
       "MFicheAuthentificationControleurSaml", "MFicheTelechargerMetadataSaml"},
  };
  for (const std::vector<std::string>& textes : cas) {
    DetacherCataloguesTraductions();
    std::string po;
    for (const std::string& texte : textes)
      po += "msgctxt \"HTML\"\nmsgid \"" + texte + "\"\nmsgstr \"<p>Aide " + texte + "</p>\"\n\n";
    AttacherLangue(po);
    const String script = Script({});
    EXPECT_EQ(ClesScript(script), ClesAttendues(FSections, {}, textes));
    EXPECT_EQ(ValeursScript(script).at("affectationProfils.MFicheRecuperationUtilisateurs"),
              u"<p>Aide MFicheRecuperationUtilisateurs</p>");
  }
}

TEST_F(GestionnaireTraductionControleur, ALanguageModuleReplacingOneTextChangesItsValueAndTheCrc) {
  const struct {
    const char* Ressource;
    const char* Texte;
    std::vector<std::string> Cles;
    String Valeur;
  } cas[] = {
      {"GestionnaireTraductionControleur_RS_BandeauListeUtilisateurs", "Comptes de VELMORA",
       {"onglets.listeUtilisateurs.bandeau"}, u"Comptes de VELMORA"},
      // One text read by the user list's columns.
      {"ColonnesListeUtilisateurs_RS_TitreCourtPrenom", "Prén.", {"listeUtilisateurs.libelle.3"}, u"Prén."},
      // The text both WS-Federation address keys share.
      {"BlocsTraductionDelegation_RS_WsFedUrlPublique", "Adresse de %0:s pour Ws-Federation :",
       {"wsfed.UrlPublique", "wsfed.WsFed_UrlPublique"}, u"Adresse de " + FInformation->Titre() + u" pour Ws-Federation :"},
  };
  const String avant = Script({});
  const String crcAvant = Cache().GetCRC(1, u"Console", {}, u"fr");
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Ressource);
    DetacherCataloguesTraductions();
    AttacherLangue("msgid \"" + std::string(c.Ressource) + "\"\nmsgstr \"" + c.Texte + "\"\n");
    const String apres = Script({});
    const std::map<std::string, String> valeurs = ValeursScript(apres);
    for (const std::string& cle : c.Cles) {
      EXPECT_NE(ValeursScript(avant).at(cle), c.Valeur) << cle;
      EXPECT_EQ(valeurs.at(cle), c.Valeur) << cle;
    }
    EXPECT_EQ(ClesScript(apres), ClesScript(avant));
    EXPECT_NE(Cache().GetCRC(1, u"Console", {}, u"fr"), crcAvant);
  }
}

TEST_F(GestionnaireTraductionControleur, WithoutItsOwnInformationTheBlockReadsTheProcesss) {
  TCacheTraductionHttp cache([] { return std::make_unique<TGestionnaireTraductionControleur>(nullptr); });
  EXPECT_EQ(cache.GetContenu(1, u"Console", {u"lienpolitiquemotdepasse"}, u"fr"),
            Script({u"lienpolitiquemotdepasse"}));
}

// The whole script as the browser's adder builds it.
TEST_F(GestionnaireTraductionControleur, NodeRunsTheWholeScript) {
  const std::filesystem::path chemin = FDossier.Chemin() / "traductions.js";
  std::ofstream(chemin, std::ios::binary) << "\xEF\xBB\xBF" << StringVersUtf8(Script(TousLesFichiers()));
  platform::TProcessusEnfant node(
      "/usr/bin/env", {"env", "node", (DossierFixtures() / "executer_traductions.js").string(), chemin.string()}, true);
  std::string sortie;
  while (const auto ligne = node.LireLigne()) sortie += *ligne + "\n";
  ASSERT_EQ(node.Attendre(), 0) << sortie;
  const nlohmann::json objet = nlohmann::json::parse(sortie, nullptr, false);
  ASSERT_TRUE(objet.is_object()) << sortie;
  const nlohmann::json& liste = objet["listeUtilisateurs"];
  EXPECT_EQ(liste["hint"]["2"], "");
  EXPECT_EQ(liste["libelle"]["11"], "Tél. port.");
  EXPECT_EQ(liste["MessageSuppressionSPR"],
            "Suppression partielle !\n\nVoulez-vous vraiment supprimer la sélection ?\n"
            "L'utilisateur Superviseur ne peut pas être supprimé.");
  EXPECT_EQ(objet["enetete"]["ArreterMiseEnService"], "Arrêter la mise en service");
  EXPECT_EQ(objet["affectationProfils"].count("TitreFenetreAffectaiton"), 1u);
  EXPECT_EQ(objet["wsfed"]["UrlPublique"], objet["wsfed"]["WsFed_UrlPublique"]);
  EXPECT_TRUE(objet["pageParametresDeleguerLAuthentification"]["liste"].is_object());
  // Each module's object stands under its name.
  for (const auto& [clef, module] : Modules())
    EXPECT_TRUE(objet.contains("$" + StringVersUtf8(module->GetNom()))) << StringVersUtf8(module->GetNom());
}

}  // namespace
}  // namespace ql::test_GestionnaireTraductionControleur
