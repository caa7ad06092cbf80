#include "web/ArbreDependencesJS.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "framework/base/Format.h"
#include "framework/base/ListeChaines.h"
#include "framework/texte/Chaine.h"
#include "web/DeclarationProjetHttp.h"

namespace ql {

namespace {

constexpr StringView kExtensionJsArbre = u".js";
constexpr StringView kDossierSortieTSArbre = u"\\out\\ts\\";

String RognerMinusculesArbreJS(StringView ATexte) { return EnMinuscules(Rogner(ATexte)); }

// The extension of a project path, with its dot: what follows the last "."
// after the last "\"; empty when none.
String ExtensionArbreJS(StringView AChemin) {
  const std::size_t point = AChemin.find_last_of(u".\\");
  if (point == StringView::npos || AChemin[point] != u'.') return {};
  return String(AChemin.substr(point));
}

// The file name of a project path, without its folders.
String NomFichierArbreJS(StringView AChemin) {
  const std::size_t separateur = AChemin.rfind(u'\\');
  return String(separateur == StringView::npos ? AChemin : AChemin.substr(separateur + 1));
}

bool FinitParSansCasseArbreJS(StringView ATexte, StringView AFin) {
  if (ATexte.size() < AFin.size()) return false;
  return EnMinuscules(ATexte.substr(ATexte.size() - AFin.size())) == EnMinuscules(AFin);
}

bool ContientNomArbreJS(const std::vector<String>& AChaine, const String& ANom) {
  return std::find(AChaine.begin(), AChaine.end(), ANom) != AChaine.end();
}

int32_t PositionNomArbreJS(const std::vector<String>& AChaine, const String& ANom) {
  const auto trouve = std::find(AChaine.begin(), AChaine.end(), ANom);
  return trouve == AChaine.end() ? -1 : static_cast<int32_t>(trouve - AChaine.begin());
}

// AChaine without ARetire, with AAjoute appended when absent.
std::vector<String> ChaineRemplaceeArbreJS(std::vector<String> AChaine, const String& ARetire,
                                           const String& AAjoute) {
  std::erase(AChaine, ARetire);
  if (!ContientNomArbreJS(AChaine, AAjoute)) AChaine.push_back(AAjoute);
  return AChaine;
}

// Whether the space holds for one of the names of AEspaces: its own name,
// "espaces" for a space that is not mobile, "mobiles" for a mobile one.
bool EspaceDesigneArbreJS(const TypeEnsemble<String>& AEspaces, const TypeDescriptifEspace& AEspace) {
  return AEspaces.Contains(AEspace.Nom) || AEspaces.Contains(AEspace.EspaceMobile ? u"mobiles" : u"espaces");
}

bool RequireExcluParModeArbreJS(const TypeRequire& ARequire, bool AProd) {
  return AProd ? ARequire.PourDev : ARequire.PourProd;
}

bool RequireValablePourEspaceArbreJS(const TypeRequire& ARequire, const TypeDescriptifEspace& AEspace, bool AProd) {
  if (RequireExcluParModeArbreJS(ARequire, AProd)) return false;
  if (!ARequire.Espaces.IsEmpty() && !EspaceDesigneArbreJS(ARequire.Espaces, AEspace)) return false;
  return !EspaceDesigneArbreJS(ARequire.EspacesExclus, AEspace);
}

// A resource entry for the file ADescription under the name ACle.
TypeDecriptionFichier RessourceArbreJS(const String& ACle, const TDescriptionFichierEtRequire& ADescription,
                                       StringView ANomPourExtension) {
  TypeDecriptionFichier ressource;
  ressource.Identifiant = ACle;
  ressource.CheminComplet = ADescription.CheminComplet;
  ressource.CheminCompletCasse = ADescription.CheminCompletCasse;
  ressource.CheminRelatifCasse = ADescription.CheminRelatifCasse;
  ressource.Extension = EnMinuscules(ExtensionArbreJS(ANomPourExtension));
  return ressource;
}

void CopierCheminsArbreJS(TypeDecriptionFichier& ACible, const TDescriptionFichierEtRequire& ASource) {
  ACible.CheminComplet = ASource.CheminComplet;
  ACible.CheminCompletCasse = ASource.CheminCompletCasse;
  ACible.CheminRelatifCasse = ASource.CheminRelatifCasse;
  ACible.IndiceRepertoire = ASource.IndiceRepertoire;
}

}  // namespace

// ---- Building the tree ----

// The building of one space's tree, a node at a time on an explicit stack: a
// node's requires are taken in order, and a child met for the first time is
// built whole before the next require of its parent, as a recursive walk
// would do it.
struct TArbreDependencesJS::TConstructionArbreJS {
  struct TEtape {
    TArbreDependencesJS* Noeud;
    TDescriptionFichierEtRequire* Description;
    std::vector<TypeRequire> Requires;
    std::size_t Indice = 0;
  };

  TConstructionArbreJS(TArbreDependencesJS& ARacine, TDeclarationProjetHttp& ADeclaration,
                       const TypeDescriptifEspace& AEspace, bool AProd)
      : Racine(ARacine), Declaration(ADeclaration), Espace(AEspace), Prod(AProd) {}

  TArbreDependencesJS& Racine;
  TDeclarationProjetHttp& Declaration;
  const TypeDescriptifEspace& Espace;
  bool Prod;
  // Each file's node by full path; the root owns the nodes.
  std::unordered_map<String, TArbreDependencesJS*> Noeuds;
  std::vector<TEtape> Pile;

  // Builds ANoeud, of the file ADescription, and everything below it.
  void Construire(TArbreDependencesJS& ANoeud, TDescriptionFichierEtRequire& ADescription) {
    Commencer(ANoeud, ADescription);
    while (!Pile.empty()) {
      TEtape& etape = Pile.back();
      if (etape.Indice < etape.Requires.size()) {
        const TypeRequire require = etape.Requires[etape.Indice++];
        // May push the child's step: etape is not used after it.
        TraiterRequire(*etape.Noeud, require);
      } else {
        TArbreDependencesJS& noeud = *etape.Noeud;
        TDescriptionFichierEtRequire& description = *etape.Description;
        Pile.pop_back();
        Terminer(noeud, description);
      }
    }
  }

  void Commencer(TArbreDependencesJS& ANoeud, TDescriptionFichierEtRequire& ADescription) {
    TypeDecriptionFichier& fichier = ANoeud.FDescription;
    CopierCheminsArbreJS(fichier, ADescription);
    fichier.NoMinification = ADescription.NoMinification;
    static_cast<void>(fichier.ListeGroupesDefer.Add(ADescription.ListeGroupesDefer()));  // how many were new
    fichier.PrivateJS = ADescription.PrivateJS();
    fichier.Extension = EnMinuscules(ExtensionArbreJS(fichier.Identifiant));
    std::vector<TypeRequire> listeRequires = ADescription.ListeRequire();
    if (!ADescription.NoMinification)
      Declaration.TraitementGenerationRequire(fichier.Identifiant, ADescription, listeRequires);
    Pile.push_back({&ANoeud, &ADescription, std::move(listeRequires)});
  }

  // The file of a require, or nil. Appends "Fichier non trouvé" unless
  // ASilencieux.
  TDescriptionFichierEtRequire* TrouverFichier(const TypeRequire& ARequire, const String& AIdentifiantDemandeur,
                                               bool AAvecExtension, bool ASilencieux, bool& AExtensionAjoutee) {
    AExtensionAjoutee = false;
    if (RequireExcluParModeArbreJS(ARequire, Prod)) return nullptr;
    const bool extension = AAvecExtension && !AIdentifiantDemandeur.ends_with(u".css.js");
    TDescriptionFichierEtRequire* description = nullptr;
    if (Declaration.RechercheIdentifiant(ARequire.NomRacine, extension, description, AExtensionAjoutee))
      return description;
    AExtensionAjoutee = false;
    if (!ASilencieux) {
      String message = Format(ArbreDependencesJS_RS_FichierNonTrouve, ARequire.NomRacine, AIdentifiantDemandeur);
      if (Declaration.ListeDoublons().Contains(ARequire.NomRacine))
        message = Format(ArbreDependencesJS_RS_Doublon, message);
      Racine.FErreurs.Add(message);
    }
    return nullptr;
  }

  void TraiterRequire(TArbreDependencesJS& ANoeud, const TypeRequire& ARequire) {
    if (!RequireValablePourEspaceArbreJS(ARequire, Espace, Prod)) return;
    const TypeDecriptionFichier& fichier = ANoeud.FDescription;
    bool extensionAjoutee = false;
    TDescriptionFichierEtRequire* trouve = TrouverFichier(ARequire, fichier.Identifiant, true, false, extensionAjoutee);
    if (trouve == nullptr) return;
    const String nom = ARequire.GetNom(extensionAjoutee);
    if (Racine.FAvecControlesRequire && !ARequire.DerogationRepertoire &&
        fichier.IndiceRepertoire < trouve->IndiceRepertoire &&
        FinitParSansCasseArbreJS(trouve->CheminComplet, kExtensionJsArbre))
      Racine.FErreurs.Add(
          Format(ArbreDependencesJS_RS_MauvaisNiveau, NomFichierArbreJS(fichier.CheminComplet), ARequire.NomRacine));
    String bloc = RognerMinusculesArbreJS(ARequire.NomBloc);
    if (const auto existant = Noeuds.find(trouve->CheminComplet); existant != Noeuds.end()) {
      ANoeud.FFils.push_back({existant->second, std::move(bloc)});
      return;
    }
    trouve->Utilise = true;
    TArbreDependencesJS& fils = Racine.CreerNoeud();
    fils.FDescription.Identifiant = RognerMinusculesArbreJS(nom);
    CopierCheminsArbreJS(fils.FDescription, *trouve);
    fils.FDescription.Extension = EnMinuscules(ExtensionArbreJS(nom));
    fils.FDescription.NoMinification = ARequire.NoMinification;
    Noeuds[trouve->CheminComplet] = &fils;
    ANoeud.AjouterFils(fils, bloc);
    if (fichier.Extension == kExtensionJsArbre) Commencer(fils, *trouve);
  }

  // What follows a node's requires: the source map and TypeScript source of
  // a compiled script, then the resources its file names.
  void Terminer(TArbreDependencesJS& ANoeud, TDescriptionFichierEtRequire& ADescription) {
    const String& identifiant = ANoeud.FDescription.Identifiant;
    if (Racine.FAvecMappingTS && identifiant.ends_with(kExtensionJsArbre) &&
        ANoeud.FDescription.CheminComplet.find(kDossierSortieTSArbre) != String::npos)
      AjouterSourcesTS(ANoeud);
    for (const TypeRequire& ressource : ADescription.ListeRessources()) {
      if (RequireExcluParModeArbreJS(ressource, Prod)) continue;
      bool extensionAjoutee = false;
      TDescriptionFichierEtRequire* trouve = TrouverFichier(ressource, identifiant, false, false, extensionAjoutee);
      if (trouve == nullptr) continue;
      trouve->Utilise = true;
      const String cle = RognerMinusculesArbreJS(ressource.GetNom(false));
      if (ANoeud.FRessources.contains(cle))
        Racine.FErreurs.Add(Format(ArbreDependencesJS_RS_RessourceDupliquee, identifiant, ressource.NomRacine));
      else
        ANoeud.FRessources.emplace(cle, RessourceArbreJS(cle, *trouve, cle));
    }
  }

  // Adds the file under the key of its relative path unless it is there;
  // false when it was.
  static bool AjouterRessourceParChemin(TArbreDependencesJS& ANoeud, const TDescriptionFichierEtRequire& AFichier) {
    const String cle = RognerMinusculesArbreJS(AFichier.CheminRelatifCasse);
    return ANoeud.FRessources.try_emplace(cle, RessourceArbreJS(cle, AFichier, cle)).second;
  }

  void AjouterSourcesTS(TArbreDependencesJS& ANoeud) {
    const String& identifiant = ANoeud.FDescription.Identifiant;
    TDescriptionFichierEtRequire* carte = nullptr;
    bool extension = false;
    if (!Declaration.RechercheIdentifiant(identifiant + u".map", false, carte, extension)) return;
    carte->Utilise = true;
    if (!AjouterRessourceParChemin(ANoeud, *carte)) return;
    const String base = identifiant.substr(0, identifiant.size() - 3);
    for (const StringView extensionSource : {StringView(u".tsx"), StringView(u".ts"), StringView(u".d.ts")}) {
      TDescriptionFichierEtRequire* source = nullptr;
      if (!Declaration.RechercheIdentifiant(base + String(extensionSource), false, source, extension)) continue;
      source->Utilise = true;
      // A declaration file has no code of its own to serve.
      if (extensionSource != u".d.ts")
        static_cast<void>(AjouterRessourceParChemin(ANoeud, *source));  // already there: kept as it is
      return;
    }
    Racine.FErreurs.Add(Format(ArbreDependencesJS_RS_SourceTSNonTrouvee, identifiant));
  }
};

// ---- Distributing the files into groups ----

// The placement of the tree's files, a node at a time on an explicit stack:
// a node's children are placed in order, each whole before the next, then
// the node's file is appended to its group, as a recursive walk would do it.
struct TArbreDependencesJS::TPlacementGroupesJS {
  struct TEtape {
    const TArbreDependencesJS* Noeud;
    String NomTransmis;           // handed to the children that name no group
    std::vector<String> Chaine;   // the node's chain; its children's group creations change it
    TypeEnsemble<String> Differes;
    std::size_t Indice = 0;
    TDictionnaireGroupesHttp* Dictionnaire = nullptr;  // where the file goes once its children are placed
    String Groupe;
  };

  TPlacementGroupesJS(TDictionnaireGroupesHttp& AListeJs, TDictionnaireGroupesHttp& AListeCss)
      : ListeJs(AListeJs), ListeCss(AListeCss) {}

  TDictionnaireGroupesHttp& ListeJs;
  TDictionnaireGroupesHttp& ListeCss;
  std::unordered_map<String, TypeDependanceGroupe> Placements;  // by full path
  // The files whose children are being placed. A cycle that leads back to
  // one leaves it where it is: moved there, it would be appended once more
  // when its own placement ends, and be listed in two groups.
  std::unordered_set<String> EnCours;
  // A deque keeps the chain a child receives in place while steps are pushed.
  std::deque<TEtape> Pile;

  void Executer(const TArbreDependencesJS& ARacine) {
    std::vector<String> chaineVide;
    Placer(ARacine, {}, chaineVide, {});
    while (!Pile.empty()) {
      TEtape& etape = Pile.back();
      if (etape.Indice < etape.Noeud->FFils.size()) {
        const TFilsArbre& fils = etape.Noeud->FFils[etape.Indice++];
        Placer(*fils.Arbre, fils.NomBloc.empty() ? etape.NomTransmis : fils.NomBloc, etape.Chaine, etape.Differes);
      } else {
        if (etape.Dictionnaire != nullptr)
          if (const auto groupe = etape.Dictionnaire->find(etape.Groupe); groupe != etape.Dictionnaire->end())
            groupe->second.Liste.push_back(etape.Noeud->FDescription);
        EnCours.erase(etape.Noeud->FDescription.CheminComplet);
        Pile.pop_back();
      }
    }
  }

  // The position of a new script group: just before the group of the node
  // that requires it (the last name of AChaine once AGroupe is removed from
  // it, in place), unless that one is loaded with the page and the new one
  // deferred; otherwise last.
  int32_t PositionNouveauGroupe(const String& AGroupe, std::vector<String>& AChaine, bool ADiffere) {
    std::erase(AChaine, AGroupe);
    const int32_t dernier = static_cast<int32_t>(ListeJs.size());
    if (AChaine.empty()) return dernier;
    const auto demandeur = ListeJs.find(AChaine.back());
    if (demandeur == ListeJs.end() || (ADiffere && !demandeur->second.Defer)) return dernier;
    const int32_t position = demandeur->second.OrdreApparition;
    for (auto& [nom, groupe] : ListeJs)
      if (groupe.OrdreApparition >= position) ++groupe.OrdreApparition;
    return position;
  }

  static void RetirerFichier(TOrdreDescriptionsFichier& AGroupe, const String& ACheminComplet) {
    const auto trouve = std::find_if(AGroupe.Liste.begin(), AGroupe.Liste.end(),
                                     [&](const TypeDecriptionFichier& F) { return F.CheminComplet == ACheminComplet; });
    if (trouve != AGroupe.Liste.end()) AGroupe.Liste.erase(trouve);
  }

  static bool ChaineDiffereeArbreJS(const TypeEnsemble<String>& ADifferes, const String& AGroupe,
                                    const std::vector<String>& AChaine) {
    if (ADifferes.Contains(AGroupe)) return true;
    return std::any_of(AChaine.begin(), AChaine.end(), [&](const String& N) { return ADifferes.Contains(N); });
  }

  void Placer(const TArbreDependencesJS& ANoeud, const String& ANomRecu, std::vector<String>& AChaineRecue,
              const TypeEnsemble<String>& ADifferesRecus) {
    const TypeDecriptionFichier& fichier = ANoeud.FDescription;
    const bool script = fichier.Extension == kExtensionJsArbre;
    const bool estFichier = ANoeud.FParent != nullptr;
    const String groupe = ANomRecu.empty() || !script ? String(kNomGroupeParDefautHttp) : ANomRecu;
    std::vector<String> chaine = AChaineRecue;
    if (!ContientNomArbreJS(chaine, groupe)) chaine.push_back(groupe);
    TypeEnsemble<String> differes = ADifferesRecus;
    static_cast<void>(differes.Add(fichier.ListeGroupesDefer));  // how many were new
    TDictionnaireGroupesHttp& dictionnaire = script ? ListeJs : ListeCss;

    if (estFichier && !dictionnaire.contains(groupe)) {
      TOrdreDescriptionsFichier nouveau;
      nouveau.Defer = ChaineDiffereeArbreJS(differes, groupe, chaine);
      nouveau.OrdreApparition = script ? PositionNouveauGroupe(groupe, AChaineRecue, nouveau.Defer)
                                       : static_cast<int32_t>(ListeCss.size());
      dictionnaire.emplace(groupe, std::move(nouveau));
    }

    const auto place = Placements.find(fichier.CheminComplet);
    if (place == Placements.end()) {
      Placements.emplace(fichier.CheminComplet, TypeDependanceGroupe{groupe, chaine});
      EnCours.insert(fichier.CheminComplet);
      Pile.push_back({&ANoeud, ANomRecu, std::move(chaine), std::move(differes), 0,
                      estFichier ? &dictionnaire : nullptr, groupe});
      return;
    }
    if (!script || EnCours.contains(fichier.CheminComplet)) return;
    const String groupeInitial = place->second.NomGroupeCourant;
    if (groupe == groupeInitial) return;
    const auto groupeA = ListeJs.find(groupeInitial);
    const auto groupeC = ListeJs.find(groupe);
    if (groupeA == ListeJs.end() || groupeC == ListeJs.end()) return;
    TOrdreDescriptionsFichier& a = groupeA->second;
    TOrdreDescriptionsFichier& c = groupeC->second;
    if (a.OrdreApparition <= c.OrdreApparition && !a.Defer) return;

    const std::vector<String> chaineInitiale = place->second.CheminGroupes;
    const int32_t positionG = PositionNomArbreJS(chaineInitiale, groupe);
    const bool gAvantInitial = positionG >= 0 && positionG < PositionNomArbreJS(chaineInitiale, groupeInitial);
    if (a.Defer && ChaineDiffereeArbreJS(differes, groupe, chaine) && !gAvantInitial) {
      if (!a.EstPreDefer)
        PlacerEnPreDefer(ANoeud, a, c, place, chaineInitiale, groupeInitial, chaine, std::move(differes));
      return;
    }
    // Moves to the earlier group, its children following.
    RetirerFichier(a, fichier.CheminComplet);
    place->second = {groupe, ChaineRemplaceeArbreJS(chaineInitiale, groupeInitial, groupe)};
    EnCours.insert(fichier.CheminComplet);
    Pile.push_back({&ANoeud, groupe, std::move(chaine), std::move(differes), 0, &ListeJs, groupe});
  }

  // Moves a script shared by deferred groups into the pre-defer group they
  // both wait for, created deferred after the existing groups.
  void PlacerEnPreDefer(const TArbreDependencesJS& ANoeud, TOrdreDescriptionsFichier& A, TOrdreDescriptionsFichier& C,
                        std::unordered_map<String, TypeDependanceGroupe>::iterator APlace,
                        const std::vector<String>& AChaineInitiale, const String& AGroupeInitial,
                        const std::vector<String>& AChaine, TypeEnsemble<String> ADifferes) {
    const String& cheminComplet = ANoeud.FDescription.CheminComplet;
    RetirerFichier(A, cheminComplet);
    Placements.erase(APlace);
    String nom = !A.NomPreDefer.empty() ? A.NomPreDefer : C.NomPreDefer;
    String base;
    std::vector<String> nouvelleChaine;
    const std::size_t nombre = AChaine.size();
    if (nombre > 1 && !nom.empty()) {
      base = AChaine[0];
      nouvelleChaine.push_back(AChaine[0]);
      std::size_t compteur = 0;
      while (compteur + 2 <= nombre && String(kPrefixeGroupePreDeferHttp) + base != nom) {
        base = AChaine[compteur];
        ++compteur;
        nouvelleChaine.push_back(AChaine[compteur]);
      }
    } else if (nombre > 1) {
      base = AChaine[nombre - 2];
      nouvelleChaine.assign(AChaine.begin(), AChaine.end() - 1);
    }
    if (nom.empty()) nom = String(kPrefixeGroupePreDeferHttp) + base;
    if (!ListeJs.contains(nom)) {
      nom = String(kPrefixeGroupePreDeferHttp) + base;
      TOrdreDescriptionsFichier preDefer;
      preDefer.OrdreApparition = static_cast<int32_t>(ListeJs.size());
      preDefer.Defer = true;
      preDefer.EstPreDefer = true;
      ListeJs.try_emplace(nom, std::move(preDefer));
    }
    A.NomPreDefer = nom;
    C.NomPreDefer = nom;
    Placements[cheminComplet] = {nom, ChaineRemplaceeArbreJS(AChaineInitiale, AGroupeInitial, nom)};
    EnCours.insert(cheminComplet);
    Pile.push_back({&ANoeud, nom, std::move(nouvelleChaine), std::move(ADifferes), 0, &ListeJs, nom});
  }
};

// ---- TArbreDependencesJS ----

TArbreDependencesJS::TArbreDependencesJS(bool AAvecMappingTS, TStringList& AErreurs, bool AAvecControlesRequire)
    : FAvecMappingTS(AAvecMappingTS), FErreurs(AErreurs), FAvecControlesRequire(AAvecControlesRequire) {}

TArbreDependencesJS::~TArbreDependencesJS() = default;

TArbreDependencesJS& TArbreDependencesJS::CreerNoeud() {
  FNoeuds.push_back(std::make_unique<TArbreDependencesJS>(FAvecMappingTS, FErreurs, FAvecControlesRequire));
  return *FNoeuds.back();
}

void TArbreDependencesJS::AjouterFils(TArbreDependencesJS& AFils, const String& ANomBloc) {
  AFils.FParent = this;
  FFils.push_back({&AFils, ANomBloc});
  AFils.FDeclarationProjetHttp = FDeclarationProjetHttp;
  AFils.FProd = FProd;
  AFils.FAvecControlesRequire = FAvecControlesRequire;
}

void TArbreDependencesJS::Demarrer(TDeclarationProjetHttp& ADeclarationProjetHttp, const String& ANomEspace,
                                   bool AProd) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FDeclarationProjetHttp = &ADeclarationProjetHttp;
  FProd = AProd;
  FParent = nullptr;
  FFils.clear();
  FNoeuds.clear();
  const TypeDescriptifEspace espace = ADeclarationProjetHttp.GetDescriptifEspace(ANomEspace);
  if (espace.ListeRequires.empty()) return;

  TConstructionArbreJS construction(*this, ADeclarationProjetHttp, espace, AProd);
  for (const TypeRequireEspace& require : espace.ListeRequires) {
    TDescriptionFichierEtRequire* description = nullptr;
    bool extension = false;
    if (!ADeclarationProjetHttp.RechercheIdentifiant(require.NomRequire, false, description, extension)) continue;
    description->Utilise = true;
    TArbreDependencesJS& noeud = CreerNoeud();
    noeud.FDescription.Identifiant = RognerMinusculesArbreJS(require.NomRequire);
    CopierCheminsArbreJS(noeud.FDescription, *description);
    noeud.FDescription.EstInitiateurRequire = true;
    construction.Noeuds[description->CheminComplet] = &noeud;
    AjouterFils(noeud, RognerMinusculesArbreJS(require.NomGroupe));
    construction.Construire(noeud, *description);
  }

  if (FAvecMappingTS && !AProd)
    for (const auto& [identifiant, description] : ADeclarationProjetHttp.ListeFichiers())
      if (description->CheminComplet.ends_with(u".scss")) {
        const String cle = RognerMinusculesArbreJS(description->CheminRelatifCasse);
        FRessources.try_emplace(cle, RessourceArbreJS(cle, *description, cle));
      }

  if (FAvecControlesRequire) RechercherCycles();
}

// Depth first from the root, each file once: a child already on the current
// path closes a cycle, reported once per file, and ends the examination of
// the node that requires it.
void TArbreDependencesJS::RechercherCycles() const {
  struct TEtapeCycle {
    const TArbreDependencesJS* Noeud;
    std::size_t Indice;
    bool SurChemin;  // its full path was pushed on the current path
  };
  std::unordered_set<String> visites{FDescription.CheminComplet};
  std::unordered_set<String> signales;
  std::vector<String> chemin;
  std::unordered_map<String, std::size_t> positions;  // of the current path's files
  std::vector<TEtapeCycle> pile{{this, 0, false}};
  while (!pile.empty()) {
    TEtapeCycle& etape = pile.back();
    if (etape.Indice >= etape.Noeud->FFils.size()) {
      if (etape.SurChemin) {
        positions.erase(chemin.back());
        chemin.pop_back();
      }
      pile.pop_back();
      continue;
    }
    const TArbreDependencesJS& fils = *etape.Noeud->FFils[etape.Indice++].Arbre;
    const String& complet = fils.FDescription.CheminComplet;
    if (signales.contains(complet)) continue;
    if (const auto position = positions.find(complet); position != positions.end()) {
      String cycle;
      for (std::size_t i = position->second; i < chemin.size(); ++i) cycle += NomFichierArbreJS(chemin[i]) + u" - ";
      cycle += NomFichierArbreJS(complet);
      FErreurs.Add(Format(ArbreDependencesJS_RS_Cycles, cycle));
      signales.insert(complet);
      etape.Indice = etape.Noeud->FFils.size();
      continue;
    }
    if (!visites.insert(complet).second) continue;
    positions.emplace(complet, chemin.size());
    chemin.push_back(complet);
    pile.push_back({&fils, 0, true});
  }
}

void TArbreDependencesJS::RemplirRessources(TDictionnaireRessourcesHttp* ARessources) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (ARessources == nullptr) return;
  struct TEtapeRessources {
    const TArbreDependencesJS* Noeud;
    std::size_t Indice;
  };
  std::unordered_set<String> visites{FDescription.CheminComplet};
  std::vector<TEtapeRessources> pile{{this, 0}};
  while (!pile.empty()) {
    TEtapeRessources& etape = pile.back();
    if (etape.Indice < etape.Noeud->FFils.size()) {
      const TArbreDependencesJS* fils = etape.Noeud->FFils[etape.Indice++].Arbre;
      if (visites.insert(fils->FDescription.CheminComplet).second) pile.push_back({fils, 0});
      continue;
    }
    for (const auto& [cle, ressource] : etape.Noeud->FRessources) ARessources->try_emplace(cle, ressource);
    pile.pop_back();
  }
}

void TArbreDependencesJS::RemplirListeDependances(TDictionnaireGroupesHttp& AListeJs,
                                                  TDictionnaireGroupesHttp& AListeCss) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  TPlacementGroupesJS placement(AListeJs, AListeCss);
  placement.Executer(*this);
}

std::vector<String> TArbreDependencesJS::GetGroupessTries(const TDictionnaireGroupesHttp& AListe) {
  std::vector<std::pair<int32_t, String>> positions;
  positions.reserve(AListe.size());
  for (const auto& [nom, groupe] : AListe) positions.emplace_back(groupe.OrdreApparition, nom);
  std::stable_sort(positions.begin(), positions.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<String> noms;
  noms.reserve(positions.size());
  for (auto& [position, nom] : positions) noms.push_back(std::move(nom));
  return noms;
}

}  // namespace ql
