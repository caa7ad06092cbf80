#include "controller/application/LigneDeCommandeCastellan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/systeme/LigneDeCommande.h"
#include "platform/services/GestionServicesSysteme.h"

namespace ql::test_LigneDeCommandeCastellan {
namespace {

// The examination of AParametres, given after the program's path.
TypeExamenLigneDeCommande Examiner(std::vector<String> AParametres) {
  AParametres.insert(AParametres.begin(), u"/opt/velmora/castellan");
  const TSimulationLigneDeCommande ligne(std::move(AParametres));
  return ExaminerLigneDeCommandeCastellan();
}

std::string Texte(const std::vector<String>& AParametres) {
  std::string texte;
  for (const String& parametre : AParametres) texte += "[" + StringVersUtf8(parametre) + "]";
  return texte;
}

// Every command line the service unit, the installation, the launchers and
// the tests give the program goes on to its start; without parameter the
// launch guard answers, as before.
TEST(LigneDeCommandeCastellan, TheLaunchesInUseStart) {
  const String service = Utf8VersString(platform::kDossierDonneesServiceProduit);
  const std::vector<std::vector<String>> lignes = {
      {},
      {u"-console"},
      {u"-svc"},
      // The service frame reads "svc" without regard to case.
      {u"/SVC"},
      {u"-console", u"-donnees", u"/tmp/racine"},
      {u"-console", u"/donnees", u"/tmp/racine"},
      {u"-svc", u"-donnees", u"/tmp/racine"},
      // The installed unit's ExecStart.
      {u"-donnees", service, u"-svc"},
      {u"INSTALLATION_SERVICEWINDOWS"},
      {u"INSTALLATION_HB", u"CIHB3;GAIH_Desinstallation;;;;;False;;0;;;"},
      // Orders missing or wrong: the installation says so itself.
      {u"INSTALLATION_HB"},
      {u"INSTALLATION_HB", u"-console"},
      {u"SIGNALEMENT_APPADMIN"},
      {u"FERMETUREAPPSOEURS"},
      {u"FERMETUREAPPSOEURS", u"-RechercherUniquement"},
      {u"-console", u"-instance", u"a", u"-administration", u"8295"},
      {u"-console", u"-Locale", u"1036", u"-MettreAJourDll", u"faux", u"-ForcerSuffixeXFCGApp", u"b",
       u"-NumerosClesTraduction"},
      {u"-svc", u"-maj", u"-SAV"},
      {u"-console", u"-CopieLocale", u"-ExeOriginal", u"/mnt/distant/castellan", u"-Contexte", u"c",
       u"-DebugSimulerDistant"},
      // A value that begins with "/" is a path, even one that reads as a
      // switch.
      {u"-console", u"-donnees", u"/console"},
      // What follows "--" is not the program's.
      {u"-console", u"--", u"-zzz", u"--help"},
  };
  for (const std::vector<String>& ligne : lignes) {
    const TypeExamenLigneDeCommande examen = Examiner(ligne);
    EXPECT_EQ(examen.Reponse, TypeReponseLigneDeCommande::Lancer) << Texte(ligne) << StringVersUtf8(examen.Motif);
  }
}

// The first parameter that is no mode in first place and no switch of the
// table with its value refuses the line, by a message that names it.
TEST(LigneDeCommandeCastellan, AnUnknownParameterOrAMissingValueIsRefused) {
  struct TCas {
    std::vector<String> Ligne;
    String Motif;
  };
  const TCas cas[] = {
      {{u"-console", u"-donees", u"/tmp/racine"}, u"Option inconnue : -donees"},
      {{u"/zzz"}, u"Option inconnue : /zzz"},
      // Names are compared with their case, "svc" aside.
      {{u"-Console"}, u"Option inconnue : -Console"},
      {{u"quelconque", u"-console"}, u"Option inconnue : quelconque"},
      {{u"svc"}, u"Option inconnue : svc"},
      {{u"-"}, u"Option inconnue : -"},
      // Modes are compared with their case, and only in first place.
      {{u"installation_hb"}, u"Option inconnue : installation_hb"},
      {{u"-console", u"INSTALLATION_HB"}, u"Option inconnue : INSTALLATION_HB"},
      {{u"FERMETUREAPPSOEURS", u"-RechercherSeulement"}, u"Option inconnue : -RechercherSeulement"},
      // The first fault is named.
      {{u"-console", u"-a", u"-b"}, u"Option inconnue : -a"},
      {{u"-console", u"-donnees"}, u"Valeur manquante après l'option -donnees"},
      {{u"-donnees", u""}, u"Valeur manquante après l'option -donnees"},
      {{u"-donnees", u"-console"}, u"Valeur manquante après l'option -donnees"},
      {{u"-administration", u"--help"}, u"Valeur manquante après l'option -administration"},
      {{u"-svc", u"-instance", u"--", u"a"}, u"Valeur manquante après l'option -instance"},
  };
  for (const TCas& c : cas) {
    const TypeExamenLigneDeCommande examen = Examiner(c.Ligne);
    EXPECT_EQ(examen.Reponse, TypeReponseLigneDeCommande::Refuser) << Texte(c.Ligne);
    EXPECT_EQ(examen.Motif, c.Motif) << Texte(c.Ligne);
  }
}

// The help and the version answer wherever they stand, unless a fault comes
// before them.
TEST(LigneDeCommandeCastellan, HelpAndVersionAnswerInTheirTurn) {
  struct TCas {
    std::vector<String> Ligne;
    TypeReponseLigneDeCommande Reponse;
  };
  const TCas cas[] = {
      {{u"--help"}, TypeReponseLigneDeCommande::Aide},
      {{u"-help"}, TypeReponseLigneDeCommande::Aide},
      {{u"-h"}, TypeReponseLigneDeCommande::Aide},
      {{u"/?"}, TypeReponseLigneDeCommande::Aide},
      {{u"-console", u"-donnees", u"/tmp/racine", u"--help"}, TypeReponseLigneDeCommande::Aide},
      {{u"--help", u"-zzz"}, TypeReponseLigneDeCommande::Aide},
      {{u"-zzz", u"--help"}, TypeReponseLigneDeCommande::Refuser},
      {{u"--version"}, TypeReponseLigneDeCommande::Version},
      {{u"INSTALLATION_SERVICEWINDOWS", u"--version"}, TypeReponseLigneDeCommande::Version},
      {{u"--version", u"--help"}, TypeReponseLigneDeCommande::Version},
      {{u"-version"}, TypeReponseLigneDeCommande::Refuser},
  };
  for (const TCas& c : cas) EXPECT_EQ(Examiner(c.Ligne).Reponse, c.Reponse) << Texte(c.Ligne);
}

}  // namespace
}  // namespace ql::test_LigneDeCommandeCastellan
