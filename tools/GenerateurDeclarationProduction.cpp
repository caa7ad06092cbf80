// The build's generator of a web project's production form
// (cmake/QlDeclarationProduction.cmake runs it):
//
//   generateur_declaration_production <project> <declaration> <instance> <output> [<depfile>]
//
// From the folder <project> (paths in the declaration and in the messages are
// relative to it) it reads the development declaration <declaration>, builds
// each space's require tree as production serves it (requires marked "dev"
// left out, no source-map search) and writes into <output>:
//   declarationProjets_<instance>.json  the production declaration: spaces
//       with their script and style-sheet groups in load order, "requires"
//       (each file a group names, with the CRC-32 of its bytes as stored),
//       "ressources" (the other files the trees use, with the CRC-32 of the
//       file), "ressourceDll" (the images and cursors the style sheets take
//       from the resource library) and "listeErreursPrecompilation" (the
//       messages of the scan and of the trees);
//   <instance>/<resource name>  each file as it is served: a script module
//       wrapped for the browser's loader, any other file as written;
//   ressources_<instance>.tsv  the manifest of program resources ("<name> TAB
//       <file>", cmake/QlRessourcesProgramme.cmake) naming each file and the
//       declaration by their resource names, so that all can be embedded.
// and, when asked, the depfile naming every file and folder the scan
// registered, so that the build runs it again when one changes.
//
// The output depends only on the sources: no date, every list in a fixed
// order, a file rewritten only when its bytes change, files of a previous run
// no longer named removed from <output>/<instance>. The messages are printed
// as warnings. A declaration that is missing or does not load, a file that
// cannot be read, two files given one resource name, or a resource name that
// a manifest cannot hold fail the step (exit 1) with the reason; 2 on a wrong
// command line. Never installed.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/ListeChaines.h"
#include "framework/base/ValeurJson.h"
#include "framework/serialisation/JSONUtilitaire.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"
#include "web/ArbreDependencesJS.h"
#include "web/DeclarationProductionHttp.h"
#include "web/DeclarationProjetHttp.h"
#include "web/OutilsRechercheProjetHttp.h"
#include "web/Type_DeclarationProjetHttp.h"

namespace ql::outils {
namespace {

namespace fs = std::filesystem;
using TJson = TJSONUtilitaire::TJson;

constexpr int kSortieEchec = 1;
constexpr int kSortieUsage = 2;
constexpr std::string_view kNomOutil = "generateur_declaration_production";

// A step that cannot finish: its reason, printed before the exit.
class EEchecGeneration : public std::exception {
 public:
  explicit EEchecGeneration(std::string AMessage) : FMessage(std::move(AMessage)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

int ErreurUsage(std::string_view AMessage) {
  std::cerr << kNomOutil << ": " << AMessage << "\nusage: " << kNomOutil
            << " <project> <declaration> <instance> <output> [<depfile>]\n";
  return kSortieUsage;
}

std::string Utf8(StringView ATexte) { return StringVersUtf8(ATexte); }

// The native path of a project path, as the declaration's paths are written.
fs::path CheminNatif(StringView ACheminProjet) { return fs::path(Utf8(CheminNatifProjetHttp(ACheminProjet))); }

// Letters, digits and "_" only: a name the resource manifest holds and a file
// name of its own.
bool EstNomRessourceSur(StringView ANom) {
  if (ANom.empty()) return false;
  for (const char16_t c : ANom)
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'))
      return false;
  return true;
}

bool EstInstanceValide(std::string_view AInstance) {
  if (AInstance.empty()) return false;
  for (const char c : AInstance)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

// The bytes of a project file, refused above the size a project reads.
std::vector<uint8_t> LireFichier(const String& ACheminProjet) {
  std::vector<uint8_t> octets;
  try {
    if (!LireFichierProjetHttp(ACheminProjet, kTailleMaxFichierProjetHttp, octets))
      throw EEchecGeneration("cannot read " + Utf8(ACheminProjet) + ": larger than " +
                             std::to_string(kTailleMaxFichierProjetHttp) + " bytes");
  } catch (const Exception& erreur) {
    throw EEchecGeneration("cannot read " + Utf8(ACheminProjet) + ": " + Utf8(erreur.Message()));
  }
  return octets;
}

// The text of a project file: UTF-8 unless a byte-order mark says otherwise.
String LireTexte(const String& ACheminProjet, const std::vector<uint8_t>& AOctets) {
  String texte;
  try {
    TFluxMemoireTexte flux(AOctets);
    static_cast<void>(flux.LireContenu(texte, TEncoding::UTF8()));  // the size is known already
  } catch (const Exception& erreur) {
    throw EEchecGeneration("cannot decode " + Utf8(ACheminProjet) + ": " + Utf8(erreur.Message()));
  }
  return texte;
}

void EcrireFichier(const fs::path& AChemin, std::span<const uint8_t> AContenu) {
  std::ofstream fichier(AChemin, std::ios::binary | std::ios::trunc);
  fichier.write(reinterpret_cast<const char*>(AContenu.data()), static_cast<std::streamsize>(AContenu.size()));
  fichier.close();
  if (!fichier) throw EEchecGeneration("cannot write " + AChemin.string());
}

void EcrireFichier(const fs::path& AChemin, std::string_view AContenu) {
  EcrireFichier(AChemin, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(AContenu.data()), AContenu.size()));
}

// AContenu into AChemin, unless the file holds it already (so that the
// embedding of an unchanged file is not made again).
void EcrireSiDifferent(const fs::path& AChemin, std::span<const uint8_t> AContenu) {
  {
    std::ifstream existant(AChemin, std::ios::binary);
    if (existant) {
      const std::vector<uint8_t> actuel((std::istreambuf_iterator<char>(existant)), std::istreambuf_iterator<char>());
      if (std::equal(actuel.begin(), actuel.end(), AContenu.begin(), AContenu.end())) return;
    }
  }
  EcrireFichier(AChemin, AContenu);
}

void EcrireSiDifferent(const fs::path& AChemin, std::string_view AContenu) {
  EcrireSiDifferent(AChemin, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(AContenu.data()),
                                                      AContenu.size()));
}

// A path in a depfile (Makefile syntax, as Ninja reads it).
std::string EchapperDepfile(const std::string& AChemin) {
  std::string echappe;
  for (const char c : AChemin) {
    if (c == ' ' || c == '#') echappe += '\\';
    if (c == '$') echappe += '$';
    echappe += c;
  }
  return echappe;
}

// One file the production form serves: its name in the declaration ("n"),
// the resource that holds it, and its bytes as stored.
struct TFichierServi {
  String Nom;
  String NomRessource;
  std::vector<uint8_t> Octets;
};

class TGenerateurDeclaration {
 public:
  TGenerateurDeclaration(TDeclarationProjetHttp& ADeclaration, TStringList& AErreurs)
      : FDeclaration(ADeclaration), FErreurs(AErreurs) {}

  // Builds the whole declaration; the files it names are then in Fichiers().
  TJson Generer() {
    TJson espaces = TJson::array();
    TDictionnaireRessourcesHttp ressources;
    for (const TypeDescriptifEspace& espace : FDeclaration.ListeEspaces())
      espaces.push_back(Espace(espace, ressources));

    TJson declaration = TJson::object();
    declaration["espaces"] = std::move(espaces);
    String cheminCss = FDeclaration.CheminCssRegroupement();
    if (!cheminCss.empty() && cheminCss.back() != u'\\') cheminCss += u'\\';
    declaration["cheminCssRegroupement"] = Utf8(cheminCss);
    TJson requis = TJson::array();
    for (const TypeFichierDeclarationProduction& entree : FRequires) requis.push_back(Entree(entree));
    declaration["requires"] = std::move(requis);
    declaration["ressources"] = Ressources(ressources);
    TJson dll = TJson::array();
    for (const String& image : FRessourcesDll) dll.push_back(Utf8(image));
    declaration["ressourceDll"] = std::move(dll);
    TJson erreurs = TJson::array();
    for (int i = 0; i < FErreurs.Count(); ++i) erreurs.push_back(Utf8(FErreurs[i]));
    declaration["listeErreursPrecompilation"] = std::move(erreurs);
    return declaration;
  }

  const std::vector<TFichierServi>& Fichiers() const { return FFichiers; }

  // Adds a file the declaration itself is served with.
  void AjouterFichier(const String& ANom, std::vector<uint8_t> AOctets) { Servir(ANom, std::move(AOctets)); }

 private:
  TJson Espace(const TypeDescriptifEspace& AEspace, TDictionnaireRessourcesHttp& ARessources) {
    TArbreDependencesJS arbre(false, FErreurs, true);
    arbre.Demarrer(FDeclaration, AEspace.Nom, true);
    arbre.RemplirRessources(&ARessources);
    TDictionnaireGroupesHttp groupesJs;
    TDictionnaireGroupesHttp groupesCss;
    arbre.RemplirListeDependances(groupesJs, groupesCss);

    TJson espace = TJson::object();
    espace["nom"] = Utf8(AEspace.Nom);
    espace["numero"] = AEspace.Numero;
    espace["espaceMobile"] = AEspace.EspaceMobile;
    TJson js = TJson::array();
    for (const String& nom : TArbreDependencesJS::GetGroupessTries(groupesJs))
      js.push_back(Groupe(nom, groupesJs.at(nom), true));
    espace["groupesJS"] = std::move(js);
    TJson css = TJson::array();
    for (const String& nom : TArbreDependencesJS::GetGroupessTries(groupesCss))
      css.push_back(Groupe(nom, groupesCss.at(nom), false));
    espace["groupesCSS"] = std::move(css);
    return espace;
  }

  TJson Groupe(const String& ANom, const TOrdreDescriptionsFichier& AGroupe, bool AEstJs) {
    TJson groupe = TJson::object();
    groupe["nom"] = Utf8(ANom);
    TJson positions = TJson::array();
    TJson virtuels = TJson::array();
    for (const TypeDecriptionFichier& description : AGroupe.Liste) {
      const String identifiant = EnMinuscules(description.Identifiant);
      // A file generated when the program runs (the translations): named by
      // its identifier, never embedded.
      if (FDeclaration.IdentifiantsVirtuels().Contains(identifiant)) {
        virtuels.push_back(Utf8(identifiant));
        continue;
      }
      positions.push_back(PositionRequire(description));
      if (!AEstJs) AjouterRessourcesDll(description);
    }
    groupe["require"] = std::move(positions);
    groupe["requireV"] = std::move(virtuels);
    if (AEstJs) {
      groupe["defer"] = AGroupe.Defer;
      groupe["estPreDefer"] = AGroupe.EstPreDefer;
      groupe["nomPreDefer"] = Utf8(AGroupe.NomPreDefer);
    }
    return groupe;
  }

  // The position of the file in "requires", added with its bytes as stored
  // when it is not there yet.
  int32_t PositionRequire(const TypeDecriptionFichier& ADescription) {
    const String nom = EnMinuscules(ADescription.Identifiant);
    const auto [position, nouveau] = FPositions.try_emplace(nom, static_cast<int32_t>(FRequires.size()));
    if (!nouveau) return position->second;
    std::vector<uint8_t> octets = LireFichier(ADescription.CheminCompletCasse);
    if (ADescription.Extension == u".js" && ADescription.PrivateJS && !ADescription.NoMinification) {
      const String module = TDeclarationProjetHttp::ConstruireChaineFichier(
          LireTexte(ADescription.CheminCompletCasse, octets), nom, ADescription.EstInitiateurRequire, true);
      // Texts go to browsers in UTF-8 with a byte-order mark.
      const std::string utf8 = "\xEF\xBB\xBF" + Utf8(module);
      octets.assign(utf8.begin(), utf8.end());
    }
    FRequires.push_back({nom, CrcFichierDeclarationHttp(octets)});
    Servir(nom, std::move(octets));
    return position->second;
  }

  // The images and cursors a style sheet takes from the resource library;
  // each sheet read once.
  void AjouterRessourcesDll(const TypeDecriptionFichier& ADescription) {
    if (!FFeuillesLues.insert(ADescription.CheminComplet).second) return;
    const std::vector<uint8_t> octets = LireFichier(ADescription.CheminCompletCasse);
    for (const String& image :
         TOutilsRechercheProjetHttp::RechercheRessourcesDll(LireTexte(ADescription.CheminCompletCasse, octets)))
      FRessourcesDll.insert(image);
  }

  TJson Ressources(const TDictionnaireRessourcesHttp& ARessources) {
    TJson entrees = TJson::array();
    for (const auto& [nom, description] : ARessources) {
      std::vector<uint8_t> octets = LireFichier(description.CheminCompletCasse);
      entrees.push_back(Entree({nom, CrcFichierDeclarationHttp(octets)}));
      Servir(nom, std::move(octets));
    }
    return entrees;
  }

  static TJson Entree(const TypeFichierDeclarationProduction& AEntree) {
    TJson entree = TJson::object();
    entree["n"] = Utf8(AEntree.Nom);
    entree["c"] = AEntree.Crc;
    return entree;
  }

  // Records a file to serve under the resource of its name. Two names given
  // one resource name would serve one file in place of the other: refused,
  // unless their bytes are the same.
  void Servir(const String& ANom, std::vector<uint8_t> AOctets) {
    const String ressource = TDeclarationProjetHttp::GetNomRC(ANom, kInstanceRessourcesWeb);
    if (!EstNomRessourceSur(ressource))
      throw EEchecGeneration("the file " + Utf8(ANom) + " gets the resource name " + Utf8(ressource) +
                             ", which holds more than ASCII letters, digits and \"_\"");
    const auto [indice, nouveau] = FIndicesRessources.try_emplace(ressource, FFichiers.size());
    if (!nouveau) {
      const TFichierServi& autre = FFichiers[indice->second];
      if (autre.Octets == AOctets) return;
      throw EEchecGeneration("the files " + Utf8(autre.Nom) + " and " + Utf8(ANom) + " get one resource name, " +
                             Utf8(ressource));
    }
    FFichiers.push_back({ANom, ressource, std::move(AOctets)});
  }

  TDeclarationProjetHttp& FDeclaration;
  TStringList& FErreurs;
  std::vector<TypeFichierDeclarationProduction> FRequires;
  std::map<String, int32_t> FPositions;
  std::set<String> FFeuillesLues;
  std::set<String> FRessourcesDll;
  std::vector<TFichierServi> FFichiers;
  std::map<String, size_t> FIndicesRessources;
};

// The depfile: the declaration's output depends on the declaration, every
// file the scan registered and the folders holding them (a file added to a
// folder changes the folder).
void EcrireDepfile(const fs::path& ADepfile, const fs::path& ACible, const String& AFichierXml,
                   const TDeclarationProjetHttp& ADeclaration) {
  std::set<fs::path> dependances;
  const fs::path racine = fs::current_path();
  dependances.insert(racine / CheminNatif(AFichierXml));
  for (int i = 0; i < ADeclaration.ListeChemins().Nombre(); ++i)
    dependances.insert(racine / CheminNatif(ADeclaration.ListeChemins()[i]));
  for (const auto& [identifiant, description] : ADeclaration.ListeFichiers()) {
    const fs::path fichier = racine / CheminNatif(description->CheminCompletCasse);
    dependances.insert(fichier);
    dependances.insert(fichier.parent_path());
  }
  std::string texte = EchapperDepfile(ACible.lexically_normal().string()) + ":";
  for (const fs::path& dependance : dependances)
    texte += " \\\n  " + EchapperDepfile(dependance.lexically_normal().string());
  texte += "\n";
  EcrireSiDifferent(ADepfile, texte);
}

// Removes from the folder of the served files those this run did not name.
void RetirerAnciensFichiers(const fs::path& ADossier, const std::set<std::string>& AEcrits) {
  for (const fs::directory_entry& entree : fs::directory_iterator(ADossier))
    if (entree.is_regular_file() && !AEcrits.contains(entree.path().filename().string())) fs::remove(entree.path());
}

int Generer(std::span<char* const> AArguments) {
  if (AArguments.size() != 4 && AArguments.size() != 5) return ErreurUsage("wrong number of arguments");
  const fs::path sortie = fs::absolute(AArguments[3]);
  const fs::path depfile = AArguments.size() == 5 ? fs::absolute(AArguments[4]) : fs::path();
  const std::string instance = AArguments[2];
  if (!EstInstanceValide(instance)) return ErreurUsage("the instance is ASCII letters, digits, \"_\" and \"-\"");
  std::error_code erreurDossier;
  fs::current_path(AArguments[0], erreurDossier);
  if (erreurDossier) return ErreurUsage("no project folder " + std::string(AArguments[0]));

  const String fichierXml = RemplacerTout(Utf8VersString(AArguments[1]), u"/", u"\\");
  TStringList messages;
  TDeclarationProjetHttp declaration(fichierXml, messages);
  if (!declaration.Start()) {
    for (int i = 0; i < messages.Count(); ++i) std::cerr << kNomOutil << ": " << Utf8(messages[i]) << '\n';
    throw EEchecGeneration("no development declaration " + std::string(AArguments[1]) + " in " +
                           fs::current_path().string());
  }

  TGenerateurDeclaration generateur(declaration, messages);
  const auto avertir = [&messages] {
    for (int i = 0; i < messages.Count(); ++i) std::cerr << kNomOutil << ": warning: " << Utf8(messages[i]) << '\n';
  };
  TJson json;
  try {
    json = generateur.Generer();
  } catch (...) {
    // What the trees found may explain the failure.
    avertir();
    throw;
  }
  avertir();
  const String texte = TJSONUtilitaire::ToStr(&json);
  if (texte.empty()) throw EEchecGeneration("a text of the declaration cannot be written as JSON (a lone surrogate)");
  const String nomDeclaration = u"declarationProjets_" + Utf8VersString(instance) + u".json";
  const std::string octetsDeclaration = Utf8(texte);
  generateur.AjouterFichier(nomDeclaration,
                            std::vector<uint8_t>(octetsDeclaration.begin(), octetsDeclaration.end()));

  const fs::path dossierFichiers = sortie / instance;
  fs::create_directories(dossierFichiers);
  std::string manifeste = "# The production form of " + std::string(AArguments[1]) + ", written by " +
                          std::string(kNomOutil) + ": do not edit.\n";
  std::set<std::string> ecrits;
  for (const TFichierServi& fichier : generateur.Fichiers()) {
    const std::string nom = Utf8(fichier.NomRessource);
    if (fichier.Nom == nomDeclaration) {
      manifeste += nom + "\t" + Utf8(nomDeclaration) + "\n";
      continue;
    }
    EcrireSiDifferent(dossierFichiers / nom, fichier.Octets);
    ecrits.insert(nom);
    manifeste += nom + "\t" + instance + "/" + nom + "\n";
  }
  RetirerAnciensFichiers(dossierFichiers, ecrits);
  EcrireSiDifferent(sortie / ("ressources_" + instance + ".tsv"), manifeste);
  // Last, and always: the declaration is the step's output that the build
  // compares with the sources.
  const fs::path cheminDeclaration = sortie / Utf8(nomDeclaration);
  EcrireFichier(cheminDeclaration, octetsDeclaration);
  if (!depfile.empty()) EcrireDepfile(depfile, cheminDeclaration, fichierXml, declaration);
  return 0;
}

}  // namespace
}  // namespace ql::outils

int main(int argc, char** argv) {
  const std::span<char* const> arguments(argv, static_cast<size_t>(argc));
  try {
    return ql::outils::Generer(arguments.subspan(1));
  } catch (const ql::outils::EEchecGeneration& erreur) {
    std::cerr << ql::outils::kNomOutil << ": " << erreur.what() << '\n';
  } catch (const std::exception& erreur) {
    std::cerr << ql::outils::kNomOutil << ": " << ql::StringVersUtf8(ql::MessageException(erreur)) << '\n';
  }
  return ql::outils::kSortieEchec;
}
